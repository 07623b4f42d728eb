#pragma once
// What an AI order's sheet and data items ask of the shell while the player
// edits the order: the prompt that starts placing an item on the map, the
// placed figure to read back (a rectangle of two points, a direction, a
// picked element's name) or to hand in from values set before, the sheet's
// confirm button, the figure drawn for an item, and the three ends of an
// edit (carried out, saved, given up).
//
// The application serves it (its placement state, the view's message box
// and the document); tests install a CAIOrderPlacement of their own over
// their own units component. With none installed no placement starts and
// nothing is applied (every answer 0).

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CHierarchyPlatoon;
class CKDRGameMap;
class CKDRUnits;

// Point kinds of a placement: how it is placed and drawn.
constexpr int AIPLACE_ELLIPSE = 1;    // press, drag, release: an ellipse in the box
constexpr int AIPLACE_DIRECTION = 2;  // a bar across a direction with an arrow
constexpr int AIPLACE_POINT = 4;      // one press: a circle of the size
constexpr int AIPLACE_LINE = 8;       // press, drag, release: a line
constexpr int AIPLACE_SQUARE = 16;    // a square in the cursor's quadrant
constexpr int AIPLACE_ELEMENT = 32;   // one press on an own element

class CAIEditService
{
public:
    virtual ~CAIEditService() = default;

    // ---- Placement ----
    // Asks the player to place the named item: a message box captioned
    // with the name shows the prompt; the placement takes the kind, its
    // size (largest extent, -99.0 or 0 for none; the objective gives its
    // height as fHeading) and starts from nothing. FALSE for a negative
    // kind or when the box cannot open.
    virtual BOOL ShowAIOrderMessage(const CString& strName, const CString& strPrompt, int nKind, float fSize,
                                    float fHeading, float fX, float fY) = 0;
    // An item that is not placed on the map hands the edit on: the named
    // item's placement counts as closed once the caller has returned (the
    // hand-on waits in the message loop), so the item is never deleted
    // under its own call.
    virtual void HandOnAIOrderEdit(const CString& strName) = 0;
    // While a placement is requested: the sheet's confirm button.
    virtual void EnableAIOrderButton(BOOL bEnable) = 0;

    // ---- The placed figure ----
    // The box of the two points (left, top = point 1; right, bottom =
    // point 2), map metres.
    virtual void GetAIOrderRect(float& fLeft, float& fTop, float& fRight, float& fBottom) const = 0;
    // Hands in a figure set before: the points, and that one was drawn.
    virtual void SetAIOrderRect(float fLeft, float fTop, float fRight, float fBottom) = 0;
    // Point 1 and the direction (radians from north; -99.0 when none).
    virtual void GetAIOrderPoint(float& fX, float& fY, float& fHeading) const = 0;
    virtual void SetAIOrderPoint(float fX, float fY, float fHeading) = 0;
    // The element picked for kind 32; "" when none.
    virtual CString GetAIOrderUnitName() const = 0;
    virtual void SetAIOrderUnitName(const CString& strName) = 0;

    // ---- Drawing ----
    // One figure of a kind, from map metres, on the lent back surface; a
    // point of -99.0 is not drawn.
    virtual void DrawAIOrderGraphic(CKDRGameMap* pMap, float fX1, float fY1, float fX2, float fY2, int nKind,
                                    float fSize, float fHeading, const CString& strName, BOOL bHighlighted) = 0;

    // ---- The edit's ends ----
    // The element receives the edited order (carried out, or only saved);
    // the edit ends. The element's answer.
    virtual int ApplyAIOrder(CHierarchyPlatoon* pElement) = 0;
    virtual int ApplyAIOrderSheet(CHierarchyPlatoon* pElement) = 0;
    // The edit is given up: the placement state and the units' edit reset.
    virtual void ResetAIOrderEdit() = 0;
    // The units' edit has ended, by whichever road: carried out, saved,
    // given up from the sheet or the prompt, a step that failed, the next
    // edit begun, the mission closed. The placement ends with it: its
    // prompt closes, its hand-ons are dropped, and the map is no longer held
    // for it, so no prompt outlives its edit to end a later one on its OK.
    // Units other than those the placement works on change nothing.
    virtual void OnAIOrderEditEnded(const CKDRUnits* pUnits) = 0;
};

// The installed service; null when none is.
CAIEditService* GetAIEditService();
// Installs a service (null: none) and answers the one it replaces.
CAIEditService* SetAIEditService(CAIEditService* pService);
