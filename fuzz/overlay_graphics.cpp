// The overlay graphics of one side ("*.gra"): a name and class-tagged
// drawings; what loads is written back and drawn nowhere.

#include "FuzzSupport.h"
#include "view/GraphicArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGraphicArray graphics;
    bool loaded = false;
    fuzz::ReadArchive(data, size,
                      [&](CArchive& ar)
                      {
                          graphics.Serialize(ar);
                          loaded = true;
                      });
    if (!loaded)
        return 0;
    // The editing operations must survive whatever loaded.
    for (int i = 0; i < graphics.GetSize(); ++i)
    {
        // A text is measured in a font, which needs the windowing system.
        CGraphic* pGraphic = graphics.GetAt(i);
        if (pGraphic != nullptr && pGraphic->GetType() != GRAPHIC_TEXT)
        {
            pGraphic->HitTest(0, 0);
            pGraphic->IsInRect(-100, -100, 100, 100);
            pGraphic->CenterOn(pGraphic->GetCenter().x, pGraphic->GetCenter().y);
        }
    }
    fuzz::WriteBack(graphics);
    return 0;
}
