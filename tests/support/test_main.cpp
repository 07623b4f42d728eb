// Every test program runs inside one QApplication on the offscreen platform,
// so window, dialog and drawing tests need no display. Its profile (the
// recent-file list and the named values) lives in a folder of its own that
// goes with the program: no test writes the user's real settings.
//
// Sound goes to the silent output, so that a test that opens the demo or
// starts the application behaves alike with and without a sound server; the
// sound tests choose the server's output themselves (ScopedSoundServer) and
// skip where none runs.
#include "platform/core/ThreadExit.h"
#include "platform/core/Timer.h"
#include "platform/net/NetThread.h"
#include "platform/ui/Audio.h"
#include "platform/ui/Profile.h"
#include "support/TestBudget.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
// Threads end in milliseconds once told; a thread still there after this
// is named, and the program ends all the same.
constexpr int kThreadsGoneMs = 5000;
constexpr const char* kDBusThreadName = "QDBusConnection";

// The hand-driven millisecond counter is the process's: a test that left it
// standing would stop every later clock when several tests share one
// program, as they do under a filter.
class CRealTimeAfterEachTest : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { UseRealTime(); }
};

class CWaitBudgetAtEachStart : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { StartTestBudget(); }
};
}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CRealTimeAfterEachTest);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CWaitBudgetAtEachStart);
    CAudioOutput::SetDefaultKind(AudioOutputKind::Silent);
    int result = 0;
    {
        QApplication app(argc, argv);
        QTemporaryDir profile;
        if (!profile.isValid())
            return 1;
        CProfile::SetStorageDirectory(profile.path().toUtf8().constData());
        result = RUN_ALL_TESTS();
    }
    // The leak check at the exit stops every thread of the process to read
    // its memory, and must not meet one still ending: Qt's pooled threads
    // have only been told to end with the application. The network thread
    // goes last, and waits for itself. Qt's D-Bus thread lives until the
    // library's own exit and is no thread half gone.
    const std::vector<std::string> kept = {kNetThreadName, kDBusThreadName};
    if (!WaitForOtherThreadsGone(kept, kThreadsGoneMs))
        for (const std::string& name : ListOtherThreads(kept))
            std::fprintf(stderr, "a thread is still running at the exit: %s\n", name.c_str());
    return result;
}
