/*
 * Modal mission picker. BuildTemplate reads every *.asc file in the directory, taking each file's
 * name and description through CKDRDoc::ReadMissionInfo, and sizes the list to the widest name.
 * OnInitDialog fills the list. A selection is mapped back to its entry by matching its text, and
 * OnOK records that entry's file name, which RunMissionSelect returns. The three arrays run in
 * parallel: one index gives a mission's file, name and description.
 */
#include "app/MissionSelectDlg.h"

#include "app/KDRDoc.h"
#include "platform/core/File.h"
#include "platform/ui/ListBox.h"

#include <algorithm>

namespace
{
const char* const NO_DESCRIPTION = "No description Available.";
// The list's width when every name is short, and the gap between the list
// and the name and description beside it.
constexpr int kMinListWidth = 180;
constexpr int kListLeft = 10;
constexpr int kGap = 15;
constexpr int kDetailWidth = 245;
}  // namespace

CMissionSelectDlg::CMissionSelectDlg(const CString& strDirectory, CWnd* pParent)
    : CDialog(IDD_MISSION_SELECT, pParent), m_strDirectory(strDirectory), m_strFileName("*.asc")
{
    MapNotify(IDC_MISSION_LIST, LBN_SELCHANGE, [this] { OnSelChange(); });
    MapNotify(IDC_MISSION_LIST, LBN_DBLCLK, [this] { OnOK(); });
}

void CMissionSelectDlg::BuildTemplate(CDialogTemplate& t)
{
    // The scenarios are read before the window is laid out, so that the
    // list is made wide enough for every mission's name: a name cut at the
    // edge may hide the very words that tell two missions apart.
    ReadEntries();
    const CListBox unmade;
    int nWidest = 0;
    for (const CString& strName : m_astrMissionNames)
        nWidest = std::max(nWidest, unmade.MeasureText(strName));
    // The list is as wide as the widest name or 180, whichever is more. With 180: the detail
    // column starts at 10 + 180 + 15 = 205, and the dialog is 205 + 245 + 10 = 460 wide.
    const int nList = std::max(kMinListWidth, ControlWidthForLines(nWidest));
    const int nDetailLeft = kListLeft + nList + kGap;
    const int nWidth = nDetailLeft + kDetailWidth + kListLeft;

    t.Caption("Select a Mission").Size(nWidth, 300);
    t.Static(IDC_STATIC, "Missions", kListLeft, 10, nList, 16);
    t.ListBox(IDC_MISSION_LIST, kListLeft, 30, nList, 220, LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
    t.Static(IDC_STATIC, "Mission Name", nDetailLeft, 10, kDetailWidth, 16);
    t.Static(IDC_MISSION_NAME, "", nDetailLeft, 30, kDetailWidth, 20, SS_LEFT | SS_SUNKEN);
    t.Static(IDC_STATIC, "Mission Description", nDetailLeft, 60, kDetailWidth, 16);
    t.Edit(IDC_MISSION_DESCRIPTION, nDetailLeft, 80, kDetailWidth, 170,
           ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL);
    // The buttons are placed from the right edge, so they move with the computed width.
    t.DefPushButton(IDOK, "OK", nWidth - 180, 262, 80, 26);
    t.PushButton(IDCANCEL, "Cancel", nWidth - 90, 262, 80, 26);
}

void CMissionSelectDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_MISSION_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_MISSION_NAME, m_strMissionName);
}

BOOL CMissionSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    SetCurrentDir(m_strDirectory);

    if (CListBox* pList = GetDlgControl<CListBox>(IDC_MISSION_LIST))
    {
        for (const CString& strName : m_astrMissionNames)
        {
            // Empty names are left out, so a list index need not equal an array index.
            if (!strName.IsEmpty())
                pList->AddString(strName);
        }
    }
    return TRUE;
}

void CMissionSelectDlg::ReadEntries()
{
    SetCurrentDir(m_strDirectory);
    // The arrays are emptied first, so reading twice does not duplicate entries.
    m_astrDescriptions.RemoveAll();
    m_astrMissionNames.RemoveAll();
    m_astrFileNames.RemoveAll();
    for (const CString& strFile : ListFiles("*.asc"))
        m_astrFileNames.Add(strFile);

    for (const CString& strFile : m_astrFileNames)
    {
        CString strName, strText;
        if (CKDRDoc::ReadMissionInfo(m_strDirectory, strFile, strName, strText))
        {
            m_astrDescriptions.Add(strText);
            m_astrMissionNames.Add(strName);
        }
        else
        {
            // A file whose information cannot be read is listed under its file name.
            m_astrDescriptions.Add(NO_DESCRIPTION);
            m_astrMissionNames.Add(strFile);
        }
    }
}

int CMissionSelectDlg::FindSelectedEntry() const
{
    CListBox* pList = GetDlgControl<CListBox>(IDC_MISSION_LIST);
    if (pList == nullptr)
        return -1;
    const int nSel = pList->GetCurSel();
    if (nSel == LB_ERR)
        return -1;
    const CString strSelected = pList->GetText(nSel);
    // The list's text is matched against the names. With duplicate names, the first matching entry
    // wins.
    for (int i = 0; i < m_astrMissionNames.GetSize(); ++i)
    {
        if (m_astrMissionNames[i] == strSelected)
            return i;
    }
    return -1;
}

void CMissionSelectDlg::OnSelChange()
{
    const int nEntry = FindSelectedEntry();
    if (nEntry < 0)
        return;
    // Until a mission is chosen, m_strFileName keeps its initial "*.asc".
    m_strFileName = m_astrFileNames[nEntry];
    m_strMissionName = m_astrMissionNames[nEntry];
    m_strDescription = m_astrDescriptions[nEntry];
    // UpdateData(FALSE) copies the name and description into their controls.
    UpdateData(FALSE);
}

void CMissionSelectDlg::OnOK()
{
    const int nEntry = FindSelectedEntry();
    // With no selection, OK does nothing and the dialog stays open.
    if (nEntry < 0)
        return;
    m_strFileName = m_astrFileNames[nEntry];
    EndDialog(IDOK);
}

BOOL RunMissionSelect(const CString& strDirectory, CWnd* pOwner, CString& strFileName)
{
    CMissionSelectDlg dialog(strDirectory, pOwner);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // strFileName is changed only when the dialog ends with OK.
    strFileName = dialog.m_strFileName;
    return TRUE;
}
