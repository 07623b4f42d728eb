#pragma once
// The room a scrolling control (a list or a tree) has for its lines, for
// tests that check that what it shows is whole.

#include "platform/ui/Wnd.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QStyle>

// A list draws its text this far in from the item's edge.
inline constexpr int kListTextIndent = 2;

// The width a scrolling control has for its lines with its vertical scroll
// bar shown, whether or not it shows now.
inline int Room(CWnd& control)
{
    auto* pArea = qobject_cast<QAbstractScrollArea*>(control.GetWidget());
    if (pArea == nullptr)
        return 0;
    return pArea->width() - 2 * pArea->frameWidth() - QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}
