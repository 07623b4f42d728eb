/*
 * Lays out the record of each condition kind and copies the kinds that hold more than plain
 * values. Each Serialize calls its base class's Serialize first, so a record is the one-shot flag,
 * then the base kind's fields, then the derived kind's additions. The same statements serve
 * storing and loading through the record and text helpers, so a field's place in the sequence is
 * its place in the record. Copy constructors clone what a condition owns (call-back records,
 * paths, nested condition arrays, owned groups), so a copy and its source can be destroyed
 * separately. A group is deleted only when m_bOwnsGroup marks it as owned.
 */
#include "mission/ConditionKinds.h"

#include "ai/ForceView.h"
#include "hierarchy/HierarchyArray.h"
#include "orders/NodeArray.h"
#include "orders/RecordIO.h"
#include "orders/UnitOrderKinds.h"

// Each registration names the base class: Call Back Count, Snap Shot, Force Percentage, Number Of
// Targets, Number Of Breachers and AI Time Limit derive from other kinds and extend their records.
IMPLEMENT_SERIAL(CConditionObjectiveEllipse, CCondition, 1)
IMPLEMENT_SERIAL(CConditionEnemyNumbers, CCondition, 1)
IMPLEMENT_SERIAL(CConditionFriendlyNumbers, CCondition, 1)
IMPLEMENT_SERIAL(CConditionPreventPenetrationBox, CCondition, 1)
IMPLEMENT_SERIAL(CConditionTimeLimit, CCondition, 1)
IMPLEMENT_SERIAL(CConditionCallBackUnit, CObject, 1)
IMPLEMENT_SERIAL(CConditionCallBack, CCondition, 1)
IMPLEMENT_SERIAL(CConditionCallBackCount, CConditionCallBack, 1)
IMPLEMENT_SERIAL(CConditionCallBackSnapShot, CConditionCallBackCount, 1)
IMPLEMENT_SERIAL(CConditionVehicleCount, CCondition, 1)
IMPLEMENT_SERIAL(CConditionForcePercentage, CConditionVehicleCount, 1)
IMPLEMENT_SERIAL(CConditionNumberOfTargets, CConditionVehicleCount, 1)
IMPLEMENT_SERIAL(CConditionNumberOfBreachers, CConditionNumberOfTargets, 1)
IMPLEMENT_SERIAL(CConditionUnitStatus, CCondition, 1)
IMPLEMENT_SERIAL(CConditionHierarchyCount, CCondition, 1)
IMPLEMENT_SERIAL(CConditionDistance, CCondition, 1)
IMPLEMENT_SERIAL(CConditionBreachesComplete, CCondition, 1)
IMPLEMENT_SERIAL(CConditionPathIntersectsLine, CCondition, 1)
IMPLEMENT_SERIAL(CConditionAITimeLimit, CConditionTimeLimit, 1)
IMPLEMENT_SERIAL(CConditionEventBox, CCondition, 1)
IMPLEMENT_SERIAL(CConditionCompareEventBoxes, CCondition, 1)

using record::ReadFlag;
using record::ReadWord;
using record::WriteFlag;
using record::WriteWord;

namespace
{
// One helper serves both directions, so each text field keeps the same place when storing and when
// loading.
void SerializeText(CArchive& ar, CString& text)
{
    if (ar.IsStoring())
        ar << text;
    else
        ar >> text;
}

// A view stays a view: what it holds may be gone by now, and the copy's
// next evaluation resolves its force afresh before looking at it.
CHierarchyArray* CopyGroup(const CHierarchyArray* pGroup)
{
    if (const auto* pView = dynamic_cast<const CForceView*>(pGroup))
        return new CForceView(*pView);
    // Any other group is copied through CopyHierarchyGroup.
    return CopyHierarchyGroup(pGroup);
}

void DeleteGroup(CHierarchyArray*& pGroup, BOOL& bOwns)
{
    // Only an owned group is deleted; the pointer and flag are always reset, so a second call does
    // nothing and a borrowed group is left to whoever holds it.
    if (bOwns)
        delete pGroup;
    pGroup = nullptr;
    bOwns = FALSE;
}
}  // namespace

// ---------------------------------------------------------------------------
// Mission conditions

