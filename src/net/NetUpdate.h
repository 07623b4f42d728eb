#pragma once
// State-update records: what one program of a multiplayer game tells the
// others about the objects it simulates. A record is captured from live
// objects, packed into a payload and sent as one game message whose type is
// the record's type; the receiver unpacks it and applies it to its copies.
// Objects are named by their first identity (the triple they had when the
// mission was loaded), looked up in the component's global map.
//
// Every payload is little-endian: "word" 16 bits, "long" 32 bits, positions
// and headings 32-bit floats. A fixed record, and each element of the holes
// and obstacles records, begins with a 32-bit tag that is its message type
// (a unit element begins with 0); another tag drops the record.
//
// An obstacle element carries, besides its first identity and place, its
// density, its time and its attitude (a long at 24): everything a player
// may change of an own obstacle in deployment reaches the other copy, so
// both copies block and draw it alike. A dug position's element carries its
// place and facing, all its Properties dialog changes.
//
// Nothing received is trusted: Unpack checks every count, element length
// and text length against the payload, and answers FALSE for anything that
// is not wholly valid. Receive applies a record only when its Unpack
// succeeded; a dropped record is logged once per kind and changes nothing.
//
// Packing reuses the record's own buffer, so a record kept for the whole
// game (the units record sent every pass) allocates nothing once its
// buffer has grown to the side's size.
//
// The unit element's open words carry these unit fields:
//   26 state value     m_nSuppression (clamped to 0..32767)
//   28 word A          m_bDefilade
//   30 word B          m_bDugIn
//   32 word C          m_bSuppressArea (with a positive radius and point)
//   34 word D          m_bSprint
//   38 word E          m_bHoldFire
//   40 long            m_nDefiladeTime
//   44 word F          m_bMaxRange
//   48 long            m_nMaxRange when F is 1, else 0
//   52 long            0 (no capability of kind 1 carries an identity here)
//   56 word            the emplacement capability holds its emplaced state
//   58 word            the flight height (0 for a negative one)
//   60 word            the mine layer is laying
//   62 word            breaching (the breacher's or the engineer's)
//   64 word            a team out of its carrier, or a carrier unloading
//   66 word            the carrier holds passengers
// The receiver copies back the state value, A to F, the values at 40 and
// 48 (the range only while F is set), the halt (a stop with start time 999
// on the first node, or the stop taken off), the emplaced state and the
// mine layer's laying, which acts only when it changes. An aircraft takes
// the height, its altitude over this copy's ground at the new place; a
// breacher or engineer shows its breach (never run here, the peer's units
// take no steps on this copy); a team out keeps a carrier, dismounted; a
// carrier shows its unloading, and one the peer holds empty is emptied.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CBreach;
class CBreachArray;
class CFireMission;
class CFireMissionArray;
class CGlobalIndex;
class CGlobalMap;
class CHierarchyElement;
class CHierarchyPlatoon;
class CKDRDatabase;
class CKDRGameMap;
class CKDRHoles;
class CKDRObstacles;
class CHoleArray;
class CKDRUnits;
class CNodeArray;
class CObstacle;
class CObstacleArray;
class CTaskOrgArray;
class CUnit;
class CUnitArray;

// Record types (the game message types they travel as).
constexpr DWORD NETUPDATE_START_REQUEST = 1;
constexpr DWORD NETUPDATE_START_ANSWER = 4;
constexpr DWORD NETUPDATE_DOCUMENT = 9;
constexpr DWORD NETUPDATE_UNITS = 10;
constexpr DWORD NETUPDATE_HANDOVER = 11;
constexpr DWORD NETUPDATE_HANDOVER_OBSTACLES = 21;
constexpr DWORD NETUPDATE_HANDOVER_HOLES = 22;
constexpr DWORD NETUPDATE_CARRIED = 23;
constexpr DWORD NETUPDATE_OBSTACLES = 0x40;
constexpr DWORD NETUPDATE_HOLES = 0x80;
constexpr DWORD NETUPDATE_UNIT_DESTROYED = 0x400;
constexpr DWORD NETUPDATE_SHOT = 0x800;
constexpr DWORD NETUPDATE_BREACH = 0x1000;
constexpr DWORD NETUPDATE_FIRE_MISSION = 0x2000;

