/*
 * Keeps a component's filter and its three side-file names, saves and loads them in one fixed
 * order, and maps a side number to its name. It also holds the free helpers the side-array
 * components share: reporting an unreadable side file, pruning a hand-over list, and listing what
 * a team-mate still holds.
 */
#include "battlefield/SideFilesComponent.h"

#include "battlefield/PlayersSide.h"
#include "battlefield/SideArrayComponent.h"
#include "hierarchy/GlobalMap.h"
#include "hierarchy/TaskOrg.h"
#include "platform/ui/App.h"
#include "platform/ui/UiService.h"

IMPLEMENT_DYNAMIC(CSideFilesComponent, CObject)

CSideFilesComponent::CSideFilesComponent(const char* pszFilter) : m_strFilter(pszFilter) {}

CSideFilesComponent::~CSideFilesComponent() = default;

// The order filter, side 2, side 1, side 0 must match the read into astrTexts in
// CSideArrayComponent::SerializeSides, which loads these four strings itself.
void CSideFilesComponent::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strFilter;
        ar << m_strSide2Name;
        ar << m_strSide1Name;
        ar << m_strSide0Name;
    }
    else
    {
        ar >> m_strFilter;
        ar >> m_strSide2Name;
        ar >> m_strSide1Name;
        ar >> m_strSide0Name;
    }
}

// Any side other than 0 or 1, negative ones included, gives side 2's name.
CString& CSideFilesComponent::SideName(int nSide)
{
    switch (nSide)
    {
    case 0: return m_strSide0Name;
    case 1: return m_strSide1Name;
    default: return m_strSide2Name;
    }
}

void ReportUnreadableSideArray(const char* pszWhat, const CString& strName, const CException& e)
{
    CString text;
    text.Format("The %s, %s, could not be read.\n%s", pszWhat, strName.GetString(), e.GetErrorText().GetString());
    GetUiService().MessageBox(AfxGetMainWnd(), text, "Error", MB_OK | MB_ICONEXCLAMATION);
}

void KeepGivers(CTaskOrgArray& list, std::vector<int>& firstSides, const std::function<bool(int, int, int)>& isGivers)
{
    // Walks backwards so that each removal shifts only entries already checked; firstSides must
    // run parallel to list, one side per entry.
    for (int k = list.GetSize() - 1; k >= 0; --k)
    {
        const CTaskOrg* pEntry = list.GetAt(k);
        if (!isGivers(pEntry->m_nUnit, pEntry->m_nArray, firstSides[static_cast<size_t>(k)]))
        {
            list.RemoveAt(k);
            firstSides.erase(firstSides.begin() + k);
        }
    }
}

void ListTeamMatesObjects(const CGlobalMap& map, int nGroup, const std::function<bool(int)>& isHeld,
                          CTaskOrgArray& list, std::vector<int>& firstSides)
{
    for (int i = 0; i < map.GetSize(); ++i)
    {
        const CGlobalIndex* pEntry = map.GetAt(i);
        // Null entries of the map are skipped.
        if (pEntry != nullptr && pEntry->m_nKind == players_side::kTeamMatesSide && pEntry->m_nGroup == nGroup &&
            isHeld(pEntry->m_nIndex))
        {
            list.Add(new CTaskOrg(pEntry->m_nFirstIndex, pEntry->m_nFirstGroup));
            firstSides.push_back(pEntry->m_nFirstKind);
        }
    }
}
