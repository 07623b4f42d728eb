#pragma once
// The AI order sheet: the editable data items of the order being given to a
// platoon or company, one page each, in one modeless window placed beside
// the map point where the order was given. OK reads "Execute" when the
// order is carried out at once and "Save" when it is only stored; there is
// no Apply.
//
// The sheet shows the units component's working copy of the order and owns
// neither it nor the element. The edit can end under the open sheet (another
// mission chosen, the prompt cancelled, the element's orders cleared): the
// units component then closes the sheet as cancelled (CloseForEditEnd). On
// OK the element is found again by its name, so a sheet never hands on an
// element that has gone.
//
// The object deletes itself when its window goes.

#include "platform/core/CString.h"
#include "platform/ui/PropertySheet.h"

#include <memory>
#include <vector>

class CHierarchyPlatoon;
class CKDRUnits;
class CUOrdAIOrder;

class CKDRGameMap;

// The edit's sheet for the order (see CUOrdAIOrder::Edit).
BOOL OpenAIOrderSheet(CUOrdAIOrder* pOrder, CHierarchyPlatoon* pElement, CKDRGameMap* pMap, float fX, float fY,
                      CKDRUnits* pUnits);

class CUOrdAIOrderSheet : public CPropertySheet
{
public:
    CUOrdAIOrderSheet(const char* pszCaption, CWnd* pParent);
    ~CUOrdAIOrderSheet() override;

    // The pages of the order's items. FALSE when the order has none: no
    // window is made, and the caller carries the order out (or saves it)
    // at once and deletes the sheet. Otherwise the window opens beside the
    // anchor, titled "<element>- <order>", and the units component holds
    // it as the edit's sheet.
    BOOL Open(CKDRUnits* pUnits, CHierarchyPlatoon* pElement);
    // The edit ended elsewhere: the window goes as if cancelled, without
    // asking to reset the edit again.
    void CloseForEditEnd();

    BOOL IsCreated() const { return m_bCreated; }
    // The element the sheet gives its order to, found by name at confirm:
    // the name follows a rename of the element.
    const CString& GetElementName() const { return m_strElementName; }
    void FollowRename(const CString& strOld, const CString& strNew)
    {
        if (m_strElementName == strOld)
            m_strElementName = strNew;
    }
    // The confirm button, which follows the placement on the map.
    void EnableApplyButton(BOOL bEnable);
    BOOL IsApplyEnabled() const { return m_bApplyEnabled; }

    BOOL OnCommand(UINT id, UINT code) override;
    void OnClose() override;

    int m_nResult = 2;  // 1 confirmed, 2 cancelled
    CHierarchyPlatoon* m_pElement = nullptr;  // not owned
    int m_nAnchorX = 0;                       // client point of the map view
    int m_nAnchorY = 0;
    CUOrdAIOrder* m_pOrder = nullptr;  // not owned
    BOOL m_bCreated = FALSE;
    std::vector<std::unique_ptr<CPropertyPage>> m_pages;
    CWnd* m_pSheetParent;
    BOOL m_bSaveMode = FALSE;

protected:
    void PostNcDestroy() override;

private:
    void Place();
    // Confirm or cancel by m_nResult, then the window goes.
    void Finish();
    void Destroy();

    CKDRUnits* m_pUnits = nullptr;
    CString m_strElementName;
    BOOL m_bApplyEnabled = TRUE;
    BOOL m_bHoldTaken = FALSE;
};
