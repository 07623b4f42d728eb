// Dialogs built in code, their controls and data exchange, run modally
// through the scripted UI service or modeless.
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace
{
// Ids for the settings dialog and its controls. Later dialogs in this file reuse several of them:
// IDC_LIST, IDC_COMBO, IDC_COUNT, IDC_NOTE and IDC_LINK. LinkDlg, ToolDlg and TreeDlg also pass
// IDD_SETTINGS as their template id while building their own templates. So a script that expects
// IDD_SETTINGS matches whichever of these dialogs is running.
enum : UINT
{
    IDD_SETTINGS = 7201,
    IDC_NAME = 1040,
    IDC_COUNT = 1041,
    IDC_FAST = 1042,
    IDC_SLOW = 1043,
    IDC_RED = 1044,
    IDC_BLUE = 1045,
    IDC_HIDE = 1046,
    IDC_LIST = 1026,
    IDC_COMBO = 1047,
    IDC_LINK = 1251,
    IDC_NOTE = 1069,
    IDC_SIZE = 1048,
    IDC_GROUP = 1049,
};

// Modal dialog that exercises most control kinds. The members hold the exchanged values: DoModal
// fills the controls from them and reads them back on OK. The counters record notifications and
// commands that reach the dialog.
class SettingsDlg : public CDialog
{
public:
    SettingsDlg() : CDialog(IDD_SETTINGS)
    {
        // A double-click ends the dialog through OnOK, which runs the saving data exchange. So the
        // clicked entry lands in choice even when the script meant to answer Cancel.
        MapNotify(IDC_LIST, LBN_DBLCLK, [this] { OnOK(); });
        // Counts only selections the user makes. In the modal test the selection placed by
        // DDX_LBString during init leaves this at 0, and the one ClickItem makes it 1.
        MapNotify(IDC_LIST, LBN_SELCHANGE, [this] { ++selChanges; });
        MapNotify(IDC_LINK, STN_CLICKED, [this] { ++linkClicks; });
        // A check box click arrives as a command with the box's id, so hideClicks rises once per
        // click.
        MapCommand(IDC_HIDE, [this] { ++hideClicks; });
    }
    // WS_GROUP on IDC_FAST and on IDC_RED starts two separate radio groups, so checking Blue
    // leaves Fast alone. ES_NUMBER makes the count edit refuse typed non-digits, and ES_READONLY
    // makes the note display-only.
    void BuildTemplate(CDialogTemplate& t) override
    {
        t.Caption("Settings").Size(400, 320);
        t.Static(IDC_STATIC, "&Name:", 10, 10, 60, 16);
        t.Edit(IDC_NAME, 80, 8, 200, 22);
        t.Edit(IDC_COUNT, 80, 36, 60, 22, ES_NUMBER);
        t.GroupBox(IDC_GROUP, "Speed", 10, 64, 180, 70);
        t.RadioButton(IDC_FAST, "&Fast", 20, 84, 80, 18, WS_GROUP);
        t.RadioButton(IDC_SLOW, "&Slow", 20, 104, 80, 18);
        t.RadioButton(IDC_RED, "Red", 200, 84, 80, 18, WS_GROUP);
        t.RadioButton(IDC_BLUE, "Blue", 200, 104, 80, 18);
        t.CheckBox(IDC_HIDE, "&Hide On Contact", 10, 140, 160, 18);
        // LBS_SORT orders entries with case ignored, giving alpha, Bravo, Charlie. The tab stops
        // and horizontal extent are exercised in the list box test.
        t.ListBox(IDC_LIST, 10, 164, 180, 90, LBS_NOTIFY | LBS_SORT | LBS_USETABSTOPS | WS_HSCROLL);
        t.ComboBox(IDC_COMBO, 200, 164, 150, 120, CBS_DROPDOWNLIST);
        // SS_NOTIFY lets the static report clicks as STN_CLICKED, the notification mapped in the
        // constructor.
        t.Static(IDC_LINK, "http://example.invalid/", 200, 200, 180, 16, SS_NOTIFY);
        t.Edit(IDC_NOTE, 200, 224, 180, 40, ES_MULTILINE | ES_READONLY);
        t.Slider(IDC_SIZE, 10, 260, 180, 24);
        // Being the default button, OK is what PressEnter triggers, so Enter validates just as the
        // OK button does.
        t.DefPushButton(IDOK, "OK", 220, 284, 80, 26);
        t.PushButton(IDCANCEL, "Cancel", 310, 284, 80, 26);
    }
    // Entries and the slider range are set before the base call. The base call runs the loading
    // data exchange, and DDX_LBString, DDX_CBIndex and DDX_Slider need them in place. For example,
    // "bravo" can only select "Bravo\t2" once that entry exists.
    BOOL OnInitDialog() override
    {
        auto* list = GetDlgControl<CListBox>(IDC_LIST);
        for (const char* s : {"Charlie\t3", "alpha\t1", "Bravo\t2"})
            list->AddString(s);
        auto* combo = GetDlgControl<CComboBox>(IDC_COMBO);
        combo->AddString("Wedge");
        combo->AddString("Line");
        auto* slider = GetDlgControl<CSliderCtrl>(IDC_SIZE);
        slider->SetRange(1, 20);
        return CDialog::OnInitDialog();
    }
    // Runs in both directions: loading fills controls from members, and saving on OK does the
    // reverse. A DDV check failing during saving shows the framework message and stops the save,
    // so the dialog stays open. DDV_MaxChars also sets the edit's text limit (12 here).
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, name);
        DDV_MaxChars(pDX, name, 12);
        DDX_Text(pDX, IDC_COUNT, count);
        DDV_MinMaxInt(pDX, count, 1, 10);
        // The radio index counts from the first button of the group. speed 1 checks Slow on load;
        // saving with Fast checked gives 0.
        DDX_Radio(pDX, IDC_FAST, speed);
        DDX_Radio(pDX, IDC_RED, colour);
        DDX_Check(pDX, IDC_HIDE, hide);
        // On load, the first entry that begins with the text (case ignored) is selected, so
        // "bravo" picks "Bravo\t2". On save, the selected entry's full text is read, tab part
        // included, such as "alpha\t1".
        DDX_LBString(pDX, IDC_LIST, choice);
        // The combo is unsorted, so index 1 is "Line", the second string added in OnInitDialog.
        DDX_CBIndex(pDX, IDC_COMBO, formation);
        DDX_Text(pDX, IDC_NOTE, note);
        DDX_Slider(pDX, IDC_SIZE, size);
    }
    // Slider moves reach the dialog as horizontal scroll messages. Only thumb tracking from the
    // IDC_SIZE slider is recorded, and bar is checked because it can be null. MoveTo(17) in the
    // modal test ends with lastSliderPos at 17.
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override
    {
        if (bar && bar->GetDlgCtrlID() == IDC_SIZE && code == SB_THUMBTRACK)
            lastSliderPos = static_cast<int>(pos);
    }

    CString name = "Alpha";
    int count = 4;
    int speed = 1;
    int colour = 0;
    int hide = 1;
    // Lowercase and shorter than any entry, to show that loading matches a case-blind prefix.
    CString choice = "bravo";
    int formation = 1;
    CString note = "Line one\r\nLine two";
    int size = 5;
    int selChanges = 0;
    int linkClicks = 0;
    int hideClicks = 0;
    // -1 means no thumb-tracking message has come yet.
    int lastSliderPos = -1;
};
}  // namespace