void CConditionObjectiveEllipse::Serialize(CArchive& ar)
{
    // Storing and loading follow this one order, so moving a field would misread records already
    // stored.
    CCondition::Serialize(ar);
    record::SerializeWord(ar, m_nX1);
    record::SerializeWord(ar, m_nY1);
    record::SerializeWord(ar, m_nX2);
    record::SerializeWord(ar, m_nY2);
    record::SerializeWord(ar, m_nFriendlyThreshold);
    record::SerializeWord(ar, m_nEnemyThreshold);
    record::SerializeFlag(ar, m_bFriendlyManeuver);
    record::SerializeFlag(ar, m_bEnemyManeuver);
    SerializeText(ar, m_strName);
}

void CConditionEnemyNumbers::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    record::SerializeWord(ar, m_nThreshold);
    record::SerializeFlag(ar, m_bManeuver);
}

void CConditionFriendlyNumbers::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    record::SerializeWord(ar, m_nThreshold);
    record::SerializeFlag(ar, m_bManeuver);
}

void CConditionPreventPenetrationBox::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    record::SerializeWord(ar, m_nX1);
    record::SerializeWord(ar, m_nY1);
    record::SerializeWord(ar, m_nX2);
    record::SerializeWord(ar, m_nY2);
    record::SerializeWord(ar, m_nThreshold);
    record::SerializeFlag(ar, m_bManeuver);
    SerializeText(ar, m_strName);
}

void CConditionTimeLimit::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    // The time span is streamed by the archive itself rather than through the word helpers.
    if (ar.IsStoring())
        ar << m_tsLimit;
    else
        ar >> m_tsLimit;
}

// ---------------------------------------------------------------------------
// Call-back family

void CConditionCallBackUnit::Serialize(CArchive& ar)
{
    // A call-back unit derives from CObject, not CCondition, so its record has no one-shot flag:
    // just unit, group, side and done.
    record::SerializeWord(ar, m_nUnit);
    record::SerializeWord(ar, m_nGroup);
    record::SerializeWord(ar, m_nSide);
    record::SerializeFlag(ar, m_bDone);
}

CConditionCallBack::CConditionCallBack(const CConditionCallBack& other)
    : CCondition(other),
      m_nFirstWord(other.m_nFirstWord),
      m_nSecondWord(other.m_nSecondWord),
      m_dwEventMask(other.m_dwEventMask),
      m_dwForceKinds(other.m_dwForceKinds),
      m_strForceName(other.m_strForceName),
      m_astrDataNames(other.m_astrDataNames)
{
    // Each record is cloned so the copy owns its own; null records are dropped.
    for (int i = 0; i < other.m_records.GetSize(); ++i)
    {
        if (const CConditionCallBackUnit* pRecord = other.m_records.GetAt(i))
            m_records.Add(new CConditionCallBackUnit(*pRecord));
    }
}

CConditionCallBack::~CConditionCallBack() { DeleteGroup(m_pGroup, m_bOwnsGroup); }

void CConditionCallBack::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    // In this record the unit list comes before the names, unlike the vehicle-count family, where
    // the names follow the one-shot flag directly.
    m_records.Serialize(ar);
    m_astrDataNames.Serialize(ar);
    record::SerializeWord(ar, m_nFirstWord);
    record::SerializeWord(ar, m_nSecondWord);
    record::SerializeWord(ar, m_dwEventMask);
    record::SerializeWord(ar, m_dwForceKinds);
    SerializeText(ar, m_strForceName);
}

void CConditionCallBackCount::Serialize(CArchive& ar)
{
    CConditionCallBack::Serialize(ar);
    // Appended after the whole call-back record, which Snap Shot inherits through Count.
    record::SerializeWord(ar, m_nRequiredCount);
}

// ---------------------------------------------------------------------------
// Vehicle-count family

CConditionVehicleCount::CConditionVehicleCount(const CConditionVehicleCount& other)
    : CCondition(other),
      m_dwForceKinds(other.m_dwForceKinds),
      m_strForceName(other.m_strForceName),
      m_dwRoleMask(other.m_dwRoleMask),
      m_nThreshold(other.m_nThreshold),
      m_astrDataNames(other.m_astrDataNames),
      m_pGroup(other.m_bOwnsGroup ? CopyGroup(other.m_pGroup) : nullptr),
      m_bOwnsGroup(m_pGroup != nullptr)
{
}

// The copy clones a group only when the source owns it, so a borrowed group leaves the copy
// without one; the destructor releases only an owned group.
CConditionVehicleCount::~CConditionVehicleCount() { DeleteGroup(m_pGroup, m_bOwnsGroup); }

