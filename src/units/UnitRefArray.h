#pragma once
// Contact lists. A CUnitRef names one detected unit by its address (unit
// index, array index, kind) with what the observer knows of it: its vehicle
// type, target and threat values (0 while unidentified), the bearing from
// the observer in radians and the range in tens of metres. A CUnitRefArray
// owns its references; every unit keeps one as its own contacts and the
// units component six more, one per pair of observing and target kinds,
// rebuilt every tick. Neither is stored in any file.
//
// A list filled by InsertSorted holds each unit once, ordered by target
// value (highest first) and, within one value, by range (nearest first),
// so fire choices take the most valuable, nearest contact first. A new
// reference goes before an entry of the same value and the same range.
//
// Two references name the same unit when unit index and kind agree and
// either their array indexes agree, one of them is negative (not known), or
// the new reference is of kind 0 (the own side has one array).

#include "platform/core/Memory.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CKDRDatabase;
class CKDRUnits;

// A plain value, copied into and out of the lists by the thousand each
// pass: nothing derives from it.
class CUnitRef
{
public:

    int m_nUnit = -99;
    int m_nArray = -99;  // any value for kind 0
    int m_nSide = -99;   // the kind: 0, 1 or 2
    int m_nVehicle = -99;
    int m_nTargetValue = 0;  // the sort key; 0 while unidentified
    int m_nThreatValue = 0;
    float m_fBearing = 0.0f;  // radians, as the line of sight gives it
    int m_nRange = 0;         // tens of metres
    BOOL m_bUnidentified = FALSE;
};

class CUnitRefArray
{
public:
    CUnitRefArray();
    ~CUnitRefArray();
    CUnitRefArray(const CUnitRefArray&) = delete;
    CUnitRefArray& operator=(const CUnitRefArray&) = delete;

    int GetSize() const { return m_nRefill > 0 ? m_nRefilled : static_cast<int>(m_order.size()); }
    BOOL IsEmpty() const { return GetSize() == 0; }
    // Null outside the list. Entries change only through InsertSorted: the
    // list's lookup and order follow their ids, value and range.
    CUnitRef* GetAt(int index) const;
    // Asks the processor for the references at places nFirst to
    // nFirst + nCount - 1 (those inside the list) before they are read: a
    // fire choice walks a list that the detection sweep filled long before,
    // its references spread over the list's storage, and one waits on each.
    void FetchAhead(int nFirst, int nCount) const;
    // Appends a copy; its index.
    int Add(const CUnitRef& ref);
    void RemoveAll();
    // Room for nRefs references under nGroups pairs of kind and array, so
    // that a list emptied and filled every pass, whose contacts come and
    // go, never grows again once given room for every unit it can list.
    void Reserve(int nRefs, int nGroups);

    // The list becomes copies of the other's references, in order.
    void CopyFrom(const CUnitRefArray& other);

    // Adds a copy in its sorted place and answers 1; for a unit already in
    // the list answers 0 after the entry takes the smaller range and, when
    // the new reference is identified, becomes identified, in its place.
    // Inline for a refill that meets the unit of the slot it is at, which
    // is nearly every reference of a detection sweep.
    int InsertSorted(const CUnitRef& ref)
    {
        if (m_nRefill > 0)
        {
            CUnitRef& slot = m_slots[static_cast<std::size_t>(m_nRefilled)];
            if (slot.m_nUnit == ref.m_nUnit && slot.m_nArray == ref.m_nArray && slot.m_nSide == ref.m_nSide)
            {
                // The same unit in the same turn: it is new again and takes
                // the slot it had. Only a changed value or range can move it.
                if (slot.m_nTargetValue != ref.m_nTargetValue || slot.m_nRange != ref.m_nRange)
                    m_bRefillMoved = true;
                slot = ref;
                if (++m_nRefilled == m_nRefill)
                    EndRefill();
                else
                    FetchRefillAhead();
                return 1;
            }
        }
        return InsertSettled(ref);
    }
    // Each emptying starts a fill of the list with a number no fill of any
    // list has had: a caller that noted the fill it added to tells from
    // GetPreviousFill that exactly one emptying has passed since.
    std::uint64_t GetFill() const { return m_nFill; }
    std::uint64_t GetPreviousFill() const { return m_nPreviousFill; }
    // While a refill runs, the slot it meets next when that slot names the
    // unit: the reference the previous fill added for it, unchanged, since
    // a refill runs only when every reference of that fill was new. Null
    // otherwise. TakeRefill then counts it met again, as InsertSorted of
    // the same reference would.
    const CUnitRef* NextRefill(int nUnit, int nArray, int nSide) const
    {
        if (m_nRefill == 0)
            return nullptr;
        const CUnitRef& slot = m_slots[static_cast<std::size_t>(m_nRefilled)];
        return slot.m_nUnit == nUnit && slot.m_nArray == nArray && slot.m_nSide == nSide ? &slot : nullptr;
    }
    void TakeRefill()
    {
        if (++m_nRefilled == m_nRefill)
            EndRefill();
        else
            FetchRefillAhead();
    }
    // The references of any kind, for Merge.
    static constexpr int kEveryKind = -1;
    // InsertSorted of each of the other's references in order, of kind
    // nKind only unless it is kEveryKind; how many were added. A null list
    // adds nothing.
    int Merge(const CUnitRefArray* pOther, int nKind = kEveryKind);