// The script's callback runs while the dialog is modal. When the callback returns, the script
// answers with IDOK, and OK saves the controls into the members.
TEST(WinDialogTest, ModalDialogFillsItsControlsAndValidatesOnOK)
{
    ScopedScriptedUi ui;
    SetMessageBoxCaption("Kedravin");
    SettingsDlg dlg;
    ui->ExpectDialog(IDD_SETTINGS, IDOK,
                     [](CDialog& d)
                     {
                         // Filled from the members.
                         EXPECT_EQ(d.GetWindowText(), "Settings");
                         EXPECT_EQ(d.GetDlgItemText(IDC_NAME), "Alpha");
                         EXPECT_EQ(d.GetDlgItemText(IDC_COUNT), "4");
                         EXPECT_EQ(d.GetCheckedRadioButton(IDC_FAST, IDC_SLOW), static_cast<UINT>(IDC_SLOW));
                         EXPECT_EQ(d.IsDlgButtonChecked(IDC_RED), BST_CHECKED);
                         EXPECT_EQ(d.IsDlgButtonChecked(IDC_HIDE), BST_CHECKED);
                         auto* list = d.GetDlgControl<CListBox>(IDC_LIST);
                         EXPECT_EQ(list->GetText(list->GetCurSel()), "Bravo\t2");
                         EXPECT_EQ(d.GetDlgControl<CComboBox>(IDC_COMBO)->GetWindowText(), "Line");
                         EXPECT_EQ(d.GetDlgItemText(IDC_NOTE), "Line one\r\nLine two");
                         EXPECT_TRUE(d.GetDlgControl<CEdit>(IDC_NOTE)->IsReadOnly());
                         EXPECT_EQ(d.GetDlgControl<CSliderCtrl>(IDC_SIZE)->GetPos(), 5);
                         EXPECT_EQ(d.GetDlgItem(IDC_STATIC)->GetWindowText(), "&Name:");
                         EXPECT_NE(qobject_cast<QGroupBox*>(d.GetDlgItem(IDC_GROUP)->GetWidget()), nullptr);

                         // Out of range: the framework's message, and the dialog stays.
                         d.SetDlgItemText(IDC_COUNT, "11");
                         // The press itself succeeds. But the saving exchange fails on 11 (outside
                         // 1..10), so the message is shown and modal state continues.
                         EXPECT_TRUE(d.PressButton(IDOK));
                         EXPECT_FALSE(d.IsModalEnded());
                         // Not a number at all.
                         d.SetDlgItemText(IDC_COUNT, "");
                         // An empty count is no number, so the second queued message ("Please
                         // enter an integer.") answers this attempt.
                         d.PressEnter();
                         EXPECT_FALSE(d.IsModalEnded());

                         // The two radio groups are separate.
                         d.CheckRadioButton(IDC_FAST, IDC_SLOW, IDC_FAST);
                         // Clicking Blue unchecks Red only, because it is in the other group.
                         // Fast, checked just above, stays checked.
                         d.GetDlgControl<CButton>(IDC_BLUE)->Click();
                         EXPECT_EQ(d.IsDlgButtonChecked(IDC_FAST), BST_CHECKED);
                         EXPECT_EQ(d.IsDlgButtonChecked(IDC_RED), BST_UNCHECKED);

                         // Hide starts checked (hide is 1), so one click clears it. The same click
                         // gives hideClicks 1 through the mapped command.
                         d.GetDlgControl<CButton>(IDC_HIDE)->Click();
                         d.SetDlgItemText(IDC_COUNT, "10");
                         d.GetDlgControl<CComboBox>(IDC_COMBO)->SelectItem(0);
                         d.GetDlgControl<CSliderCtrl>(IDC_SIZE)->MoveTo(17);
                         // Index 0 is "alpha\t1" after sorting. This user click is the one
                         // selection change counted.
                         d.GetDlgControl<CListBox>(IDC_LIST)->ClickItem(0);
                     });
    // The message expectations are consumed in order, one per failed validation: first for 11,
    // then for the empty text.
    ui->ExpectMessage("Kedravin", "Please enter an integer between 1 and 10.", IDOK)
        .ExpectMessage("Kedravin", "Please enter an integer.", IDOK);
    // After the callback, the scripted IDOK passes validation (count 10), the members are filled,
    // and the window is gone when DoModal returns.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_EQ(dlg.count, 10);
    EXPECT_EQ(dlg.speed, 0);
    EXPECT_EQ(dlg.colour, 1);
    EXPECT_EQ(dlg.hide, 0);
    EXPECT_EQ(dlg.hideClicks, 1);
    EXPECT_EQ(dlg.choice, "alpha\t1");
    EXPECT_EQ(dlg.formation, 0);
    EXPECT_EQ(dlg.size, 17);
    EXPECT_EQ(dlg.lastSliderPos, 17);
    EXPECT_EQ(dlg.selChanges, 1);
}

