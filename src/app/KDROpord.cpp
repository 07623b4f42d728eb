/*
 * Holds one order and two graphics layers, each owned by this object only while its flag is set.
 * Serialize stores just the file pattern and the three file names, so LoadFiles must run after
 * reading to rebuild the objects from those names. A load into a filled slot opens the new file
 * first and asks the user only after that succeeds, so a failed or refused load leaves the current
 * object in place. SwapSidesForPlayer exchanges the two graphics layers when the application plays
 * the enemy side.
 */
#include "app/KDROpord.h"

#include "app/KDRApp.h"
#include "orders/Order.h"
#include "platform/ui/UiService.h"
#include "view/GraphicArray.h"

#include <memory>

IMPLEMENT_SERIAL(CKDROpord, CObject, 1)

namespace
{
// Asks the user whether a loaded object may be replaced.
BOOL ConfirmReplace(const char* text)
{
    CKDRApp* pApp = GetKDRApp();
    // With no application the box is shown without an owner.
    CWnd* pOwner = pApp != nullptr ? pApp->m_pMainWnd : nullptr;
    return GetUiService().MessageBox(pOwner, text, "Warning!", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}
}  // namespace

CKDROpord::CKDROpord() : m_strFilePattern("*.opd") {}

CKDROpord::~CKDROpord()
{
    // A pointer is deleted only while its flag marks the slot as loaded.
    if (m_bOrder)
        delete m_pOrder;
    if (m_bGraphics0)
        delete m_pGraphics0;
    if (m_bGraphics1)
        delete m_pGraphics1;
}

void CKDROpord::Serialize(CArchive& ar)
{
    // The names are written and read in the same order; the loaded objects themselves are never
    // archived.
    if (ar.IsStoring())
    {
        ar << m_strFilePattern;
        ar << m_strOrderFile;
        ar << m_strGraphicsFile0;
        ar << m_strGraphicsFile1;
    }
    else
    {
        ar >> m_strFilePattern;
        ar >> m_strOrderFile;
        ar >> m_strGraphicsFile0;
        ar >> m_strGraphicsFile1;
    }
}

BOOL CKDROpord::LoadFiles()
{
    // Stops at the first failure, so a bad order file means neither graphics layer is tried; an
    // empty name skips its slot.
    if (!m_strOrderFile.IsEmpty() && !LoadOrder(CString(m_strOrderFile)))
        return FALSE;
    if (!m_strGraphicsFile0.IsEmpty() && !LoadGraphics(0, CString(m_strGraphicsFile0)))
        return FALSE;
    if (!m_strGraphicsFile1.IsEmpty() && !LoadGraphics(1, CString(m_strGraphicsFile1)))
        return FALSE;
    return TRUE;
}

BOOL CKDROpord::LoadOrder(const CString& strFile)
{
    // unique_ptr frees the new order on every early return, including when the user refuses the
    // replacement.
    auto pOrder = std::make_unique<COrder>();
    if (!pOrder->LoadFile(strFile))
        return FALSE;
    if (m_bOrder)
    {
        if (!ConfirmReplace("This operation will erase the currently loaded Order.\nDo you wish to continue?"))
            return FALSE;
        delete m_pOrder;
    }
    // The stored name is the order's own m_strName, which may differ from strFile.
    m_strOrderFile = pOrder->m_strName;
    m_pOrder = pOrder.release();
    m_bOrder = 1;
    return TRUE;
}

BOOL CKDROpord::LoadGraphics(int nLayer, const CString& strFile)
{
    auto pGraphics = std::make_unique<CGraphicArray>();
    if (!pGraphics->Open(strFile))
        return FALSE;
    // Any nLayer other than 0 selects layer 1.
    CGraphicArray*& pLayer = nLayer == 0 ? m_pGraphics0 : m_pGraphics1;
    int& bLayer = nLayer == 0 ? m_bGraphics0 : m_bGraphics1;
    CString& strLayerFile = nLayer == 0 ? m_strGraphicsFile0 : m_strGraphicsFile1;
    if (bLayer)
    {
        if (!ConfirmReplace("This operation will erase the currently loaded Graphics.\nDo you wish to continue?"))
            return FALSE;
        delete pLayer;
    }
    strLayerFile = pGraphics->m_strFileName;
    pLayer = pGraphics.release();
    bLayer = 1;
    return TRUE;
}

void CKDROpord::ShowOrder()
{
    // The order's window counts itself among the open modeless windows.
    if (m_bOrder && m_pOrder != nullptr)
        m_pOrder->ApplyToDialog();
}

void CKDROpord::CloseOrderWindow()
{
    if (m_bOrder && m_pOrder != nullptr)
        m_pOrder->CloseOrderWindow();
}

void CKDROpord::SwapSidesForPlayer()
{
    CKDRApp* pApp = GetKDRApp();
    if (pApp == nullptr || !pApp->IsPlayingEnemySide())
        return;
    // A slot whose flag is clear counts as empty, so its pointer is not carried across. For
    // example, with only layer 0 loaded, afterwards layer 0 is empty and layer 1 holds it. The
    // file names stay where they were.
    CGraphicArray* pOld0 = m_bGraphics0 ? m_pGraphics0 : nullptr;
    CGraphicArray* pOld1 = m_bGraphics1 ? m_pGraphics1 : nullptr;
    m_pGraphics0 = pOld1;
    m_bGraphics0 = pOld1 != nullptr ? 1 : 0;
    m_pGraphics1 = pOld0;
    m_bGraphics1 = pOld0 != nullptr ? 1 : 0;
}
