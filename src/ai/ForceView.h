#pragma once
// A force group that borrows the hierarchy's own platoons, companies and
// elements instead of copying them. An order condition resolves its force
// at every evaluation of every pass and only counts in it: a copy of the
// platoon with its orders and path each time would cost more than the
// counting. The view is the condition's own and deleted like a copy, but
// what it holds stays the hierarchy's: it is good only until the hierarchy
// changes, so a condition looks into it only in the evaluation that made
// it. Deleting a view deletes nothing it holds.

#include "hierarchy/HierarchyArray.h"

class CUOrdAIOrderDataDivideForce;

class CForceView : public CHierarchyArray
{
public:
    explicit CForceView(int nSide);
    // Another view of the same platoons, companies and elements.
    CForceView(const CForceView& other);
    CForceView& operator=(const CForceView&) = delete;
    ~CForceView() override;
};

// The view of the force that ResolveForce would copy: the same division
// groups, named container, side hierarchy or fallback element, and with
// role flags above 0 the same vehicle elements, held directly. Null when
// ResolveForce gives none. The caller owns the view (ResolveForce.cpp).
//
// Given ppFallback, a force that falls back on the element, a platoon or
// a company taken whole, gets no view: the element is answered there and
// the result is null. A view of that one platoon or company counts and
// places as the element itself does, and the order conditions ask it of
// every platoon on every pass. *ppFallback is null whenever a view (or
// nothing) is the answer.
CForceView* ViewForce(CUOrdAIOrderDataDivideForce* pDivideForce, CKDRUnits* pUnits, CKDRDatabase* pDatabase,
                      CHierarchyPlatoon* pFallback, int nGroupMask, int nRoleFlags, const CString& forceName,
                      int nSide, CHierarchyPlatoon** ppFallback = nullptr);

// ViewForce into a view the caller keeps, made for this and used for
// nothing else: emptied, given the force's side and filled as ViewForce
// fills a new one (there is no fallback answer). FALSE, the view left
// empty, where ViewForce gives none. A view whose only use since it was
// made is being filled here and having its children read is then what a
// new one would be.
BOOL ViewForceInto(CForceView& view, CUOrdAIOrderDataDivideForce* pDivideForce, CKDRUnits* pUnits,
                   CKDRDatabase* pDatabase, CHierarchyPlatoon* pFallback, int nGroupMask, int nRoleFlags,
                   const CString& forceName, int nSide);
