/*
 * Registers the item kinds for class-tagged loading and writes each kind's record after the base
 * record, field by field, in an order that readers of saved orders depend on. Kinds that own a
 * unit group, a path or four division groups also get deep copies and destructors here. A group
 * behind a "has group" word goes through IoGroup, and a copy of one goes through CopyHeldGroup, so
 * a copy's flag is set only when a group was copied. Before the variable-length position and lane
 * lists are loaded, their counts are checked against the bytes left in the archive.
 */
#include "ai/UOrdAIOrderDataKinds.h"

#include "hierarchy/HierarchyArray.h"
#include "orders/NodeArray.h"
#include "orders/RecordIO.h"
#include "orders/UnitOrderKinds.h"

// Schema 1 throughout. ORP derives from Formation, NumberOfVehicles from ForcePercentage and
// IFPositionArea from SBFLocation, so each of those records begins with its base kind's whole
// record.
IMPLEMENT_SERIAL(CUOrdAIOrderDataObjective, CUOrdAIOrderData, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataModeOfTravel, CUOrdAIOrderData, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataFormation, CUOrdAIOrderData, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataORP, CUOrdAIOrderDataFormation, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataRoute, CUOrdAIOrderData, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataTime, CUOrdAIOrderData, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataDivideForce, CUOrdAIOrderData, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataForcePercentage, CUOrdAIOrderData, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataNumberOfVehicles, CUOrdAIOrderDataForcePercentage, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataSpecifiedForce, CUOrdAIOrderData, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataCommonWeaponRange, CUOrdAIOrderData, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataSBFLocation, CUOrdAIOrderData, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataIFPositionArea, CUOrdAIOrderDataSBFLocation, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataObstacleLine, CUOrdAIOrderData, 1)
IMPLEMENT_SERIAL(CUOrdAIOrderDataBreachLane, CUOrdAIOrderData, 1)

namespace
{
// Bytes of one unit's stored position: six floats.
constexpr ULONGLONG UNIT_POSITION_BYTES = 24;
// Bytes of one stored breach lane: four floats and two flag words.
constexpr ULONGLONG LANE_BYTES = 20;
// The mark in a breach lane's travel-mode word: the breacher names and
// their lanes follow.
constexpr LONG LANES_FOLLOW = 0x4000;

// One helper for both directions lets each Serialize list its fields once. The order of the calls
// is the record layout, so moving a call changes the file format.
template <class T>
void Io(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// A group that follows a "has group" word: written when held, read into a
// new group (any old one deleted) when the word is set.
void IoGroup(CArchive& ar, CHierarchyArray*& pGroup, BOOL& bHasGroup)
{
    if (ar.IsStoring())
    {
        // Both the flag and the pointer must hold; otherwise a zero flag is written and the reader
        // sees no group.
        const BOOL bWrite = bHasGroup && pGroup != nullptr;
        record::WriteFlag(ar, bWrite);
        if (bWrite)
            pGroup->Serialize(ar);
        return;
    }
    // A zero word leaves the existing group and the has-group flag as they were.
    WORD wHas = 0;
    ar >> wHas;
    if (wHas == 0)
        return;
    // Any group held before is freed before it is replaced, because the item owns it.
    delete pGroup;
    pGroup = new CHierarchyArray;
    bHasGroup = TRUE;
    pGroup->Serialize(ar);
}

// Null whenever the flag is clear, whatever the pointer holds. The copy constructors set their
// has-group flag from this result.
CHierarchyArray* CopyHeldGroup(const CHierarchyArray* pGroup, BOOL bHasGroup)
{
    return bHasGroup ? CopyHierarchyGroup(pGroup) : nullptr;
}
}  // namespace

// Record order: area width and height words, the objective text, then the left, top, right and
// bottom edges.
void CUOrdAIOrderDataObjective::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    record::SerializeWord(ar, m_nAreaWidth);
    record::SerializeWord(ar, m_nAreaHeight);
    Io(ar, m_strObjectiveText);
    Io(ar, m_nLeft);
    Io(ar, m_nTop);
    Io(ar, m_nRight);
    Io(ar, m_nBottom);
}

