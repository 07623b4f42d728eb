#pragma once
// Property sheets: a window of tabbed pages, each page a dialog (laid out in
// BuildTemplate like any CDialog). Pages can be added and removed while the
// sheet is open. A page's window is made when it is first shown (its
// OnInitDialog runs then); OnSetActive / OnKillActive run as pages change,
// and a page whose OnKillActive answers FALSE keeps the focus.
//
// Modal sheets (DoModal, through the UI service) have OK, Cancel and, unless
// PSH_NOAPPLYNOW is set, Apply buttons; OK and Apply ask every created page
// to validate and apply. Modeless sheets (Create) have no buttons unless
// m_bModelessButtons asks for OK and Cancel, whose presses come to
// OnCommand; they hand the keys no focused field takes on to the main frame. Tabs stay in
// one row (scrolled when they do not fit) when m_bUnstackedTabs is set. A
// modeless sheet widens, within the screen, to show every tab whole.
//
// This header is free of Qt.

#include "platform/ui/Dialog.h"

#include <vector>

constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr UINT ID_APPLY_NOW = 0x3021;

class CPropertySheet;

class CPropertyPage : public CDialog
{
public:
    explicit CPropertyPage(UINT templateId = 0, const char* caption = nullptr);
    ~CPropertyPage() override;

    virtual BOOL OnSetActive();   // base: fills the controls when first shown
    virtual BOOL OnKillActive();  // base: UpdateData(TRUE)
    virtual BOOL OnApply();       // base: OnOK, TRUE
    void OnOK() override;         // pages do not end anything
    void OnCancel() override;
    void SetModified(BOOL changed = TRUE);
    BOOL IsModified() const { return m_bChanged; }
    void CancelToClose();
    CPropertySheet* GetSheet() const { return m_pSheet; }
    const CString& GetPageCaption() const { return m_strCaption; }

    // For the sheet: creates the page's window inside its tab.
    BOOL CreatePage(CPropertySheet* sheet, class QWidget* tab);
    void SetSheet(CPropertySheet* sheet) { m_pSheet = sheet; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CString m_strCaption;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bChanged = false;
};

class CPropertySheet : public CWnd
{
public:
    explicit CPropertySheet(const char* caption = nullptr, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);  // not owned
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);
    void SetTitle(const char* title);
    CString GetTitle() const { return m_strCaption; }
    // The text on a page's tab, which may differ from the page's caption
    // (two pages of one template told apart); FALSE outside the sheet.
    BOOL SetPageTabText(int index, const char* text);
    CString GetPageTabText(int index) const;

    virtual int DoModal();
    virtual BOOL Create(CWnd* parent = nullptr, DWORD style = 0, DWORD exStyle = 0);
    virtual BOOL OnInitDialog();
    void EndDialog(int result);
    // As the user would: OK, Cancel, Apply.
    BOOL PressButton(UINT id);
    // A modeless sheet's OK and Cancel. Base: OK validates and applies the
    // created pages, Cancel closes. TRUE when handled.
    virtual BOOL OnCommand(UINT id, UINT code);
    // The text of a button (kept until the window exists); FALSE for a
    // button the sheet does not have.
    BOOL SetButtonText(UINT id, const char* text);
    CString GetButtonText(UINT id) const;
    BOOL EnableButton(UINT id, BOOL enable);
    BOOL IsButtonEnabled(UINT id) const;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnClose() override;
    // The width of a modeless sheet's pages, in pixels (0 before the window
    // exists). Setting it resizes the window, never past the work area nor
    // narrower than its tabs; every control of a page whose right edge
    // stands near the page's right edge stretches with the page, in pages
    // made later too.
    int GetPageWidth() const { return m_nPageWidth; }
    void SetPageWidth(int width);
    // The widest page a modeless sheet shows within the work area.
    static int GetMaxPageWidth();

    DWORD m_dwFlags = 0;  // PSH_ flags
    bool m_bForwardAccelerators = false;
    // A modeless sheet that appears without taking the focus from the
    // window that has it.
    bool m_bShowInactive = false;
    bool m_bModelessButtons = false;
    bool m_bUnstackedTabs = false;

    // ---- Modal protocol (through the UI service's dialog runner) ----
    class CSheetDialog* GetModalDialog() { return m_pModal.get(); }

private:
    friend class CSheetDialog;
    friend class CPropertyPage;
    BOOL BuildWindow(CWnd* parent, bool modal);
    void RebuildTabs();
    void FitTabs();
    void OnTabChanged(int index);
    // Stretches a page just made from a template of the given width to the
    // pages' width, widening the sheet for it when it needs more.
    void StretchPage(CPropertyPage* page, int templateWidth);
    BOOL ApplyAll();
    class QTabWidget* Tabs() const;

    CString m_strCaption;
    CWnd* m_pParent;
    int m_nStartPage;
    int m_nActive = -1;
    std::vector<CPropertyPage*> m_pages;
    std::vector<class QWidget*> m_tabs;
    std::vector<CString> m_tabTexts;  // empty: the page's caption
    std::unique_ptr<class CSheetDialog> m_pModal;
    bool m_bModal = false;
    int m_nPageWidth = 0;   // pixels; 0 while there is no window
    bool m_bResized = false;  // SetPageWidth has sized the pages since the window was made
    // OK and Cancel of a modeless sheet: text, enabled, the button.
    struct SheetButton
    {
        UINT id;
        CString text;
        bool enabled = true;
        class QPushButton* button = nullptr;
    };
    std::vector<SheetButton> m_buttons;
    SheetButton* FindButton(UINT id);
    const SheetButton* FindButton(UINT id) const;
};

// The modal dialog that carries a modal sheet through the UI service; a
// test's dialog action reaches the sheet with GetSheet().
class CSheetDialog : public CDialog
{
public:
    explicit CSheetDialog(CPropertySheet* sheet);
    CPropertySheet* GetSheet() const { return m_pSheet; }

    void BuildTemplate(CDialogTemplate& t) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(UINT id, UINT code) override;

private:
    CPropertySheet* m_pSheet;
};
