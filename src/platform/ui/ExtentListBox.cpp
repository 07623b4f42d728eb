/*
 * Keeps a list box's horizontal extent equal to its widest item. Each item's width is measured as
 * it goes in and recorded in m_widths, in item order, beside the running maximum m_nWidest.
 * AddString, InsertString and DeleteString first forward to CListBox, then update that record and
 * call SetHorizontalExtent; SetTabStops and RecalcExtents rebuild the whole record. Tab stops are
 * kept here in pixels, converted from dialog units with the font's average character width, so
 * MeasureText expands tabs the way the list draws them. While suspended, the record is left alone
 * and has to be rebuilt afterwards.
 */
#include "platform/ui/ExtentListBox.h"

#include "platform/ui/ControlPrivate.h"
#include "platform/ui/QtBridge.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace
{

// Room for the item's margins beside its text.
constexpr int kItemMargin = 6;
// The stop a list box with tab stops starts with, in dialog units.
constexpr int kDefaultTabStop = 2;
// Beyond the last of several stops, tabs fall every eight average characters.
constexpr int kDefaultTabChars = 8;

}  // namespace

CExtentListBox::~CExtentListBox() = default;

int CExtentListBox::AverageCharWidth() const
{
    const QWidget* widget = GetWidget();
    return DialogCharWidth(QFontMetrics(widget ? widget->font() : QApplication::font()));
}

int CExtentListBox::MeasureText(const CString& text) const
{
    const QWidget* widget = GetWidget();
    const QFontMetrics metrics(widget ? widget->font() : QApplication::font());
    // The plain width is used when the text has no tab, or when a box that has a widget lacks
    // LBS_USETABSTOPS; a box with no widget yet always expands tabs.
    if (text.Find('\t') < 0 || (widget && !(GetStyle() & LBS_USETABSTOPS)))
        return metrics.horizontalAdvance(ToQString(text));

    // Tabs move to the next kept stop; a single stop is the distance
    // between all stops. A box not yet made measures as one with tab stops
    // will, at the stop its first item sets.
    std::vector<int> defaultStops;
    if (m_tabStops.empty())
        defaultStops.push_back(DialogUnitsToPixels(kDefaultTabStop, AverageCharWidth()));
    const std::vector<int>& stops = m_tabStops.empty() ? defaultStops : m_tabStops;
    // Spacing used past the last of several stops, or when a single stop is not positive; the max
    // with 1 keeps the divisions below from dividing by zero.
    const int fallback = std::max(1, kDefaultTabChars * AverageCharWidth());
    int x = 0;
    int start = 0;
    for (;;)
    {
        const int tab = text.Find('\t', start);
        const CString part = tab < 0 ? text.Mid(start) : text.Mid(start, tab - start);
        x += metrics.horizontalAdvance(ToQString(part));
        if (tab < 0)
            break;
        int next = -1;
        if (stops.size() == 1)
        {
            const int every = stops[0] > 0 ? stops[0] : fallback;
            // A single stop repeats: with stops every 16 pixels and x at 20, the tab moves to (20
            // / 16 + 1) * 16 = 32.
            next = (x / every + 1) * every;
        }
        else
        {
            for (int stop : stops)
                if (stop > x)
                {
                    next = stop;
                    break;
                }
            // Past the last of several stops, the tab moves to the next multiple of the fallback
            // spacing.
            if (next < 0)
                next = (x / fallback + 1) * fallback;
        }
        x = next;
        start = tab + 1;
    }
    return x;
}

void CExtentListBox::MeasureItem(int index, const CString& text)
{
    const int width = MeasureText(text) + kItemMargin;
    // Clamping keeps an index out of range at one end of the record, so it still holds one entry
    // per item.
    m_widths.InsertAt(std::clamp(index, 0, m_widths.GetSize()), new CItemExtent(width));
    if (width > m_nWidest)
        m_nWidest = width;
}

void CExtentListBox::KeepTabStops(int count, const int* stops)
{
    m_tabStops.clear();
    if (count <= 0 || !stops)
        return;
    const int w = AverageCharWidth();
    for (int i = 0; i < count; ++i)
        m_tabStops.push_back(DialogUnitsToPixels(stops[i], w));
}

void CExtentListBox::EnsureTabStops()
{
    if (!m_tabStops.empty())
        return;
    const int stop = kDefaultTabStop;
    // The stop is kept only when the base accepted it, so m_tabStops stays empty, and is tried
    // again, while the list has no delegate.
    if (CListBox::SetTabStops(1, &stop))
        KeepTabStops(1, &stop);
}

int CExtentListBox::AddString(const char* text)
{
    const int index = CListBox::AddString(text);
    if (index >= 0 && !m_bSuspended)
    {
        EnsureTabStops();
        MeasureItem(index, text);
        SetHorizontalExtent(m_nWidest);
    }
    return index;
}

int CExtentListBox::InsertString(int index, const char* text)
{
    const int at = CListBox::InsertString(index, text);
    if (at >= 0 && !m_bSuspended)
    {
        EnsureTabStops();
        MeasureItem(at, text);
        SetHorizontalExtent(m_nWidest);
    }
    return at;
}

int CExtentListBox::DeleteString(int index)
{
    const int left = CListBox::DeleteString(index);
    if (left == LB_ERR || m_bSuspended)
        return left;
    CItemExtent* record = m_widths.GetAt(index);
    if (!record)
        return left;
    const int width = record->m_width;
    m_widths.RemoveAt(index);
    // Only when the deleted item was the widest is the maximum rebuilt from the remaining records;
    // otherwise it cannot have changed.
    if (width >= m_nWidest)
    {
        m_nWidest = 0;
        for (int i = 0; i < m_widths.GetSize(); ++i)
            m_nWidest = std::max(m_nWidest, m_widths.GetAt(i)->m_width);
    }
    SetHorizontalExtent(m_nWidest);
    return left;
}

BOOL CExtentListBox::SetTabStops(int count, const int* stops)
{
    if (!CListBox::SetTabStops(count, stops))
        return FALSE;
    KeepTabStops(count, stops);
    if (!m_bSuspended)
        RecalcExtents();
    return TRUE;
}

BOOL CExtentListBox::SetTabStops()
{
    const int stop = kDefaultTabStop;
    return SetTabStops(1, &stop);
}

void CExtentListBox::ResetContent()
{
    CListBox::ResetContent();
    m_widths.RemoveAll();
    m_nWidest = 0;
    SetHorizontalExtent(0);
}

void CExtentListBox::RecalcExtents()
{
    // The record is rebuilt from the list's own texts, which also brings it back in step after
    // items were added or deleted while suspended.
    m_widths.RemoveAll();
    m_nWidest = 0;
    const int count = GetCount();
    if (count > 0)
        EnsureTabStops();
    for (int i = 0; i < count; ++i)
        MeasureItem(i, GetText(i));
    SetHorizontalExtent(m_nWidest);
}