// Fixed sizes.
constexpr int NETUPDATE_HOLE_BYTES = 20;
constexpr int NETUPDATE_OBSTACLE_BYTES = 28;
constexpr int NETUPDATE_UNIT_CARRIED_BYTES = 12;
constexpr int NETUPDATE_UNIT_OUT_BYTES = 26;
constexpr int NETUPDATE_UNIT_FULL_BYTES = 72;
constexpr int NETUPDATE_DESTROYED_BYTES = 12;
constexpr int NETUPDATE_SHOT_BYTES = 24;
constexpr int NETUPDATE_BREACH_BYTES = 36;
constexpr int NETUPDATE_DOCUMENT_BYTES = 36;
constexpr int NETUPDATE_FIRE_MISSION_HEAD_BYTES = 26;
// Received breach and state records shorter than this are ignored.
constexpr int NETUPDATE_MIN_RECORD_BYTES = 36;
// The unit elements one message carries at most: a larger side goes as
// several complete units records.
constexpr int NETUPDATE_MAX_UNITS_PER_RECORD = 200;
// In play a side's units record goes only when it differs from the last one
// that went, and at most once in this many real milliseconds: a record every
// pass would ask a link for megabits a second, while at this pace a side of
// two dozen moving units needs under 28 KB a second, a quarter of a 1 Mbit/s
// link, and the peer still sees them move some 16 times a second.
constexpr int NETUPDATE_UNITS_GAP_MS = 60;
// The group word that stands for any group.
constexpr int NETUPDATE_ANY_GROUP = -99;
// A team of the peer's that rides, or got out, names its carrier by these
// values on this copy (the carrier's list names the team), and its mount
// time lies far in the future: the receiver never lets the team out itself.
constexpr int NETUPDATE_REMOTE_CARRIER = 1;
constexpr LONG NETUPDATE_REMOTE_MOUNT_NEVER_SECONDS = 86346549;
// A terrain feature's lane names its owner by this kind word.
constexpr int NETUPDATE_LANE_KIND = -99;

class CNetUpdate : public CObject
{
public:
    explicit CNetUpdate(DWORD dwType) : m_dwType(dwType) {}

    // Fills the record from live objects.
    virtual void Capture(CObject* pSource, int nIndex, int nGroup, int nKind, CGlobalMap* pMap);
    // Writes the record into live objects; nonzero when anything changed.
    virtual int Apply(CObject* pTarget, CGlobalMap* pMap);
    // The payload (the record's own buffer) and its size.
    virtual const BYTE* Pack(int& nSize);
    virtual void FreePack();
    // Fills the record from a payload; FALSE (the record left empty) when
    // the payload is not wholly valid.
    virtual BOOL Unpack(const BYTE* pData, int nSize);
    // In a network game: capture, pack, send as one game message of the
    // record's type to everybody. 1 when it went.
    virtual int Send(CObject* pSource, int nIndex, int nGroup, int nKind, CGlobalMap* pMap);
    // Unpack, then Apply when the payload was valid; else the record is
    // dropped with a log line.
    virtual int Receive(const BYTE* pData, int nSize, CObject* pTarget, CGlobalMap* pMap);
    virtual DWORD GetType() const { return m_dwType; }

    // The component a received hand-over belongs to: 2 obstacles, 4 dug
    // positions, anything else the units.
    virtual WORD GetKind() const { return 0; }
    virtual int ApplyTo(CObject* pTarget) { return Apply(pTarget, nullptr); }

protected:
    // Sends the packed bytes as a message of that type; 1 when it went.
    static int SendPayload(const BYTE* pData, int nSize, DWORD dwType, const CString& strTo = CString());
    void LogDropped(const char* pWhat) const;

    DWORD m_dwType;
    std::vector<BYTE> m_packed;
};

// One dug position: its first identity and where it lies.
struct SNetHole
{
    int nIndex = 0;
    int nKind = 0;
    float fX = 0.0f;
    float fY = 0.0f;
    float fFacing = 0.0f;
};

class CNetUpdateHoles : public CNetUpdate
{
public:
    CNetUpdateHoles() : CNetUpdate(NETUPDATE_HOLES) {}
    void Capture(CObject* pSource, int nIndex, int nGroup, int nKind, CGlobalMap* pMap) override;
    int Apply(CObject* pTarget, CGlobalMap* pMap) override;
    const BYTE* Pack(int& nSize) override;
    BOOL Unpack(const BYTE* pData, int nSize) override;
    // The side's array (the source), as the components call it.
    int Send(CHoleArray* pSide, int nIndex, int nGroup, int nKind, CGlobalMap* pMap);
    int Receive(const BYTE* pData, int nLength, CKDRHoles* pHoles, CGlobalMap* pMap);
    using CNetUpdate::Receive;
    using CNetUpdate::Send;

