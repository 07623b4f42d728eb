/*
 * Keeps one side's overlay drawings. Open reads a "*.gra" file into a separate array and swaps it
 * in only when the load succeeds. Draw paints each drawing in the side's colour set, and AddLook
 * describes the same drawings for the kept layers.
 */
#include "view/GraphicArray.h"

#include "database/DataFileLoad.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/ui/UiService.h"
#include "shell/DrawService.h"
#include "shell/PlayService.h"
#include "view/DrawingLook.h"

IMPLEMENT_SERIAL(CGraphicArray, CObArray, 1)

CGraphicArray::CGraphicArray() : m_strFileName("*.gra") {}

CGraphicArray::~CGraphicArray() { RemoveAll(); }

void CGraphicArray::Serialize(CArchive& ar)
{
    // The name precedes the drawings in both directions.
    if (ar.IsStoring())
    {
        ar << m_strFileName;
        CObArray::Serialize(ar);
    }
    else
    {
        ar >> m_strFileName;
        CObArray::Serialize(ar);
    }
}

int CGraphicArray::Open(const CString& strFile)
{
    const CPlayService* pPlay = GetPlayService();
    CString name = strFile;
    CGraphicArray loaded;
    if (!LoadDataFileAsking(loaded, name, pPlay != nullptr ? pPlay->GetDataDir() : CString(), "gra",
                            "graphics"))
        return 0;
    // The kept name is the one the loader ended with, which the open dialog may have changed.
    Swap(loaded);
    m_strFileName = name;
    return 1;
}

// Example: side 1 with the swap off gives (true != false), so set 1; with the swap shown it gives
// (true != true), so set 0.
int CGraphicArray::ColourSetOf(int nSide) { return (nSide != 0) != (IsSideSwapShown() != FALSE) ? 1 : 0; }

void CGraphicArray::Draw(CKDRGameMap* pMap, int nSide)
{
    if (pMap == nullptr)
        return;
    const int nSet = ColourSetOf(nSide);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CGraphic* pGraphic = GetAt(i))
            pGraphic->Draw(pMap, nSet);
    }
}

void CGraphicArray::AddLook(CDrawingLook& look, int nSide) const
{
    // The colour set comes first, so the same drawings drawn in the other set give a different
    // look.
    look.Add(ColourSetOf(nSide));
    // Draw passes over missing drawings.
    int nDrawings = 0;
    for (int i = 0; i < GetSize(); ++i)
        nDrawings += GetAt(i) != nullptr ? 1 : 0;
    look.Add(nDrawings);
    for (int i = 0; i < GetSize(); ++i)
    {
        if (const CGraphic* pGraphic = GetAt(i))
            pGraphic->AddLook(look);
    }
}