void CUOrdAIOrderDataModeOfTravel::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    record::SerializeWord(ar, m_nTravelMode);
    record::SerializeWord(ar, m_dwTravelKinds);
    record::SerializeFlag(ar, m_bMoveDismounted);
}

void CUOrdAIOrderDataFormation::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    Io(ar, m_strPlatoonFormation);
    Io(ar, m_strCompanyFormation);
}

void CUOrdAIOrderDataORP::Serialize(CArchive& ar)
{
    CUOrdAIOrderDataFormation::Serialize(ar);
    Io(ar, m_fPointX);
    Io(ar, m_fPointY);
    record::SerializeWord(ar, m_nFirstWord);
    Io(ar, m_fStandoff);
    Io(ar, m_fObjectiveX);
    Io(ar, m_fObjectiveY);
    record::SerializeWord(ar, m_nOrpParam);
}

// The path is allocated here so that it is never null; Serialize and the copy constructor
// dereference it without checking.
CUOrdAIOrderDataRoute::CUOrdAIOrderDataRoute() : m_pPath(new CNodeArray) {}

// m_astrFormationNames is left out, so a copy starts with none. m_bEndFromORP is copied even
// though no record holds it.
CUOrdAIOrderDataRoute::CUOrdAIOrderDataRoute(const CUOrdAIOrderDataRoute& other)
    : CUOrdAIOrderData(other),
      m_pPath(new CNodeArray(*other.m_pPath)),
      m_fEndX(other.m_fEndX),
      m_fEndY(other.m_fEndY),
      m_fFaceX(other.m_fFaceX),
      m_fFaceY(other.m_fFaceY),
      m_strFormationName(other.m_strFormationName),
      m_nTravelKinds(other.m_nTravelKinds),
      m_bUseCurrentPath(other.m_bUseCurrentPath),
      m_bEndFromORP(other.m_bEndFromORP)
{
}

CUOrdAIOrderDataRoute::~CUOrdAIOrderDataRoute() { delete m_pPath; }

void CUOrdAIOrderDataRoute::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    // The path's own record comes first, then the formation names. m_bEndFromORP is not written,
    // so a loaded route keeps its default.
    m_pPath->Serialize(ar);
    m_astrFormationNames.Serialize(ar);
    record::SerializeFlag(ar, m_bUseCurrentPath);
    Io(ar, m_fEndX);
    Io(ar, m_fEndY);
    Io(ar, m_fFaceX);
    Io(ar, m_fFaceY);
    Io(ar, m_strFormationName);
    record::SerializeWord(ar, m_nTravelKinds);
}

void CUOrdAIOrderDataTime::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    Io(ar, m_tsTime);
}

// ---------------------------------------------------------------------------
// Forces

CUOrdAIOrderDataDivideForce::CUOrdAIOrderDataDivideForce()
{
    // Each of the four groups exists from construction on, so Serialize, the copy and the
    // destructor use them without null checks.
    for (CHierarchyArray*& pGroup : m_apGroups)
        pGroup = new CHierarchyArray;
}

CUOrdAIOrderDataDivideForce::CUOrdAIOrderDataDivideForce(const CUOrdAIOrderDataDivideForce& other)
    : CUOrdAIOrderData(other), m_nDivisionMode(other.m_nDivisionMode)
{
    for (int i = 0; i < 4; ++i)
    {
        m_abNoGroup[i] = other.m_abNoGroup[i];
        m_apGroups[i] = CopyHierarchyGroup(other.m_apGroups[i]);
    }
}

CUOrdAIOrderDataDivideForce::~CUOrdAIOrderDataDivideForce()
{
    for (CHierarchyArray* pGroup : m_apGroups)
        delete pGroup;
}