    // The first entry whose three ids all agree; *pUnidentified receives
    // its unidentified flag.
    BOOL Find(int nUnit, int nArray, int nSide, BOOL* pUnidentified = nullptr) const;
    CUnitRef* Get(int nUnit, int nArray, int nSide) const;

    // The average position of the listed units that stand inside the
    // ellipse inscribed in the rectangle (map metres, corners in any
    // order; each unit position rounded half up to whole metres for the
    // test). A reference counts when its vehicle type exists and, with a
    // role mask of 1 or more, shares a role bit with it; with
    // bUnidentifiedOnly only unidentified references count. Answers 1 with
    // the average in fX, fY and the number in nCount; 0 when nothing
    // qualified (or the sums are not above 0), with x, y and count as
    // summed. 0 and nothing written without database, units or area.
    BOOL CentroidInEllipse(int nLeft, int nTop, int nRight, int nBottom, int nRoleMask, CKDRDatabase* pDatabase,
                           CKDRUnits* pUnits, float& fX, float& fY, int& nCount, BOOL bUnidentifiedOnly) const;
    // Appends to pOut copies of the identified references whose units
    // exist, are alive, ride in no carrier and stand within fRange metres
    // of (fX, fY), in list order. 0 when not enabled, without units or
    // output, or for a negative point or range.
    BOOL CollectInRange(CUnitRefArray* pOut, float fX, float fY, float fRange, CKDRUnits* pUnits, BOOL bEnable) const;
    // Appends to pOut copies of the identified references whose units
    // exist, are alive and ride in no carrier and whose vehicle type exists
    // and shares a role bit with the mask (a mask below 1 takes every role),
    // in list order. The flag does not change the result: unidentified
    // references are never collected.
    BOOL CollectByRole(CUnitRefArray* pOut, BOOL bEnable, CKDRUnits* pUnits, int nRoleMask, BOOL bFlag,
                       CKDRDatabase* pDatabase) const;

private:
    // One cell of the lookup table: the slot of the entry with that unit,
    // array and kind and how many entries share it; valid only when its
    // stamp is the list's.
    struct SLookupCell
    {
        unsigned int nStamp = 0;
        int nSlot = -1;
        int nCount = 0;
    };

    // A place in the list: the slot of its entry and, while the list is
    // in order, the entry's sort key, so halving reads one array.
    struct SPlace
    {
        int nSlot;
        int nTargetValue;
        int nRange;
    };

    // A refill meets the slots in order, one to each target a detection
    // sweep looks at between many other reads: the slots a little ahead are
    // asked for before they are met.
    void FetchRefillAhead() const
    {
        constexpr int kAhead = 4;
        if (m_nRefilled + kAhead < m_nRefill)
            __builtin_prefetch(&m_slots[static_cast<std::size_t>(m_nRefilled + kAhead)]);
    }
    // Ends a refill cut short: the list becomes the references met so far.
    void Settle();
    // Ends a refill that met every reference again: the list is as it was,
    // bar the moves.
    void EndRefill();
    // InsertSorted once no refill runs (a refill that differs ends here).
    int InsertSettled(const CUnitRef& ref);
    void SettleConst() const { const_cast<CUnitRefArray*>(this)->Settle(); }
    // Puts the places of a refill whose values or ranges changed back in
    // the order inserting them anew gives.
    void Reorder();
    void StampOn();