    std::vector<SNetHole> m_elements;
};

struct SNetObstacle
{
    int nIndex = 0;
    int nKind = 0;
    float fX = 0.0f;
    float fY = 0.0f;
    LONG nDensity = 0;   // the third state value
    LONG nTime = 0;      // the value held after the kind word: seconds
    LONG nAttitude = 0;  // mils: it turns the rectangle that blocks and the picture
};

class CNetUpdateObstacles : public CNetUpdate
{
public:
    CNetUpdateObstacles() : CNetUpdate(NETUPDATE_OBSTACLES) {}
    void Capture(CObject* pSource, int nIndex, int nGroup, int nKind, CGlobalMap* pMap) override;
    int Apply(CObject* pTarget, CGlobalMap* pMap) override;
    const BYTE* Pack(int& nSize) override;
    BOOL Unpack(const BYTE* pData, int nSize) override;
    int Send(CObstacleArray* pSide, int nIndex, int nGroup, int nKind, CGlobalMap* pMap);
    int Receive(const BYTE* pData, int nLength, CKDRObstacles* pObstacles, CGlobalMap* pMap);
    using CNetUpdate::Receive;
    using CNetUpdate::Send;

    std::vector<SNetObstacle> m_elements;
};

// The values of one unit's element, kept apart from the record machinery
// so that the record sent every pass clears and copies them as plain bytes.
// They lie as the element lies in a payload (the widths and offsets of the
// layout above, no padding), so that on a little-endian machine an element
// packs and unpacks as one copy of its length: the short elements are the
// first 12 and 26 bytes of the whole one. The tag and the two zero fields
// stay 0.
struct SNetUnitFields
{
    LONG m_nTag = 0;
    short m_nFirstIndex = 0;
    short m_nFirstGroup = 0;
    short m_nFirstKind = 0;
    WORD m_wCarried = 0;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fHeading = 0.0f;
    WORD m_wOut = 0;
    WORD m_wState = 0;
    WORD m_awFlag[4] = {};  // A to D
    WORD m_wStopped = 0;
    WORD m_wFlagE = 0;
    LONG m_nValue40 = 0;
    WORD m_wFlagF = 0;
    WORD m_wZero46 = 0;
    LONG m_nValue48 = 0;
    LONG m_nIdentity = 0;
    WORD m_wEmplaced = 0;
    WORD m_wHeight = 0;
    WORD m_wMineLayer = 0;
    WORD m_wBreaching = 0;
    WORD m_wDismounted = 0;
    WORD m_wCarrierLoaded = 0;
    LONG m_nZero68 = 0;
};

// One unit's element: its length tells how much of it is there.
class CNetUpdateUnit : public CNetUpdate, public SNetUnitFields
{
public:
    CNetUpdateUnit() : CNetUpdate(NETUPDATE_HANDOVER) {}
    // Copies the element's values only (an element packs nothing alone).
    CNetUpdateUnit(const CNetUpdateUnit& other) : CNetUpdate(NETUPDATE_HANDOVER), SNetUnitFields(other) {}
    CNetUpdateUnit& operator=(const CNetUpdateUnit& other)
    {
        static_cast<SNetUnitFields&>(*this) = other;
        return *this;
    }
    // From the unit at (index, group, kind), its first identity found in
    // the map (the current triple when it has none).
    void CaptureUnit(const CUnit& unit, int nIndex, int nGroup, int nKind, const CGlobalMap* pMap);
    // Onto the unit; pMap gives nothing here (the caller found the unit).
    void ApplyToUnit(CUnit& unit, CKDRGameMap* pGameMap, CKDRDatabase* pDatabase) const;
    // Writes the element at its length; answers that length.
    int PackInto(BYTE* pOut) const;
    // Reads one element at pData with nLeft bytes left; its length, or 0
    // when it does not fit.
    int UnpackFrom(const BYTE* pData, int nLeft);
    // The same field by field, as a machine of the other byte order does;
    // the plain reference of the copies above.
    int PackIntoByFields(BYTE* pOut) const;
    int UnpackFromByFields(const BYTE* pData, int nLeft);
    int GetLength() const;

