/*
 * Shows a set of dialog pages as the tabs of one window and moves the user among them. Each page
 * gets a container widget in a QTabWidget, and its dialog is built only when its tab is first
 * shown. A modal sheet runs inside a CSheetDialog, whose template supplies OK, Cancel and Apply. A
 * modeless sheet is its own CSheetWindow and can have a row of buttons taken from m_buttons. Every
 * tab change goes through SetActivePage, and ApplyAll checks and applies the pages; m_pages,
 * m_tabs and m_tabTexts are kept in step by index.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WndPrivate.h"

#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace
{
// The modal template and the modeless window both use these sizes, so tabs and buttons sit in the
// same places in either kind of sheet.
constexpr int kMargin = 6;
constexpr int kTabBar = 28;
constexpr int kButtonW = 80;
constexpr int kButtonH = 26;
// A page's window is this much wider than the page, its tabs' frame
// included.
constexpr int kSheetFrame = 4 * kMargin + 4;
// A control whose right edge is this near the page's right edge keeps
// its distance from it as the page widens.
constexpr int kRightAnchor = 20;

// Widens or narrows every control that reaches to the page's right edge.
void StretchControls(QWidget* page, int fromWidth, int delta)
{
    // A zero delta also leaves the page's own size untouched.
    if (delta == 0)
        return;
    for (QObject* child : page->children())
    {
        auto* control = qobject_cast<QWidget*>(child);
        if (control == nullptr || control->isWindow())
            continue;
        const QRect r = control->geometry();
        // right() is left + width - 1, so adding 1 gives the edge. Example: with fromWidth 400, a
        // control ending at 385 meets 380 and is stretched, while one ending at 370 keeps its
        // width.
        if (r.right() + 1 >= fromWidth - kRightAnchor)
            control->resize(std::max(1, r.width() + delta), r.height());
    }
    // The page is resized after its controls. Only direct children were checked, so controls
    // nested inside another control keep their size.
    page->resize(page->width() + delta, page->height());
}

// The top-level window of a modeless sheet: Escape and the close box ask
// the sheet to close.
class CSheetWindow : public QDialog
{
public:
    explicit CSheetWindow(QWidget* parent) : QDialog(parent) {}
    // Escape and the close box call reject(). They reach the sheet's OnClose inside a dispatch
    // guard. A window without a sheet stays open.
    void reject() override
    {
        if (auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromWidget(this)))
        {
            CDispatchGuard guard;
            sheet->OnClose();
        }
    }
    // These overrides are empty, so QDialog can never hide the window by itself; only OnClose
    // closes it.
    void accept() override {}
    void done(int) override {}
};

// Builds the page's whole template only to read its size and, optionally, its caption. Every
// caller that sizes pages pays this cost again.
CSize PageSize(CPropertyPage* page, CString* caption)
{
    CDialogTemplate t;
    page->BuildTemplate(t);
    if (caption)
        *caption = t.m_strCaption;
    return t.m_size;
}
}  // namespace

// ---------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateId, const char* caption) : CDialog(templateId), m_strCaption(caption) {}

// Takes the page out of its sheet, so the sheet never keeps a pointer to a page that is gone.
CPropertyPage::~CPropertyPage()
{
    if (m_pSheet)
        m_pSheet->RemovePage(this);
}

// The sheet is set before the window is made. StretchPage needs the widget, so it comes after.
// Then OnInitDialog runs under a guard, and only then is the page shown.
BOOL CPropertyPage::CreatePage(CPropertySheet* sheet, QWidget* tab)
{
    m_pSheet = sheet;
    if (!CreateDialogWindow(sheet, false, tab))
        return FALSE;
    // The page itself does not forward accelerators; the modeless sheet around it does.
    m_bForwardAccelerators = false;
    sheet->StretchPage(this, PageSize(this, nullptr).cx);
    CDispatchGuard guard;
    OnInitDialog();
    m_pWidget->show();
    return TRUE;
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }

// If UpdateData(TRUE) fails validation, the user stays on this page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// Runs the page's OnOK, then marks it unchanged again.
BOOL CPropertyPage::OnApply()
{
    OnOK();
    m_bChanged = false;
    return TRUE;
}

void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL changed) { m_bChanged = changed != FALSE; }

// Has an effect only in a modal sheet, whose dialog owns the OK and Cancel buttons.
void CPropertyPage::CancelToClose()
{
    if (m_pSheet && m_pSheet->m_pModal)
    {
        if (CWnd* ok = m_pSheet->m_pModal->GetDlgItem(IDOK))
            ok->EnableWindow(FALSE);
        m_pSheet->m_pModal->SetDlgItemText(IDCANCEL, "Close");
    }
}

BOOL CPropertyPage::PreTranslateMessage(MSG*) { return FALSE; }

// ---------------------------------------------------------------------------

CSheetDialog::CSheetDialog(CPropertySheet* sheet) : CDialog(0, sheet ? sheet->m_pParent : nullptr), m_pSheet(sheet) {}

// Sizes the dialog around the largest page, never smaller than 200 by 100. Example: a largest page
// of 250x150 gives width 266 and height 182, a dialog of 278x226, and buttons at y 194 placed
// leftward from x 192: Apply, Cancel 106, OK 20.
void CSheetDialog::BuildTemplate(CDialogTemplate& t)
{
    int w = 200;
    int h = 100;
    for (int i = 0; i < m_pSheet->GetPageCount(); ++i)
    {
        const CSize s = PageSize(m_pSheet->GetPage(i), nullptr);
        w = std::max<int>(w, s.cx);
        h = std::max<int>(h, s.cy);
    }
    const int width = w + 2 * kMargin + 4;
    const int height = h + kTabBar + 4;
    t.Caption(m_pSheet->m_strCaption).Size(width + 2 * kMargin, height + 2 * kMargin + kButtonH + kMargin);
    const int y = kMargin + height + kMargin;
    int x = width + kMargin - kButtonW;
    if (!(m_pSheet->m_dwFlags & PSH_NOAPPLYNOW))
    {
        // Apply starts disabled.
        t.PushButton(ID_APPLY_NOW, "&Apply", x, y, kButtonW, kButtonH, WS_DISABLED);
        x -= kButtonW + kMargin;
    }
    t.PushButton(IDCANCEL, "Cancel", x, y, kButtonW, kButtonH);
    x -= kButtonW + kMargin;
    t.DefPushButton(IDOK, "OK", x, y, kButtonW, kButtonH);
}

BOOL CSheetDialog::OnInitDialog()
{
    // Builds the tab widget inside this dialog before the sheet's own OnInitDialog runs.
    m_pSheet->BuildWindow(this, true);
    m_pSheet->OnInitDialog();
    return TRUE;
}

void CSheetDialog::OnOK()
{
    // The dialog stays open if any page refuses.
    if (m_pSheet->ApplyAll())
        EndDialog(IDOK);
}

void CSheetDialog::OnCancel()
{
    // Only pages whose windows exist are told about the cancel.
    for (CPropertyPage* page : m_pSheet->m_pages)
        if (page->GetWidget())
            page->OnCancel();
    EndDialog(IDCANCEL);
}

BOOL CSheetDialog::OnCommand(UINT id, UINT code)
{
    if (id == ID_APPLY_NOW && code == BN_CLICKED)
    {
        // A successful apply disables Apply. TRUE is returned either way, so the command is never
        // passed on.
        if (m_pSheet->ApplyAll())
            if (CWnd* apply = GetDlgItem(ID_APPLY_NOW))
                apply->EnableWindow(FALSE);
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

// ---------------------------------------------------------------------------

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption), m_pParent(parent), m_nStartPage(static_cast<int>(selectPage))
{
    m_pParentWnd = parent;
    // The default modeless button row is OK, then Cancel.
    m_buttons.push_back({static_cast<UINT>(IDOK), "OK"});
    m_buttons.push_back({static_cast<UINT>(IDCANCEL), "Cancel"});
}

CPropertySheet::~CPropertySheet()
{
    // Clears the back pointers, so a page destroyed later does not call RemovePage on this freed
    // sheet.
    for (CPropertyPage* page : m_pages)
        page->SetSheet(nullptr);
}

QTabWidget* CPropertySheet::Tabs() const
{
    // A modal sheet's widget is the tab widget itself. A modeless sheet's widget is its window,
    // which is searched for the tab widget.
    if (auto* tabs = qobject_cast<QTabWidget*>(m_pWidget))
        return tabs;
    return m_pWidget ? m_pWidget->findChild<QTabWidget*>() : nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // Null pages and pages already in the sheet are ignored.
    if (!page || GetPageIndex(page) >= 0)
        return;
    m_pages.push_back(page);
    page->SetSheet(this);
    if (QTabWidget* tabs = Tabs())
    {
        auto* container = new QWidget;
        CString caption = page->GetPageCaption();
        // Without a caption of its own, the tab uses the template's caption.
        if (caption.IsEmpty())
            PageSize(page, &caption);
        // Signals are blocked so addTab's currentChanged does not run OnTabChanged. The first page
        // added to an empty sheet that is already shown is then activated here.
        const QSignalBlocker block(tabs);
        tabs->addTab(container, ToQString(caption));
        m_tabs.push_back(container);
        FitTabs();
        if (m_nActive < 0)
            SetActivePage(0);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    m_pages.erase(m_pages.begin() + index);
    // m_tabTexts may be shorter than m_pages, because it grows only when SetPageTabText is called.
    if (static_cast<size_t>(index) < m_tabTexts.size())
        m_tabTexts.erase(m_tabTexts.begin() + index);
    page->SetSheet(nullptr);
    if (QTabWidget* tabs = Tabs())
    {
        if (page->GetWidget())
            page->DestroyWindow();
        QWidget* container = m_tabs[static_cast<size_t>(index)];
        m_tabs.erase(m_tabs.begin() + index);
        {
            const QSignalBlocker block(tabs);
            tabs->removeTab(index);
        }
        // While a dispatch is running, the handler may belong to a widget inside this container,
        // so its deletion is deferred.
        if (CWnd::DispatchDepth() > 0)
            container->deleteLater();
        else
            delete container;
        if (m_nActive == index)
        {
            m_nActive = -1;
            // The page that now holds the removed index takes over, or the last page does.
            // Example: with 3 pages, removing active index 2 makes index 1 active.
            if (GetPageCount() > 0)
                SetActivePage(std::min(index, GetPageCount() - 1));
        }
        else if (m_nActive > index)
        {
            // Pages after the removed one shift down by one.
            --m_nActive;
        }
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == page)
            return static_cast<int>(i);
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // Before there is a window, the start page is reported, limited to the last page; a negative
    // start gives null.
    return m_nActive >= 0 ? GetPage(m_nActive)
                          : (m_pages.empty() ? nullptr : GetPage(std::min(m_nStartPage, GetPageCount() - 1)));
}

int CPropertySheet::GetActiveIndex() const { return m_nActive >= 0 ? m_nActive : m_nStartPage; }

BOOL CPropertySheet::SetActivePage(int index)
{
    // Out-of-range indexes are refused before any page is asked.
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    QTabWidget* tabs = Tabs();
    if (!tabs)
    {
        // Without a tab widget, only the start page for the next build is recorded.
        m_nStartPage = index;
        return TRUE;
    }
    if (index == m_nActive)
        return TRUE;
    CDispatchGuard guard;
    if (CPropertyPage* old = GetPage(m_nActive))
    {
        // The old page may refuse to be left. When it does, nothing changes and FALSE is returned.
        if (old->GetWidget() && !old->OnKillActive())
            return FALSE;
    }
    CPropertyPage* page = GetPage(index);
    // The first visit builds the page inside its container. Later visits refresh the controls from
    // the page's data.
    if (!page->GetWidget())
        page->CreatePage(this, m_tabs[static_cast<size_t>(index)]);
    else
        page->UpdateData(FALSE);
    // m_nActive is set before setCurrentIndex, with signals blocked, so OnTabChanged is not
    // entered again.
    m_nActive = index;
    {
        const QSignalBlocker block(tabs);
        tabs->setCurrentIndex(index);
    }
    // Whatever OnSetActive returns, the switch has already happened.
    page->OnSetActive();
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::OnTabChanged(int index)
{
    const int previous = m_nActive;
    // The tab bar has already moved. If the switch is refused, the previous tab is selected again
    // with signals blocked.
    if (!SetActivePage(index))
    {
        const QSignalBlocker block(Tabs());
        Tabs()->setCurrentIndex(previous);
    }
}

void CPropertySheet::SetTitle(const char* title)
{
    // The title is kept for a window built later.
    m_strCaption = title;
    if (m_pWidget)
        m_pWidget->window()->setWindowTitle(ToQString(title));
}

BOOL CPropertySheet::BuildWindow(CWnd* parent, bool modal)
{
    // A sheet builds its window only once; a second call is refused.
    if (m_pWidget)
        return FALSE;
    m_bModal = modal;
    int w = 200;
    int h = 100;
    for (CPropertyPage* page : m_pages)
    {
        const CSize s = PageSize(page, nullptr);
        w = std::max<int>(w, s.cx);
        h = std::max<int>(h, s.cy);
    }
    QWidget* host = nullptr;
    if (modal)
    {
        host = parent->GetWidget();
    }
    else
    {
        // The modeless window is owned by the parent, or else the main window, when either has a
        // widget.
        CWnd* owner = parent ? parent : AfxGetMainWnd();
        QWidget* ownerWidget = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
        auto* window = new CSheetWindow(ownerWidget);
        window->setWindowTitle(ToQString(m_strCaption));
        const int buttonsHeight = m_bModelessButtons ? kButtonH + kMargin : 0;
        // Example: pages of 250x150 with buttons give a window of 278x226.
        window->setFixedSize(w + 4 * kMargin + 4, h + kTabBar + 4 + 2 * kMargin + buttonsHeight);
        host = window;
        m_bForwardAccelerators = true;
        // Starting at the right and walking m_buttons backwards puts the first button leftmost.
        // Example: for w 250, x is 192, so the last button's right edge, 272, lines up with the
        // tab widget's.
        if (m_bModelessButtons)
        {
            // OK left of Cancel, at the bottom right.
            int x = w + 3 * kMargin + 4 - kButtonW;
            const int y = h + kTabBar + 4 + kMargin + kMargin;
            for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it)
            {
                auto* button = new QPushButton(ToQString(it->text), window);
                button->setGeometry(x, y, kButtonW, kButtonH);
                button->setEnabled(it->enabled);
                button->setDefault(it->id == static_cast<UINT>(IDOK));
                const UINT id = it->id;
                QObject::connect(button, &QPushButton::clicked, button,
                                 [this, id]
                                 {
                                     CDispatchGuard guard;
                                     OnCommand(id, 0);
                                 });
                it->button = button;
                x -= kButtonW + kMargin;
            }
        }
    }
    auto* tabs = new QTabWidget(host);
    if (m_bUnstackedTabs)
    {
        tabs->setUsesScrollButtons(true);
        tabs->tabBar()->setExpanding(false);
    }
    // The widget is wider than the page by the tab frame. m_nPageWidth keeps the page width, and
    // m_bResized resets, because templates now set the layout again.
    tabs->setGeometry(kMargin, kMargin, w + 2 * kMargin + 4, h + kTabBar + 4);
    m_nPageWidth = w;
    m_bResized = false;
    m_pParentWnd = parent;
    // A modal sheet is its tab widget inside the carrying dialog; a modeless
    // one is its own window.
    if (modal)
        Attach(tabs, false);
    else
        Attach(host, true);
    m_tabs.clear();
    for (CPropertyPage* page : m_pages)
    {
        auto* container = new QWidget;
        CString caption = page->GetPageCaption();
        if (caption.IsEmpty())
            PageSize(page, &caption);
        tabs->addTab(container, ToQString(caption));
        m_tabs.push_back(container);
    }
    // Tab texts set before the build replace the captions.
    for (size_t i = 0; i < m_tabTexts.size() && i < m_pages.size(); ++i)
        if (!m_tabTexts[i].IsEmpty())
            tabs->setTabText(static_cast<int>(i), ToQString(m_tabTexts[i]));
    FitTabs();
    // This is connected after the tabs are added, so adding them does not count as a user switch.
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs,
                     [this](int index)
                     {
                         CDispatchGuard guard;
                         OnTabChanged(index);
                     });
    // Starting from -1 keeps SetActivePage from treating the start page as already shown.
    m_nActive = -1;
    if (!m_pages.empty())
        SetActivePage(std::clamp(m_nStartPage, 0, GetPageCount() - 1));
    tabs->show();
    return TRUE;
}

int CPropertySheet::DoModal()
{
    // CSheetDialog::OnInitDialog builds the tab widget inside the dialog.
    m_pModal = std::make_unique<CSheetDialog>(this);
    const int result = m_pModal->DoModal();
    // The window is gone: forget the tab widget it held.
    Detach();
    for (CPropertyPage* page : m_pages)
        if (page->GetWidget())
            page->Detach();
    m_tabs.clear();
    m_nActive = -1;
    m_pModal.reset();
    return result;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD, DWORD)
{
    // A sheet that already has a window is not created a second time.
    if (m_pWidget)
        return FALSE;
    if (!BuildWindow(parent, false))
        return FALSE;
    {
        CDispatchGuard guard;
        // OnInitDialog runs after the pages and the start page exist, but before the window is
        // shown.
        OnInitDialog();
    }
    if (m_bShowInactive)
        GetOuterWidget()->setAttribute(Qt::WA_ShowWithoutActivating);
    GetOuterWidget()->show();
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

void CPropertySheet::FitTabs()
{
    QTabWidget* tabs = Tabs();
    // A modal sheet keeps the size its template gave it.
    if (!tabs || m_bModal)
        return;
    // A modeless sheet widens, within the screen, until every tab shows its
    // text whole; it never narrows, so its pages keep their room.
    const int wanted = tabs->tabBar()->sizeHint().width() + 2 * kMargin;
    QWidget* window = GetOuterWidget();
    // Room is the work area less the window's frame around the tabs. Example: a tab bar hint of
    // 500 wants 512; if the tabs are 400 wide, both grow by 112.
    const int room = std::max(0, GetWorkArea().Width() - (window->width() - tabs->width()));
    const int width = std::min(wanted, room);
    if (width <= tabs->width())
        return;
    const int grow = width - tabs->width();
    tabs->resize(width, tabs->height());
    window->setFixedSize(window->width() + grow, window->height());
}

// CreatePage calls this for a page that SetPageWidth did not stretch because it did not exist yet.
void CPropertySheet::StretchPage(CPropertyPage* page, int templateWidth)
{
    // Only in a sheet that SetPageWidth resized: elsewhere a page keeps the
    // layout of its template.
    if (m_bModal || !m_bResized || page->GetWidget() == nullptr)
        return;
    QWidget* widget = page->GetWidget();
    const int target = std::max(m_nPageWidth, templateWidth);
    StretchControls(widget, widget->width(), target - widget->width());
    // A page whose template is wider than the sheet widens the sheet itself.
    if (target > m_nPageWidth)
        SetPageWidth(target);
}

// The widest page that fits the work area with the sheet's frame, and at least 1.
int CPropertySheet::GetMaxPageWidth() { return std::max(1, GetWorkArea().Width() - kSheetFrame); }

void CPropertySheet::SetPageWidth(int width)
{
    QTabWidget* tabs = Tabs();
    if (!tabs || m_bModal)
        return;
    // Never narrower than a page's own layout.
    int narrowest = 1;
    for (CPropertyPage* page : m_pages)
        narrowest = std::max<int>(narrowest, PageSize(page, nullptr).cx);
    // Example: with templates up to 250 wide, a request of 100 becomes 250.
    width = std::min(std::max(width, narrowest), GetMaxPageWidth());
    m_bResized = true;
    // Pages that exist are stretched even when the width does not change, because they may differ
    // from it, for instance pages built before the first resize.
    for (CPropertyPage* page : m_pages)
        if (QWidget* widget = page->GetWidget())
            StretchControls(widget, widget->width(), width - widget->width());
    if (width == m_nPageWidth)
        return;
    m_nPageWidth = width;
    QWidget* window = GetOuterWidget();
    const int frame = window->width() - tabs->width();
    tabs->resize(width + 2 * kMargin + 4, tabs->height());
    // The window keeps its frame around the tabs. FitTabs may then widen it further so the tab
    // texts fit.
    window->setFixedSize(tabs->width() + frame, window->height());
    FitTabs();
}

BOOL CPropertySheet::SetPageTabText(int index, const char* text)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // The stored texts are grown to the page count on first use and are applied again by
    // BuildWindow.
    if (m_tabTexts.size() < m_pages.size())
        m_tabTexts.resize(m_pages.size());
    m_tabTexts[static_cast<size_t>(index)] = text;
    if (QTabWidget* tabs = Tabs(); tabs && index < tabs->count())
    {
        tabs->setTabText(index, ToQString(text));
        FitTabs();
    }
    return TRUE;
}

CString CPropertySheet::GetPageTabText(int index) const
{
    if (index < 0 || index >= GetPageCount())
        return CString();
    // The live tab is read first, then the stored text, then the page's caption.
    if (QTabWidget* tabs = Tabs(); tabs && index < tabs->count())
        return FromQString(tabs->tabText(index));
    if (static_cast<size_t>(index) < m_tabTexts.size() && !m_tabTexts[static_cast<size_t>(index)].IsEmpty())
        return m_tabTexts[static_cast<size_t>(index)];
    return m_pages[static_cast<size_t>(index)]->GetPageCaption();
}

void CPropertySheet::EndDialog(int result)
{
    // A modeless sheet is only hidden here, not destroyed.
    if (m_pModal)
        m_pModal->EndDialog(result);
    else if (m_pWidget)
        GetOuterWidget()->hide();
}

BOOL CPropertySheet::ApplyAll()
{
    CDispatchGuard guard;
    // The active page must pass validation first. Pages that were never shown are not applied; the
    // first refusal stops the loop.
    if (CPropertyPage* active = GetPage(m_nActive))
        if (active->GetWidget() && !active->OnKillActive())
            return FALSE;
    for (CPropertyPage* page : m_pages)
        if (page->GetWidget() && !page->OnApply())
            return FALSE;
    return TRUE;
}

BOOL CPropertySheet::PressButton(UINT id)
{
    // A modal sheet lets its dialog press the button.
    if (m_pModal)
        return m_pModal->PressButton(id);
    // With a button row, OK and Cancel act only while their buttons are enabled, just as a click
    // would.
    if (m_bModelessButtons && (id == static_cast<UINT>(IDOK) || id == static_cast<UINT>(IDCANCEL)))
    {
        const SheetButton* button = FindButton(id);
        if (button == nullptr || !button->enabled)
            return FALSE;
        CDispatchGuard guard;
        return OnCommand(id, 0);
    }
    if (id == static_cast<UINT>(IDCANCEL))
    {
        CDispatchGuard guard;
        OnClose();
        return TRUE;
    }
    if (id == static_cast<UINT>(IDOK) || id == ID_APPLY_NOW)
        return ApplyAll();
    return FALSE;
}

BOOL CPropertySheet::OnCommand(UINT id, UINT)
{
    // OK applies the pages without hiding the window; Cancel goes through OnClose.
    if (id == static_cast<UINT>(IDOK))
        return ApplyAll();
    if (id == static_cast<UINT>(IDCANCEL))
    {
        OnClose();
        return TRUE;
    }
    return FALSE;
}

CPropertySheet::SheetButton* CPropertySheet::FindButton(UINT id)
{
    // Returns the first button with this id, or null if there is none.
    for (SheetButton& button : m_buttons)
        if (button.id == id)
            return &button;
    return nullptr;
}

const CPropertySheet::SheetButton* CPropertySheet::FindButton(UINT id) const
{
    for (const SheetButton& button : m_buttons)
        if (button.id == id)
            return &button;
    return nullptr;
}

BOOL CPropertySheet::SetButtonText(UINT id, const char* text)
{
    SheetButton* button = FindButton(id);
    if (button == nullptr)
        return FALSE;
    // The text is kept for a button made later, and a live button shows it now.
    button->text = text;
    if (m_pWidget && button->button)
        button->button->setText(ToQString(text));
    return TRUE;
}

CString CPropertySheet::GetButtonText(UINT id) const
{
    const SheetButton* button = FindButton(id);
    return button != nullptr ? button->text : CString();
}

BOOL CPropertySheet::EnableButton(UINT id, BOOL enable)
{
    SheetButton* button = FindButton(id);
    if (button == nullptr)
        return FALSE;
    button->enabled = enable != FALSE;
    if (m_pWidget && button->button)
        button->button->setEnabled(button->enabled);
    return TRUE;
}

BOOL CPropertySheet::IsButtonEnabled(UINT id) const
{
    const SheetButton* button = FindButton(id);
    return button != nullptr && button->enabled;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // Only modeless sheets set this flag, so keys reach the main window's accelerators.
    if (m_bForwardAccelerators && AfxTranslateMainAccelerator(pMsg))
        return TRUE;
    return FALSE;
}

void CPropertySheet::OnClose()
{
    // A modal sheet is cancelled through its dialog, which tells the built pages and ends it. A
    // modeless sheet destroys its window.
    if (m_pModal)
    {
        m_pModal->OnCancel();
        return;
    }
    DestroyWindow();
}