    CUnitRef& At(std::size_t index) { return m_slots[static_cast<std::size_t>(m_order[index].nSlot)]; }
    const CUnitRef& At(std::size_t index) const { return m_slots[static_cast<std::size_t>(m_order[index].nSlot)]; }
    // The entry InsertSorted merges the reference into; null when none.
    CUnitRef* FindSameUnit(const CUnitRef& ref);
    // What the lookup table tells of a reference: the slot of the one
    // entry that names its unit, kAbsent when none can, or kWalk when the
    // list must be walked to tell.
    static constexpr int kAbsent = -1;
    static constexpr int kWalk = -2;
    int IndexedSlot(const CUnitRef& ref);
    // A listed entry learns what a new reference of its unit tells.
    void Learn(CUnitRef& entry, const CUnitRef& ref);
    // Where InsertSorted puts a reference the list does not hold.
    std::size_t InsertPosition(const CUnitRef& ref) const;
    void Append(const CUnitRef& ref, std::size_t position);
    // Counts a new entry into the groups and the loose arrays.
    void Count(const CUnitRef& ref);
    // The cell of a reference's ids; null when the ids are outside the
    // table's reach (those references are found by walking the list).
    SLookupCell* Cell(const CUnitRef& ref);
    // Puts the entries added since the last lookup into the table.
    void CatchUpLookup();
    void Index(int nSlot);

    // The highest unit index listed under one kind and array.
    struct SGroup
    {
        int nSide;
        int nArray;
        int nTopUnit;
    };
    SGroup* FindGroup(const CUnitRef& ref);

    // A pass reads the lists of every unit one after another: they lie
    // together on large pages, so that moving from one list to the next
    // seldom misses the processor's address translations.
    template <class T>
    using Storage = std::vector<T, LargePageArenaAllocator<T>>;

    // Entries are held by value in the order they came and listed through
    // m_order, so an insertion moves small places, not references, and a
    // pass that empties and refills a list keeps its storage (and the
    // slots' objects, overwritten in turn) and makes no heap object per
    // contact. Slots from m_nSlots on are left over from before.
    Storage<CUnitRef> m_slots;
    int m_nSlots = 0;
    Storage<SPlace> m_order;
    // Finds a listed unit without walking the list: cells by kind, array
    // (always 0 for kind 0, whose one array matches any) and unit. Emptying
    // the list only moves the stamp on.
    // The table is filled only when a lookup needs it: a list that meets
    // each unit once, in rising unit order, as a detection sweep fills an
    // observer's, never builds it, since no unit above the highest listed
    // one of its kind and array can be listed.
    Storage<SLookupCell> m_lookup;
    Storage<SGroup> m_groups;
    int m_nIndexed = 0;  // slots below this are in the table
    int m_nLookupArrays = 0;
    int m_nLookupUnits = 0;
    unsigned int m_nStamp = 1;
    // Entries of kind 1 or 2 with no known array match any array of their
    // unit; while there are any, a lookup walks the list.
    int m_nLooseArrays = 0;
    // While true the list is in its sorted order throughout and a new
    // reference's place is found by halving. Merging a nearer sighting
    // into an entry in its place may break that order; the list then
    // finds places by walking it, as the rules have it.
    bool m_bOrdered = true;

    // A list emptied and filled again with the same units in the same
    // order, as a unit's contacts are tick after tick, comes out as it
    // was: while every reference added since the last emptying was new
    // (m_bAllNew), emptying keeps the entries, and the refill only checks
    // each reference's unit against the slot it went to last time and
    // takes its place. A changed value or range (m_bRefillMoved) sorts the
    // places again once the refill ends. The first unit that differs, or
    // any other use of the list, cuts the old entries back to those met
    // again (their order within the list does not depend on the ones added
    // after them) and the list goes on as usual.
    bool m_bAllNew = true;
    int m_nRefill = 0;    // while above 0: the slots of the last fill
    int m_nRefilled = 0;  // how many of them were met again
    bool m_bRefillMoved = false;
    std::uint64_t m_nFill;
    std::uint64_t m_nPreviousFill = 0;
};
