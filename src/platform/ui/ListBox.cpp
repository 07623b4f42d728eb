/*
 * Implements list boxes and combo boxes on QListWidget and QComboBox. CListBoxBase holds the entry
 * logic they share (sorted adding, inserting, deleting, finding, item data), working on the model
 * that Items() returns and the InsertItem and RemoveAllItems each subclass supplies. Signals are
 * blocked while entries are added, inserted, deleted or cleared, so no notification follows those
 * changes. List boxes draw through CListDelegate, which holds the tab stops in pixels and the
 * horizontal extent; SetTabStops, SetHorizontalExtent, MeasureText and the column helpers all read
 * or write that delegate. The column helpers fit stops to each column's widest field and move
 * heading controls above them.
 */
#include "platform/ui/ListBox.h"

#include "platform/ui/ControlPrivate.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WndPrivate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
bool StartsWithNoCase(const CString& text, const char* prefix)
{
    // Only the prefix's length is compared, so an empty prefix matches every entry.
    const CString p(prefix);
    return text.Left(p.GetLength()).CompareNoCase(p) == 0;
}

// The first of count entries that matches, searching from after start and
// wrapping round; -1 when none does.
int FindFrom(int count, int start, const std::function<bool(int)>& matches)
{
    if (count <= 0)
        return -1;
    // The search starts after start and wraps: with count 5 and start 3 it tries 4, 0, 1, 2, 3. A
    // start of -1 or out of range begins at 0.
    int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int n = 0; n < count; ++n)
    {
        const int i = (first + n) % count;
        if (matches(i))
            return i;
    }
    return -1;
}

// The room a list keeps left of an item's text, inside the item.
constexpr int kItemTextIndent = 2;
// Space between a column's widest field and the next column, in dialog units.
constexpr int kColumnGap = 8;

// Where a tab at x moves to: the next of the stops (pixels), or beyond the
// last at the spacing of the last two; without stops every eight average
// characters.
int NextTabStop(int x, const QFontMetrics& fm, const std::vector<int>& stops)
{
    for (int s : stops)
        if (s > x)
            return s;
    // Beyond the last stop the spacing is the stop itself when there is one stop, the gap between
    // the last two when there are more, and eight average characters when there are none.
    const int every = stops.empty() ? fm.averageCharWidth() * 8
                                    : (stops.size() == 1 ? stops.front() : stops.back() - stops[stops.size() - 2]);
    // A spacing that is not positive still moves the tab by one average character, so text never
    // overlaps.
    if (every <= 0)
        return x + fm.averageCharWidth();
    const int last = stops.empty() ? 0 : stops.back();
    // With the single stop 40 and x at 50, the tab moves to 40 + (10 / 40 + 1) * 40 = 80.
    return x < last ? last : last + ((x - last) / every + 1) * every;
}

int TabbedTextWidth(const QString& text, const QFontMetrics& fm, const std::vector<int>& stops)
{
    int x = 0;
    // split keeps empty parts, so two tabs in a row each move to a stop.
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            x = NextTabStop(x, fm, stops);
        x += fm.horizontalAdvance(parts[i]);
    }
    return x;
}

// Draws list texts with the list's tab stops and reports the horizontal extent.
class CListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    std::vector<int> stops;  // pixels
    int extent = 0;

    int NextStop(int x, const QFontMetrics& fm) const { return NextTabStop(x, fm, stops); }
    int TextWidth(const QString& text, const QFontMetrics& fm) const { return TabbedTextWidth(text, fm, stops); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // The text is taken out of the option, so the style draws only background, selection and
        // focus; the text is then drawn by hand with its tabs expanded.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QFontMetrics fm(opt.font);
        painter->save();
        painter->setPen(
            opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        int x = opt.rect.left() + kItemTextIndent;
        const int base = x;
        // The baseline that centres one line of the font vertically in the row.
        const int y = opt.rect.top() + (opt.rect.height() - fm.height()) / 2 + fm.ascent();
        const QStringList parts = text.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i)
        {
            // Stops count from the text's left edge, base, not from the row's edge, so NextStop is
            // given x - base.
            if (i > 0)
                x = base + NextStop(x - base, fm);
            painter->drawText(x, y, parts[i]);
            x += fm.horizontalAdvance(parts[i]);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics fm(option.font);
        // Every row reports at least the extent, which gives the list its horizontal scroll range;
        // the 4 is the text indent on both sides.
        const int w = std::max(extent, TextWidth(index.data().toString(), fm) + 4);
        s.setWidth(w);
        return s;
    }
};
}  // namespace

