// Hover windows and the key watch on the real (offscreen) platform: a
// popup made with WS_EX_NOACTIVATE | WS_EX_TRANSPARENT shows without
// taking the activation or the focus and lets clicks through; a key watch
// hears every key press once, whichever window has the focus.

#include "platform/ui/KeyWatch.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <vector>

namespace
{
// Records the virtual-key code of every key-down it receives, in arrival order, so a test can see
// which keys reached this window.
class CFocusWindow : public CWnd
{
public:
    std::vector<UINT> keys;
    void OnKeyDown(UINT vk, UINT, UINT) override { keys.push_back(vk); }
};

// sendEvent delivers each event synchronously, so whatever the press triggers has already happened
// when this returns, and no event loop is run.
void SendKey(QWidget* pWidget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &release);
}
}  // namespace

TEST(WinHoverWindow, ShowsWithoutActivationFocusOrClicks)
{
    CFocusWindow owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", WS_OVERLAPPEDWINDOW, CRect(50, 50, 450, 350), nullptr, 0));
    owner.ShowWindow(SW_SHOW);
    // The owner needs a focus policy that accepts the focus; otherwise SetFocus could leave the
    // focus elsewhere and pFocusBefore would not be the owner's widget.
    owner.GetWidget()->setFocusPolicy(Qt::StrongFocus);
    owner.GetWidget()->activateWindow();
    owner.SetFocus();
    // Lets the show, the activation and the focus request settle before the focus is sampled as
    // the baseline.
    QCoreApplication::processEvents();
    QWidget* pFocusBefore = QApplication::focusWidget();

    CWnd hover;
    ASSERT_TRUE(hover.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, "",
                               WS_POPUP | WS_BORDER, CRect(100, 100, 180, 120), &owner, 0));
    // Shown with SWP_NOACTIVATE, so any loss of activation or focus below comes from the window's
    // own styles and not from this call.
    hover.SetWindowPos(&wndTopMost, 100, 100, 80, 20, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    QCoreApplication::processEvents();
    QWidget* pHover = hover.GetWidget();
    EXPECT_TRUE(hover.IsWindowVisible());
    EXPECT_TRUE(pHover->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(pHover->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(pHover->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(pHover->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(pHover->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(QApplication::activeWindow(), pHover);
    EXPECT_EQ(QApplication::focusWidget(), pFocusBefore) << "the focus stays where it was";
    // Even an explicit request for the focus must not land on it.
    hover.SetFocus();
    EXPECT_NE(QApplication::focusWidget(), pHover) << "it cannot be given the focus";
    // (140, 110) lies inside the hover's rectangle (100..180 by 100..120), so widgetAt must look
    // through it to whatever lies beneath.
    EXPECT_NE(QApplication::widgetAt(QPoint(140, 110)), pHover) << "clicks pass through it";

    // An ordinary popup is no hover window.
    CWnd plain;
    // With WS_EX_TOOLWINDOW alone the popup keeps its mouse input, so the transparency is not
    // given to every owned popup.
    ASSERT_TRUE(plain.CreateEx(WS_EX_TOOLWINDOW, "", WS_POPUP, CRect(0, 0, 10, 10), &owner, 0));
    EXPECT_FALSE(plain.GetWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(WinHoverWindow, AKeyWatchHearsEveryPressOnceInAnyWindow)
{
    CFocusWindow first;
    ASSERT_TRUE(first.CreateEx(0, "First", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200), nullptr, 0));
    CFocusWindow child;
    ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &first, 0));
    CFocusWindow second;
    ASSERT_TRUE(second.CreateEx(0, "Second", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200), nullptr, 0));

    std::vector<UINT> heard;
    // The returned number identifies this watch for RemoveKeyWatch.
    const int nWatch = AddKeyWatch([&](UINT vk) { heard.push_back(vk); });
    SendKey(child.GetWidget(), Qt::Key_A);  // unhandled by Qt: passed on to the parent
    SendKey(child.GetWidget(), Qt::Key_A);
    SendKey(second.GetWidget(), Qt::Key_Escape);
    // Three presses give three entries: releases add nothing, an 'A' passed on from child to
    // parent is heard once per press, and the press sent to the second window is heard as well.
    EXPECT_EQ(heard, (std::vector<UINT>{'A', 'A', VK_ESCAPE}));
    // The watch only listens: the focused child's own handler still gets each key.
    EXPECT_EQ(child.keys, (std::vector<UINT>{'A', 'A'})) << "the key goes on as usual";

    // A watcher may end its own watch while it is called.
    int nSelfEnding = 0;
    // Declared before the lambda so that the lambda, capturing by reference, reads the number
    // assigned once AddKeyWatch returns.
    int nSelf = 0;
    nSelf = AddKeyWatch(
        [&](UINT)
        {
            ++nSelfEnding;
            RemoveKeyWatch(nSelf);
        });
    // The first B runs the watcher, which removes itself; the second B must not reach it, so the
    // count stays at 1. Meanwhile nWatch hears both.
    SendKey(second.GetWidget(), Qt::Key_B);
    SendKey(second.GetWidget(), Qt::Key_B);
    EXPECT_EQ(nSelfEnding, 1);
    RemoveKeyWatch(nWatch);
    SendKey(second.GetWidget(), Qt::Key_C);
    // heard holds A, A, Escape, B, B; the C sent after its watch ended adds nothing.
    EXPECT_EQ(heard.size(), 5u) << "an ended watch hears nothing more";
}
