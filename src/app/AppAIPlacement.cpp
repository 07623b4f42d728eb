/*
 * Connects AI order placement to the application's active document. The units, map and database
 * used for editing come from that document, and each getter gives null when there is no app or no
 * document. The prompt and message-box overrides run the base placement's version first and then
 * the document's.
 */
#include "app/AppAIPlacement.h"

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "view/KDRView.h"

namespace
{
CKDRDoc* ActiveDocument()
{
    CKDRApp* pApp = GetKDRApp();
    return pApp != nullptr ? pApp->GetActiveDocument() : nullptr;
}
}  // namespace

CKDRUnits* CAppAIPlacement::GetEditUnits() const
{
    CKDRDoc* pDoc = ActiveDocument();
    return pDoc != nullptr ? pDoc->GetUnits() : nullptr;
}

CKDRGameMap* CAppAIPlacement::GetEditMap() const
{
    CKDRDoc* pDoc = ActiveDocument();
    return pDoc != nullptr ? pDoc->GetGameMap() : nullptr;
}

CKDRDatabase* CAppAIPlacement::GetEditDatabase() const
{
    CKDRDoc* pDoc = ActiveDocument();
    return pDoc != nullptr ? pDoc->GetDatabase() : nullptr;
}

void CAppAIPlacement::ClosePlacementPrompt()
{
    CAIOrderPlacement::ClosePlacementPrompt();
    if (CKDRDoc* pDoc = ActiveDocument())
        pDoc->ClosePlacementBox();
}

BOOL CAppAIPlacement::OpenAIOrderMessageBox(const CString& strCaption, const CString& strPrompt, float fX, float fY)
{
    CAIOrderPlacement::OpenAIOrderMessageBox(strCaption, strPrompt, fX, fY);
    CKDRDoc* pDoc = ActiveDocument();
    // The base call runs even without a document; the result is TRUE only when a document exists
    // and its box returns nonzero.
    return pDoc != nullptr && pDoc->ShowAIOrderMessageBox(strCaption, strPrompt, fX, fY) != 0;
}

void CAppAIPlacement::RedrawAIOrderView()
{
    if (CKDRApp* pApp = GetKDRApp())
        pApp->RefreshViewForAIOrder();
}