// ---------------------------------------------------------------------------
// Entries of list and combo boxes

int CListBoxBase::AddString(const char* text)
{
    const int count = GetCount();
    if (count < 0)
        return LB_ERR;
    int index = count;
    // When sorted, the text goes before the first entry that compares greater without case, so it
    // follows any entries equal to it.
    if (m_dwStyle & m_dwSortStyle)
    {
        const CString t(text);
        index = 0;
        while (index < count && GetItemText(index).CompareNoCase(t) <= 0)
            ++index;
    }
    const QSignalBlocker block(m_pWidget);
    InsertItem(index, text);
    return index;
}

int CListBoxBase::InsertString(int index, const char* text)
{
    const int count = GetCount();
    // A negative index appends; an index past the end fails.
    if (count < 0 || index > count)
        return LB_ERR;
    if (index < 0)
        index = count;
    const QSignalBlocker block(m_pWidget);
    InsertItem(index, text);
    return index;
}

int CListBoxBase::DeleteString(int index)
{
    QAbstractItemModel* items = Items();
    if (!items || index < 0 || index >= items->rowCount())
        return LB_ERR;
    const QSignalBlocker block(m_pWidget);
    items->removeRow(index);
    // Answers the number of entries left.
    return items->rowCount();
}

void CListBoxBase::ResetContent()
{
    if (!Items())
        return;
    const QSignalBlocker block(m_pWidget);
    RemoveAllItems();
}

int CListBoxBase::GetCount() const
{
    QAbstractItemModel* items = Items();
    return items ? items->rowCount() : LB_ERR;
}

int CListBoxBase::GetItemText(int index, CString& text) const
{
    QAbstractItemModel* items = Items();
    if (!items || index < 0 || index >= items->rowCount())
    {
        text.Empty();
        return LB_ERR;
    }
    // Only column 0 is read.
    text = FromQString(items->index(index, 0).data().toString());
    return text.GetLength();
}

CString CListBoxBase::GetItemText(int index) const
{
    CString text;
    GetItemText(index, text);
    return text;
}

int CListBoxBase::GetItemTextLen(int index) const
{
    CString text;
    // Answers the text's length, or LB_ERR when the index is out of range.
    return GetItemText(index, text);
}

int CListBoxBase::FindString(int start, const char* prefix) const
{
    const CString p(prefix);
    return FindFrom(GetCount(), start, [this, &p](int i) { return StartsWithNoCase(GetItemText(i), p); });
}

int CListBoxBase::FindStringExact(int start, const char* text) const
{
    const CString want(text);
    return FindFrom(GetCount(), start, [this, &want](int i) { return GetItemText(i).CompareNoCase(want) == 0; });
}

int CListBoxBase::SelectString(int start, const char* prefix)
{
    const int index = FindString(start, prefix);
    if (index >= 0)
        SetCurSel(index);
    return index;
}

int CListBoxBase::SetItemData(int index, DWORD_PTR data)
{
    QAbstractItemModel* items = Items();
    if (!items || index < 0 || index >= items->rowCount())
        return LB_ERR;
    // The data is stored under Qt::UserRole as a qulonglong and read back the same way.
    items->setData(items->index(index, 0), QVariant::fromValue<qulonglong>(data), Qt::UserRole);
    return LB_OKAY;
}

DWORD_PTR CListBoxBase::GetItemData(int index) const
{
    QAbstractItemModel* items = Items();
    if (!items || index < 0 || index >= items->rowCount())
        return static_cast<DWORD_PTR>(LB_ERR);
    return static_cast<DWORD_PTR>(items->index(index, 0).data(Qt::UserRole).toULongLong());
}

