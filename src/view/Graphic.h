#pragma once
// The overlay drawings of the operations order: polylines (CStrokeArray of
// CStroke points), rectangles, ellipses (CCircle, inscribed in its
// rectangle) and text labels, in map picture pixels (2 m each, y down).
//
// In "*.gra" files every number is a signed 16-bit word, read back
// sign-extended, so a coordinate outside -32768..32767 does not survive a
// save. The map view only draws them; the editing operations (centre, moves,
// hit tests, handles, containment) serve an overlay editor and keep the
// drawings' own rules: a rectangle or ellipse is hit on its outline within
// the pen width, never inside; a text in its box.
//
// Drawing takes the device context the game map lends on the back surface
// and gives it back before it returns. A text's box is measured in the
// surface's font, which is the default font of every device context.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Geometry.h"

class CDrawingLook;
class CKDRGameMap;

// Kind codes of GetType.
constexpr int GRAPHIC_STROKES = 1;
constexpr int GRAPHIC_RECTANGLE = 2;
constexpr int GRAPHIC_CIRCLE = 4;
constexpr int GRAPHIC_TEXT = 8;

class CGraphic : public CObject
{
    DECLARE_SERIAL(CGraphic)
public:
    CGraphic() = default;

    // nSet chooses the colour set: 0 the first side's, 1 the second's.
    virtual void Draw(CKDRGameMap* pMap, int nSet);
    virtual void CenterOn(int x, int y);
    virtual CPoint GetCenter() const { return CPoint(0, 0); }
    virtual void DrawHandles(CKDRGameMap* pMap);
    // Moves by the offset from the reference point, which becomes (x, y).
    virtual void MoveTo(int x, int y);
    virtual BOOL IsInRect(int left, int top, int right, int bottom) const;
    virtual BOOL HitTest(int x, int y) const;
    virtual int GetPenWidth() const { return 1; }
    virtual int GetType() const { return 0; }
    virtual void SetPenWidth(int nWidth);
    // Adds everything Draw reads of the drawing (its kind first) to the
    // look; the map's zoom, scroll and visible size are the caller's.
    virtual void AddLook(CDrawingLook& look) const;

    // Not stored: set by the editor before it moves a drawing.
    int m_nRefX = 0;
    int m_nRefY = 0;

protected:
    // Takes (x, y) as the new reference point and answers the offset to it.
    CPoint TakeReference(int x, int y);
};

class CStroke : public CObject
{
    DECLARE_SERIAL(CStroke)
public:
    CStroke() = default;
    CStroke(int x, int y) : m_x(x), m_y(y) {}
    void Serialize(CArchive& ar) override;

    int m_x = 0;
    int m_y = 0;
};

class CStrokeArray : public CGraphic
{
    DECLARE_SERIAL(CStrokeArray)
public:
    CStrokeArray() = default;
    void Serialize(CArchive& ar) override;

    void AddPoint(int x, int y) { m_points.Add(new CStroke(x, y)); }

    void Draw(CKDRGameMap* pMap, int nSet) override;
    void CenterOn(int x, int y) override;
    CPoint GetCenter() const override;
    void DrawHandles(CKDRGameMap* pMap) override;
    void MoveTo(int x, int y) override;
    BOOL IsInRect(int left, int top, int right, int bottom) const override;
    BOOL HitTest(int x, int y) const override;
    int GetPenWidth() const override { return m_nPenWidth; }
    int GetType() const override { return GRAPHIC_STROKES; }
    void SetPenWidth(int nWidth) override { m_nPenWidth = nWidth; }
    void AddLook(CDrawingLook& look) const override;

    TypedObArray<CStroke> m_points;
    int m_nPenWidth = 1;

private:
    void Offset(int dx, int dy);
};

class CRectangle : public CGraphic
{
    DECLARE_SERIAL(CRectangle)
public:
    CRectangle() = default;
    CRectangle(int left, int top, int right, int bottom) : m_rect(left, top, right, bottom) {}
    void Serialize(CArchive& ar) override;

    void Draw(CKDRGameMap* pMap, int nSet) override;
    void CenterOn(int x, int y) override;
    CPoint GetCenter() const override;
    void DrawHandles(CKDRGameMap* pMap) override;
    void MoveTo(int x, int y) override;
    BOOL IsInRect(int left, int top, int right, int bottom) const override;
    BOOL HitTest(int x, int y) const override;
    int GetPenWidth() const override { return m_nPenWidth; }
    int GetType() const override { return GRAPHIC_RECTANGLE; }
    void SetPenWidth(int nWidth) override { m_nPenWidth = nWidth; }
    void AddLook(CDrawingLook& look) const override;

    CRect m_rect;
    int m_nPenWidth = 1;

protected:
    // The handle points in their drawing order.
    virtual int GetHandlePoints(CPoint* pPoints) const;
    // Draws the outline on a lent context (the ellipse draws an ellipse).
    virtual void DrawShape(class CDC* pDC, const CRect& rcView) const;
    void Offset(int dx, int dy) { m_rect.OffsetRect(dx, dy); }
};

class CCircle : public CRectangle
{
    DECLARE_SERIAL(CCircle)
public:
    CCircle() = default;
    CCircle(int left, int top, int right, int bottom) : CRectangle(left, top, right, bottom) {}

    BOOL HitTest(int x, int y) const override;
    int GetType() const override { return GRAPHIC_CIRCLE; }

protected:
    int GetHandlePoints(CPoint* pPoints) const override;
    void DrawShape(class CDC* pDC, const CRect& rcView) const override;
};

class CText : public CGraphic
{
    DECLARE_SERIAL(CText)
public:
    CText() = default;
    CText(const CString& strText, int x, int y) : m_strText(strText), m_x(x), m_y(y) {}
    void Serialize(CArchive& ar) override;

    void Draw(CKDRGameMap* pMap, int nSet) override;
    void CenterOn(int x, int y) override;
    CPoint GetCenter() const override { return CPoint(m_x, m_y); }
    void DrawHandles(CKDRGameMap* pMap) override;
    void MoveTo(int x, int y) override;
    BOOL IsInRect(int left, int top, int right, int bottom) const override;
    BOOL HitTest(int x, int y) const override;
    int GetType() const override { return GRAPHIC_TEXT; }
    void AddLook(CDrawingLook& look) const override;

    // The text's extent in the surface font, centred on its position, in
    // picture pixels.
    CRect GetTextBox() const;

    CString m_strText;
    int m_x = 0;
    int m_y = 0;
};
