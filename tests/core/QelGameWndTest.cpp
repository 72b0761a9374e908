/*
 * Sends window messages straight to a created application and checks which hooks of the
 * application, window and manager run, in what order and with what arguments. A message first
 * passes a pre-processing step that can swallow it; otherwise it goes to its hook, and commands
 * travel from application to window to manager until one takes them. Calls() empties the log as it
 * returns it, so each check covers the messages sent since the previous one.
 */
#include <gtest/gtest.h>

#include "tests/core/GameAppFixture.h"
#include "platform/QelKeys.h"

using V = std::vector<std::string>;

using GameWndDispatch = GameAppFixture;

TEST_F(GameWndDispatch, EachMessageReachesItsHookWithItsArguments) {
  ASSERT_TRUE(CreateApp());
  HWND h = Hwnd();
  struct Case {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    // Only the first call is compared, since a hook may pass the message on and log more. Mouse
    // positions arrive doubled, 10,20 as 20,40, because the recording manager maps them before the
    // window hook sees them. The sign has to survive unpacking: -1 becomes -2, not a value near
    // 131070.
    const char* first;  // the first call it makes
  } cases[] = {
      {WM_MOVE, 0, MAKELPARAM(-20, 30), "Wnd.OnMove(-20,30)"},  // not mapped, signed
      {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1024, 768), "Wnd.OnSize(2,1024,768)"},
      {WM_PAINT, 0, 0, "Mgr.OnPaint()"},
      {WM_ACTIVATEAPP, 1, 77, "Wnd.OnActivateApp(1,77)"},
      {WM_KEYDOWN, 'A', 0x1E0001, "Mgr.OnKeyDown(65,1966081)"},
      {WM_KEYUP, 'A', 0x1E0001, "Mgr.OnKeyUp(65,1966081)"},
      {WM_CHAR, 'a', 1, "Mgr.OnChar(97,1)"},
      {WM_SYSKEYDOWN, VK_RETURN, 1 << 29, "Mgr.OnSysKeyDown(13,536870912)"},
      {WM_UNICHAR, 0x4E2D, 1, "Mgr.OnUniChar(20013,1)"},
      {WM_IME_CHAR, 0x4E2D, 1, "Mgr.OnImeChar(20013,1)"},
      {WM_IME_STARTCOMPOSITION, 0, 0, "Mgr.OnImeStartComposition(1,0,0)"},
      {WM_IME_ENDCOMPOSITION, 0, 0, "Mgr.OnImeEndComposition(1,0,0)"},
      {WM_IME_COMPOSITION, 0x41, GCS_COMPSTR, "Mgr.OnImeComposition(1,65,8)"},
      {WM_SYSCOMMAND, 0xF120, 0, "Mgr.OnSysCommand(61728)"},
      {WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(10, 20), "Wnd.OnMouseMove(4,20,40)"},  // mapped by the manager
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-1, 2), "Wnd.OnLButtonDown(1,-2,4)"},
      {WM_LBUTTONUP, 0, MAKELPARAM(3, 4), "Wnd.OnLButtonUp(0,6,8)"},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6), "Wnd.OnLButtonDblClk(1,10,12)"},
      {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 8), "Wnd.OnRButtonDown(2,14,16)"},
      {WM_RBUTTONUP, 0, MAKELPARAM(9, 10), "Wnd.OnRButtonUp(0,18,20)"},
      {WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(11, 12), "Wnd.OnRButtonDblClk(2,22,24)"},
  };
  for (const Case& c : cases) {
    // Drops anything left in the log, so that calls[0] belongs to the message sent next.
    Calls();
    EXPECT_EQ(SendMessageA(h, c.msg, c.wp, c.lp), 0);
    V calls = Calls();
    ASSERT_FALSE(calls.empty()) << c.first;
    EXPECT_EQ(calls[0], c.first);
  }
  // Unhandled, a code point goes on through the default procedure to the character hook.
  SendMessageA(h, WM_UNICHAR, 'x', 1);
  EXPECT_EQ(Calls(), (V{"Mgr.OnUniChar(120,1)", "Mgr.OnChar(120,1)"}));
  // Activation is the application's flag.
  SendMessageA(h, WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(m_app.IsActive());
  SendMessageA(h, WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(m_app.IsActive());
}

TEST_F(GameWndDispatch, CommandsStopAtTheFirstTaker) {
  ASSERT_TRUE(CreateApp());
  struct Case {
    // The id decides who takes the command: 1 stops at the application, 2 at the window, while 3
    // and 4 get as far as the manager.
    int id;
    V calls;
  } cases[] = {
      {1, {"App.OnCommand(5,1,9)"}},
      {2, {"App.OnCommand(5,2,9)", "Wnd.OnCommand(5,2,9)"}},
      {3, {"App.OnCommand(5,3,9)", "Wnd.OnCommand(5,3,9)", "Mgr.OnCommand(5,3,9)"}},
      {4, {"App.OnCommand(5,4,9)", "Wnd.OnCommand(5,4,9)", "Mgr.OnCommand(5,4,9)"}},
  };
  for (const Case& c : cases) {
    // The id travels in the low word and the code 5 in the high word, but the hooks receive the
    // code first, hence (5,id,9).
    SendMessageA(Hwnd(), WM_COMMAND, MAKEWPARAM(c.id, 5), 9);
    EXPECT_EQ(Calls(), c.calls);
  }
}

TEST_F(GameWndDispatch, PreProcessedMessagesGoNoFurther) {
  ASSERT_TRUE(CreateApp());
  // Holds one message number at a time, so the later assignment of WM_KEYDOWN lets WM_CLOSE
  // through again.
  testapp::RecWnd::s_nSwallow = WM_CLOSE;
  EXPECT_EQ(SendMessageA(Hwnd(), WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(IsWindow(Hwnd()));  // the default procedure would have destroyed it
  testapp::RecWnd::s_nSwallow = WM_KEYDOWN;
  SendMessageA(Hwnd(), WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(GameWndDispatch, FlushMessagesRemovesOnlyThatKindUpToTheCount) {
  ASSERT_TRUE(CreateApp());
  // Each lParam numbers its message. Flushing three removes 0, 1 and 2, so the move still queued
  // must carry 3, and the key press behind it must be untouched.
  for (int i = 0; i < 4; ++i) PostMessageA(Hwnd(), WM_MOUSEMOVE, 0, i);
  PostMessageA(Hwnd(), WM_KEYDOWN, 'Q', 0);
  m_app.GetWnd()->FlushMessages(WM_MOUSEMOVE, 3);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_MOUSEMOVE));
  EXPECT_EQ(m.lParam, 3);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
}