    // Where the global map held this element's unit when last looked up,
    // the first place tried next time; not part of the element's values.
    int m_nMapPlace = -1;
};

class CNetUpdateUnits : public CNetUpdate
{
public:
    CNetUpdateUnits() : CNetUpdate(NETUPDATE_UNITS) {}
    // The source is a CUnitArray: one element per unit, the kind of the
    // array given.
    void Capture(CObject* pSource, int nIndex, int nGroup, int nKind, CGlobalMap* pMap) override;
    // The target is the CKDRUnits: each element onto the unit it names.
    int Apply(CObject* pTarget, CGlobalMap* pMap) override;
    const BYTE* Pack(int& nSize) override;
    BOOL Unpack(const BYTE* pData, int nSize) override;
    // A start request (nIndex nonzero, nGroup 0) or answer (nGroup
    // nonzero) carries the screen name first and what fits; the rest, and
    // any plain send, goes as type 10 records of at most
    // NETUPDATE_MAX_UNITS_PER_RECORD units each. 1 when all went.
    int Send(CObject* pSource, int nIndex, int nGroup, int nKind, CGlobalMap* pMap) override;
    // Packs the elements [nFirst, nFirst + nCount) as one record.
    const BYTE* PackRange(int nFirst, int nCount, int& nSize);
    // The element naming that first identity; null when none.
    const CNetUpdateUnit* FindRecord(int nIndex, int nGroup, int nKind) const;
    // The paced send of play: captures the side and sends it as Send does
    // when it differs from what last went, and either bNow is set or
    // NETUPDATE_UNITS_GAP_MS have passed since that send (by `now`); a
    // change held back goes with a later call. 1 when it went.
    int SendWhenChanged(CObject* pSource, int nKind, CGlobalMap* pMap, std::chrono::steady_clock::time_point now,
                        BOOL bNow);
    // TRUE while a captured change has not gone.
    BOOL IsChangeHeld() const { return m_bChangeHeld; }
    // How many paced sends have looked at the side: one a pass in play.
    int GetPacedLooks() const { return m_nPacedLooks; }

    std::vector<CNetUpdateUnit> m_elements;
    int m_nCount = 0;  // elements in use (the vector keeps its size)
    CKDRGameMap* m_pGameMap = nullptr;    // for the heights applied; not owned
    CKDRDatabase* m_pDatabase = nullptr;  // not owned

private:
    // Sends what was captured and remembers it as what went.
    int SendCaptured(int nIndex, int nGroup, std::chrono::steady_clock::time_point now);

    std::vector<BYTE> m_lastSent;  // the whole side as it last went
    std::chrono::steady_clock::time_point m_lastSentAt;
    BOOL m_bAnySent = FALSE;
    BOOL m_bChangeHeld = FALSE;
    int m_nPacedLooks = 0;
};

class CNetUpdateUnitDestroyed : public CNetUpdate
{
public:
    CNetUpdateUnitDestroyed() : CNetUpdate(NETUPDATE_UNIT_DESTROYED) {}
    // The unit at (index, group, kind) of the map's current triples.
    void Capture(CObject* pSource, int nIndex, int nGroup, int nKind, CGlobalMap* pMap) override;
    const BYTE* Pack(int& nSize) override;
    BOOL Unpack(const BYTE* pData, int nSize) override;

    int m_nIndex = 0;
    int m_nGroup = 0;
    int m_nKind = 0;
};

class CNetUpdateShot : public CNetUpdate
{
public:
    CNetUpdateShot() : CNetUpdate(NETUPDATE_SHOT) {}
    // The shooter and his target by their first identities, which every
    // copy's map finds them by.
    void SetPair(const CGlobalIndex& shooter, const CGlobalIndex& target);
    const BYTE* Pack(int& nSize) override;
    BOOL Unpack(const BYTE* pData, int nSize) override;

    int m_anShooter[3] = {};  // first identity
    int m_anTarget[3] = {};
    int m_nWeapon = 0;
    int m_nKill = 0;
    int m_nSuppressRounds = 0;
    int m_nRounds = 0;  // the kill rolls
};

