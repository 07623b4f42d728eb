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

protected:
    BOOL OpenAIOrderMessageBox(const CString& strCaption, const CString& strPrompt, float fX, float fY) override;
    void RedrawAIOrderView() override;
};
