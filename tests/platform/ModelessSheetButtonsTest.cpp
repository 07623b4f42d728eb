// A modeless property sheet that shows OK and Cancel: its buttons' texts,
// a disabled button that refuses the press, and the presses reaching the
// sheet's command handler, whose base applies the pages or closes.
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The id of the page's edit box; the template, the data exchange and the test's SetDlgItemText
// must all use the same id.
constexpr UINT IDC_VALUE = 1001;

// value starts at 5 and only changes when the page's data is exchanged, so it shows whether a
// press really applied the page.
class ValuePage : public CPropertyPage
{
public:
    ValuePage() : CPropertyPage(0, "Value") {}
    void BuildTemplate(CDialogTemplate& t) override
    {
        t.Size(200, 80);
        t.Edit(IDC_VALUE, 10, 10, 60, 22);
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_VALUE, value); }
    int value = 5;
};

class CommandSheet : public CPropertySheet
{
public:
    CommandSheet() : CPropertySheet("Orders")
    {
        m_bModelessButtons = true;
        m_bUnstackedTabs = true;
    }
    // Every id is recorded before the base handles it, so the test sees which presses got through;
    // the base is still called so that OK applies the pages and Cancel closes.
    BOOL OnCommand(UINT id, UINT code) override
    {
        commands.push_back(id);
        return CPropertySheet::OnCommand(id, code);
    }
    std::vector<UINT> commands;
};
}  // namespace

TEST(ModelessSheetButtons, PressesReachTheSheetAndADisabledButtonRefuses)
{
    ValuePage page;
    CommandSheet sheet;
    sheet.AddPage(&page);
    EXPECT_EQ(sheet.GetButtonText(IDOK), "OK");
    // Text set before Create is kept and shown once the button exists, as the check after Create
    // proves.
    EXPECT_TRUE(sheet.SetButtonText(IDOK, "Execute"));
    EXPECT_FALSE(sheet.SetButtonText(ID_APPLY_NOW, "Apply"));
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.GetButtonText(IDOK), "Execute");
    EXPECT_TRUE(sheet.SetButtonText(IDOK, "Save"));
    EXPECT_EQ(sheet.GetButtonText(IDOK), "Save");

    // The edit now holds 17, but value follows only on an accepted OK: a disabled OK refuses the
    // press, records no command and leaves value at 5.
    page.SetDlgItemText(IDC_VALUE, "17");
    EXPECT_TRUE(sheet.EnableButton(IDOK, FALSE));
    EXPECT_FALSE(sheet.IsButtonEnabled(IDOK));
    EXPECT_FALSE(sheet.PressButton(IDOK));
    EXPECT_TRUE(sheet.commands.empty());
    EXPECT_EQ(page.value, 5);
    sheet.EnableButton(IDOK, TRUE);
    // Enabled again, the press reaches OnCommand and the base copies 17 into value.
    EXPECT_TRUE(sheet.PressButton(IDOK));
    EXPECT_EQ(sheet.commands, std::vector<UINT>{static_cast<UINT>(IDOK)});
    EXPECT_EQ(page.value, 17);

    EXPECT_TRUE(sheet.PressButton(IDCANCEL));
    EXPECT_EQ(sheet.commands.back(), static_cast<UINT>(IDCANCEL));
    EXPECT_FALSE(sheet.IsWindow());
}