class CNetUpdateBreach : public CNetUpdate
{
public:
    CNetUpdateBreach() : CNetUpdate(NETUPDATE_BREACH) {}
    const BYTE* Pack(int& nSize) override;
    BOOL Unpack(const BYTE* pData, int nSize) override;
    // The record onto a terrain region's lanes (owner word 0), or, through
    // the obstacles' map, onto an obstacle's (the obstacle it changed).
    int Apply(const BYTE* pData, int nLength, CKDRGameMap* pMap);
    CObstacle* ApplyToObstacles(CKDRObstacles* pObstacles);
    // In a network game: sends one lane of the obstacle at that place of
    // that side, or, for a side below 0, of the terrain region of that
    // index. 1 when it went.
    int SendLane(CKDRObstacles* pObstacles, int nOwner, int nSide, int nLane, const CBreach& lane);
    using CNetUpdate::Apply;

    LONG m_nOwnerIsObstacle = 0;
    int m_nOwnerIndex = 0;
    int m_nOwnerKind = 0;
    int m_nBreach = 0;
    LONG m_nX1 = 0;
    LONG m_nX2 = 0;
    LONG m_nY1 = 0;
    float m_fY2 = 0.0f;
    LONG m_nWidth = 0;

private:
    // The lane of the record's index, appended when the list is shorter.
    CBreach* ApplyToLanes(CBreachArray& lanes) const;
};

class CNetUpdateFireMission : public CNetUpdate
{
public:
    CNetUpdateFireMission() : CNetUpdate(NETUPDATE_FIRE_MISSION) {}
    const BYTE* Pack(int& nSize) override;
    BOOL Unpack(const BYTE* pData, int nSize) override;
    int Send(CFireMission* pRound, int n1, int n2, int n3, int nSide);
    // A new round from the record, added to the rounds in flight.
    int Receive(const BYTE* pData, int nLength, CFireMissionArray* pRoundsInFlight, CKDRDatabase* pDatabase);
    using CNetUpdate::Receive;
    using CNetUpdate::Send;

    float m_fX = 0.0f;
    float m_fY = 0.0f;
    int m_nMunitionType = 0;
    int m_nMunitionIndex = 0;
    int m_nAttitude = 0;
    int m_nSide = 0;
    LONG m_nImpactTime = 0;
    CString m_strFiringSound;
};

class CNetUpdateDocument : public CNetUpdate
{
public:
    CNetUpdateDocument() : CNetUpdate(NETUPDATE_DOCUMENT) {}
    const BYTE* Pack(int& nSize) override;
    BOOL Unpack(const BYTE* pData, int nSize) override;
    // Sends the placement it holds (fill the fields first).
    int Send();
    // A smoke onto the smoke array, an obstacle placement onto the
    // obstacles (the target).
    int Receive(const BYTE* pData, int nLength, CObject* pTarget, CGlobalMap* pMap) override;
    // The unpacked placement: the obstacle at the point is strengthened,
    // or a new one laid on the sender's side as this copy sees it (a
    // team-mate's on the neutral side, an opponent's on the opposing one),
    // and drawn on the map's surface when one is given. 1 when done.
    int PlaceOn(CKDRObstacles& obstacles, CKDRGameMap* pMap) const;
    using CNetUpdate::Send;

    LONG m_nObjectKind = 0;  // nonzero: an obstacle placement; 0 a smoke
    LONG m_nX = 0;
    LONG m_nY = 0;
    int m_anWords[5] = {};  // identity, kind and duration words
    LONG m_nValue = 0;
    int m_nSide = 0;
};

// A hand-over to a team-mate: units (type 11), obstacles (21) or dug
// positions (22). The block is an archive: the giver's screen name, the
// names of the whole platoons, companies and elements handed over (a
// string array), the words [receiving player, kind, blocks still to come]
// (kind 1 units, 2 obstacles, 4 dug positions) and a class-tagged array of
// CGlobalIndex entries, each naming one object by its first triple. A block
// of units goes on with a class-tagged array of CNetUpdatePassedUnit
// records, one for each of its units, and a class-tagged array of the
// platoons and companies handed over whole (in the last block only, empty
// in the others). A hand-over too large for one message goes as several
// blocks, every one with the names, each unit's record in the block of its
// entry; the receiver takes the units over once the last block is in, so
// that every platoon finds all its units arrived.
constexpr WORD HANDOVER_KIND_UNITS = 1;
constexpr WORD HANDOVER_KIND_OBSTACLES = 2;
constexpr WORD HANDOVER_KIND_HOLES = 4;