void CUOrdAIOrderDataDivideForce::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    // All four groups, then all four "not wanted" flags, then the mode. On loading, each group
    // reads into the array already held.
    for (CHierarchyArray* pGroup : m_apGroups)
        pGroup->Serialize(ar);
    for (BOOL& bNoGroup : m_abNoGroup)
        record::SerializeFlag(ar, bNoGroup);
    record::SerializeWord(ar, m_nDivisionMode);
}

// m_bHasGroup is initialised from m_pGroup, which relies on m_pGroup being declared first. If the
// declarations were swapped, the flag would read an uninitialised pointer.
CUOrdAIOrderDataForcePercentage::CUOrdAIOrderDataForcePercentage(const CUOrdAIOrderDataForcePercentage& other)
    : CUOrdAIOrderData(other),
      m_nPercentage(other.m_nPercentage),
      m_dwForceMask(other.m_dwForceMask),
      m_dwUnitTypes(other.m_dwUnitTypes),
      m_strForceName(other.m_strForceName),
      m_nVehicleCount(other.m_nVehicleCount),
      m_nPercentCount(other.m_nPercentCount),
      m_pGroup(CopyHeldGroup(other.m_pGroup, other.m_bHasGroup)),
      m_bHasGroup(m_pGroup != nullptr)
{
}

CUOrdAIOrderDataForcePercentage::~CUOrdAIOrderDataForcePercentage() { delete m_pGroup; }

void CUOrdAIOrderDataForcePercentage::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    // Unit types come last among the words, after the two counts, not in declaration order. The
    // reader has to follow this order.
    record::SerializeWord(ar, m_nPercentage);
    record::SerializeWord(ar, m_dwForceMask);
    Io(ar, m_strForceName);
    record::SerializeWord(ar, m_nVehicleCount);
    record::SerializeWord(ar, m_nPercentCount);
    record::SerializeWord(ar, m_dwUnitTypes);
    IoGroup(ar, m_pGroup, m_bHasGroup);
}

void CUOrdAIOrderDataNumberOfVehicles::Serialize(CArchive& ar)
{
    // The vehicle number is appended after the whole force percentage record, group included.
    CUOrdAIOrderDataForcePercentage::Serialize(ar);
    record::SerializeWord(ar, m_nVehicleNumber);
}

// Same copy rule as the force percentage: the flag follows whether a group was actually copied.
CUOrdAIOrderDataSpecifiedForce::CUOrdAIOrderDataSpecifiedForce(const CUOrdAIOrderDataSpecifiedForce& other)
    : CUOrdAIOrderData(other),
      m_dwForceMask(other.m_dwForceMask),
      m_dwUnitTypes(other.m_dwUnitTypes),
      m_strUnitName(other.m_strUnitName),
      m_pGroup(CopyHeldGroup(other.m_pGroup, other.m_bHasGroup)),
      m_bHasGroup(m_pGroup != nullptr)
{
}

CUOrdAIOrderDataSpecifiedForce::~CUOrdAIOrderDataSpecifiedForce() { delete m_pGroup; }

void CUOrdAIOrderDataSpecifiedForce::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    record::SerializeWord(ar, m_dwForceMask);
    Io(ar, m_strUnitName);
    record::SerializeWord(ar, m_dwUnitTypes);
    IoGroup(ar, m_pGroup, m_bHasGroup);
}

// The side, weapon kind, factor and computed range are copied as they are; only the group is
// copied deeply.
CUOrdAIOrderDataCommonWeaponRange::CUOrdAIOrderDataCommonWeaponRange(const CUOrdAIOrderDataCommonWeaponRange& other)
    : CUOrdAIOrderData(other),
      m_nSide(other.m_nSide),
      m_nWeaponKind(other.m_nWeaponKind),
      m_fRangeFactor(other.m_fRangeFactor),
      m_nForceMask(other.m_nForceMask),
      m_nUnitTypes(other.m_nUnitTypes),
      m_strForceName(other.m_strForceName),
      m_fCommonRange(other.m_fCommonRange),
      m_pGroup(CopyHeldGroup(other.m_pGroup, other.m_bHasGroup)),
      m_bHasGroup(m_pGroup != nullptr)
{
}

