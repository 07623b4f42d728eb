// The player record file and the persona dialog over a real folder.

#include "net/MultiplayerDialogs.h"
#include "net/PersonaDlg.h"
#include "net/PlayerRecord.h"
#include "platform/core/File.h"
#include "platform/ui/ExtentListBox.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using Bytes = std::string;

// A record file laid out by hand: a 16-bit count, then each line with a
// one-byte length.
Bytes RecordBytes(std::initializer_list<const char*> lines)
{
    Bytes bytes;
    bytes += static_cast<char>(lines.size() & 0xFF);
    bytes += static_cast<char>(lines.size() >> 8);
    for (const char* line : lines)
    {
        bytes += static_cast<char>(std::string(line).size());
        bytes += line;
    }
    return bytes;
}

class RecordFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kdr_record_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_strDir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + std::string(m_strDir.GetString()) + "'").c_str()); }
    void Write(const char* name, const Bytes& bytes)
    {
        std::ofstream(std::string(JoinPath(m_strDir, name).GetString()), std::ios::binary) << bytes;
    }
    Bytes Read(const char* name)
    {
        std::ifstream in(std::string(JoinPath(m_strDir, name).GetString()), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    CString m_strDir;
};

TEST_F(RecordFolder, CountsWinsByTheFirstThreeCharacters)
{
    Write("alice.rec", RecordBytes({"Win in mission 'A' playing as friendly.", " loss", "win lower case", "Winner"}));
    CPlayerRecord record;
    ASSERT_TRUE(record.Load(m_strDir, "alice"));
    EXPECT_EQ(2, record.m_nWins);
    EXPECT_EQ(2, record.m_nLosses);
}

TEST_F(RecordFolder, AHandLaidRecordIsWrittenBackByteForByte)
{
    const Bytes bytes = RecordBytes({"Win in mission 'Demo' playing as enemy.", "Loss in mission 'Demo' playing as friendly."});
    Write("bob.rec", bytes);
    CPlayerRecord record;
    ASSERT_TRUE(record.Load(m_strDir, "bob"));
    ASSERT_TRUE(record.Save(m_strDir, "bob2"));
    EXPECT_EQ(bytes, Read("bob2.rec"));
    EXPECT_STREQ("Win in mission 'Demo' playing as enemy.",
                 CPlayerRecord::GameLine(TRUE, "Demo", TRUE).GetString());
    EXPECT_STREQ("Loss in mission 'Demo' playing as friendly.",
                 CPlayerRecord::GameLine(FALSE, "Demo", FALSE).GetString());
}

TEST_F(RecordFolder, MissingOrBrokenRecordsAreEmpty)
{
    Write("cut.rec", RecordBytes({"Win a", "Win b"}).substr(0, 6));
    Write("huge.rec", Bytes("\xff\xff\xff\xff\xff\xff", 6));
    for (const char* name : {"nobody", "cut", "huge", "../escape"})
    {
        SCOPED_TRACE(name);
        CPlayerRecord record;
        EXPECT_FALSE(record.Load(m_strDir, name));
        EXPECT_EQ(0, record.m_astrLines.GetSize());
        EXPECT_EQ(0, record.m_nWins + record.m_nLosses);
    }
}

// A record file that does not read as a record is never written over: the
// record saved in its place puts it aside first, byte for byte, under a
// name no earlier damaged record holds; a record that reads, or none, is
// simply replaced.
TEST_F(RecordFolder, ARecordThatCannotBeReadIsKeptAsideWhenANewOneIsSaved)
{
    const Bytes other = "GIF89a and then some bytes of another file";
    const Bytes earlier = "an earlier damaged record";
    struct Case
    {
        const char* name;
        const char* pszOld;              // the file there before, null for none
        const char* pszTaken;            // a kept name already in use, or null
        const char* pszKept;             // where the old file must go, null for nowhere
    };
    const Case cases[] = {
        {"damaged", "other", nullptr, "alice.rec.damaged"},
        {"damaged, its first kept name taken", "other", "alice.rec.damaged", "alice.rec.damaged2"},
        {"cut short", "cut", nullptr, "alice.rec.damaged"},
        {"readable", "good", nullptr, nullptr},
        {"missing", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Bytes old;
        if (c.pszOld != nullptr)
        {
            const std::string kind = c.pszOld;
            old = kind == "other" ? other : kind == "cut" ? RecordBytes({"Win a", "Win b"}).substr(0, 6) : RecordBytes({"Win a"});
            Write("alice.rec", old);
        }
        if (c.pszTaken != nullptr)
            Write(c.pszTaken, earlier);
        CPlayerRecord record;
        record.m_astrLines.Add("Loss in mission 'Demo' playing as friendly.");
        ASSERT_TRUE(record.Save(m_strDir, "alice"));
        EXPECT_EQ(RecordBytes({"Loss in mission 'Demo' playing as friendly."}), Read("alice.rec"));
        if (c.pszKept != nullptr)
        {
            EXPECT_STREQ(JoinPath(m_strDir, c.pszKept).GetString(), record.m_strKeptAside.GetString());
            EXPECT_EQ(old, Read(c.pszKept));
            EXPECT_EQ(CString("Your record \"") + JoinPath(m_strDir, "alice.rec") +
                          "\" could not be read.\r\nIt was kept as \"" + JoinPath(m_strDir, c.pszKept) +
                          "\",\r\nand a new record was begun.",
                      record.KeptAsideText(m_strDir, "alice"));
        }
        else
        {
            EXPECT_TRUE(record.m_strKeptAside.IsEmpty());
            EXPECT_FALSE(FileExists(JoinPath(m_strDir, "alice.rec.damaged")));
        }
        if (c.pszTaken != nullptr)
        {
            EXPECT_EQ(earlier, Read(c.pszTaken)) << "an earlier kept record stays as it was";
        }
        EXPECT_FALSE(FileExists(JoinPath(m_strDir, "alice.rec.part")));
    }
}

// The persona dialog's Load Record writes the shown record back under the
// name it was loaded for; when that name's file could not be read, the
// dialog showed an empty record, and the file is kept aside and the player
// told, not overwritten by the empty record.
TEST_F(RecordFolder, PersonaDialogKeepsADamagedRecordAsideAndSaysWhere)
{
    const Bytes damaged = "not a record at all, but the bytes of another file";
    Write("alice.rec", damaged);
    Write("bob.rec", RecordBytes({"Win b"}));
    ScopedScriptedUi ui;
    CEditPersonaDlg dialog(m_strDir);
    dialog.m_strScreenName = "alice";
    ui->ExpectDialog(IDD_EDIT_PERSONA, IDOK,
                     [](CDialog& d)
                     {
                         EXPECT_STREQ("0", d.GetDlgItemText(IDC_PERSONA_WINS).GetString());
                         d.SetDlgItemText(IDC_PERSONA_NAME, "bob");
                         d.PressButton(IDC_PERSONA_LOAD);
                         EXPECT_STREQ("1", d.GetDlgItemText(IDC_PERSONA_WINS).GetString());
                     });
    const CString strKept = JoinPath(m_strDir, "alice.rec.damaged");
    ui->ExpectMessage(GetMessageBoxCaption(),
                      CString("Your record \"") + JoinPath(m_strDir, "alice.rec") +
                          "\" could not be read.\r\nIt was kept as \"" + strKept + "\",\r\nand a new record was begun.",
                      IDOK);
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(damaged, Read("alice.rec.damaged"));
    EXPECT_EQ(RecordBytes({}), Read("alice.rec"));
    EXPECT_EQ(RecordBytes({"Win b"}), Read("bob.rec"));
}

// A record that cannot be written is told on each of the persona dialog's
// roads that write it, and the dialog then shows what the file holds.
// Writing is stopped as it is for any user, root too: where the record's
// new copy is made stands a folder with a file in it, or the record folder
// lies under a plain file. Erase Record leaves the record as it was; Load
// Record, and OK after a rename, still go on to the other name.
TEST_F(RecordFolder, EachPersonaRoadTellsARecordItCannotWrite)
{
    const Bytes alice = RecordBytes({"Win a", "Loss b"});
    enum class Road
    {
        kErase,
        kLoadOther,
        kRenameOk,
    };
    const std::pair<Road, const char*> roads[] = {
        {Road::kErase, "erase"}, {Road::kLoadOther, "load record"}, {Road::kRenameOk, "ok after a rename"}};
    for (const bool bFolderUnderAFile : {false, true})
        for (const auto& [road, name] : roads)
        {
            SCOPED_TRACE(testing::Message() << name << (bFolderUnderAFile ? ", folder under a file" : ", copy blocked"));
            std::system(("rm -rf '" + std::string(m_strDir.GetString()) + "'/*").c_str());
            CString strFolder = m_strDir;
            if (bFolderUnderAFile)
            {
                Write("plain", "a plain file");
                strFolder = JoinPath(JoinPath(m_strDir, "plain"), "Savegame");
            }
            else
            {
                Write("alice.rec", alice);
                Write("bob.rec", RecordBytes({"Win c", "Win d"}));
                const std::string part = std::string(JoinPath(m_strDir, "alice.rec.part").GetString());
                ASSERT_EQ(0, std::system(("mkdir '" + part + "' && touch '" + part + "/x'").c_str()));
            }
            const CString strPath = CPlayerRecord::PathOf(strFolder, "alice");
            CString strTold = "Your record \"" + strPath + "\" could not be written.";
            if (!bFolderUnderAFile)
                strTold += "\r\nIt keeps the games it held before.";
            // The wins the dialog shows before, and once it has told: the
            // file's games, or the other name's.
            const char* const winsBefore = bFolderUnderAFile ? "0" : "1";
            const char* const winsAfter = road == Road::kLoadOther && !bFolderUnderAFile ? "2" : winsBefore;
            ScopedScriptedUi ui;
            CEditPersonaDlg dialog(strFolder);
            dialog.m_strScreenName = "alice";
            const int nAnswer = road == Road::kRenameOk ? IDOK : IDCANCEL;
            // The folder is not there to list, as the dialog opens.
            if (bFolderUnderAFile)
                ui->ExpectMessage(GetMessageBoxCaption(), "The current directory is not valid", IDOK);
            ui->ExpectDialog(IDD_EDIT_PERSONA, nAnswer,
                             [road = road, winsBefore, winsAfter](CDialog& d)
                             {
                                 EXPECT_STREQ(winsBefore, d.GetDlgItemText(IDC_PERSONA_WINS).GetString());
                                 switch (road)
                                 {
                                 case Road::kErase: d.PressButton(IDC_PERSONA_ERASE); break;
                                 case Road::kLoadOther:
                                     d.SetDlgItemText(IDC_PERSONA_NAME, "bob");
                                     d.PressButton(IDC_PERSONA_LOAD);
                                     break;
                                 case Road::kRenameOk:
                                     d.SetDlgItemText(IDC_PERSONA_NAME, "bob");
                                     d.PressButton(IDOK);
                                     return;
                                 }
                                 EXPECT_STREQ(winsAfter, d.GetDlgItemText(IDC_PERSONA_WINS).GetString());
                             });
            if (road != Road::kLoadOther)
                ui->ExpectMessage("Warning", "Record will be changed.  Continue?", IDOK);
            ui->ExpectMessage(GetMessageBoxCaption(), strTold, IDOK);
            EXPECT_EQ(nAnswer, dialog.DoModal());
            if (!bFolderUnderAFile)
            {
                EXPECT_EQ(alice, Read("alice.rec")) << "the record as it was";
                EXPECT_EQ(RecordBytes({"Win c", "Win d"}), Read("bob.rec"));
            }
            if (road == Road::kRenameOk)
            {
                EXPECT_STREQ("bob", dialog.m_strScreenName.GetString());
            }
        }
}

TEST(ScreenName, OnlyNamesThatMakeAFileOfTheirOwn)
{
    struct Case
    {
        const char* name;
        bool fit;
    };
    const Case cases[] = {
        {"alice", true},
        {"KDR Player", true},
        {"123456789012345678901234567890", true},
        {"1234567890123456789012345678901", false},
        {"", false},
        {".hidden", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {"tab\there", false},
        {"a:b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fit, CPlayerRecord::IsFitScreenName(c.name) != FALSE) << c.name;
}

TEST_F(RecordFolder, PersonaDialogRefusesAnUnfitName)
{
    ScopedScriptedUi ui;
    CEditPersonaDlg dialog(m_strDir);
    dialog.m_strScreenName = "alice";
    ui->ExpectDialog(IDD_EDIT_PERSONA, IDCANCEL, [](CDialog& d) {
        d.SetDlgItemText(IDC_PERSONA_NAME, "../x");
        d.PressButton(IDOK);
    });
    ui->ExpectMessage("Error",
                      "A screen name names the record file: use at most 30 characters, no \\ / : * ? \" < > | or "
                      "control characters, and do not begin it with a dot.",
                      IDOK);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_STREQ("alice", dialog.m_strScreenName.GetString());
    EXPECT_TRUE(ListFiles(m_strDir, "*").empty());
}

TEST_F(RecordFolder, PersonaDialogKeepsEachRecordWithItsName)
{
    const Bytes alice = RecordBytes({"Win a"});
    const Bytes bob = RecordBytes({"Loss b", "Loss c"});
    Write("alice.rec", alice);
    Write("bob.rec", bob);
    ScopedScriptedUi ui;
    CEditPersonaDlg dialog(m_strDir);
    dialog.m_strScreenName = "alice";
    ui->ExpectDialog(IDD_EDIT_PERSONA, IDOK, [](CDialog& d) {
        EXPECT_STREQ("1", d.GetDlgItemText(IDC_PERSONA_WINS).GetString());
        d.SetDlgItemText(IDC_PERSONA_NAME, "bob");
    });
    ui->ExpectMessage("Warning", "Record will be changed.  Continue?", IDOK);
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_STREQ("bob", dialog.m_strScreenName.GetString());
    EXPECT_EQ(2, dialog.m_record.m_nLosses);
    EXPECT_EQ(alice, Read("alice.rec"));
    EXPECT_EQ(bob, Read("bob.rec"));

    // Erase empties the shown record, on disk too.
    ui->ExpectDialog(IDD_EDIT_PERSONA, IDOK, [](CDialog& d) { d.PressButton(IDC_PERSONA_ERASE); });
    ui->ExpectMessage("Warning", "Record will be changed.  Continue?", IDOK);
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(RecordBytes({}), Read("bob.rec"));
}

// A line wider than its box can be scrolled to: the box's horizontal extent
// covers the widest line, in the record list of the persona dialog and in
// the Select dialog's list.
TEST_F(RecordFolder, ListsOfTheMultiplayerDialogsScrollToTheirWidestLine)
{
    const std::string wide(150, 'W');
    Write("alice.rec", RecordBytes({"Win a", wide.c_str()}));
    ScopedScriptedUi ui;
    auto expectScrolls = [&wide](CDialog& d, UINT nList)
    {
        auto* pBox = dynamic_cast<CExtentListBox*>(d.GetDlgControl<CListBox>(nList));
        ASSERT_NE(pBox, nullptr);
        ASSERT_EQ(pBox->GetCount(), 2);
        CRect rc;
        pBox->GetClientRect(&rc);
        EXPECT_GT(pBox->GetHorizontalExtent(), rc.Width());
        EXPECT_EQ(pBox->GetHorizontalExtent(), pBox->MeasureText(CString(wide.c_str())) + 6);
    };
    CEditPersonaDlg persona(m_strDir);
    persona.m_strScreenName = "alice";
    ui->ExpectDialog(IDD_EDIT_PERSONA, IDCANCEL,
                     [&](CDialog& d) { expectScrolls(d, IDC_PERSONA_RECORD); });
    EXPECT_EQ(IDCANCEL, persona.DoModal());

    CSelectDlg select;
    select.m_astrItems.Add("short");
    select.m_astrItems.Add(wide.c_str());
    ui->ExpectDialog(IDD_SELECT, IDCANCEL, [&](CDialog& d) { expectScrolls(d, IDC_SELECT_LIST); });
    EXPECT_EQ(IDCANCEL, select.DoModal());
}
}  // namespace