// A unit passed to a team-mate, as a saved game of its giver's copy keeps
// it, with its hierarchy element: the team-mate's copy held the unit as a
// unit of another side and learnt from the units records only where it
// stood; everything it was told (its path and halts, its standing orders,
// its fire missions, who rides in it) comes with it by the unit's own
// saved-game form, so nothing a saved game keeps is left behind. The other
// units it names are named by their first triples (CUnit::VisitUnitAddresses).
//
// Record: first index, first group, first kind (words); the unit (CUnit's
// saved form); a word 1 and the element (CHierarchyElement's saved form),
// or a word 0 when the unit has none.
class CNetUpdatePassedUnit : public CObject
{
    DECLARE_SERIAL(CNetUpdatePassedUnit)
public:
    CNetUpdatePassedUnit();
    ~CNetUpdatePassedUnit() override;
    CNetUpdatePassedUnit(const CNetUpdatePassedUnit&) = delete;
    CNetUpdatePassedUnit& operator=(const CNetUpdatePassedUnit&) = delete;

    // Reading refuses a record that could not come from a unit: a place
    // off any map, a path node off any map, no path, a negative delay.
    void Serialize(CArchive& ar) override;
    BOOL Names(int nIndex, int nGroup, int nKind) const;

    int m_nFirstIndex = 0;
    int m_nFirstGroup = 0;
    int m_nFirstKind = 0;
    CUnit* m_pUnit;                           // owned
    CHierarchyElement* m_pElement = nullptr;  // owned; null when none
};

class CNetUpdateHandOver : public CNetUpdate
{
public:
    // The selection's entries are copied as first triples: each entry's
    // unit and array index, the list's side as the kind (an obstacle or
    // dug position is named by its index; named entries are not copied).
    CNetUpdateHandOver(const CTaskOrgArray* pSelection, int nPlayer);
    ~CNetUpdateHandOver() override;
    CNetUpdateHandOver(const CNetUpdateHandOver&) = delete;
    CNetUpdateHandOver& operator=(const CNetUpdateHandOver&) = delete;

    // The block of entries [nFirst, nFirst + nCount).
    const BYTE* PackRange(int nFirst, int nCount, int& nSize);
    const BYTE* Pack(int& nSize) override;
    // FALSE for anything but one whole block of a kind named above.
    BOOL Unpack(const BYTE* pData, int nSize) override;
    // In a multiplayer game with a session: the block (or blocks) sent to
    // the team-mate of index m_wPlayer by name. The selection, if given,
    // replaces the entries first. 1 when every block went; 0 (nothing
    // sent) for a player that is not a team-mate or a session without a
    // link.
    int Send(const CTaskOrgArray* pSelection, int n1, int n2, int n3);
    using CNetUpdate::Send;
    DWORD GetType() const override;
    WORD GetKind() const override { return m_wKind; }
    // The entries as a list for the receiving component: one plain entry
    // (first index, first group) per object, and each entry's first kind
    // beside it, in list order: a selection may mix the own side's objects
    // with neutral ones merged into it, each first loaded on its own side.
    // The list's side is the first entry's kind.
    void FillList(CTaskOrgArray& list, std::vector<int>& firstKinds) const;
    // Each entry, copied from a selection of current addresses, takes the
    // first triple of the map's entry that is at that current address (the
    // group nGroup, or the entry's kind when nGroup is negative); an entry
    // the map does not know is dropped.
    void NameByFirst(const CGlobalMap* pMap, int nGroup);

    // The record of the unit of that first triple; null when none.
    const CNetUpdatePassedUnit* FindPassedUnit(int nIndex, int nGroup, int nKind) const;
    // Takes the entries and records of the next block of the same
    // hand-over; FALSE (nothing taken) when the block is not one.
    BOOL Append(CNetUpdateHandOver& next);

    CString m_strGiver;
    CStringArray m_astrNames;
    WORD m_wPlayer;  // the receiving player
    WORD m_wKind;    // HANDOVER_KIND_...
    CGlobalMap* m_pEntries;  // owned; the objects by first triple
    WORD m_wFollowing = 0;  // blocks still to come after this one
    TypedObArray<CNetUpdatePassedUnit> m_units;  // owns its records; units only
    // The platoons and companies named, whole, each element's address its
    // unit's place among the hand-over's entries; owned, units only.
    TypedObArray<CHierarchyPlatoon> m_containers;
};

