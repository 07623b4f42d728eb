// The context menus of the map and the hierarchy tree as menu resources,
// and the status-bar prompts of their items ("prompt\ntooltip"). The
// prompts keep the wording players know, slips included.

#include "view/ViewPopupIds.h"

#include "platform/ui/Command.h"

#include <cstdio>

namespace
{
// Builds the full vehicle context menu: one "Unit" popup whose items carry the fixed ID_UNIT_*
// command ids, unlike the element menus, which take theirs from an id set.
CMenuDesc VehicleMenu()
{
    // The "Actions" submenu holds only a separator, so the popup exists without any fixed entries.
    // Fire Control sits two levels down, under SOP. The ampersand marks each item's mnemonic
    // letter, for example the r in "S&print".
    return {MenuPopup("Unit",
                      {MenuItem("&Info...", ID_UNIT_INFO), MenuItem("&Vehicle Specs...", ID_UNIT_VEHICLE_SPECS),
                       MenuSeparator(), MenuItem("&Path Edit", ID_UNIT_PATH_EDIT),
                       MenuItem("&LOS Fan", ID_UNIT_LOS_FAN), MenuSeparator(),
                       MenuPopup("&Orders", {MenuItem("&Stop", ID_UNIT_STOP), MenuItem("S&print", ID_UNIT_SPRINT),
                                             MenuItem("&Hold Fire", ID_UNIT_HOLD_FIRE),
                                             MenuItem("&Defilade", ID_UNIT_DEFILADE)}),
                       MenuPopup("Actions", {MenuSeparator()}),
                       MenuPopup("&SOP",
                                 {MenuPopup("&Fire Control",
                                            {MenuItem("&Max Range", ID_UNIT_MAX_RANGE),
                                             MenuItem("&Field of Fire", ID_UNIT_FIELD_OF_FIRE),
                                             MenuItem("F&C Copy", ID_UNIT_FC_COPY),
                                             MenuItem("FC &Paste", ID_UNIT_FC_PASTE),
                                             MenuItem("FC &Delete", ID_UNIT_FC_DELETE)}),
                                  MenuItem("&Suppress", ID_UNIT_SUPPRESS),
                                  MenuItem("&March Speed", ID_UNIT_MARCH_SPEED),
                                  MenuItem("&Hide On Contact", ID_UNIT_HIDE_ON_CONTACT),
                                  MenuItem("&Bypass Obstacles", ID_UNIT_BYPASS_OBSTACLES),
                                  MenuItem("&Engage on Contact", ID_UNIT_ENGAGE_ON_CONTACT)}),
                       MenuSeparator(), MenuItem("Rejoin", ID_UNIT_REJOIN), MenuItem("&Detach", ID_UNIT_DETACH)})};
}

// A reduced vehicle menu with just Info and Vehicle Specs. It keeps the same ids as the full menu,
// so either menu sends the same two commands.
CMenuDesc ForeignVehicleMenu()
{
    return {MenuPopup("Unit",
                      {MenuItem("&Info...", ID_UNIT_INFO), MenuItem("&Vehicle Specs...", ID_UNIT_VEHICLE_SPECS)})};
}

// Orders submenu for the element menus. Its ids come from the given set, so the map and tree menus
// share this layout while sending different commands.
CMenuItemDesc OrdersOf(const ElementPopupIds& ids)
{
    // Same items as the vehicle's Orders, plus Smoke after a separator.
    return MenuPopup("&Orders", {MenuItem("&Stop", ids.nStop), MenuItem("S&print", ids.nSprint),
                                 MenuItem("&Hold Fire", ids.nHoldFire), MenuItem("&Defilade", ids.nDefilade),
                                 MenuSeparator(), MenuItem("S&moke", ids.nSmoke)});
}

// Element SOP submenu. Unlike the vehicle's it has no Fire Control submenu, and after a separator
// it adds Dismount On Contact and Do Not Emplace.
CMenuItemDesc SOPOf(const ElementPopupIds& ids)
{
    return MenuPopup("&SOP", {MenuItem("&Suppress", ids.nSuppress), MenuItem("&March Speed", ids.nMarchSpeed),
                              MenuItem("&Hide On Contact", ids.nHideOnContact),
                              MenuItem("&Bypass Obstacles", ids.nBypassObstacles),
                              MenuItem("&Engage On Contact", ids.nEngageOnContact), MenuSeparator(),
                              MenuItem("&Dismount On Contact", ids.nDismountOnContact),
                              MenuItem("D&o Not Emplace", ids.nDoNotEmplace)});
}

// The variable lists: "&None" and a placeholder the element's filler
// replaces with its names (TACSOP has only the placeholder).
std::vector<CMenuItemDesc> ListsOf(const ElementPopupIds& ids)
{
    // Each popup holds a separator, so none is empty before its filler adds names. Formation and
    // Mission also start with a "&None" entry bearing the set's own id.
    return {MenuPopup("&Formation", {MenuItem("&None", ids.nFormationNone), MenuSeparator()}),
            MenuPopup("M&ission", {MenuItem("&None", ids.nMissionNone), MenuSeparator()}),
            MenuPopup("&TACSOP", {MenuSeparator()})};
}

// Positions (Formation 7, Mission 8, TACSOP 9 on the map; 6, 7, 8 in the
// tree) are those the element fillers expect.
CMenuDesc MapElementMenu()
{
    // The map's id set. Because OrdersOf, SOPOf and ListsOf are shared with the tree menu, the two
    // menus stay in step.
    const ElementPopupIds& ids = MAP_ELEMENT_IDS;
    // Seven fixed entries at indices 0 to 6, with Recall Detached last, so the three lists
    // appended below land at 7, 8 and 9.
    std::vector<CMenuItemDesc> items = {MenuItem("&Info...", ids.nInfo),
                                        MenuItem("&Path Edit", ID_ELEMENT_PATH_EDIT),
                                        MenuSeparator(),
                                        OrdersOf(ids),
                                        SOPOf(ids),
                                        MenuSeparator(),
                                        MenuItem("&Recall Detached", ids.nRecall)};
    // ListsOf returns a temporary vector that lives for the whole loop, so its entries can be
    // moved out rather than copied.
    for (CMenuItemDesc& list : ListsOf(ids))
        items.push_back(std::move(list));
    // The resource is a single top-level "Element" popup that wraps every item.
    return {MenuPopup("Element", std::move(items))};
}

// The tree's element menu has no Path Edit, and Recall Detached moves up to index 1.
CMenuDesc TreeElementMenu()
{
    const ElementPopupIds& ids = TREE_ELEMENT_IDS;
    // Six fixed entries at indices 0 to 5, so Formation, Mission and TACSOP land at 6, 7 and 8,
    // one lower than on the map.
    std::vector<CMenuItemDesc> items = {MenuItem("&Info...", ids.nInfo), MenuItem("&Recall Detached", ids.nRecall),
                                        MenuSeparator(),       OrdersOf(ids),
                                        SOPOf(ids),            MenuSeparator()};
    for (CMenuItemDesc& list : ListsOf(ids))
        items.push_back(std::move(list));
    return {MenuPopup("Element", std::move(items))};
}

// Pairs a command id with its "prompt\ntooltip" text for registration.
struct Prompt
{
    UINT nId;
    // Points at a string literal, which lives for the whole program.
    const char* pszText;
};

// The ids are plain numbers, each registered exactly as given. The comments inside group them by
// menu, and one text may appear under several ids, as Cancel Formation does for the map and the
// tree.
const Prompt kPrompts[] = {
    // The vehicle menu.
    {33001, "Change the name or vehicle type of this unit.\nEdit Unit"},
    {33002, "Make changes to vehicle of which this unit is a type.\nEdit Vehicle"},
    {33003, "Make changes to this unit's path.\nPath Edit"},
    {33004, "View the Line-of-Sight fan for this unit.\nLOS Fan "},
    {33005, "Stop or start movement for this unit.\nStop"},
    {33006, "Order this unit to begin or end sprinting.\nSprint"},
    {33007, "Order this unit to begin or end holding fire.\nHold Fire "},
    {33008, "Order this unit to enter or leave defilade.\nDefilade"},
    {33023, "Order this unit to generate smoke\nSmoke"},
    {33009, "Set the maximum engagement range for this unit.\nMax Range"},
    {33010, "Set the left and right engagement limits for this unit.\nField of Fire"},
    {33011, "Copy the Fire Control Measures for this unit.\nFC Copy"},
    {33012, "Apply the copied Fire Control Measures to this unit.\nFC Paste"},
    {33013, "Remove all Fire Control Measures for this unit.\nFC Delete"},
    {33280, "Order this unit to suppress an area with direct fire.\nSuppress"},
    {33014, "Cancel the March Speed SOP for this unit.\nMarch Speed"},
    {33015, "Instruct this unit to hide (enter defilade, stop, stop sprinting), if engaged.\nHide On Contact"},
    {33021, "Instruct this unit to attempt to bypass natural and man-made obstacles it encounters.\nBypass Obstacles."},
    {33017,
     "Instruct this unit to prepare to engage (i.e. stop, leave hold fire, stop sprinting), if engaged.\nEngage on "
     "Contact"},
    {33020, "Dismount all carried personnel from this unit when engaged.\nDismount On Contact"},
    {33221, "Instruct this unit not to emplace when it stops.\nDo Not Emplace"},
    {33016, "Select this unit to receive dismounts.\nMount"},
    {33018, "Dismount all personnel from this unit.\nDismount"},
    {33019, "Plan a fire mission for this unit.\nFire Mission"},
    {33339, "Select this ammo carrier unit to transfer ammo to other units.\nUpload"},
    {33342, "Select this mine layer unit to deploy a minefield at a specified location.\nDeploy Mines"},
    {33332,
     "Re-attach an element to its higher platoon or company, so that it will again respond to orders.\nRejoin"},
    {33337, "Instruct this element not to accept orders from its higher headquarters\nDetach"},
    // The map's element menu.
    {33218, "Open an information window for this element\nHierarchy Info"},
    {33209, "Edit the path for this element.\nPath Edit"},
    {33331,
     "Recall those elements which are temporarily not responding to orders from this platoon or company.\nRecall"},
    {33135, "Stop or start movement for this unit and its sub-units.\nStop"},
    {33136, "Order this hierarchy and it's sub-units to begin or end sprinting.\nSprint"},
    {33137, "Order this unit and its sub-untis to begin or end holding fire.\nHold Fire "},
    {33138, "Order this unit and its sub-untis to enter or leave defilade.\nDefilade"},
    {33341, "Order the units in this platoon or company to begin or stop generating smoke.\nSmoke"},
    {33282, "Order this unit's sub-units to suppress an area with direct fire.\nSuppress"},
    {33139, "Order this unit's sub-units to move at the speed of the slowest sub-unit.\nMarch Speed"},
    {33140,
     "Instruct this unit and its sub-units to hide (enter defilade, stop, stop sprinting), if engaged.\nHide On "
     "Contact"},
    {33141,
     "Instruct this unit and its sub-units to attempt to bypass natural and man-made obstacles it "
     "encounters.\nBypass Obstacles."},
    {33142,
     "Instruct this unit and its sub-units to prepare to engage (i.e. stop, leave hold fire, stop sprinting), if "
     "engaged.\nEngage on Contact"},
    {33143, "Instruct this unit and its sub-units to dismount its carried elements if engaged.\nDismount On Contact"},
    {33220, "Instruct this unit and its sub-units not to emplace when it stops.\nDo Not Emplace"},
    {33166, "Cancel any active formations for this unit.\nCancel Formation"},
    {33287,
     "Order this unit to assume a Support By Fire Position, Firing Line, or a defensive position.\nSBF/ Defense"},
    {33288, "Order this unit to occupy a Position Area.\nPosition Area"},
    {33228, "Cancel any active mission for this unit.\nCancel Mission"},
    // The tree's element menu.
    {33216, "Open information window for this element\nHierarchy Info"},
    {33126, "Stop or start movement for this hierarchy and its sub-units.\nStop"},
    {33127, "Order this hierarchy and it's sub-units to begin or end sprinting.\nSprint"},
    {33128, "Order this hierarchy and its sub-untis to begin or end holding fire.\nHold Fire "},
    {33129, "Order this hierarchy and its sub-untis to enter or leave defilade.\nDefilade"},
    {33340, "Order the units in this platoon or company to begin or stop generating smoke.\nSmoke"},
    {33281, "Order this unit's sub-units to suppress an area with direct fire.\nSuppress"},
    {33219, "Instruct this unit and its sub-units not to emplace when it stops.\nDo Not Emplace"},
    {33165, "Cancel any active formations for this unit.\nCancel Formation"},
    {33284,
     "Order this unit to assume a Support By Fire Position, Firing Line, or a defensive position.\nSBF/ Defense"},
    {33286, "Order this unit to occupy a Position Area.\nPosition Area"},
    {33227, "Cancel any active mission for this unit.\nCancel Mission"},
};

// The numbered families: one prompt for a range of ids.
struct RangePrompt
{
    // Both ends of the range are registered, so an entry whose nLast is below nFirst registers
    // nothing.
    UINT nFirst;
    UINT nLast;
    const char* pszText;
};

// Every id in a range gets the same text: 33249 to 33268 makes 20 strings, while 33169 to 33186
// makes only 18. The ranges come in pairs that share one text, except the last.
const RangePrompt kRangePrompts[] = {
    {33249, 33268, "Order this unit to exectue this mission.\nMission"},
    {33229, 33248, "Order this unit to exectue this mission.\nMission"},
    {33309, 33328, "Change the SOP behavior for this mission.\nTACSOP"},
    {33289, 33308, "Change the SOP behavior for this mission.\nTACSOP"},
    {33187, 33206, "Order this unit to enter the selected formation.\nFormation"},
    {33169, 33186, "Order this unit to enter the selected formation.\nFormation"},
    {33347, 33366, "Pass the selected group of units and hierarchies to this teammate.\nPass Units"},
};
}  // namespace