// Cancel skips the saving exchange, so the edit's "Changed" never reaches name.
TEST(WinDialogTest, CancelLeavesTheMembersAndEscapeCancels)
{
    ScopedScriptedUi ui;
    SettingsDlg dlg;
    ui->ExpectDialog(IDD_SETTINGS, IDCANCEL, [](CDialog& d) { d.SetDlgItemText(IDC_NAME, "Changed"); })
        .ExpectDialogCaption("Settings", IDOK, [](CDialog& d) { d.PressEscape(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.name, "Alpha");
    // The same object runs again with fresh controls.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.name, "Alpha");
}

TEST(WinDialogTest, EditLengthLimitAndNumbersOnly)
{
    ScopedScriptedUi ui;
    SettingsDlg dlg;
    ui->ExpectDialog(IDD_SETTINGS, IDOK,
                     [](CDialog& d)
                     {
                         auto* name = d.GetDlgControl<CEdit>(IDC_NAME);
                         // Typed text stops at 12 characters. "Abcdefghijklmnop" keeps its first
                         // 12, and that length then passes DDV_MaxChars on OK.
                         EXPECT_EQ(name->GetLimitText(), 12);  // from DDV_MaxChars
                         name->SetWindowText("");
                         name->TypeText("Abcdefghijklmnop");
                         EXPECT_EQ(name->GetWindowText(), "Abcdefghijkl");
                         auto* count = d.GetDlgControl<CEdit>(IDC_COUNT);
                         count->SetWindowText("");
                         count->TypeText("7x-");
                         // ES_NUMBER drops 'x' and '-', leaving "7", which saves as 7 within
                         // 1..10.
                         EXPECT_EQ(count->GetWindowText(), "7");
                         name->SetReadOnly(TRUE);
                         // Typing into a read-only edit changes nothing.
                         name->TypeText("more");
                         EXPECT_EQ(name->GetWindowText(), "Abcdefghijkl");
                     });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.name, "Abcdefghijkl");
    EXPECT_EQ(dlg.count, 7);
}

TEST(WinDialogTest, ListBoxSortsFindsAndDoubleClicks)
{
    ScopedScriptedUi ui;
    SettingsDlg dlg;
    // The script answers Cancel, but the double-click at the end ends the dialog through OnOK
    // first. That is why DoModal returns IDOK.
    ui->ExpectDialog(IDD_SETTINGS, IDCANCEL,
                     [](CDialog& d)
                     {
                         auto* list = d.GetDlgControl<CListBox>(IDC_LIST);
                         ASSERT_EQ(list->GetCount(), 3);
                         // Sorting ignores case, so "alpha\t1" comes before "Bravo\t2".
                         EXPECT_EQ(list->GetText(0), "alpha\t1");  // sorted, case ignored
                         EXPECT_EQ(list->GetText(2), "Charlie\t3");
                         // Exact search ignores case but needs the whole text, tab part included.
                         // "alpha" alone therefore fails.
                         EXPECT_EQ(list->FindStringExact(-1, "ALPHA\t1"), 0);
                         EXPECT_EQ(list->FindStringExact(-1, "alpha"), LB_ERR);
                         EXPECT_EQ(list->FindString(-1, "br"), 1);
                         // Starting at 0 means searching after index 0 and wrapping round, so
                         // index 0 itself is found last.
                         EXPECT_EQ(list->FindStringExact(0, "alpha\t1"), 0);  // wraps round from after the start
                         // InsertString puts the entry at the given index even in a sorted box.
                         // DeleteString returns how many remain: 4 - 1 = 3.
                         EXPECT_EQ(list->InsertString(1, "zulu"), 1);
                         EXPECT_EQ(list->DeleteString(1), 3);
                         EXPECT_EQ(list->DeleteString(9), LB_ERR);
                         // Out-of-range reads give an empty text rather than failing.
                         EXPECT_EQ(list->GetText(9), "");
                         list->SetItemData(2, 42);
                         EXPECT_EQ(list->GetItemData(2), 42u);
                         const int stops[] = {40, 80};
                         // The tab stops apply because the box has LBS_USETABSTOPS.
                         EXPECT_TRUE(list->SetTabStops(2, stops));
                         list->SetHorizontalExtent(600);
                         EXPECT_EQ(list->GetHorizontalExtent(), 600);
                         // After the deletion the entries are again alpha, Bravo, Charlie, so
                         // index 2 is "Charlie\t3". The saving exchange stores that text in
                         // choice.
                         list->DoubleClickItem(2);  // ends the dialog through OK
                         EXPECT_TRUE(d.IsModalEnded());
                     });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.choice, "Charlie\t3");
}