// Who rides in which carrier of a side, the carriers by first identity,
// each with the teams aboard it in boarding order; every carrier of the
// side is named, an empty one too. A units record names a team carried
// without its carrier (its element ends at the carried word), so without
// this record a copy could not tell a team boarded in play from one on
// foot. It goes beside the units record, whenever what it holds changed
// since it last went, and before a hand-over. A program that does not
// know its type reads and ignores it.
//
// Payload: word carrier count N; then per carrier: first index, first
// group, first kind (words), word team count M, and M teams as three
// words each (first index, group, kind). Nothing may follow the last.
constexpr int NETUPDATE_CARRIED_HEAD_BYTES = 8;
constexpr int NETUPDATE_CARRIED_TEAM_BYTES = 6;

struct SNetFirstIdentity
{
    short nIndex = 0;
    short nGroup = 0;
    short nKind = 0;
    bool operator==(const SNetFirstIdentity&) const = default;
};

struct SNetCarried
{
    SNetFirstIdentity carrier;
    std::vector<SNetFirstIdentity> teams;
    bool operator==(const SNetCarried&) const = default;
};

class CNetUpdateCarried : public CNetUpdate
{
public:
    CNetUpdateCarried() : CNetUpdate(NETUPDATE_CARRIED) {}
    // The source is a CUnitArray, the kind its units have: every carrier
    // of it with the teams its list holds that ride in it now.
    void Capture(CObject* pSource, int nIndex, int nGroup, int nKind, CGlobalMap* pMap) override;
    // The target is the CKDRUnits: each named carrier of the other side
    // takes exactly the named teams of its own side as its passengers,
    // and they ride in it (by the stand-in carrier a units record gives,
    // which the carrier's list resolves). A carrier or team this copy
    // commands, or does not know, is left alone.
    int Apply(CObject* pTarget, CGlobalMap* pMap) override;
    // Whether the carriers of this copy that the record names can take
    // their teams as told: the check of who rides where that a hand-over
    // of units passes too (CarrierLoadsFit, units/CarriedLinks.h).
    BOOL Fits(CKDRUnits& units, const CGlobalMap* pMap, CKDRDatabase* pDatabase) const;
    const BYTE* Pack(int& nSize) override;
    // FALSE, too, when the record names one team twice: aboard two
    // carriers, or twice aboard one.
    BOOL Unpack(const BYTE* pData, int nSize) override;
    // Captures the side and sends it (as several records when one frame
    // cannot hold it, each naming whole carriers) when it differs from
    // what last went. 1 when it went.
    int SendWhenChanged(CObject* pSource, int nKind, CGlobalMap* pMap);

    std::vector<SNetCarried> m_carriers;

private:
    const BYTE* PackRange(size_t nFirst, size_t nCount, int& nSize);

    std::vector<SNetCarried> m_lastSent;  // none before the first send
};

// The records received for the other side's units, kept by the units
// component and applied each pass.
class CNetUpdateArray : public TypedObArray<CNetUpdate>
{
public:
    CNetUpdateArray() = default;
    // Owns its records, as every object array does.
    CNetUpdateArray(const CNetUpdateArray&) = delete;
    CNetUpdateArray& operator=(const CNetUpdateArray&) = delete;
    // The unit element of that first identity (the group not compared for
    // kind 0); null when none.
    const CNetUpdateUnit* FindRecord(int nIndex, int nGroup, int nKind) const;
    int ApplyAll(CObject* pTarget, CGlobalMap* pMap);
    // Keeps the elements of a received units record: each replaces the
    // kept element of the same unit, a unit of the other side that the map
    // holds and nothing kept names yet is added, and an element naming no
    // such unit is dropped (a peer cannot grow the list with identities of
    // its own making). Allocates only while the kept list grows. The
    // record's elements may be exchanged for the kept ones it replaced
    // wholly (its count stays): unpack it afresh before reading it again.
    void Store(CNetUpdateUnits& record, const CGlobalMap* pMap);
    // Drops the kept element of the unit of that first identity: a unit
    // handed to another player is moved by its new owner's records from
    // then on, and what its old owner last said of it must not act again
    // should it come back to a side whose records this copy applies.
    void Forget(int nIndex, int nGroup, int nKind);
    // The kept units record (made on first use).
    CNetUpdateUnits& Kept();
    // TRUE when a record was kept since the last call: the passes between
    // two records apply what they applied before and change nothing.
    BOOL TakeFresh();

private:
    // Where each unit's element stands in the kept record, by its first
    // identity (the group as 0 for kind 0, which never compares it).
    static std::uint64_t KeptKey(int nIndex, int nGroup, int nKind);
    std::unordered_map<std::uint64_t, int> m_keptPlace;
    BOOL m_bFresh = FALSE;
};

