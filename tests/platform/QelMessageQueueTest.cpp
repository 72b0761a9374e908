/*
 * Drives the message queue with posted messages and scripted input, and checks what PeekMessageA
 * hands out and in what order. A scoped source feeds the script in for the length of a test, and
 * the fixture's log shows what reached the window procedure. Other tests cover destroyed windows,
 * character and accelerator translation, window classes, cursors and message boxes without a
 * display. Key state carries over between scripted messages, so a case that presses a modifier
 * also releases it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/QelAccelerator.h"
#include "platform/QelCursor.h"
#include "platform/QelKeys.h"
#include "platform/QelMessageBox.h"
#include "platform/QelMessageSource.h"
#include "platform/QelWindow.h"
#include "tests/platform/WindowFixture.h"

using MessageQueue = WindowFixture;

TEST_F(MessageQueue, PostedAndScriptedInputKeepOneOrder) {
  CQelScriptedMessageSource script;
  // Declared after the script it points to, so it is destroyed first and the source in use never
  // outlives its object.
  CQelScopedMessageSource use(&script);
  // The expected order is +1, the key, +2, an empty peek, +3. The first peek already takes in the
  // scripted key, so +2, posted after it, lines up behind; the idle step holds +3 back until one
  // peek has come up empty.
  PostMessageA(m_hWnd, WM_USER + 1, 0, 0);
  script.Add(nullptr, WM_KEYDOWN, 'A', 1);  // null: the window that takes input
  script.AddIdle();
  script.Add(m_hWnd, WM_USER + 3, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  PostMessageA(m_hWnd, WM_USER + 2, 0, 0);  // after the input already delivered
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
  EXPECT_EQ(m.hwnd, m_hWnd);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);
  ASSERT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // the idle step
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 3u);
}

TEST_F(MessageQueue, IdleStepAfterAMessageIsStillAnEmptyPeek) {
  CQelScriptedMessageSource script;
  CQelScopedMessageSource use(&script);
  script.Add(m_hWnd, WM_USER + 1, 0, 0);
  script.AddIdle();
  // A scripted quit arrives like other input: the peek returns true and the caller has to look at
  // the message.
  script.Add(m_hWnd, WM_QUIT, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
}

TEST_F(MessageQueue, FilteredPeekTakesOnlyThatKindAndKeepsTheQuit) {
  PostMessageA(m_hWnd, WM_USER + 1, 1, 0);
  PostMessageA(m_hWnd, WM_MOUSEMOVE, 0, 0);
  // The two WM_USER + 1 messages differ only in wParam, 1 and 2, which shows that taking the mouse
  // move from between them keeps their order.
  PostMessageA(m_hWnd, WM_USER + 1, 2, 0);
  PostQuitMessage(5);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&m, m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));  // never the quit
  // PM_NOREMOVE leaves the message queued, so the next peek returns the same one and only the peek
  // after that reaches the second.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 1u);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  // The quit comes last, once.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, MessagesForAGoneWindowAreDroppedSafely) {
  HWND hGone = m_hWnd;
  PostMessageA(hGone, WM_USER, 0, 0);
  ASSERT_TRUE(DestroyWindow(hGone));
  EXPECT_EQ(Of(WM_DESTROY).size(), 1u);
  EXPECT_FALSE(IsWindow(hGone));
  EXPECT_FALSE(DestroyWindow(hGone));
  EXPECT_FALSE(PostMessageA(hGone, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageA(hGone, WM_USER, 0, 0), 0);
  // Built by hand, since the queue no longer delivers messages for this window. A caller may still
  // hold one it fetched before the window went.
  MSG stale{hGone, WM_CLOSE, 0, 0, 0, {0, 0}};
  EXPECT_EQ(DispatchMessageA(&stale), 0);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // its pending message went with it
  // Scripted input for it is dropped too.
  CQelScriptedMessageSource script;
  CQelScopedMessageSource use(&script);
  script.Add(hGone, WM_KEYDOWN, 'A', 1);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(&m)));  // never a window
}

TEST_F(MessageQueue, PostFromAnotherThreadArrives) {
  std::thread t([this] { PostMessageA(m_hWnd, WM_COMMAND, 7, 0); });
  // Joining first guarantees that the message is queued before Pump looks for it.
  t.join();
  Pump();
  ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(Of(WM_COMMAND)[0].wParam, 7u);
}

TEST_F(MessageQueue, DefaultProcedureClosesAndPassesCharactersOn) {
  // Unhandled code points become WM_CHAR when they have an 8-bit character, else nothing.
  PostMessageA(m_hWnd, WM_UNICHAR, 'x', 1);
  PostMessageA(m_hWnd, WM_UNICHAR, 0xE9, 1);
  // This code point has no 8-bit character and is dropped, so four posts give three WM_CHAR
  // messages.
  PostMessageA(m_hWnd, WM_UNICHAR, 0x4E2D, 1);
  PostMessageA(m_hWnd, WM_IME_CHAR, 'y', 1);
  Pump();
  auto chars = Of(WM_CHAR);
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[0].wParam, WPARAM('x'));
  EXPECT_EQ(chars[1].wParam, 0xE9u);
  EXPECT_EQ(chars[2].wParam, WPARAM('y'));
  // UNICODE_NOCHAR is a question, not a character: the answer FALSE says the window does not
  // handle WM_UNICHAR itself.
  EXPECT_EQ(SendMessageA(m_hWnd, WM_UNICHAR, UNICODE_NOCHAR, 0), FALSE);
  // WM_CLOSE left to the default procedure destroys the window.
  SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(m_hWnd));
}

TEST_F(MessageQueue, TranslateMessageGivesControlCharactersNext) {
  CQelScriptedMessageSource script;
  CQelScopedMessageSource use(&script);
  // Ctrl with a letter gives the letter's place in the alphabet: A is 1 and V, the 22nd, is 0x16.
  // A plain letter or a function key gives no character from its key message.
  struct Case {
    WPARAM vk;
    bool ctrl;
    WPARAM ch;  // 0: no character
  } cases[] = {{VK_BACK, false, 8}, {VK_TAB, false, 9}, {VK_RETURN, false, 13}, {VK_ESCAPE, false, 27},
               {'V', true, 0x16}, {'A', true, 1},      {'A', false, 0},       {VK_F1, false, 0}};
  for (const Case& c : cases) {
    Log().clear();
    if (c.ctrl) script.Add(m_hWnd, WM_KEYDOWN, VK_CONTROL, 0x001D0001);
    script.Add(m_hWnd, WM_KEYDOWN, c.vk, 1);
    // Queued behind the key, so a character merely appended to the queue would arrive after it and
    // fail the order check.
    script.Add(m_hWnd, WM_USER, 0, 0);
    if (c.ctrl) script.Add(m_hWnd, WM_KEYUP, VK_CONTROL, LPARAM(0xC01D0001u));
    Pump();
    auto chars = Of(WM_CHAR);
    ASSERT_EQ(chars.size(), c.ch ? 1u : 0u) << c.vk;
    if (!c.ch) continue;
    EXPECT_EQ(chars[0].wParam, c.ch);
    // Right after its key, before the message posted behind the key.
    size_t iKey = 0, iChar = 0, iUser = 0;
    for (size_t i = 0; i < Log().size(); ++i) {
      // With Ctrl held the log has two WM_KEYDOWN entries, so the key code is compared as well.
      if (Log()[i].message == WM_KEYDOWN && Log()[i].wParam == c.vk) iKey = i;
      if (Log()[i].message == WM_CHAR) iChar = i;
      if (Log()[i].message == WM_USER) iUser = i;
    }
    EXPECT_EQ(iChar, iKey + 1);
    EXPECT_LT(iChar, iUser);
  }
}

TEST_F(MessageQueue, AcceleratorsMatchExactModifiersAndSendTheCommand) {
  const ACCEL table[] = {{FVIRTKEY | FALT, VK_RETURN, 40009}, {FVIRTKEY | FCONTROL, 'D', 45304}, {FVIRTKEY, VK_F5, 42059}};
  QelRegisterAcceleratorResource("TESTACCEL", table, 3);
  EXPECT_EQ(LoadAcceleratorsA(nullptr, "NOSUCHTABLE"), nullptr);
  HACCEL h = LoadAcceleratorsA(nullptr, "testaccel");  // names compare without case
  ASSERT_NE(h, nullptr);
  CQelScriptedMessageSource script;
  CQelScopedMessageSource use(&script);
  // Modifiers must match exactly in both directions: Enter without Alt is no accelerator, and
  // neither is F5 with Ctrl, though the table has F5 alone.
  struct Case {
    UINT mod;  // modifier key held, or 0
    UINT msg;
    WPARAM vk;
    int cmd;  // 0: not an accelerator
  } cases[] = {{VK_MENU, WM_SYSKEYDOWN, VK_RETURN, 40009}, {0, WM_KEYDOWN, VK_RETURN, 0},
               {VK_CONTROL, WM_KEYDOWN, 'D', 45304},      {0, WM_KEYDOWN, 'D', 0},
               {0, WM_KEYDOWN, VK_F5, 42059},            {VK_CONTROL, WM_KEYDOWN, VK_F5, 0}};
  for (const Case& c : cases) {
    // Alt and the keys pressed with it arrive as WM_SYSKEYDOWN and WM_SYSKEYUP, other keys as the
    // plain messages.
    UINT modDown = c.mod == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN;
    UINT modUp = c.mod == VK_MENU ? WM_SYSKEYUP : WM_KEYUP;
    if (c.mod) script.Add(m_hWnd, modDown, c.mod, 1);
    script.Add(m_hWnd, c.msg, c.vk, 1);
    if (c.mod) script.Add(m_hWnd, modUp, c.mod, LPARAM(0xC0000001u));
    Log().clear();
    MSG m;
    int translated = 0;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Nothing in this loop is dispatched, so a WM_COMMAND in the log can only have come from the
      // translation.
      if (m.message == c.msg && m.wParam == c.vk) translated = TranslateAcceleratorA(m_hWnd, h, &m);
    }
    auto cmds = Of(WM_COMMAND);
    ASSERT_EQ(cmds.size(), c.cmd ? 1u : 0u) << c.vk;
    EXPECT_EQ(translated, c.cmd ? 1 : 0);
    if (c.cmd) {
      // A high word of 1 marks a command that came from an accelerator; a menu would give 0.
      EXPECT_EQ(cmds[0].wParam, MAKEWPARAM(c.cmd, 1));
    }
  }
  EXPECT_TRUE(DestroyAcceleratorTable(h));
  EXPECT_FALSE(DestroyAcceleratorTable(h));
  MSG m{m_hWnd, WM_KEYDOWN, VK_F5, 1, 0, {0, 0}};
  EXPECT_EQ(TranslateAcceleratorA(m_hWnd, h, &m), 0);  // a destroyed table is never read
}

TEST_F(MessageQueue, ClassesScreenAndCursors) {
  HCURSOR hArrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR hWait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(hArrow, nullptr);
  ASSERT_NE(hWait, nullptr);
  // A non-null instance asks for a cursor from the application's own resources instead of a system
  // one.
  EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(this), "APPCURSOR"), nullptr);  // no cursor resources
  SetCursor(hArrow);
  EXPECT_EQ(SetCursor(hWait), hArrow);
  EXPECT_EQ(SetCursor(hArrow), hWait);
  // The call returns the new display count, which goes from 0 to -1 and back; the pair must
  // balance or the cursor stays hidden.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);

  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  EXPECT_EQ(RegisterClassA(&wc), 0);  // no name
  wc.lpszClassName = "TESTCLASS";
  EXPECT_EQ(RegisterClassA(&wc), 0);  // in use by the fixture's window (names without case)
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  // The dummy driver's desktop.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
}

TEST(MessageBox, HeadlessWritesTheTextAndGivesTheSetAnswer) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Body", "Caption", MB_YESNO | MB_ICONQUESTION), IDYES);
  // With no answer set, the box's default button replies: the first one above, the second one
  // here.
  EXPECT_EQ(MessageBoxA(nullptr, "Body", "Caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
  // Stays in force for the boxes that follow. The MB_OK box has no such button and falls back to
  // its own default.
  QelSetMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Body", "Caption", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Only OK", nullptr, MB_OK), IDOK);  // not one of its buttons
  // Takes the set answer back, so that it does not decide boxes in later tests.
  QelSetMessageBoxAnswer(0);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[Caption] Body"), std::string::npos);
  EXPECT_NE(err.find("Only OK"), std::string::npos);
}