namespace
{
constexpr UINT IDD_BOXES = 7202;
constexpr UINT IDC_SORTED_COMBO = 1050;
constexpr UINT IDC_EDIT_COMBO = 1051;

// A sorted list and a sorted drop-down list share one notification counter. The editable combo is
// unsorted, to show that typed text survives added entries.
class BoxesDlg : public CDialog
{
public:
    BoxesDlg() : CDialog(IDD_BOXES)
    {
        MapNotify(IDC_LIST, LBN_SELCHANGE, [this] { ++notifications; });
        MapNotify(IDC_SORTED_COMBO, CBN_SELCHANGE, [this] { ++notifications; });
    }
    void BuildTemplate(CDialogTemplate& t) override
    {
        t.Caption("Boxes").Size(400, 200);
        t.ListBox(IDC_LIST, 10, 10, 180, 120, LBS_NOTIFY | LBS_SORT);
        t.ComboBox(IDC_SORTED_COMBO, 200, 10, 150, 120, CBS_DROPDOWNLIST | CBS_SORT);
        t.ComboBox(IDC_EDIT_COMBO, 200, 40, 150, 120, CBS_DROPDOWN);
        t.PushButton(IDCANCEL, "Cancel", 310, 160, 80, 26);
    }
    int notifications = 0;
};

// Runs the entry operations both boxes offer on a sorted box; text reads
// entry i by the box's own getter.
template <class Box, class Text>
void CheckEntries(Box& box, Text text)
{
    // Trace: Charlie goes at 0; alpha sorts before it at 0; Bravo lands at 1. The box then holds
    // alpha, Bravo, Charlie.
    EXPECT_EQ(box.AddString("Charlie"), 0);
    EXPECT_EQ(box.AddString("alpha"), 0);  // sorted in, case ignored
    EXPECT_EQ(box.AddString("Bravo"), 1);
    // CB_ERR and LB_ERR are both -1, so the same comparisons serve both kinds of box.
    EXPECT_EQ(box.GetCurSel(), LB_ERR);  // adding chooses nothing
    // Index -1 appends. The box becomes alpha, Bravo, Charlie, delta, with delta at 3.
    EXPECT_EQ(box.InsertString(-1, "delta"), 3);
    // Echo is placed at 0, giving Echo, alpha, Bravo, Charlie, delta. Index 6 is beyond the five
    // entries and is refused.
    EXPECT_EQ(box.InsertString(0, "Echo"), 0);  // put where asked, not sorted
    EXPECT_EQ(box.InsertString(6, "x"), LB_ERR);
    ASSERT_EQ(box.GetCount(), 5);
    EXPECT_EQ(text(0), "Echo");
    EXPECT_EQ(text(4), "delta");
    EXPECT_EQ(text(9), "");

    // A prefix search ignores case: "b" finds Bravo at 2.
    EXPECT_EQ(box.FindString(-1, "b"), 2);
    // From 2 the search visits 3, 4, 0, 1, then 2, so "B" finds Bravo only after wrapping round.
    EXPECT_EQ(box.FindString(2, "B"), 2);  // wraps round to the start
    EXPECT_EQ(box.FindString(-1, "z"), LB_ERR);
    EXPECT_EQ(box.FindStringExact(-1, "CHARLIE"), 3);
    EXPECT_EQ(box.FindStringExact(-1, "Charl"), LB_ERR);
    // SelectString both finds "delta" by prefix and selects it at index 4.
    EXPECT_EQ(box.SelectString(-1, "de"), 4);
    EXPECT_EQ(box.SelectString(-1, "zz"), LB_ERR);
    EXPECT_EQ(box.GetCurSel(), 4);  // a failed select keeps the choice

    // SetItemData returns 0 on success and LB_ERR for an index past the end. GetItemData then
    // returns LB_ERR as its data.
    EXPECT_EQ(box.SetItemData(1, 42), 0);
    EXPECT_EQ(box.GetItemData(1), 42u);
    EXPECT_EQ(box.SetItemData(5, 1), LB_ERR);
    EXPECT_EQ(box.GetItemData(5), static_cast<DWORD_PTR>(LB_ERR));

    // Removing Echo leaves 4 entries. alpha moves to 0 carrying its data 42, and the selection
    // follows delta from 4 to 3.
    EXPECT_EQ(box.DeleteString(0), 4);
    EXPECT_EQ(box.DeleteString(4), LB_ERR);
    EXPECT_EQ(text(0), "alpha");
    EXPECT_EQ(box.GetItemData(0), 42u);  // the data moves with its entry
    EXPECT_EQ(box.GetCurSel(), 3);
    box.SetCurSel(-1);
    EXPECT_EQ(box.GetCurSel(), LB_ERR);
    box.ResetContent();
    EXPECT_EQ(box.GetCount(), 0);
    // An empty prefix still finds nothing in an empty box.
    EXPECT_EQ(box.FindString(-1, ""), LB_ERR);
}
}  // namespace

