#pragma once
// Finding an item of a tree control by its text, as a player reads the
// tree: the first one in the tree's order, looked for below an item.

#include "platform/ui/TreeCtrl.h"

// The item of that text in the tree, looked for below `hFrom`.
inline HTREEITEM FindTreeItem(CTreeCtrl& tree, HTREEITEM hFrom, const CString& text)
{
    for (HTREEITEM h = tree.GetChildItem(hFrom); h != nullptr; h = tree.GetNextSiblingItem(h))
    {
        if (tree.GetItemText(h) == text)
            return h;
        if (HTREEITEM hFound = FindTreeItem(tree, h, text))
            return hFound;
    }
    return nullptr;
}
