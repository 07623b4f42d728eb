/*
 * Stores an operations order as three archive strings and feeds two of them to the window it owns.
 * LoadFile reads into a scratch order and copies the fields only when loading succeeds, so a
 * failed or cancelled load leaves this order unchanged. ApplyToDialog sets the texts before
 * opening, because the dialog navigates with them.
 */
#include "orders/Order.h"

#include "database/DataFileLoad.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/ui/UiService.h"
#include "shell/PlayService.h"

IMPLEMENT_SERIAL(COrder, CObject, 1)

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
    CString name = strFile;
    COrder loaded;
    if (!LoadDataFileAsking(loaded, name, pPlay != nullptr ? pPlay->GetDataDir() : CString(), "ord",
                            "operations order"))
        return 0;
    // Takes the name LoadDataFileAsking settled on, which can differ from strFile when another
    // file was picked in the open dialog.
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
