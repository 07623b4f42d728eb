// The written operations order: "*.ord" read from the data directory, the
// loader's failures, and its window, which counts once among the open
// modeless windows however often it is asked for and however it closes.

#include "../support/ScriptedUi.h"
#include "orders/Order.h"
#include "platform/core/File.h"
#include "platform/ui/PageView.h"
#include "platform/ui/UiService.h"
#include "shell/HeadlessShell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Three archive strings: file name, mission name, page name.
std::vector<BYTE> OrderBytes(const std::string& file, const std::string& mission, const std::string& page)
{
    // Each string gets a single length byte before its characters, so a string longer than 255
    // bytes would be cut off in the length by the cast.
    std::vector<BYTE> bytes;
    for (const std::string* text : {&file, &mission, &page})
    {
        bytes.push_back(static_cast<BYTE>(text->size()));
        bytes.insert(bytes.end(), text->begin(), text->end());
    }
    return bytes;
}

class OperationsOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kdr-opord-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, which works through the writable buffer from
        // data().
        m_dir = mkdtemp(pattern.data());
        // The old working directory is saved so TearDown can restore it before deleting the
        // folder.
        m_oldDir = GetCurrentDir();
        // The loader finds "*.ord" files and their pages through this data directory.
        m_shell.m_strDataDir = m_dir.string().c_str();
    }
    void TearDown() override
    {
        SetCurrentDir(m_oldDir);
        fs::remove_all(m_dir);
    }
    void Write(const char* name, const std::vector<BYTE>& bytes) const
    {
        std::FILE* f = std::fopen((m_dir / name).string().c_str(), "wb");
        // A failed ASSERT here returns only from Write, not from the test.
        ASSERT_NE(f, nullptr);
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void WriteText(const char* name, const std::string& text) const
    {
        Write(name, std::vector<BYTE>(text.begin(), text.end()));
    }

    CHeadlessShell m_shell;
    fs::path m_dir;
    CString m_oldDir;
};
}  // namespace

TEST_F(OperationsOrderTest, LoadsFromTheDataDirectoryAndShowsAPageNamedWithSpaces)
{
    Write("crossing.ord", OrderBytes("old name.ord", "Operation Ford", "Crossing Opord.htm"));
    WriteText("Crossing Opord.htm",
              "<html><head><title>Opord</title></head><body><p>Cross at first light.</p></body></html>");
    // The working directory is not the folder, so the file can only be found through the data
    // directory.
    SetCurrentDir(m_oldDir);

    COrder order;
    ASSERT_EQ(order.LoadFile("crossing.ord"), 1);
    // m_strName takes the file actually opened, not the "old name.ord" stored inside it.
    EXPECT_EQ(order.m_strName, "crossing.ord") << "the name is the file opened";
    EXPECT_EQ(order.m_strMissionName, "Operation Ford");
    EXPECT_EQ(order.m_strPageName, "Crossing Opord.htm");
    EXPECT_TRUE(order.CanShowWindow());
    EXPECT_FALSE(order.IsWindowOpen());

    // Opening the window raises the shell's auto-scroll hold from 0 to 1.
    order.ApplyToDialog();
    COperationsOrderDlg* pDialog = order.GetDialog();
    ASSERT_TRUE(order.IsWindowOpen());
    EXPECT_EQ(pDialog->GetWindowText(), "Operations Order");
    EXPECT_EQ(pDialog->GetDlgItem(IDC_ORDER_MISSION)->GetWindowText(), "Operation Ford");
    CPageView* pBrowser = pDialog->GetBrowser();
    ASSERT_NE(pBrowser, nullptr);
    EXPECT_EQ(pBrowser->GetLocationName(), "Crossing Opord.htm");
    EXPECT_NE(std::string(pBrowser->GetPlainText().GetString()).find("Cross at first light."), std::string::npos);
    EXPECT_EQ(m_shell.m_nAutoScrollHold, 1);
}

TEST_F(OperationsOrderTest, TheWindowCountsOnceHoweverOftenItOpensAndCloses)
{
    // The hold is read inside the block, before the order's destructor runs at the block's end.
    int nHold = 0;
    {
        COrder order;
        order.m_strPageName = "none.htm";
        order.ApplyToDialog();
        // A second ApplyToDialog shows the page again in the same window, so the hold does not
        // rise.
        order.ApplyToDialog();
        EXPECT_TRUE(order.IsWindowOpen());
        EXPECT_EQ(m_shell.m_nAutoScrollHold, 1) << "a second call only shows the page again";

        // The Close button, then the order's end: one decrement.
        EXPECT_TRUE(order.GetDialog()->PressButton(IDC_ORDER_CLOSE));
        EXPECT_FALSE(order.IsWindowOpen());
        EXPECT_EQ(m_shell.m_nAutoScrollHold, 0);
        EXPECT_FALSE(order.CloseOrderWindow()) << "nothing open to close";

        // After closing, opening again counts once more.
        order.ApplyToDialog();
        EXPECT_EQ(m_shell.m_nAutoScrollHold, 1);
        order.GetDialog()->PressEscape();
        EXPECT_EQ(m_shell.m_nAutoScrollHold, 0) << "the close box closes as Close does";
        order.ApplyToDialog();
        nHold = m_shell.m_nAutoScrollHold;
    }
    EXPECT_EQ(nHold, 1);
    EXPECT_EQ(m_shell.m_nAutoScrollHold, 0) << "the order's end closes its open window";
}

TEST_F(OperationsOrderTest, CancelOrABadFileLeavesTheOrderAsItWas)
{
    // The length byte says 5, but only 2 characters follow, so reading runs past the end of the
    // file.
    Write("short.ord", {5, 's', 'h'});
    ScopedScriptedUi ui;
    COrder order;
    order.m_strName = "kept.ord";
    order.m_strMissionName = "Kept";

    // A missing file is asked for; a chosen file that is missing too asks
    // again, and Cancel then ends the load.
    ui->ExpectFileDialog(TRUE, "gone-too.ord").ExpectFileDialog(TRUE, "");
    EXPECT_EQ(order.LoadFile("gone.ord"), 0);
    ASSERT_EQ(ui->GetShown().size(), 2u);
    // The dialog offers "ord" as the default extension and "*.ord" as the file name.
    EXPECT_EQ(ui->GetShown()[0].file.defaultExt, "ord");
    EXPECT_EQ(ui->GetShown()[0].file.fileName, "*.ord");

    const std::string path = (m_dir / "short.ord").string();
    // The expected message names the file both by the name asked for and by its full path.
    ui->ExpectMessage(GetMessageBoxCaption(),
                      CString("The operations order \"short.ord\" could not be read. Reached the end of the file "
                              "while reading an object in '") +
                          path.c_str() + "'.",
                      IDOK);
    EXPECT_EQ(order.LoadFile("short.ord"), 0);
    // A failed load changes neither the name nor the mission.
    EXPECT_EQ(order.m_strName, "kept.ord");
    EXPECT_EQ(order.m_strMissionName, "Kept");
}
