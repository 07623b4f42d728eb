/*
 * Runs the persona dialog. The constructor binds the record list box and routes the Load and Erase
 * buttons, BuildTemplate lays out the controls, and OnInitDialog fills the name box from the
 * folder's record files before it loads and shows the current name's record. Whenever the name
 * changes, the dialog first saves the shown record under the old name, then switches
 * m_strScreenName and reloads. A record is therefore only written under the name it was read for.
 * ShowRecord copies m_record into the list and the win and loss counts after each load or erase.
 */
#include "net/PersonaDlg.h"

#include "platform/core/File.h"

namespace
{
constexpr const char* kRecordChanged = "Record will be changed.  Continue?";
constexpr const char* kBadFolder = "The current directory is not valid";
constexpr const char* kBadName =
    "A screen name names the record file: use at most 30 characters, no \\ / : * ? \" < > | "
    "or control characters, and do not begin it with a dot.";
}  // namespace

CEditPersonaDlg::CEditPersonaDlg(const CString& strFolder, CWnd* pParent)
    : CDialog(IDD_EDIT_PERSONA, pParent), m_strFolder(strFolder)
{
    BindControl(IDC_PERSONA_RECORD, m_lines);
    MapCommand(IDC_PERSONA_LOAD, [this] { OnLoadRecord(); });
    MapCommand(IDC_PERSONA_ERASE, [this] { OnEraseRecord(); });
}

BOOL CEditPersonaDlg::LoadRecord()
{
    // Without a folder the record is emptied in place, the same way OnEraseRecord does it, and
    // FALSE is returned without any file being read.
    if (!DirectoryExists(m_strFolder))
    {
        m_record.m_astrLines.RemoveAll();
        m_record.Count();
        return FALSE;
    }
    return m_record.Load(m_strFolder, m_strScreenName);
}

BOOL CEditPersonaDlg::SaveRecord()
{
    // Only a Written outcome counts as success. The dialog is passed as the parent for whatever
    // SaveAndTell reports.
    return m_record.SaveAndTell(m_strFolder, m_strScreenName, this) == CPlayerRecord::ESaved::Written;
}

void CEditPersonaDlg::BuildTemplate(CDialogTemplate& t)
{
    t.Caption("Edit Multiplayer Persona").Size(420, 330);
    t.Static(IDC_STATIC, "Screen name:", 10, 14, 90, 20);
    t.ComboBox(IDC_PERSONA_NAME, 100, 10, 200, 24, CBS_DROPDOWN);
    t.PushButton(IDC_PERSONA_LOAD, "Load Record", 310, 10, 100, 26);
    t.ListBox(IDC_PERSONA_RECORD, 10, 46, 400, 190, WS_VSCROLL | WS_HSCROLL);
    t.Static(IDC_STATIC, "Wins:", 10, 248, 50, 20);
    t.Static(IDC_PERSONA_WINS, "0", 60, 248, 60, 20);
    t.Static(IDC_STATIC, "Losses:", 130, 248, 60, 20);
    t.Static(IDC_PERSONA_LOSSES, "0", 190, 248, 60, 20);
    t.PushButton(IDC_PERSONA_ERASE, "Erase Record...", 300, 244, 110, 26);
    t.DefPushButton(IDOK, "OK", 110, 290, 90, 28);
    t.PushButton(IDCANCEL, "Cancel", 220, 290, 90, 28);
}

BOOL CEditPersonaDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    // When the combo box is missing, no names are listed or set, but the record is still loaded
    // and shown.
    if (CComboBox* pNames = GetDlgControl<CComboBox>(IDC_PERSONA_NAME))
    {
        if (!DirectoryExists(m_strFolder))
            GetUiService().MessageBox(this, kBadFolder, GetMessageBoxCaption(), MB_OK | MB_ICONSTOP);
        else
            for (const CString& strFile : ListFiles(m_strFolder, CString("*") + CPlayerRecord::kExtension))
                pNames->AddString(strFile.Left(strFile.GetLength() - 4));
        pNames->SetWindowText(m_strScreenName);
    }
    LoadRecord();
    ShowRecord();
    return TRUE;
}

void CEditPersonaDlg::ShowRecord()
{
    // The list is only filled once its window exists. The win and loss counts are set either way.
    if (m_lines.IsWindow())
    {
        m_lines.ResetContent();
        for (int i = 0; i < m_record.m_astrLines.GetSize(); ++i)
            m_lines.AddString(m_record.m_astrLines[i]);
    }
    SetDlgItemInt(IDC_PERSONA_WINS, static_cast<UINT>(m_record.m_nWins));
    SetDlgItemInt(IDC_PERSONA_LOSSES, static_cast<UINT>(m_record.m_nLosses));
}

BOOL CEditPersonaDlg::TakeTypedName(CString& strName)
{
    strName = GetDlgItemText(IDC_PERSONA_NAME);
    if (CPlayerRecord::IsFitScreenName(strName))
        return TRUE;
    GetUiService().MessageBox(this, kBadName, "Error", MB_OK | MB_ICONSTOP);
    return FALSE;
}

void CEditPersonaDlg::OnLoadRecord()
{
    CString strName;
    if (!TakeTypedName(strName))
        return;
    // Saving before the switch keeps changes to the old name's record and never writes them into
    // the new name's file.
    SaveRecord();
    m_strScreenName = strName;
    LoadRecord();
    ShowRecord();
}

void CEditPersonaDlg::OnEraseRecord()
{
    if (GetUiService().MessageBox(this, kRecordChanged, "Warning", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The empty record is shown, written, then read back. If the write failed, the dialog ends up
    // showing what the file still holds.
    m_record.m_astrLines.RemoveAll();
    m_record.Count();
    ShowRecord();
    SaveRecord();
    LoadRecord();
    ShowRecord();
}

void CEditPersonaDlg::OnOK()
{
    CString strName;
    if (!TakeTypedName(strName))
        return;
    // When the name is unchanged, OK closes the dialog without writing the record.
    if (strName != m_strScreenName)
    {
        if (GetUiService().MessageBox(this, kRecordChanged, "Warning", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return;
        // The shown record stays with the name it belongs to; writing it
        // under the new name would overwrite that player's own record.
        SaveRecord();
        m_strScreenName = strName;
        LoadRecord();
    }
    EndDialog(IDOK);
}
