// A second player on one machine, started as `make run2` starts it: its own
// run directory written by the demo writer, made current, and the
// program's own settings variable naming a "config" folder in it, the
// user's configuration folder (where the sound server's key lies) left
// where it is. The second copy runs in a child of this test program, every
// prompt answered by its script: it keeps its screen name in its own
// folder, apart from the first copy's, and it has its sound, at start-up
// and in the mission it opens, with no "DSound Create Failed." box.

#include "app/KDRApp.h"
#include "app/KDRDoc.h"
#include "net/MultiplayerSession.h"
#include "platform/core/File.h"
#include "platform/ui/Profile.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/UiService.h"
#include "platform/ui/Wnd.h"
#include "view/Sound.h"

#include "support/ChildRun.h"
#include "support/DemoInstall.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kRunDirVariable = "KDR_TEST_RUN2";
// The program's own settings variable, as the Makefile's run2 sets it.
constexpr const char* kSettingsVariable = "KDR_SETTINGS_DIR";

std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether a sound server answers here (tests/run_tests.sh starts one).
bool SoundServerReachable()
{
    if (QStandardPaths::findExecutable("pactl").isEmpty())
        return false;
    QProcess pactl;
    pactl.start("pactl", {"info"});
    return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

// One copy of the program: started, its screen name written, the demo
// mission opened; a prompt nobody scripted fails the test.
void PlayCopy(const char* screenName, const fs::path& scenario)
{
    CScriptedUi ui;
    ui.SetFailureHandler([screenName](const CString& message)
                         { ADD_FAILURE() << screenName << ": " << message.GetString(); });
    CUiServiceScope scope(&ui);
    {
        CKDRApp app;
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(app.m_pSoundManager, nullptr);
        EXPECT_TRUE(app.m_pSoundManager->IsDirectSoundReady()) << screenName << " starts without its sound";
        app.WriteProfileString(CMultiplayerSession::kProfileSection, CMultiplayerSession::kProfileScreenName,
                               screenName);
        ASSERT_NE(app.OpenDocumentFile(scenario.string().c_str()), nullptr);
        EXPECT_TRUE(app.m_pSoundManager->IsDirectSoundReady()) << screenName << " opens the mission without sound";
        EXPECT_TRUE(app.m_pSoundManager->IsSoundOn()) << screenName;
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
    }
    EXPECT_TRUE(ui.IsScriptDone());
    for (const CScriptedUi::Prompt& shown : ui.GetShown())
        EXPECT_NE(shown.text, "DSound Create Failed.") << screenName;
}

// The second copy, in the child: `cd run2 && KDR_SETTINGS_DIR=... kedravin`.
void PlaySecondCopy()
{
    const fs::path runDir = qEnvironmentVariable(kRunDirVariable).toStdString();
    ASSERT_TRUE(SetCurrentDir(runDir.string().c_str()));
    PlayCopy("bob", runDir / "Data" / "demo.asc");
}
}  // namespace

TEST(SecondCopy, StartedAsMakeRun2StartsItKeepsItsOwnSettingsAndItsSound)
{
    if (!CDemoInstall::WriterBuilt())
        GTEST_SKIP() << "the demo writer is not built";
    if (IsTestChild())
    {
        PlaySecondCopy();
        return;
    }
    if (!SoundServerReachable())
        GTEST_SKIP() << "no sound server is reachable (tests/run_tests.sh starts one)";

    // The first copy, alice's, with the profile of an ordinary start.
    CDemoInstall first("first-copy");
    ASSERT_TRUE(first.Write());
    ASSERT_NO_FATAL_FAILURE(PlayCopy("alice", first.Scenario()));

    // make run2: mkdir -p run2/config; kdrdemo run2; cd run2 && KDR_SETTINGS_DIR=run2/config kedravin
    const fs::path runDir = fs::temp_directory_path() / ("kdr-run2-" + std::to_string(::getpid()));
    struct CleanUp
    {
        fs::path dir;
        ~CleanUp()
        {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } cleanUp{runDir};
    fs::create_directories(runDir / "config");
    const std::string writer = (fs::path(KDR_BINARY_DIR) / "kdrdemo").string();
    ASSERT_EQ(std::system(("\"" + writer + "\" \"" + runDir.string() + "\" >/dev/null 2>&1").c_str()), 0);
    const CChildRun run = RunCurrentTestInChild(
        {{kRunDirVariable, QString::fromStdString(runDir.string())},
         {kSettingsVariable, QString::fromStdString((runDir / "config").string())}});
    ASSERT_TRUE(run.Passed()) << run.output;

    // Each copy's screen name in its own settings.
    std::string secondSettings;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(runDir / "config"))
        if (entry.is_regular_file())
            secondSettings += FileText(entry.path());
    EXPECT_NE(secondSettings.find("bob"), std::string::npos) << "the second copy's settings are not in its folder";
    CProfile firstProfile("Kedravin", "Kedravin");
    EXPECT_EQ(firstProfile.GetString(CMultiplayerSession::kProfileSection, CMultiplayerSession::kProfileScreenName),
              "alice");
}
