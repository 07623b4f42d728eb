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
    // The document's placement box goes, and with it its hold on the map's
    // edge scroll; a report that took its place stays for the player.
    void ClosePlacementPrompt() override;
    void RedrawAIOrderView() override;
};
