#pragma once
// Runs the current test again in a child process of this test program, for
// what only a whole process shows: that it ends, or how it starts with an
// environment of its own (a sound server out of reach). The child runs
// only that test; inside it IsTestChild() answers true, so the test body
// tells its two roles apart:
//
//     if (!IsTestChild())
//     {
//         const CChildRun run = RunCurrentTestInChild({{"PULSE_SERVER", "unix:/nowhere"}});
//         EXPECT_TRUE(run.Passed()) << run.output;
//         return;
//     }
//     ... what the child checks ...

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "support/TestBudget.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// WaitWithinBudget serving this thread's events between the asks (a
// session's arrivals, a dialog's poll).
inline bool ServeEventsUntil(const std::function<bool()>& done, int nTimeoutMs)
{
    return WaitWithinBudget(done, nTimeoutMs, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
}

inline constexpr const char* kTestChildVariable = "KDR_TEST_CHILD";

// How long a test waits for another process to get somewhere (to start, to
// connect, to answer): far above what a machine loaded with twice its cores
// takes, so that only a process that never gets there fails the test. A
// passing test waits only as long as the other process needs. Every wait
// here is cut to what is left of the test's budget (TestBudget.h).
inline constexpr int kOtherProcessMs = 120000;

inline bool IsTestChild() { return qEnvironmentVariableIsSet(kTestChildVariable); }

// A test that is off runs when asked for by name with this flag; its child
// must run too, or the test waits for a child that never plays its part.
inline const QString kRunDisabledToo = QStringLiteral("--gtest_also_run_disabled_tests");

struct CChildRun
{
    bool finished = false;  // ended by itself within the time
    int exitCode = -1;      // -1 when it crashed or did not end
    bool skipped = false;   // the child skipped the test
    std::string output;     // standard output and error

    bool Passed() const { return finished && exitCode == 0; }
};

inline CChildRun RunCurrentTestInChild(const std::vector<std::pair<QString, QString>>& environment = {},
                                       int timeoutMs = 60000)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kTestChildVariable, QStringLiteral("1"));
    for (const auto& [name, value] : environment)
        env.insert(name, value);

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {filter, kRunDisabledToo});
    CChildRun run;
    if (!child.waitForStarted(WithinTestBudget(kOtherProcessMs)))
    {
        run.output = "the child did not start";
        return run;
    }
    run.finished = child.waitForFinished(WithinTestBudget(timeoutMs));
    if (!run.finished)
    {
        child.kill();
        child.waitForFinished(5000);
    }
    run.output = child.readAll().toStdString();
    if (run.finished && child.exitStatus() == QProcess::NormalExit)
        run.exitCode = child.exitCode();
    run.skipped = run.output.find("[  SKIPPED ]") != std::string::npos;
    return run;
}

// The current test run again in a child that works beside this process (a
// second player of a network test): started at once, its output read while
// it runs, ended by itself, or killed.
class CChildProcess
{
public:
    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    ~CChildProcess()
    {
        if (m_process.state() != QProcess::NotRunning)
        {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool Start(const std::vector<std::pair<QString, QString>>& environment)
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kTestChildVariable, QStringLiteral("1"));
        for (const auto& [name, value] : environment)
            env.insert(name, value);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QCoreApplication::applicationFilePath(), {filter, kRunDisabledToo});
        return m_process.waitForStarted(WithinTestBudget(kOtherProcessMs));
    }

    // Waits until the child's output holds the text; false at the time-out
    // or when the child ended without it.
    bool WaitForOutput(const std::string& text, int timeoutMs)
    {
        timeoutMs = WithinTestBudget(timeoutMs);
        QElapsedTimer timer;
        timer.start();
        for (;;)
        {
            const std::string more = m_process.readAll().toStdString();
            m_output += more;
            m_pending += more;
            if (m_output.find(text) != std::string::npos)
                return true;
            if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(50);
        }
    }

    // Takes in what the child has written so far, without waiting (the
    // event loop of the caller brings it in).
    void TakeOutput()
    {
        const std::string more = m_process.readAll().toStdString();
        m_output += more;
        m_pending += more;
    }

    // Waits for the end (killing the child when it does not come).
    CChildRun Finish(int timeoutMs)
    {
        CChildRun run;
        run.finished = m_process.waitForFinished(WithinTestBudget(timeoutMs));
        if (!run.finished)
        {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        m_output += m_process.readAll().toStdString();
        run.output = m_output;
        if (run.finished && m_process.exitStatus() == QProcess::NormalExit)
            run.exitCode = m_process.exitCode();
        return run;
    }

    // A line to the child's standard input.
    void WriteLine(const std::string& line)
    {
        m_process.write((line + '\n').c_str());
        m_process.waitForBytesWritten(5000);
    }
    // The child's standard input reaches its end.
    void CloseInput() { m_process.closeWriteChannel(); }
    // The child's next line of output not yet taken by this call, in the
    // order written; false at the time-out or when the child ended without
    // one. The output keeps every line too.
    bool ReadLine(std::string& line, int timeoutMs)
    {
        timeoutMs = WithinTestBudget(timeoutMs);
        QElapsedTimer timer;
        timer.start();
        for (;;)
        {
            const std::string more = m_process.readAll().toStdString();
            m_output += more;
            m_pending += more;
            if (const size_t end = m_pending.find('\n'); end != std::string::npos)
            {
                line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                return true;
            }
            const qint64 nLeft = timeoutMs - timer.elapsed();
            if (nLeft < 0 || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(static_cast<int>(std::min<qint64>(nLeft + 1, 50)));
        }
    }

    // SIGKILL: the child ends without a word to anyone.
    void Kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // SIGSTOP: the child freezes where it stands, its sockets open, as a
    // machine that hangs or loses its network would.
    bool Freeze()
    {
        const qint64 pid = m_process.processId();
        return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGSTOP) == 0;
    }
    const std::string& Output() const { return m_output; }
    // False once the child has ended, by itself or killed.
    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }

private:
    QProcess m_process;
    std::string m_output;
    std::string m_pending;  // output not yet taken by ReadLine
};