void CConditionVehicleCount::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    // Layout: one-shot flag, names, force kinds, force name, role mask, threshold; derived kinds
    // append their fields after the threshold.
    m_astrDataNames.Serialize(ar);
    record::SerializeWord(ar, m_dwForceKinds);
    SerializeText(ar, m_strForceName);
    record::SerializeWord(ar, m_dwRoleMask);
    record::SerializeWord(ar, m_nThreshold);
}

void CConditionForcePercentage::Serialize(CArchive& ar)
{
    CConditionVehicleCount::Serialize(ar);
    // The percentage follows the base threshold.
    record::SerializeWord(ar, m_nPercent);
}

// Adds only the relation to the vehicle-count copy, which already handles group ownership.
CConditionNumberOfTargets::CConditionNumberOfTargets(const CConditionNumberOfTargets& other)
    : CConditionVehicleCount(other), m_dwRelation(other.m_dwRelation)
{
}

void CConditionNumberOfTargets::Serialize(CArchive& ar)
{
    CConditionVehicleCount::Serialize(ar);
    record::SerializeWord(ar, m_dwRelation);
}

void CConditionNumberOfBreachers::Serialize(CArchive& ar)
{
    CConditionNumberOfTargets::Serialize(ar);
    // The full Breachers record is the vehicle-count fields, then the relation, then this value.
    record::SerializeWord(ar, m_nFurther);
}

// ---------------------------------------------------------------------------
// The other order conditions

CConditionUnitStatus::CConditionUnitStatus(const CConditionUnitStatus& other)
    : CCondition(other),
      m_dwForceKinds(other.m_dwForceKinds),
      m_strForceName(other.m_strForceName),
      m_nStatusCode(other.m_nStatusCode),
      m_bWanted(other.m_bWanted),
      m_astrDataNames(other.m_astrDataNames),
      m_bFired(other.m_bFired)
{
}

CConditionUnitStatus::~CConditionUnitStatus() { DeleteGroup(m_pGroup, m_bOwnsGroup); }

void CConditionUnitStatus::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    m_astrDataNames.Serialize(ar);
    record::SerializeWord(ar, m_dwForceKinds);
    SerializeText(ar, m_strForceName);
    record::SerializeWord(ar, m_nStatusCode);
    record::SerializeFlag(ar, m_bWanted);
    // Both directions handle the same flag word, so the fields after it stay in step; on loading
    // m_bFired keeps the value it had.
    if (ar.IsStoring())
    {
        WriteFlag(ar, m_bFired);
    }
    else
    {
        // Only a data item sets the fired flag; the stored word is not used.
        WORD wUnused = 0;
        ar >> wUnused;
    }
}

void CConditionHierarchyCount::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    m_astrDataNames.Serialize(ar);
    record::SerializeWord(ar, m_dwForceKinds);
    SerializeText(ar, m_strForceName);
    record::SerializeWord(ar, m_nValue);
}

CConditionDistance::CConditionDistance(const CConditionDistance& other)
    : CCondition(other),
      m_dwForceKinds(other.m_dwForceKinds),
      m_strForceName(other.m_strForceName),
      m_dwRelation(other.m_dwRelation),
      m_astrDataNames(other.m_astrDataNames),
      m_fX(other.m_fX),
      m_fY(other.m_fY),
      m_fDistance(other.m_fDistance)
{
}

CConditionDistance::~CConditionDistance() { DeleteGroup(m_pGroup, m_bOwnsGroup); }

void CConditionDistance::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    m_astrDataNames.Serialize(ar);
    record::SerializeWord(ar, m_dwForceKinds);
    SerializeText(ar, m_strForceName);
    record::SerializeWord(ar, m_dwRelation);
    // The three floats are streamed raw after the word fields: the point first, then the distance.
    if (ar.IsStoring())
        ar << m_fX << m_fY << m_fDistance;
    else
        ar >> m_fX >> m_fY >> m_fDistance;
}

void CConditionBreachesComplete::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    m_astrDataNames.Serialize(ar);
    record::SerializeWord(ar, m_nValue1);
    record::SerializeWord(ar, m_nValue2);
}

// The path exists from construction on, so Serialize and the copy constructor dereference it
// without a check.
CConditionPathIntersectsLine::CConditionPathIntersectsLine() : m_pPath(new CNodeArray) {}

