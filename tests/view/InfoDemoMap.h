#pragma once
// The running program on the demo mission with the view's Info commands at
// hand: the Info of a unit's (the player's own by default) or an element's
// map menu, as the tests of the information windows use them.

#include "ViewDemoMap.h"

#include "view/ViewPopupIds.h"

class CInfoMap : public CDemoMap
{
public:
    using CDemoMap::CDemoMap;

    // Info from the unit's menu.
    void Info(const char* name, int nSide = 0)
    {
        View().m_nPopupUnit = UnitIndex(name, nSide);
        View().m_nPopupArray = 0;
        View().m_nPopupKind = nSide;
        Command(ID_UNIT_INFO);
    }
    // Info from a platoon's or company's map menu.
    void ElementInfo(const char* name)
    {
        View().m_strPopupElement = name;
        Command(MAP_ELEMENT_IDS.nInfo);
    }
    void Redraw() { View().RedrawMap(FALSE); }
};