// Runs the same entry checks on a list box and a sorted combo box to show they behave alike. None
// of the calls are user actions, so no notification reaches the dialog.
TEST(WinDialogTest, ListAndComboBoxesKeepFindAndChooseEntriesAlike)
{
    ScopedScriptedUi ui;
    BoxesDlg dlg;
    ui->ExpectDialog(IDD_BOXES, IDCANCEL,
                     [&dlg](CDialog& d)
                     {
                         {
                             SCOPED_TRACE("list box");
                             auto* list = d.GetDlgControl<CListBox>(IDC_LIST);
                             CheckEntries(*list, [list](int i) { return list->GetText(i); });
                             EXPECT_EQ(list->GetTextLen(9), LB_ERR);
                         }
                         {
                             SCOPED_TRACE("combo box");
                             auto* combo = d.GetDlgControl<CComboBox>(IDC_SORTED_COMBO);
                             CheckEntries(*combo, [combo](int i) { return combo->GetLBText(i); });
                             EXPECT_EQ(combo->GetLBTextLen(9), CB_ERR);
                         }
                         // Only the user's choices are told to the dialog.
                         EXPECT_EQ(dlg.notifications, 0);

                         // What the user typed in an empty combo box stays
                         // while entries come in.
                         auto* edit = d.GetDlgControl<CComboBox>(IDC_EDIT_COMBO);
                         edit->SetWindowText("typed");
                         // The combo is unsorted, so AddString appends at 1. The typed text stays,
                         // and nothing becomes selected.
                         EXPECT_EQ(edit->InsertString(0, "Wedge"), 0);
                         EXPECT_EQ(edit->AddString("Line"), 1);
                         EXPECT_EQ(edit->GetWindowText(), "typed");
                         EXPECT_EQ(edit->GetCurSel(), CB_ERR);
                     });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

namespace
{
constexpr UINT IDD_CHOICES = 7203;
constexpr UINT IDC_LIST_EXACT = 1052;
constexpr UINT IDC_COMBO_EXACT = 1053;

// One control for each of four exchange kinds: list index, list exact text, combo prefix text and
// combo exact text. Every box holds Wedge, Line, Column in that order, since none is sorted.
class ChoicesDlg : public CDialog
{
public:
    ChoicesDlg() : CDialog(IDD_CHOICES) {}
    void BuildTemplate(CDialogTemplate& t) override
    {
        t.Caption("Choices").Size(300, 200);
        t.ListBox(IDC_LIST, 10, 10, 120, 80);
        t.ListBox(IDC_LIST_EXACT, 140, 10, 120, 80);
        t.ComboBox(IDC_COMBO, 10, 100, 120, 120, CBS_DROPDOWN);
        t.ComboBox(IDC_COMBO_EXACT, 140, 100, 120, 120, CBS_DROPDOWN);
        t.DefPushButton(IDOK, "OK", 200, 160, 80, 26);
    }
    BOOL OnInitDialog() override
    {
        for (const char* s : {"Wedge", "Line", "Column"})
        {
            GetDlgControl<CListBox>(IDC_LIST)->AddString(s);
            GetDlgControl<CListBox>(IDC_LIST_EXACT)->AddString(s);
            GetDlgControl<CComboBox>(IDC_COMBO)->AddString(s);
            GetDlgControl<CComboBox>(IDC_COMBO_EXACT)->AddString(s);
        }
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // listIndex 1 selects Line on load. Saving reads back whatever index is selected.
        DDX_LBIndex(pDX, IDC_LIST, listIndex);
        // On load the whole text must match with case ignored, so "COLUMN" selects index 2. Saving
        // with nothing selected yields an empty string.
        DDX_LBStringExact(pDX, IDC_LIST_EXACT, listExact);
        // On load the first entry beginning with "co" (case ignored) is chosen, showing "Column".
        // On save the combo's edit text is read as typed, so "Echelon" needs no entry.
        DDX_CBString(pDX, IDC_COMBO, comboText);
        // No entry is exactly "Col", so nothing is selected and the text is placed in the edit as
        // is. On save the combo's text is read, giving "Wedge" after SelectItem(0).
        DDX_CBStringExact(pDX, IDC_COMBO_EXACT, comboExact);
    }

    int listIndex = 1;
    CString listExact = "COLUMN";
    CString comboText = "co";
    CString comboExact = "Col";
};
}  // namespace

TEST(WinDialogTest, DataExchangeFillsAndReadsListAndComboBoxes)
{
    ScopedScriptedUi ui;
    ChoicesDlg dlg;
    ui->ExpectDialog(IDD_CHOICES, IDOK,
                     [](CDialog& d)
                     {
                         auto* list = d.GetDlgControl<CListBox>(IDC_LIST);
                         auto* listExact = d.GetDlgControl<CListBox>(IDC_LIST_EXACT);
                         auto* combo = d.GetDlgControl<CComboBox>(IDC_COMBO);
                         auto* comboExact = d.GetDlgControl<CComboBox>(IDC_COMBO_EXACT);
                         EXPECT_EQ(list->GetCurSel(), 1);
                         EXPECT_EQ(listExact->GetCurSel(), 2);         // the whole text, case ignored
                         EXPECT_EQ(combo->GetWindowText(), "Column");  // the first entry the text begins
                         EXPECT_EQ(comboExact->GetCurSel(), CB_ERR);   // no entry is "Col": it is typed in
                         EXPECT_EQ(comboExact->GetWindowText(), "Col");

                         list->ClickItem(2);
                         listExact->SetCurSel(-1);
                         combo->SetWindowText("Echelon");
                         comboExact->SelectItem(0);
                     });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.listIndex, 2);
    EXPECT_EQ(dlg.listExact, "");  // nothing chosen
    EXPECT_EQ(dlg.comboText, "Echelon");
    EXPECT_EQ(dlg.comboExact, "Wedge");
}

namespace
{
// A hyperlink static of the kind the About box uses.
class LinkStatic : public CStatic
{
public:
    // Each click is counted and the text recoloured as visited. The base handler still runs
    // afterwards, so the usual click handling is kept.
    int clicks = 0;
    void OnClicked() override
    {
        ++clicks;
        SetTextColor(RGB(128, 0, 128));
        CStatic::OnClicked();
    }
};

class LinkDlg : public CDialog
{
public:
    // BindControl makes the link member the object for IDC_LINK, so GetDlgItem returns &link and
    // clicks reach LinkStatic::OnClicked.
    LinkDlg() : CDialog(IDD_SETTINGS) { BindControl(IDC_LINK, link); }
    void BuildTemplate(CDialogTemplate& t) override
    {
        t.Caption("About").Size(200, 100);
        t.Static(IDC_LINK, "http://example.invalid/", 10, 10, 180, 16, SS_NOTIFY);
        t.DefPushButton(IDOK, "OK", 60, 60, 80, 26);
    }
    // Underline, colour and cursor are applied here, once the controls exist; the test reads them
    // back from the label widget.
    BOOL OnInitDialog() override
    {
        link.SetUnderline(TRUE);
        link.SetTextColor(RGB(0, 0, 255));
        link.SetHandCursor(TRUE);
        return CDialog::OnInitDialog();
    }
    LinkStatic link;
};
}  // namespace

TEST(WinDialogTest, HyperlinkStaticTakesItsClicks)
{
    ScopedScriptedUi ui;
    LinkDlg dlg;
    // The press and release at one point together make one click. That single click both raises
    // clicks to 1 and changes the palette colour.
    ui->ExpectDialog(IDD_SETTINGS, IDOK,
                     [&](CDialog& d)
                     {
                         ASSERT_EQ(d.GetDlgItem(IDC_LINK), &dlg.link);
                         auto* label = qobject_cast<QLabel*>(dlg.link.GetWidget());
                         ASSERT_NE(label, nullptr);
                         EXPECT_TRUE(label->font().underline());
                         EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
                         // A real click: press and release on the label.
                         const QPointF at(5, 5);
                         QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton,
                                           Qt::LeftButton, Qt::NoModifier);
                         QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton,
                                             Qt::NoButton, Qt::NoModifier);
                         QCoreApplication::sendEvent(label, &press);
                         QCoreApplication::sendEvent(label, &release);
                         EXPECT_EQ(dlg.link.clicks, 1);
                         EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(128, 0, 128));
                     });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

