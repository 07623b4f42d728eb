#pragma once
// The overlay drawings of one side of the operations order ("*.gra"): a
// name, then the drawings as class-tagged objects (CGraphic and its kinds).
//
// Open makes the data directory current and reads the named file; a file
// that is not there is asked for with the open dialog, and Cancel always
// gives up. A file cut short or corrupt is named in a message and nothing of
// it is kept: the array stays as it was and Open answers 0.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "view/Graphic.h"

class CDrawingLook;
class CKDRGameMap;

class CGraphicArray : public TypedObArray<CGraphic>
{
    DECLARE_SERIAL(CGraphicArray)
public:
    CGraphicArray();
    ~CGraphicArray() override;

    void Serialize(CArchive& ar) override;

    // Nonzero when loaded; the name becomes the file opened.
    int Open(const CString& strFile);
    // Draws every drawing in order, with colour set 1 for the side-1 array
    // and set 0 for the side-0 one, exchanged while the display swaps the
    // sides' colours.
    void Draw(CKDRGameMap* pMap, int nSide);
    // Adds everything Draw reads for the side's array to the look: the
    // colour set, then every drawing in order.
    void AddLook(CDrawingLook& look, int nSide) const;

    CString m_strFileName;

private:
    static int ColourSetOf(int nSide);
};