// ---------------------------------------------------------------------------
// List boxes

namespace
{
QListWidget* ListOf(QWidget* w) { return qobject_cast<QListWidget*>(w); }
CListDelegate* DelegateOf(QListWidget* list)
{
    // Null when the list is missing or its delegate is not a CListDelegate; callers then skip the
    // delegate's stops and extent.
    return list ? dynamic_cast<CListDelegate*>(list->itemDelegate()) : nullptr;
}
}  // namespace

int CListBox::MeasureText(const CString& text) const
{
    QListWidget* list = ListOf(m_pWidget);
    const QFontMetrics fm(list ? list->font() : QApplication::font());
    const CListDelegate* d = DelegateOf(list);
    // Without a delegate the text is measured with no stops, so tabs fall every eight average
    // characters.
    return TabbedTextWidth(ToQString(text), fm, d ? d->stops : std::vector<int>());
}

namespace
{
// The stops (dialog units) of columns as wide as their widest field or
// heading, and in last the widest last field (pixels).
std::vector<int> FitColumns(const QFontMetrics& fm, const std::vector<CString>& lines,
                            const std::vector<CString>& headings, const std::vector<int>& kept, int& last)
{
    // Kept at least 1, because it divides the widths below.
    const int charWidth = std::max(1, DialogCharWidth(fm));
    // The widest field of each column but the last, in pixels.
    std::vector<int> widest(headings.empty() ? 0 : headings.size() - 1, 0);
    last = 0;
    for (const CString& line : lines)
    {
        const QStringList fields = ToQString(line).split(QLatin1Char('\t'));
        if (fields.size() > static_cast<int>(widest.size()) + 1)
            widest.resize(static_cast<size_t>(fields.size() - 1), 0);
        for (int i = 0; i + 1 < fields.size(); ++i)
            widest[static_cast<size_t>(i)] =
                std::max(widest[static_cast<size_t>(i)], fm.horizontalAdvance(fields[i]));
        // The last field of every line goes into last, so a line with no tab counts whole there.
        last = std::max(last, fm.horizontalAdvance(fields.back()));
    }
    for (size_t i = 0; i < widest.size() && i < headings.size(); ++i)
        widest[i] = std::max(widest[i], fm.horizontalAdvance(ToQString(headings[i])));
    std::vector<int> stops;
    int stop = 0;
    for (size_t i = 0; i < widest.size(); ++i)
    {
        // A column of empty fields still takes a stop of its own.
        int width = widest[i] > 0 ? (widest[i] * 4 + charWidth - 1) / charWidth + kColumnGap : 1;
        if (i < kept.size())
            width = std::max(width, kept[i] - (i > 0 ? kept[i - 1] : 0));
        stop += width;
        stops.push_back(stop);
    }
    return stops;
}

QFontMetrics FontOf(const QListWidget* list) { return QFontMetrics(list ? list->font() : QApplication::font()); }

// Where the items' text begins, in the parent's client coordinates, while
// the list is not scrolled sideways.
int TextLeft(const QListWidget* list)
{
    // The viewport's left edge mapped into the parent, plus the same indent the delegate leaves
    // before the text.
    return list ? list->viewport()->mapTo(list->parentWidget(), QPoint(0, 0)).x() + kItemTextIndent : 0;
}
}  // namespace

std::vector<int> CListBox::ColumnStops(const std::vector<CString>& lines, const std::vector<UINT>& headingIds,
                                       const std::vector<int>& kept) const
{
    std::vector<CString> headings;
    for (UINT id : headingIds)
    {
        // A heading with id 0 or not found gives empty text but still takes its column.
        const CWnd* heading = GetParent() != nullptr && id != 0 ? GetParent()->GetDlgItem(id) : nullptr;
        headings.push_back(heading != nullptr ? heading->GetWindowText() : CString());
    }
    int last = 0;
    return FitColumns(FontOf(ListOf(m_pWidget)), lines, headings, kept, last);
}