CUOrdAIOrderDataCommonWeaponRange::~CUOrdAIOrderDataCommonWeaponRange() { delete m_pGroup; }

void CUOrdAIOrderDataCommonWeaponRange::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    record::SerializeWord(ar, m_nSide);
    record::SerializeWord(ar, m_nWeaponKind);
    Io(ar, m_fRangeFactor);
    record::SerializeWord(ar, m_nForceMask);
    record::SerializeWord(ar, m_nUnitTypes);
    Io(ar, m_strForceName);
    Io(ar, m_fCommonRange);
    IoGroup(ar, m_pGroup, m_bHasGroup);
}

// ---------------------------------------------------------------------------
// Fire positions

CUOrdAIOrderDataSBFLocation::CUOrdAIOrderDataSBFLocation(const CUOrdAIOrderDataSBFLocation& other)
    : CUOrdAIOrderData(other),
      m_astrUnitNames(other.m_astrUnitNames),
      m_astrSecondNames(other.m_astrSecondNames),
      m_positions(other.m_positions),
      m_strSbfText(other.m_strSbfText),
      m_nSbfValue(other.m_nSbfValue),
      m_fSbfStartX(other.m_fSbfStartX),
      m_fSbfStartY(other.m_fSbfStartY),
      m_nSbfTravelMode(other.m_nSbfTravelMode),
      m_fSbfTargetX(other.m_fSbfTargetX),
      m_fSbfTargetY(other.m_fSbfTargetY),
      m_bPlacedStage(FALSE)
{
    // Both the placed point and the placed area have three coordinates each. The look-up figures
    // and the placement stage are not carried over.
    for (int i = 0; i < 3; ++i)
    {
        m_afPlacedPoint[i] = other.m_afPlacedPoint[i];
        m_afPlacedArea[i] = other.m_afPlacedArea[i];
    }
}

void CUOrdAIOrderDataSBFLocation::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    // Every unit name has its help-map name, read or written.
    if (ar.IsStoring())
        m_astrSecondNames.SetSize(m_astrUnitNames.GetSize());
    // Storing first pads or trims the second names to the unit names' count, so both lists are
    // written the same length. Loading resizes afterwards, so a file with 3 unit names and 2
    // second names yields an empty third.
    m_astrUnitNames.Serialize(ar);
    m_astrSecondNames.Serialize(ar);
    if (ar.IsLoading())
        m_astrSecondNames.SetSize(m_astrUnitNames.GetSize());
    for (float& f : m_afPlacedPoint)
        Io(ar, f);
    for (float& f : m_afPlacedArea)
        Io(ar, f);
    Io(ar, m_nSbfValue);
    Io(ar, m_strSbfText);
    Io(ar, m_fSbfStartX);
    Io(ar, m_fSbfStartY);
    record::SerializeWord(ar, m_nSbfTravelMode);
    Io(ar, m_fSbfTargetX);
    Io(ar, m_fSbfTargetY);
    if (ar.IsLoading())
    {
        const int nCount = m_astrUnitNames.GetSize();
        // The count comes from the names just read, at 24 bytes a position; 5 names need 120
        // bytes. This is checked before the list is sized.
        ar.EnsureBytesLeft(static_cast<ULONGLONG>(nCount) * UNIT_POSITION_BYTES);
        m_positions.assign(static_cast<size_t>(nCount), UnitPosition{});
    }
    else if (m_positions.size() != static_cast<size_t>(m_astrUnitNames.GetSize()))
    {
        // One position per name, as the reader expects.
        m_positions.resize(static_cast<size_t>(m_astrUnitNames.GetSize()));
    }
    // Six floats per unit: the fire point and facing, then the position's x, y and z.
    for (UnitPosition& p : m_positions)
    {
        Io(ar, p.fFireX);
        Io(ar, p.fFireY);
        Io(ar, p.fFireFacing);
        Io(ar, p.fPosX);
        Io(ar, p.fPosY);
        Io(ar, p.fPosZ);
    }
}

