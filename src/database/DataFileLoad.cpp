/*
 * Opens a data file for reading, showing a file dialog until a file opens or the player cancels,
 * then fills the object through its own Serialize on an archive. If reading throws, the file is
 * closed without flushing, the file's name and the exception's text are shown, and FALSE is
 * returned.
 */
#include "database/DataFileLoad.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/ui/UiService.h"

namespace
{
constexpr int READ_BUFFER = 4096;
}  // namespace

BOOL LoadDataFileAsking(CObject& loaded, CString& name, const CString& strDataDir, const char* pszExt,
                        const char* pszWhat)
{
    if (!strDataDir.IsEmpty())
        SetCurrentDir(strDataDir);
    const CString strPattern = CString("*.") + pszExt;
    CFile file;
    // An empty name goes straight to the dialog, and the data directory is made current again
    // before each dialog so that every dialog starts there.
    while (name.IsEmpty() || !file.Open(name, CFile::modeRead | CFile::typeBinary))
    {
        if (!strDataDir.IsEmpty())
            SetCurrentDir(strDataDir);
        CFileDialog dialog(TRUE, pszExt, strPattern, OFN_HIDEREADONLY);
        dialog.SetMissingFile(name);
        if (dialog.DoModal() != IDOK)
            return FALSE;
        name = dialog.GetPathName();
    }
    try
    {
        CArchive ar(&file, CArchive::load, READ_BUFFER);
        loaded.Serialize(ar);
        ar.Close();
        file.Close();
    }
    catch (const CException& e)
    {
        file.Abort();
        AfxMessageBox(CString("The ") + pszWhat + " \"" + name + "\" could not be read. " + e.GetErrorText(),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}