int CListBox::MeasureColumns(const std::vector<CString>& lines, const std::vector<CString>& headings) const
{
    const QFontMetrics fm = FontOf(ListOf(m_pWidget));
    int last = 0;
    const std::vector<int> stops = FitColumns(fm, lines, headings, {}, last);
    // The last heading counts toward the last column's width only when there is exactly one
    // heading more than stops.
    if (!headings.empty() && headings.size() == stops.size() + 1)
        last = std::max(last, fm.horizontalAdvance(ToQString(headings.back())));
    // The total width in pixels: the last stop converted from dialog units, plus the widest last
    // field.
    return (stops.empty() ? 0 : DialogUnitsToPixels(stops.back(), DialogCharWidth(fm))) + last;
}

int CListBox::PlaceColumnHeadings(const std::vector<UINT>& headingIds) const
{
    CWnd* parent = GetParent();
    const int left = TextLeft(ListOf(m_pWidget));
    int end = 0;
    CString tabs;
    // tabs gains one tab per pass, including passes that skip a heading, so MeasureText(tabs) is
    // where column i starts.
    for (size_t i = 0; i < headingIds.size(); ++i, tabs += '\t')
    {
        CWnd* heading = parent != nullptr && headingIds[i] != 0 ? parent->GetDlgItem(headingIds[i]) : nullptr;
        if (heading == nullptr)
            continue;
        const int x = MeasureText(tabs);
        // Each column but the last reaches to the next stop; the last is as wide as its heading's
        // text plus the indent on both sides.
        const int width = i + 1 < headingIds.size() ? MeasureText(tabs + '\t') - x
                                                     : MeasureText(heading->GetWindowText()) + 2 * kItemTextIndent;
        CRect rc;
        heading->GetWindowRect(&rc);
        parent->ScreenToClient(&rc);
        // Only the left edge and width change; top and height stay as they were.
        heading->MoveWindow(left + x, rc.top, width, rc.Height());
        end = x + width;
    }
    // Answers the right end of the last heading placed, measured from the text's left edge; 0 when
    // none was placed.
    return end;
}

BOOL CListBox::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (m_pWidget || !parent || !parent->GetWidget())
        return FALSE;
    auto* list = new QListWidget(parent->GetWidget());
    list->setItemDelegate(new CListDelegate(list));
    // Uniform sizes let the view size every row from one; SetHorizontalExtent turns them off
    // briefly.
    list->setUniformItemSizes(true);
    if (style & LBS_EXTENDEDSEL)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & LBS_MULTIPLESEL)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    else
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A horizontal scroll bar appears only with WS_HSCROLL, and then only as needed.
    list->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setGeometry(ToQRect(rect));
    m_dwStyle = style;
    auto notify = [list](UINT code)
    {
        // The owner is looked up when the signal arrives, and the parent hears only when the style
        // has LBS_NOTIFY.
        auto* self = Owner<CListBox>(list);
        if (self && (self->GetStyle() & LBS_NOTIFY))
            NotifyParent(list, code);
    };
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [notify] { notify(LBN_SELCHANGE); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [notify] { notify(LBN_DBLCLK); });
    AttachControl(list, parent, id);
    GetBridge()->AddEventSource(list->viewport());
    ShowControl(style);
    return TRUE;
}

QAbstractItemModel* CListBox::Items() const
{
    QListWidget* list = ListOf(m_pWidget);
    return list ? list->model() : nullptr;
}

void CListBox::InsertItem(int index, const char* text) { ListOf(m_pWidget)->insertItem(index, ToQString(text)); }

void CListBox::RemoveAllItems() { ListOf(m_pWidget)->clear(); }

int CListBox::GetCurSel() const
{
    QListWidget* list = ListOf(m_pWidget);
    if (!list)
        return LB_ERR;
    // With single selection the selected row is answered; otherwise the current row, which may not
    // be selected.
    if (list->selectionMode() == QAbstractItemView::SingleSelection)
    {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? LB_ERR : list->row(selected.front());
    }
    return list->currentRow() >= 0 ? list->currentRow() : LB_ERR;
}

