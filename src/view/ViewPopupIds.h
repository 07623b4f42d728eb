#pragma once
// The map's context menus: their resource numbers and command ids. The
// vehicle menu acts on one vehicle or team, the element menus on a platoon,
// company or the battalion; the map's element menu and the hierarchy tree's
// carry the same items under different ids, so that one handler serves
// each. The capabilities add their own items to the vehicle menu
// (units/UCapKinds.h, units/UCapIndirectFire.h).

#include "platform/core/Types.h"

// ---- Menu resources ----
constexpr UINT IDR_VEHICLE_POPUP = 274;        // a vehicle or team of this player
constexpr UINT IDR_FOREIGN_VEHICLE_POPUP = 277;  // one of another side: Info and Vehicle Specs
constexpr UINT IDR_TREE_PLATOON_POPUP = 279;
constexpr UINT IDR_TREE_COMPANY_POPUP = 280;
constexpr UINT IDR_MAP_PLATOON_POPUP = 281;
constexpr UINT IDR_MAP_COMPANY_POPUP = 282;

// ---- Vehicle menu ----
constexpr UINT ID_UNIT_INFO = 33001;
constexpr UINT ID_UNIT_VEHICLE_SPECS = 33002;
constexpr UINT ID_UNIT_PATH_EDIT = 33003;
constexpr UINT ID_UNIT_LOS_FAN = 33004;
constexpr UINT ID_UNIT_STOP = 33005;
constexpr UINT ID_UNIT_SPRINT = 33006;
constexpr UINT ID_UNIT_HOLD_FIRE = 33007;
constexpr UINT ID_UNIT_DEFILADE = 33008;
constexpr UINT ID_UNIT_MAX_RANGE = 33009;
constexpr UINT ID_UNIT_FIELD_OF_FIRE = 33010;
constexpr UINT ID_UNIT_FC_COPY = 33011;
constexpr UINT ID_UNIT_FC_PASTE = 33012;
constexpr UINT ID_UNIT_FC_DELETE = 33013;
constexpr UINT ID_UNIT_MARCH_SPEED = 33014;
constexpr UINT ID_UNIT_HIDE_ON_CONTACT = 33015;
constexpr UINT ID_UNIT_ENGAGE_ON_CONTACT = 33017;
constexpr UINT ID_UNIT_BYPASS_OBSTACLES = 33021;
constexpr UINT ID_UNIT_SUPPRESS = 33280;
constexpr UINT ID_UNIT_REJOIN = 33332;
constexpr UINT ID_UNIT_DETACH = 33337;
// (Mount 33016, Dismount 33018, Fire Mission 33019, Dismount On Contact
// 33020, Smoke 33023, Do Not Emplace 33221, Upload 33339 and Deploy Mines
// 33342 come with the capabilities.)

// ---- The pick menus built at run time ----
// Unit k of the units under the cursor (k = 1..8) and element k of the
// elements under it: entry k-1 of the list the menu was built from.
constexpr UINT ID_PICK_UNIT_FIRST = 32993;
constexpr int PICK_UNIT_MAX = 8;
constexpr UINT ID_PICK_LEVEL_FIRST = 33144;
constexpr int PICK_LEVEL_MAX = 8;
// Pass Units k: team-mate k-1 of the multiplayer session.
constexpr UINT ID_PASS_UNITS_FIRST = 33347;
constexpr int PASS_UNITS_MAX = 20;

// ---- Element menus: one id set for the map, one for the tree ----
struct ElementPopupIds
{
    UINT nInfo;
    UINT nRecall;
    UINT nStop, nSprint, nHoldFire, nDefilade, nSmoke;
    UINT nSuppress, nMarchSpeed, nHideOnContact, nBypassObstacles, nEngageOnContact, nDismountOnContact,
        nDoNotEmplace;
    UINT nFormationNone, nSBFDefense, nPositionArea, nFirstFormation;
    UINT nMissionNone, nFirstMission;
    UINT nFirstTACSOP;
};
constexpr ElementPopupIds MAP_ELEMENT_IDS = {33218, 33331, 33135, 33136, 33137, 33138, 33341, 33282, 33139,
                                             33140, 33141, 33142, 33143, 33220, 33166, 33287, 33288, 33187,
                                             33228, 33249, 33309};
constexpr ElementPopupIds TREE_ELEMENT_IDS = {33216, 33212, 33126, 33127, 33128, 33129, 33340, 33281, 33130,
                                              33131, 33132, 33133, 33134, 33219, 33165, 33284, 33286, 33167,
                                              33227, 33229, 33289};
constexpr UINT ID_ELEMENT_PATH_EDIT = 33209;  // the map's menu only
// Formation k, Mission k and TACSOP k: k = 1..20.
constexpr int ELEMENT_NAMES_MAX = 20;
// The formation index of none (the special formations' are those of
// orders/UnitOrder.h) and the mission index of none.
constexpr int FORMATION_INDEX_NONE = -1;
constexpr int MISSION_INDEX_NONE = -1;

// Registers the menus and the status-bar prompts of their items; calling
// it again changes nothing.
void RegisterViewPopupMenus();
