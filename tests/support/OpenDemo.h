#pragma once
// The demo written afresh and opened in the application, every prompt
// answered by the test's script. When the object goes, the main window is
// closed, the application taken down and the script checked to be used up,
// in that order: a prompt asked while the window closes counts too.

#include "app/KDRApp.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Wnd.h"

#include "support/DemoInstall.h"

#include <gtest/gtest.h>

#include <optional>

class COpenDemo
{
public:
    // `tag` names the demo's directory, so tests that run at once stay apart.
    explicit COpenDemo(const char* tag) : m_install(tag)
    {
        m_ui.SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.GetString(); });
    }
    ~COpenDemo()
    {
        if (m_app && m_app->m_pMainWnd != nullptr)
            m_app->m_pMainWnd->DestroyWindow();
        CWnd::FlushDeferredDeletes();
        m_app.reset();
        m_scope.reset();
        EXPECT_TRUE(m_ui.IsScriptDone()) << m_ui.DescribeRemaining().GetString();
    }
    COpenDemo(const COpenDemo&) = delete;
    COpenDemo& operator=(const COpenDemo&) = delete;

    // Writes the demo and opens its mission; false when either failed.
    bool Open()
    {
        if (!m_install.Write())
            return false;
        m_scope.emplace(&m_ui);
        m_app.emplace();
        return m_app->InitInstance() && m_app->OpenDocumentFile(m_install.Scenario().string().c_str()) != nullptr;
    }

    CKDRApp& App() { return *m_app; }
    CScriptedUi& Ui() { return m_ui; }
    const CDemoInstall& Install() const { return m_install; }

private:
    CDemoInstall m_install;
    CScriptedUi m_ui;
    std::optional<CUiServiceScope> m_scope;
    std::optional<CKDRApp> m_app;
};