int CListBox::SetCurSel(int index)
{
    QListWidget* list = ListOf(m_pWidget);
    if (!list)
        return LB_ERR;
    // Blocked, so setting the selection in code sends no LBN_SELCHANGE.
    const QSignalBlocker block(list);
    if (index < 0 || index >= list->count())
    {
        list->clearSelection();
        list->setCurrentRow(-1);
        // -1 clears the selection and succeeds; any other index out of range also clears it but
        // answers LB_ERR.
        return index == -1 ? LB_OKAY : LB_ERR;
    }
    list->setCurrentRow(index);
    list->item(index)->setSelected(true);
    list->scrollToItem(list->item(index));
    return index;
}

BOOL CListBox::SetTabStops(int count, const int* stops)
{
    QListWidget* list = ListOf(m_pWidget);
    CListDelegate* d = DelegateOf(list);
    if (!d || count < 0 || (count > 0 && !stops))
        return FALSE;
    // Dialog units become pixels with the list's own font.
    const int charWidth = DialogCharWidth(list->fontMetrics());
    d->stops.clear();
    for (int i = 0; i < count; ++i)
        d->stops.push_back(DialogUnitsToPixels(stops[i], charWidth));
    // The layout is redone so row size hints reflect the new stops.
    list->doItemsLayout();
    list->viewport()->update();
    return TRUE;
}

void CListBox::SetHorizontalExtent(int pixels)
{
    QListWidget* list = ListOf(m_pWidget);
    CListDelegate* d = DelegateOf(list);
    if (!d)
        return;
    d->extent = std::max(0, pixels);
    // Turned off for the layout so that every row's size hint is asked again with the new extent,
    // then turned back on.
    list->setUniformItemSizes(false);
    list->doItemsLayout();
    list->setUniformItemSizes(true);
    list->viewport()->update();
}

int CListBox::GetHorizontalExtent() const
{
    CListDelegate* d = DelegateOf(ListOf(m_pWidget));
    return d ? d->extent : 0;
}

int CListBox::GetTopIndex() const
{
    QListWidget* list = ListOf(m_pWidget);
    if (!list)
        return LB_ERR;
    // The row at the viewport's top-left is the top one; an empty list answers 0.
    QListWidgetItem* item = list->itemAt(2, 2);
    return item ? list->row(item) : 0;
}

int CListBox::SetTopIndex(int index)
{
    QListWidget* list = ListOf(m_pWidget);
    if (!list || index < 0 || index >= list->count())
        return LB_ERR;
    list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
    return LB_OKAY;
}

int CListBox::GetSelCount() const
{
    QListWidget* list = ListOf(m_pWidget);
    return list ? static_cast<int>(list->selectedItems().size()) : LB_ERR;
}

int CListBox::GetSel(int index) const
{
    QListWidget* list = ListOf(m_pWidget);
    if (!list || index < 0 || index >= list->count())
        return LB_ERR;
    return list->item(index)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select)
{
    QListWidget* list = ListOf(m_pWidget);
    if (!list)
        return LB_ERR;
    const QSignalBlocker block(list);
    if (index == -1)
    {
        // -1 selects or clears every item.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(select != FALSE);
        return LB_OKAY;
    }
    if (index < 0 || index >= list->count())
        return LB_ERR;
    list->item(index)->setSelected(select != FALSE);
    return LB_OKAY;
}

