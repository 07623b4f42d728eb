// The addresses of units that the orders of a platoon or company hold: the
// teams and carriers of a mount, the force of a mount, the groups of an AI
// order's force items, the units a conditional start watches. Like a unit's
// own (CUnit::VisitUnitAddresses), they name units by their place in this
// copy's arrays, so an order that goes to another copy has them rewritten
// on the way out and again on the way in, by this one walk.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <functional>
#include <vector>

class CHierarchyElement;
class CHierarchyPlatoon;
class CTaskOrgArray;

// Rewrites one own-side address in place; FALSE drops the entry that holds
// it (the unit is not one the other copy can name).
using OrderAddressVisitor = std::function<BOOL(int& nUnit, int& nArray)>;

// Every own-side unit address held in the orders and AI orders of the
// container and of every platoon inside it.
void VisitOrderAddresses(CHierarchyPlatoon& container, const OrderAddressVisitor& visit);

// Rewrites in place one name of an element (a platoon, a company or a
// vehicle) that an order holds to find it: a force, a formation member, a
// supporting platoon, a breacher, a resolved group's member.
using HeldNameVisitor = std::function<void(CString& strName)>;

// Every element name held in the orders and AI orders of the container and
// of every platoon inside it: the orders find their elements by these
// names, so a rename the element undergoes is followed through this walk.
void VisitHeldNames(CHierarchyPlatoon& container, const HeldNameVisitor& visit);
// Every element name a list holds (a platoon or company named whole, the
// copies of elements a group keeps), and those of the lists inside it.
void VisitListNames(CTaskOrgArray* pList, const HeldNameVisitor& visit);
// The containers from the top down to the one that holds the element
// directly, with its index there; FALSE when the element is not below.
BOOL FindHolder(CHierarchyPlatoon& container, const CHierarchyElement* pElement,
                std::vector<CHierarchyPlatoon*>& chain, int& nIndex);
