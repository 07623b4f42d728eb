#pragma once
// The application's AI-order placement: the placement state over the
// active document's mission, whose prompt is the document's message box
// at the map point (reporting back on OK) and whose changes redraw the map
// view.

#include "shell/AIOrderPlacement.h"

class CAppAIPlacement : public CAIOrderPlacement
{
public:
    CKDRUnits* GetEditUnits() const override;
    CKDRGameMap* GetEditMap() const override;
    CKDRDatabase* GetEditDatabase() const override;
    // The order given from its sheet ends the placement: its box goes
    // first, so that a report of the order starting finds no placement's
    // box to give up under the running edit.
    int ApplyAIOrder(CHierarchyPlatoon* pElement) override;
    int ApplyAIOrderSheet(CHierarchyPlatoon* pElement) override;

protected:
    BOOL OpenAIOrderMessageBox(const CString& strCaption, const CString& strPrompt, float fX, float fY) override;
    void RedrawAIOrderView() override;
};