namespace
{
// Set by ToolDlg's destructor, so a test can see that the object deleted itself. The test resets
// it before use.
bool g_deleted = false;
// Self-owning modeless dialog. OK and Cancel destroy the window instead of ending a modal loop,
// and PostNcDestroy deletes the object. Nothing may touch the pointer once the window has been
// destroyed.
class ToolDlg : public CDialog
{
public:
    ToolDlg() : CDialog(IDD_SETTINGS) {}
    ~ToolDlg() override { g_deleted = true; }
    void BuildTemplate(CDialogTemplate& t) override
    {
        t.Caption("Report").Size(200, 100);
        t.Edit(IDC_NOTE, 10, 10, 180, 40, ES_MULTILINE | ES_READONLY);
        t.DefPushButton(IDOK, "OK", 60, 60, 80, 26);
    }
    void OnOK() override { DestroyWindow(); }
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override { delete this; }
};
}  // namespace

TEST(WinDialogTest, ModelessWindowDeletesItselfWhenClosed)
{
    g_deleted = false;
    auto* tool = new ToolDlg;
    ASSERT_TRUE(tool->Create());
    EXPECT_TRUE(tool->IsWindowVisible());
    EXPECT_FALSE(tool->IsModal());
    // Text with a CR-LF line break comes back unchanged from the multi-line edit.
    tool->SetDlgItemText(IDC_NOTE, "FILES NAMED IN PIECE ARRAY NOT FOUND!\r\nx.bmp");
    EXPECT_EQ(tool->GetDlgItemText(IDC_NOTE), "FILES NAMED IN PIECE ARRAY NOT FOUND!\r\nx.bmp");
    QWidget* window = tool->GetWidget();
    // The close box.
    QCloseEvent close;
    // The close event leads through window destruction to PostNcDestroy, so the object is already
    // deleted when sendEvent returns. tool must not be used after this point.
    QCoreApplication::sendEvent(window, &close);
    EXPECT_TRUE(g_deleted);
    CWnd::FlushDeferredDeletes();
}

namespace
{
// A tree control with the hierarchy window's habits: renames checked by a
// hook, items dragged onto others.
class HierarchyTree : public CTreeCtrl
{
public:
    // Names the rename hook refuses. dragItem is non-null only while a drag is under way, and
    // dropItem is the item last highlighted as a target.
    std::vector<CString> refused{"Taken"};
    HTREEITEM dragItem = nullptr;
    HTREEITEM dropItem = nullptr;
    int beginDrags = 0;
    bool dropped = false;

    // A null newText accepts without renaming. A refused name returns FALSE and keeps the old
    // text. Otherwise the hook sets the text itself before accepting: "A12" is kept, "Taken" is
    // refused.
    BOOL OnEndLabelEdit(HTREEITEM item, const CString* newText) override
    {
        if (!newText)
            return TRUE;
        for (const CString& r : refused)
            if (r == *newText)
                return FALSE;
        SetItemText(item, *newText);
        return TRUE;
    }
    // Capturing the mouse sends the following moves and the release to this tree wherever the
    // pointer goes, until OnLButtonUp releases it.
    void OnBeginDrag(HTREEITEM item, CPoint) override
    {
        ++beginDrags;
        dragItem = item;
        SetCapture();
    }
    // During a drag, only a hit on an item highlights it, and anywhere else clears the highlight.
    // The base handler is skipped, so the control's own move handling does not run mid-drag.
    void OnMouseMove(UINT flags, CPoint point) override
    {
        if (dragItem)
        {
            UINT hit = 0;
            HTREEITEM target = HitTest(point, &hit);
            SelectDropTarget((hit & TVHT_ONITEM) ? target : nullptr);
            dropItem = GetDropHilightItem();
            return;
        }
        CTreeCtrl::OnMouseMove(flags, point);
    }
    // The item is moved by inserting a copy (text and images only) sorted under the target and
    // deleting the original. Afterwards the old handle finds nothing. Dropping on itself or on no
    // item moves nothing, but capture and highlight are always cleared.
    void OnLButtonUp(UINT flags, CPoint point) override
    {
        if (dragItem)
        {
            if (dropItem && dropItem != dragItem)
            {
                int image = 0;
                int selected = 0;
                GetItemImage(dragItem, image, selected);
                InsertItem(GetItemText(dragItem), image, selected, dropItem, TVI_SORT);
                DeleteItem(dragItem);
                dropped = true;
            }
            ReleaseCapture();
            SelectDropTarget(nullptr);
            dragItem = nullptr;
            return;
        }
        CTreeCtrl::OnLButtonUp(flags, point);
    }
};

// TVS_EDITLABELS allows in-place renaming. DDX_Control ties the tree member to id 1239 when data
// exchange runs at Create, so GetDlgItem(1239) returns &tree.
class TreeDlg : public CDialog
{
public:
    TreeDlg() : CDialog(IDD_SETTINGS) {}
    void BuildTemplate(CDialogTemplate& t) override
    {
        t.Caption("Unit Hierarchy").Size(240, 300);
        t.TreeCtrl(1239, 0, 0, 240, 300, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS);
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1239, tree); }
    HierarchyTree tree;
};

// The position is in the widget's own coordinates, and the global point is derived from it.
// Delivery is synchronous.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
}  // namespace

// An item's picture changed while its name is being typed (as a tree
// redraws a platoon's pictures when its leader changes) leaves what is
// typed, its cursor and its selection as they were; Enter then takes it.
TEST(WinDialogTest, APictureChangedWhileANameIsTypedLeavesTheTyping)
{
    TreeDlg dlg;
    ASSERT_TRUE(dlg.Create());
    HierarchyTree& tree = dlg.tree;
    CBitmap strip;
    // A 32x16 strip cut into 16x16 images gives two images, indices 0 and 1, with magenta as the
    // mask colour.
    strip.CreateBitmap(32, 16);
    CImageList images;
    images.Create(16, 16, ILC_COLOR16 | ILC_MASK, 2, 8);
    images.Add(&strip, RGB(255, 0, 255));
    tree.SetImageList(&images, TVSIL_NORMAL);
    HTREEITEM platoon = tree.InsertItem("1st Platoon", 0, 0);
    HTREEITEM tank = tree.InsertItem("A11", 1, 1, platoon);
    tree.Expand(platoon, TVE_EXPAND);

    ASSERT_TRUE(tree.EditLabel(tank));
    tree.SetEditText("Bravo");
    auto* line = tree.GetWidget()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // Selects "ra" (positions 1 to 2), which leaves the cursor at 3, the end of the selection. The
    // loop checks that this state survives picture changes on the item and on its parent.
    line->setSelection(1, 2);
    for (HTREEITEM item : {tank, platoon})
    {
        ASSERT_TRUE(tree.SetItemImage(item, 0, 1));
        EXPECT_TRUE(tree.IsEditingLabel());
        EXPECT_EQ(line->text(), "Bravo");
        EXPECT_EQ(line->selectedText(), "ra");
        EXPECT_EQ(line->cursorPosition(), 3);
    }
    // FALSE commits the typed text through OnEndLabelEdit, which accepts "Bravo".
    tree.EndEditLabelNow(FALSE);
    EXPECT_EQ(tree.GetItemText(tank), "Bravo");
}