// Registers all six menu resources and every status string, once; later calls return early.
void RegisterViewPopupMenus()
{
    // Only the vehicle popup is checked. Every registration below happens in this same call with
    // it first, so once it exists the rest do too.
    if (CMenu::IsMenuResourceRegistered(IDR_VEHICLE_POPUP))
        return;
    CMenu::RegisterMenuResource(IDR_VEHICLE_POPUP, VehicleMenu());
    CMenu::RegisterMenuResource(IDR_FOREIGN_VEHICLE_POPUP, ForeignVehicleMenu());
    // Platoon and company share one layout, but each call builds a fresh description for its own
    // resource.
    CMenu::RegisterMenuResource(IDR_MAP_PLATOON_POPUP, MapElementMenu());
    CMenu::RegisterMenuResource(IDR_MAP_COMPANY_POPUP, MapElementMenu());
    // The tree's platoon and company menus likewise share one layout.
    CMenu::RegisterMenuResource(IDR_TREE_PLATOON_POPUP, TreeElementMenu());
    CMenu::RegisterMenuResource(IDR_TREE_COMPANY_POPUP, TreeElementMenu());
    // The fixed one-to-one prompts are registered first.
    for (const Prompt& prompt : kPrompts)
        RegisterResourceString(prompt.nId, prompt.pszText);
    for (const RangePrompt& range : kRangePrompts)
    {
        // The bounds are inclusive: the loop runs while nId <= nLast.
        for (UINT nId = range.nFirst; nId <= range.nLast; ++nId)
            RegisterResourceString(nId, range.pszText);
    }
    // One pair of strings per pick slot. k counts from 1, so the first id's tooltip reads "Unit
    // 1".
    for (int k = 1; k <= PICK_UNIT_MAX; ++k)
    {
        // The longest text is the hierarchy one with an eleven-character int, which needs under 80
        // bytes, so 96 bytes never truncates.
        char text[96];
        std::snprintf(text, sizeof text, "View the context-sensitive menu for this unit.\nUnit %d", k);
        // Ids count from zero off the first id: k = 3 registers ID_PICK_UNIT_FIRST + 2 with "Unit
        // 3".
        RegisterResourceString(ID_PICK_UNIT_FIRST + static_cast<UINT>(k - 1), text);
        // The buffer is rewritten only after the unit string has been registered.
        std::snprintf(text, sizeof text, "View the context-sensitive menu for this hierarchy.\nHierarchy %d", k);
        RegisterResourceString(ID_PICK_LEVEL_FIRST + static_cast<UINT>(k - 1), text);
    }
}
