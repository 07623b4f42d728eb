#include "orders/Order.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/ui/UiService.h"
#include "shell/PlayService.h"

IMPLEMENT_SERIAL(COrder, CObject, 1)

namespace
{
constexpr int ORD_READ_BUFFER = 4096;
}  // namespace

COrder::COrder() : m_pDialog(std::make_unique<COperationsOrderDlg>()) {}

COrder::~COrder() = default;

void COrder::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strName;
        ar << m_strMissionName;
        ar << m_strPageName;
    }
    else
    {
        ar >> m_strName;
        ar >> m_strMissionName;
        ar >> m_strPageName;
    }
}

int COrder::LoadFile(const CString& strFile)
{
    const CPlayService* pPlay = GetPlayService();
    const CString strDataDir = pPlay != nullptr ? pPlay->GetDataDir() : CString();
    if (!strDataDir.IsEmpty())
        SetCurrentDir(strDataDir);
    CString name = strFile;
    CFile file;
    while (name.IsEmpty() || !file.Open(name, CFile::modeRead | CFile::typeBinary))
    {
        if (!strDataDir.IsEmpty())
            SetCurrentDir(strDataDir);
        // Cancel gives up, whether or not a file was chosen before.
        CFileDialog dialog(TRUE, "ord", "*.ord", OFN_HIDEREADONLY);
        dialog.SetMissingFile(name);
        if (dialog.DoModal() != IDOK)
            return 0;
        name = dialog.GetPathName();
    }
    COrder loaded;
    try
    {
        CArchive ar(&file, CArchive::load, ORD_READ_BUFFER);
        loaded.Serialize(ar);
        ar.Close();
        file.Close();
    }
    catch (const CException& e)
    {
        file.Abort();
        AfxMessageBox(CString("The operations order \"") + name + "\" could not be read. " + e.GetErrorText(),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    m_strName = name;
    m_strMissionName = loaded.m_strMissionName;
    m_strPageName = loaded.m_strPageName;
    return 1;
}

void COrder::ApplyToDialog()
{
    if (m_pDialog == nullptr)
        return;
    m_pDialog->m_strMissionName = m_strMissionName;
    m_pDialog->m_strPageName = m_strPageName;
    m_pDialog->ShowOrRefresh();
}

BOOL COrder::CloseOrderWindow() { return m_pDialog != nullptr && m_pDialog->Close(); }

BOOL COrder::IsWindowOpen() const { return m_pDialog != nullptr && m_pDialog->IsOpen(); }