CConditionPathIntersectsLine::CConditionPathIntersectsLine(const CConditionPathIntersectsLine& other)
    : CCondition(other), m_pPath(new CNodeArray(*other.m_pPath)), m_astrDataNames(other.m_astrDataNames)
{
    // The four values are copied one by one; the path itself was cloned above.
    for (int i = 0; i < 4; ++i)
        m_anValues[i] = other.m_anValues[i];
}

// The condition owns its path.
CConditionPathIntersectsLine::~CConditionPathIntersectsLine() { delete m_pPath; }

void CConditionPathIntersectsLine::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    m_astrDataNames.Serialize(ar);
    m_pPath->Serialize(ar);
    // Looping by reference lets loading write straight into the four slots, which follow the
    // path's record.
    for (int& nValue : m_anValues)
    {
        if (ar.IsStoring())
            ar << nValue;
        else
            ar >> nValue;
    }
}

void CConditionAITimeLimit::Serialize(CArchive& ar)
{
    // Here the names follow the time limit, unlike most kinds, where they come right after the
    // one-shot flag.
    CConditionTimeLimit::Serialize(ar);
    m_astrDataNames.Serialize(ar);
}

// m_nLastCount is copied but has no place in the record, so a loaded box starts from its initial
// count.
CConditionEventBox::CConditionEventBox(const CConditionEventBox& other)
    : CCondition(other),
      m_nX1(other.m_nX1),
      m_nY1(other.m_nY1),
      m_nX2(other.m_nX2),
      m_nY2(other.m_nY2),
      m_strAreaName(other.m_strAreaName),
      m_bDetect(other.m_bDetect),
      m_nThreshold(other.m_nThreshold),
      m_bEllipse(other.m_bEllipse),
      m_bSelection(other.m_bSelection),
      m_dwForceKinds(other.m_dwForceKinds),
      m_strForceName(other.m_strForceName),
      m_nValue(other.m_nValue),
      m_dwRelation(other.m_dwRelation),
      m_astrDataNames(other.m_astrDataNames),
      m_nLastCount(other.m_nLastCount)
{
}

CConditionEventBox::~CConditionEventBox() { DeleteGroup(m_pGroup, m_bOwnsGroup); }

void CConditionEventBox::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    m_astrDataNames.Serialize(ar);
    // The corners go through the archive directly, and the remaining fields use the helpers.
    if (ar.IsStoring())
        ar << m_nX1 << m_nY1 << m_nX2 << m_nY2;
    else
        ar >> m_nX1 >> m_nY1 >> m_nX2 >> m_nY2;
    SerializeText(ar, m_strAreaName);
    record::SerializeFlag(ar, m_bDetect);
    record::SerializeWord(ar, m_nThreshold);
    record::SerializeFlag(ar, m_bEllipse);
    record::SerializeFlag(ar, m_bSelection);
    record::SerializeWord(ar, m_dwForceKinds);
    SerializeText(ar, m_strForceName);
    record::SerializeWord(ar, m_nValue);
    record::SerializeWord(ar, m_dwRelation);
}

// The nested array exists from construction on, so Serialize and the copy constructor can use it
// without a check.
CConditionCompareEventBoxes::CConditionCompareEventBoxes() : m_pBoxes(new CConditionArray) {}

// The boxes are cloned by type through CConditionArray's copy constructor, so each comparison owns
// its own list.
CConditionCompareEventBoxes::CConditionCompareEventBoxes(const CConditionCompareEventBoxes& other)
    : CCondition(other),
      m_pBoxes(new CConditionArray(*other.m_pBoxes)),
      m_strReference(other.m_strReference),
      m_dwRelation(other.m_dwRelation),
      m_astrDataNames(other.m_astrDataNames)
{
}

// Deleting the nested array hands its block back through CConditionArray's recycled-storage
// operator delete.
CConditionCompareEventBoxes::~CConditionCompareEventBoxes() { delete m_pBoxes; }

void CConditionCompareEventBoxes::Serialize(CArchive& ar)
{
    CCondition::Serialize(ar);
    m_astrDataNames.Serialize(ar);
    // The nested list goes through CConditionArray::Serialize and its nesting guard, and it sits
    // between the names and the reference text in the record.
    m_pBoxes->Serialize(ar);
    SerializeText(ar, m_strReference);
    record::SerializeWord(ar, m_dwRelation);
}
