#pragma once
// The placement of one AI-order data item on the map: what the player is
// asked to place (a box, a direction, a point, a line, a square or an own
// element), the two points of the figure as the mouse moves them, and the
// hand-back of the finished figure to the units component's edit, which
// reads it into the item and goes on with the next one.
//
// The application owns one and shows its prompt in the map view's message
// box; tests use one as it is over their own units component and map, and
// answer the prompt by calling OnMessageBoxClosed as the box's OK does.
// All of it runs on the user-interface thread; points are map metres.
//
// Sizes of -99.0 (and 0) mean no limit: a limit holds only when positive.

#include "shell/AIEditService.h"

#include "platform/ui/CmdTarget.h"

#include <deque>

class CKDRDatabase;
class CKDRUnits;

class CAIOrderPlacement : public CAIEditService
{
public:
    CAIOrderPlacement();
    ~CAIOrderPlacement() override;

    // ---- The mouse (from the map view, cursor in map metres) ----
    // Phase 1 press, 2 move, 3 release. FALSE when no placement is
    // requested or the event does not apply. bPlatoons and bCompanies are
    // the levels of symbols the view draws: an element is picked only by a
    // symbol drawn.
    BOOL TrackAIOrderMouse(int nPhase, float fX, float fY, BOOL bPlatoons, BOOL bCompanies);
    // The view's hit tests: a unit may be picked while a box, direction,
    // line or square is started and not finished; a point otherwise.
    BOOL CanPickUnitForAIOrder() const;
    BOOL CanPickPointForAIOrder() const;

    // ---- Drawing during the view's paint ----
    // The figure being placed, highlighted, then the edited order's items.
    void DrawAIOrderGraphics(CKDRGameMap* pMap);

    // ---- The message box's answer ----
    // The named item's placement ends: the request ends and the units'
    // edit takes the figure and goes on.
    void OnMessageBoxClosed(const CString& strName);
    // Runs the hand-ons that wait when no application object loops
    // messages; answers how many ran.
    int ServePendingHandOns();

    // ---- Another message in the box's place ----
    // A message the player did not ask for took the placement's box: the
    // figure being drawn ends and no placement is asked for, while the
    // units' edit goes on with the order's sheet and its pages as set (the
    // apply button as it was before the figure was begun).
    void SuspendPlacement();
    // The message read, the item whose placement it ended is asked for
    // again; nothing when the edit has ended meanwhile.
    void ResumePlacement();

    // ---- CAIEditService ----
    BOOL ShowAIOrderMessage(const CString& strName, const CString& strPrompt, int nKind, float fSize, float fHeading,
                            float fX, float fY) override;
    void HandOnAIOrderEdit(const CString& strName) override;
    void EnableAIOrderButton(BOOL bEnable) override;
    void GetAIOrderRect(float& fLeft, float& fTop, float& fRight, float& fBottom) const override;
    void SetAIOrderRect(float fLeft, float fTop, float fRight, float fBottom) override;
    void GetAIOrderPoint(float& fX, float& fY, float& fHeading) const override;
    void SetAIOrderPoint(float fX, float fY, float fHeading) override;
    CString GetAIOrderUnitName() const override { return m_strAIElementName; }
    void SetAIOrderUnitName(const CString& strName) override;
    void DrawAIOrderGraphic(CKDRGameMap* pMap, float fX1, float fY1, float fX2, float fY2, int nKind, float fSize,
                            float fHeading, const CString& strName, BOOL bHighlighted) override;
    int ApplyAIOrder(CHierarchyPlatoon* pElement) override;
    int ApplyAIOrderSheet(CHierarchyPlatoon* pElement) override;
    void ResetAIOrderEdit() override;
    void OnAIOrderEditEnded(const CKDRUnits* pUnits) override;

    // Only this placement's own state back to its reset values.
    void ResetPlacement();

    // ---- The mission the placement works on ----
    // Tests set these; the application answers its active document's.
    virtual CKDRUnits* GetEditUnits() const { return m_pUnits; }
    virtual CKDRGameMap* GetEditMap() const { return m_pMap; }
    virtual CKDRDatabase* GetEditDatabase() const { return m_pDatabase; }
    CKDRUnits* m_pUnits = nullptr;
    CKDRGameMap* m_pMap = nullptr;
    CKDRDatabase* m_pDatabase = nullptr;

    // ---- The placement state ----
    BOOL m_bAIApplyEnabled;
    BOOL m_bAIEditing;
    BOOL m_bAIUnitPicked;  // the two work flags: a unit, a box was picked
    BOOL m_bAIRectPicked;
    BOOL m_bAIPlaced;
    BOOL m_bAIPlacing;
    CString m_strAIElementName;
    float m_fAIPoint2Y, m_fAIPoint2X, m_fAIPoint1Y, m_fAIPoint1X;
    float m_fAIHeading;
    float m_fAILimitY, m_fAILimitX;
    int m_nAIKind;
    CString m_strAIOrderName;  // the item being placed

    // The last prompt asked for (caption, text); kept for the tests that
    // answer it and for the application's box. Whether it is still up: the
    // edit it belongs to has not ended.
    CString m_strPromptCaption;
    CString m_strPromptText;
    BOOL m_bPromptShown = FALSE;

protected:
    // Opens the prompt box at the map point; the base only records it.
    virtual BOOL OpenAIOrderMessageBox(const CString& strCaption, const CString& strPrompt, float fX, float fY);
    // The prompt goes, with the edit it asks for; the base only records it.
    virtual void ClosePlacementPrompt();
    // The map view shows the change.
    virtual void RedrawAIOrderView() {}

private:
    void ClampPoint2();

    // Hand-ons posted to the application's loop are dropped with it.
    CCmdTarget m_postTarget;
    std::deque<CString> m_pendingHandOns;
};