// Who holds each object of a side that its players pass among themselves:
// units, obstacles and dug positions, by their kind (HANDOVER_KIND_...)
// and first triple. A hand-over is told to the whole side by its giver
// just before its blocks go (type 27), so every copy learns the new
// holder from the giver's own stream, in order with whatever the giver
// sends after: a copy never waits on the receiver's records, which a
// going may cut off. Each object counts the hand-overs told of it; a copy
// takes a told hand-over only when it counts more than the last one it
// took, so two hand-overs of one object that reach a copy crossed (the
// second made on a copy that had read the first) end as the second on
// every copy. A program that does not know the type reads and ignores it.
//
// Payload: the receiver's screen name with its zero; word kind; word
// count N; then per object: first index, first group, first kind (words)
// and the hand-overs counted with this one (long). Nothing may follow.
constexpr DWORD NETUPDATE_HOLDERS = 27;
constexpr int NETUPDATE_HOLDERS_HEAD_BYTES = 4;
constexpr int NETUPDATE_HOLDERS_OBJECT_BYTES = 10;

struct SNetHeld
{
    SNetFirstIdentity first;
    LONG nHands = 0;
    bool operator==(const SNetHeld&) const = default;
};

class CHolders;

class CNetUpdateHolders : public CNetUpdate
{
public:
    CNetUpdateHolders() : CNetUpdate(NETUPDATE_HOLDERS) {}
    const BYTE* Pack(int& nSize) override;
    // FALSE for an empty name, a kind not named above, a count the bytes
    // do not hold exactly, a hand-over count below 1 or one object named
    // twice.
    BOOL Unpack(const BYTE* pData, int nSize) override;

    CString m_strReceiver;
    WORD m_wKind = 0;
    std::vector<SNetHeld> m_objects;
};

// Sends the hand-over's holders record to the side, before the block: its
// objects are told as the receiving team-mate's, each counting one more
// hand-over than this copy knew of, and this copy holds them so from now
// on. 1 when it went; 0 (nothing sent or changed) when the receiver is not
// a team-mate or the session has no link.
int TellHandOver(const CNetUpdateHandOver& block, CHolders& holders);

// The names a receiver gave what a hand-over brought (a platoon that came
// under a name his side held already takes "name (2)"; one that came back
// takes again the name it bore on his copy), told by him to his side just
// after he read the block, so that every copy calls each element, platoon
// and company of the side by one name. Each rename names the item by a
// unit it holds (its own element at depth 0, the platoon above that
// element at 1, ...) and by the name it came under, which the copy must
// still hold there; the sender must command that unit on the reading
// copy, or nothing of the record acts. A program that does not know the
// type reads and ignores it.
//
// Payload: the receiver's screen name (the sender's) with its zero, the
// giver's with its zero; word count N; then per
// rename: first index, first group, first kind, depth (words), the name
// it came under and the name it bears now, each with its zero. Nothing
// may follow.
constexpr DWORD NETUPDATE_RENAMES = 29;
constexpr int NETUPDATE_RENAMES_HEAD_BYTES = 2;
constexpr int NETUPDATE_RENAME_ANCHOR_BYTES = 8;
// The deepest an item stands above a unit's element: a company, or a
// platoon of a company.
constexpr int NETUPDATE_RENAME_MAX_DEPTH = 2;

struct SNetRename
{
    SNetFirstIdentity first;
    int nDepth = 0;
    CString strCame;
    CString strNow;
};

class CNetUpdateRenames : public CNetUpdate
{
public:
    CNetUpdateRenames() : CNetUpdate(NETUPDATE_RENAMES) {}
    const BYTE* Pack(int& nSize) override;
    // FALSE for an empty name of the two, a count the bytes do not hold exactly, a
    // depth outside 0 to NETUPDATE_RENAME_MAX_DEPTH, an empty name, a
    // rename that keeps the name, or one unit and depth named twice.
    BOOL Unpack(const BYTE* pData, int nSize) override;

    CString m_strReceiver;
    CString m_strGiver;
    std::vector<SNetRename> m_renames;
};