void CListBox::ClickItem(int index)
{
    QListWidget* list = ListOf(m_pWidget);
    if (!list || !list->isEnabled() || index < 0 || index >= list->count())
        return;
    // Signals are not blocked here, so LBN_SELCHANGE reaches the parent as after a user's click,
    // when the style has LBS_NOTIFY.
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void CListBox::DoubleClickItem(int index)
{
    QListWidget* list = ListOf(m_pWidget);
    if (!list || !list->isEnabled() || index < 0 || index >= list->count())
        return;
    ClickItem(index);
    // The double-click signal is emitted by hand, so LBN_DBLCLK follows as for a real double
    // click.
    emit list->itemDoubleClicked(list->item(index));
}

void CListBox::TakeOverFrom(CWnd& old)
{
    // Only the style is carried over from a list box; anything else is left as it is.
    if (auto* o = dynamic_cast<CListBox*>(&old))
        m_dwStyle = o->m_dwStyle;
}

// ---------------------------------------------------------------------------
// Combo boxes

namespace
{
QComboBox* ComboOf(QWidget* w) { return qobject_cast<QComboBox*>(w); }
}  // namespace

BOOL CComboBox::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (m_pWidget || !parent || !parent->GetWidget())
        return FALSE;
    auto* combo = new QComboBox(parent->GetWidget());
    // The low two bits choose the combo type; drop-down and simple combos get an edit field.
    const DWORD type = style & 0x3;
    combo->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
    if (combo->isEditable())
        combo->setInsertPolicy(QComboBox::NoInsert);
    // A combo's template height includes its drop-down list.
    QRect g = ToQRect(rect);
    // The control is no taller than the combo's own height.
    g.setHeight(std::min(g.height(), combo->sizeHint().height()));
    combo->setGeometry(g);
    m_dwStyle = style;
    // Combo boxes notify their parent whatever their style.
    auto notify = [combo](UINT code) { NotifyParent(combo, code); };
    QObject::connect(combo, &QComboBox::activated, combo, [notify] { notify(CBN_SELCHANGE); });
    if (combo->isEditable())
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [notify] { notify(CBN_EDITCHANGE); });
    AttachControl(combo, parent, id);
    ShowControl(style);
    return TRUE;
}

QAbstractItemModel* CComboBox::Items() const
{
    QComboBox* combo = ComboOf(m_pWidget);
    return combo ? combo->model() : nullptr;
}

void CComboBox::InsertItem(int index, const char* text)
{
    QComboBox* combo = ComboOf(m_pWidget);
    const bool editable = combo->isEditable();
    // The edit text and the current index are noted first, because inserting into an empty combo
    // makes the first item current and may change the edit text.
    const QString current = editable ? combo->currentText() : QString();
    const int sel = combo->currentIndex();
    combo->insertItem(index, ToQString(text));
    // Windows lists keep no selection until one is made.
    if (sel < 0)
        combo->setCurrentIndex(-1);
    if (editable)
        combo->setEditText(current);
}

void CComboBox::RemoveAllItems() { ComboOf(m_pWidget)->clear(); }

int CComboBox::GetCurSel() const
{
    QComboBox* combo = ComboOf(m_pWidget);
    return combo && combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* combo = ComboOf(m_pWidget);
    if (!combo)
        return CB_ERR;
    const bool valid = index >= 0 && index < combo->count();
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(valid ? index : -1);
    return valid ? index : CB_ERR;
}

BOOL CComboBox::LimitText(int maxChars)
{
    QComboBox* combo = ComboOf(m_pWidget);
    if (!combo || !combo->isEditable())
        return FALSE;
    // 0 or less means the largest length, 32767.
    combo->lineEdit()->setMaxLength(maxChars > 0 ? maxChars : 32767);
    return TRUE;
}

void CComboBox::SetWindowText(const char* text)
{
    QComboBox* combo = ComboOf(m_pWidget);
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    if (combo->isEditable())
    {
        combo->setEditText(ToQString(text));
    }
    else
    {
        // Without an edit field the text selects the matching item, or no item when none matches.
        const int index = combo->findText(ToQString(text));
        combo->setCurrentIndex(index);
    }
}

CString CComboBox::GetWindowText() const
{
    QComboBox* combo = ComboOf(m_pWidget);
    return combo ? FromQString(combo->currentText()) : CString();
}

void CComboBox::SelectItem(int index)
{
    QComboBox* combo = ComboOf(m_pWidget);
    if (!combo || !combo->isEnabled() || index < 0 || index >= combo->count())
        return;
    {
        // Only the index change is blocked; activated is emitted afterwards so the parent gets
        // CBN_SELCHANGE as for a user's choice.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    }
    emit combo->activated(index);
}

void CComboBox::TakeOverFrom(CWnd& old)
{
    // Only the style is carried over from a combo box.
    if (auto* o = dynamic_cast<CComboBox*>(&old))
        m_dwStyle = o->m_dwStyle;
}