void CUOrdAIOrderDataIFPositionArea::Serialize(CArchive& ar)
{
    // The IF record is the full SBF record followed by the two formation names and the fire
    // centre.
    CUOrdAIOrderDataSBFLocation::Serialize(ar);
    Io(ar, m_strPlatoonFormation);
    Io(ar, m_strCompanyFormation);
    Io(ar, m_fFireCentreX);
    Io(ar, m_fFireCentreY);
}

// ---------------------------------------------------------------------------
// Obstacle work

void CUOrdAIOrderDataObstacleLine::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    Io(ar, m_nX1);
    Io(ar, m_nY1);
    Io(ar, m_nX2);
    Io(ar, m_nY2);
    record::SerializeWord(ar, m_dwObstacleTypes);
    // For the objective and the rally point, Y is stored before X. Readers must keep that order.
    Io(ar, m_fObjectiveY);
    Io(ar, m_fObjectiveX);
    Io(ar, m_fOrpY);
    Io(ar, m_fOrpX);
    Io(ar, m_fLineRange);
    record::SerializeWord(ar, m_nRangeValue);
}

void CUOrdAIOrderDataBreachLane::Serialize(CArchive& ar)
{
    CUOrdAIOrderData::Serialize(ar);
    // These are cleared so that a record without the lanes mark leaves no names or lanes behind
    // from before.
    if (ar.IsLoading())
    {
        m_astrBreacherNames.RemoveAll();
        m_lanes.clear();
    }
    for (float& f : m_afBreachPoint)
        Io(ar, f);
    Io(ar, m_fStartX);
    Io(ar, m_fStartY);
    Io(ar, m_fBreachTargetX);
    Io(ar, m_fBreachTargetY);
    Io(ar, m_fLaneAngle);
    Io(ar, m_fLaneHeading);
    // The travel mode's word says whether the breachers and their lanes
    // follow (the travel modes are single low bits, so no file without
    // lanes sets the mark).
    BOOL bLanes = !m_lanes.empty() && m_lanes.size() == static_cast<size_t>(m_astrBreacherNames.GetSize());
    if (ar.IsStoring())
        record::WriteWord(ar, (m_nLaneTravelMode & ~LANES_FOLLOW) | (bLanes ? LANES_FOLLOW : 0));
    else
    {
        const LONG nWord = record::ReadWord(ar);
        // A negative word never counts as the mark and is kept whole as the travel mode.
        bLanes = nWord >= 0 && (nWord & LANES_FOLLOW) != 0;
        m_nLaneTravelMode = bLanes ? nWord & ~LANES_FOLLOW : nWord;
    }
    if (!bLanes)
        return;
    m_astrBreacherNames.Serialize(ar);
    // When storing, bLanes guarantees that this count equals the number of lanes written. When
    // loading, it is the count of names just read.
    const int nCount = m_astrBreacherNames.GetSize();
    if (ar.IsLoading())
    {
        // Each lane needs 20 bytes, so 3 breachers need 60. This is checked before the lanes are
        // allocated with default values.
        ar.EnsureBytesLeft(static_cast<ULONGLONG>(nCount) * LANE_BYTES);
        m_lanes.assign(static_cast<size_t>(nCount), Lane{});
    }
    for (Lane& lane : m_lanes)
    {
        Io(ar, lane.fX1);
        Io(ar, lane.fY1);
        Io(ar, lane.fX2);
        Io(ar, lane.fY2);
        record::SerializeFlag(ar, lane.bFlagA);
        record::SerializeFlag(ar, lane.bFlagB);
    }
}