TEST(WinDialogTest, TreeControlImagesRenamesAndDrags)
{
    TreeDlg dlg;
    ASSERT_TRUE(dlg.Create());
    HierarchyTree& tree = dlg.tree;
    ASSERT_TRUE(tree.IsWindow());
    ASSERT_EQ(dlg.GetDlgItem(1239), &tree);

    // Images: a 2-image strip, keyed magenta.
    CBitmap strip;
    strip.CreateBitmap(32, 16);
    CImageList images;
    images.Create(16, 16, ILC_COLOR16 | ILC_MASK, 2, 8);
    images.Add(&strip, RGB(255, 0, 255));
    // No image list was set before, so the previous one returned is null.
    EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);

    HTREEITEM first = tree.InsertItem("1st Platoon", 0, 0);
    HTREEITEM second = tree.InsertItem("2nd Platoon", 1, 1);
    HTREEITEM tank = tree.InsertItem("A11", 1, 1, first);
    // Expanding makes the child row visible, which GetItemRect needs for the drag points below.
    tree.Expand(first, TVE_EXPAND);
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_EQ(tree.GetParentItem(tank), first);
    EXPECT_EQ(tree.GetChildItem(first), tank);
    EXPECT_EQ(tree.GetNextSiblingItem(first), second);
    EXPECT_TRUE(tree.ItemHasChildren(first));
    int image = -1;
    int selected = -1;
    tree.SetItemImage(tank, 0, 1);
    tree.GetItemImage(tank, image, selected);
    EXPECT_EQ(image, 0);
    EXPECT_EQ(selected, 1);
    auto* qtree = qobject_cast<QTreeWidget*>(tree.GetWidget());
    ASSERT_NE(qtree, nullptr);
    EXPECT_FALSE(qtree->topLevelItem(0)->icon(0).isNull());

    // Rename in place: accepted, refused, cancelled.
    ASSERT_TRUE(tree.EditLabel(tank));
    tree.SetEditText("A12");
    // Rename attempts in order: "A12" is accepted; "Taken" is refused by the hook; cancelling with
    // TRUE leaves "A12" in place.
    tree.EndEditLabelNow(FALSE);
    EXPECT_EQ(tree.GetItemText(tank), "A12");
    ASSERT_TRUE(tree.EditLabel(tank));
    tree.SetEditText("Taken");
    tree.EndEditLabelNow(FALSE);
    EXPECT_EQ(tree.GetItemText(tank), "A12");
    ASSERT_TRUE(tree.EditLabel(tank));
    tree.SetEditText("Other");
    tree.EndEditLabelNow(TRUE);
    EXPECT_EQ(tree.GetItemText(tank), "A12");
    EXPECT_FALSE(tree.IsEditingLabel());

    // Drag the tank onto the second platoon with the mouse.
    QWidget* viewport = qtree->viewport();
    CRect from;
    CRect to;
    ASSERT_TRUE(tree.GetItemRect(tank, &from, TRUE));
    ASSERT_TRUE(tree.GetItemRect(second, &to, TRUE));
    const QPoint a(from.left + 4, from.CenterPoint().y);
    const QPoint b(to.left + 4, to.CenterPoint().y);
    SendMouse(viewport, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(tree.GetSelectedItem(), tank);  // the control's own handling ran
    // A one-pixel move is below the drag distance, so no drag begins yet.
    SendMouse(viewport, QEvent::MouseMove, a + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(tree.beginDrags, 0);  // not far enough yet
    SendMouse(viewport, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(tree.beginDrags, 1);
    // The move that starts the drag does not highlight a target. This next move runs OnMouseMove
    // with dragItem set, which highlights second.
    SendMouse(viewport, QEvent::MouseMove, b + QPoint(0, 1), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(tree.GetDropHilightItem(), second);
    // The release inserts a copy under second and deletes tank. The count stays 3, and first loses
    // its only child.
    SendMouse(viewport, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(tree.dropped);
    EXPECT_EQ(tree.GetCount(), 3u);
    HTREEITEM moved = tree.GetChildItem(second);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(tree.GetItemText(moved), "A12");
    EXPECT_FALSE(tree.ItemHasChildren(first));
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
    EXPECT_EQ(tree.GetItemText(tank), "");  // a stale handle finds nothing

    // Hit tests outside any item.
    UINT flags = 0;
    // Below the three rows and inside the 300-high tree, no item is hit.
    EXPECT_EQ(tree.HitTest(CPoint(5, 290), &flags), nullptr);
    EXPECT_EQ(flags, TVHT_NOWHERE);
    dlg.DestroyWindow();
    CWnd::FlushDeferredDeletes();
}

namespace
{
// Page with one count edit validated to 0..99. The exchange runs whenever the page is left or OK
// is pressed. activations and applies count the sheet's calls.
class CountPage : public CPropertyPage
{
public:
    explicit CountPage(const char* caption) : CPropertyPage(0, caption) {}
    void BuildTemplate(CDialogTemplate& t) override
    {
        t.Size(200, 80);
        t.Edit(IDC_COUNT, 10, 10, 60, 22);
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_COUNT, value);
        DDV_MinMaxInt(pDX, value, 0, 99);
    }
    BOOL OnSetActive() override
    {
        ++activations;
        return CPropertyPage::OnSetActive();
    }
    BOOL OnApply() override
    {
        ++applies;
        return CPropertyPage::OnApply();
    }
    int value = 5;
    int activations = 0;
    int applies = 0;
};
}  // namespace

TEST(WinDialogTest, PropertySheetPagesComeAndGoWhileOpen)
{
    ScopedScriptedUi ui;
    SetMessageBoxCaption("Kedravin");
    CountPage general("General");
    CountPage weapons("Weapons");
    CountPage extra("Extra");
    CPropertySheet sheet("Unit Information");
    sheet.AddPage(&general);
    sheet.AddPage(&weapons);
    ui->ExpectDialogCaption("Unit Information", IDOK,
                            [&](CDialog& d)
                            {
                                // A sheet run modally is carried by a CSheetDialog. The script
                                // therefore matches it by caption and reaches the sheet through
                                // GetSheet.
                                auto& carrier = dynamic_cast<CSheetDialog&>(d);
                                CPropertySheet* s = carrier.GetSheet();
                                EXPECT_EQ(s->GetPageCount(), 2);
                                EXPECT_EQ(s->GetActivePage(), &general);
                                EXPECT_TRUE(general.IsWindow());
                                EXPECT_FALSE(weapons.IsWindow());  // made when first shown
                                EXPECT_EQ(general.GetDlgItemText(IDC_COUNT), "5");

                                // A bad value keeps its page.
                                general.SetDlgItemText(IDC_COUNT, "100");
                                // Leaving a page runs its saving exchange. 100 fails validation,
                                // the queued message answers it, and the active page stays at
                                // index 0.
                                EXPECT_FALSE(s->SetActivePage(1));
                                EXPECT_EQ(s->GetActiveIndex(), 0);
                                general.SetDlgItemText(IDC_COUNT, "12");
                                EXPECT_TRUE(s->SetActivePage(&weapons));
                                EXPECT_TRUE(weapons.IsWindow());
                                weapons.SetDlgItemText(IDC_COUNT, "7");

                                // A page can be added while the sheet is open. Switching to extra
                                // saves weapons' 7 first.
                                s->AddPage(&extra);
                                EXPECT_EQ(s->GetPageCount(), 3);
                                EXPECT_TRUE(s->SetActivePage(2));
                                // Removing a page destroys its window. The pages after it shift
                                // down, so extra becomes index 1.
                                s->RemovePage(&weapons);
                                EXPECT_EQ(s->GetPageCount(), 2);
                                EXPECT_FALSE(weapons.IsWindow());
                                EXPECT_EQ(s->GetPage(1), &extra);
                                EXPECT_EQ(s->GetActivePage(), &extra);
                            });
    ui->ExpectMessage("Kedravin", "Please enter an integer between 0 and 99.", IDOK);
    // OK applies only the pages still in the sheet: general and extra once each. Removed weapons
    // gets no apply call, and the page windows are gone afterwards.
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(general.value, 12);
    EXPECT_EQ(general.applies, 1);
    EXPECT_EQ(extra.applies, 1);
    EXPECT_EQ(weapons.applies, 0);  // removed before OK
    EXPECT_EQ(weapons.value, 7);    // taken when it was left
    EXPECT_FALSE(general.IsWindow());
}

TEST(WinDialogTest, ModelessSheetHasNoButtonsAndCloses)
{
    CountPage general("General");
    CPropertySheet sheet("Hierarchy Information");
    sheet.AddPage(&general);
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_TRUE(general.IsWindow());
    // A modeless sheet has no push buttons at all. PressButton(IDCANCEL) still closes it and
    // destroys its page windows.
    EXPECT_EQ(sheet.GetWidget()->findChildren<QPushButton*>().size(), 0);
    sheet.PressButton(IDCANCEL);
    EXPECT_FALSE(sheet.IsWindow());
    EXPECT_FALSE(general.IsWindow());
    // Created again, shown again.
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(general.IsWindow());
    sheet.DestroyWindow();
    CWnd::FlushDeferredDeletes();
}

TEST(WinDialogTest, ModelessSheetRenamesATabAndShowsWithoutTakingTheFocus)
{
    // A window with the focus, as the map has it.
    auto* owner = new ToolDlg;
    // ToolDlg deletes itself on DestroyWindow, so owner is never deleted by hand.
    ASSERT_TRUE(owner->Create());
    CWnd* pNote = owner->GetDlgItem(IDC_NOTE);
    ASSERT_NE(pNote, nullptr);
    owner->GetWidget()->activateWindow();
    pNote->SetFocus();
    CWnd* pFocused = CWnd::GetFocus();

    CountPage first("Carrier");
    CountPage second("DF Ammo Carrier");
    CPropertySheet sheet("Unit");
    sheet.AddPage(&first);
    // Set before Create, this shows the sheet without activation, so the focus stays in the
    // owner's note edit.
    sheet.m_bShowInactive = true;
    // Before the window exists the text is kept for it.
    sheet.AddPage(&second);
    // The window does not exist yet, so the text is kept and used when Create makes the tab.
    EXPECT_TRUE(sheet.SetPageTabText(1, "IF Ammo Carrier"));
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(sheet.GetWidget()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(CWnd::GetFocus(), pFocused) << "the sheet did not take the focus";
    EXPECT_EQ(sheet.GetPageTabText(1), "IF Ammo Carrier");
    EXPECT_EQ(sheet.GetPageTabText(0), "Carrier");
    // At run time, and gone with its page.
    EXPECT_TRUE(sheet.SetPageTabText(0, "Troop"));
    EXPECT_EQ(sheet.GetPageTabText(0), "Troop");
    // Index 2 is past the two pages, so the call fails.
    EXPECT_FALSE(sheet.SetPageTabText(2, "None"));
    sheet.RemovePage(0);
    // Removing page 0 shifts the second page to index 0, and its tab text moves with it.
    EXPECT_EQ(sheet.GetPageTabText(0), "IF Ammo Carrier");
    sheet.DestroyWindow();
    owner->DestroyWindow();
    CWnd::FlushDeferredDeletes();
}
