#pragma once
// "Edit Multiplayer Persona": the screen name (typed, or chosen among the
// records of the saved-games folder) and its record of won and lost games.
// "Load Record" shows another name's record, "Erase Record..." empties the
// shown one, OK takes the name. A name unfit for a file name is refused
// with a message and the dialog stays open; every question passes through
// the UI service.

#include "net/PlayerRecord.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ExtentListBox.h"

constexpr UINT IDD_EDIT_PERSONA = 30744;
constexpr UINT IDC_PERSONA_NAME = 1150;
constexpr UINT IDC_PERSONA_RECORD = 1151;
constexpr UINT IDC_PERSONA_WINS = 1152;
constexpr UINT IDC_PERSONA_LOSSES = 1153;
constexpr UINT IDC_PERSONA_LOAD = 1154;
constexpr UINT IDC_PERSONA_ERASE = 1155;

class CEditPersonaDlg : public CDialog
{
public:
    // The record folder is the saved-games folder.
    explicit CEditPersonaDlg(const CString& strFolder, CWnd* pParent = nullptr);

    // Reads the record of m_strScreenName without showing the dialog:
    // nonzero when the file could be read; the counts are set either way.
    BOOL LoadRecord();
    // Writes the shown record under the current name. A record that cannot
    // be written is told, and the dialog then holds what its file holds.
    BOOL SaveRecord();

    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnLoadRecord();
    void OnEraseRecord();

    CString m_strScreenName;
    CPlayerRecord m_record;

private:
    void ShowRecord();
    // The typed name, or FALSE after saying why it cannot be one.
    BOOL TakeTypedName(CString& strName);

    CString m_strFolder;
    // The record's lines; a line wider than the box can be scrolled to.
    CExtentListBox m_lines;
};
