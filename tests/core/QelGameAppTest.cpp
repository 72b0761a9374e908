/*
 * Runs a scripted application from the shared fixture through start-up, window creation and the
 * message loop, and compares the hook calls it logs with the expected order. m_script queues idle
 * steps, messages and callbacks before Run plays them, and Calls() hands over the log and empties
 * it, so each check sees what was logged since the last one. Several switches are static members
 * of the recording classes: they are set before CreateApp or Run, and stay set until changed.
 * Destroy has to come before the same object is created again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/core/GameAppFixture.h"
#include "platform/QelAccelerator.h"
#include "platform/QelKeys.h"

using testapp::RecMgr;
using V = std::vector<std::string>;

namespace {

bool Contains(const V& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Gives v.size() for a name that is absent, so a missing call would compare as later than a
// present one. Assert Contains first wherever the order matters.
size_t IndexOf(const V& v, const std::string& s) { return std::find(v.begin(), v.end(), s) - v.begin(); }

}  // namespace

using GameAppCreate = GameAppFixture;

TEST_F(GameAppCreate, DescriptorVersionNamesAndInstance) {
  // Both 787 and 789 fail, so a descriptor that is too large is refused just like one that is too
  // small.
  for (DWORD size : {787u, 789u, 0u}) {
    QelGameAppDesc d = Desc();
    d.dwSize = size;
    EXPECT_FALSE(m_app.Create(&d)) << size;
  }
  EXPECT_FALSE(m_app.Create(nullptr));
  QelGameAppDesc noInstance = Desc();
  noInstance.hInstance = nullptr;
  EXPECT_FALSE(m_app.Create(&noInstance));
  EXPECT_FALSE(m_app.CreateFromArgs(nullptr, "T", "N", "", QEL_APP_WINDOWED, 640, 480));
  // Zeroed apart from the procedure, so its class name is null, and a caller's window class
  // without a name is refused.
  WNDCLASSA unnamed{};
  unnamed.lpfnWndProc = &QelGameWndProc;
  QelGameAppDesc d = Desc();
  EXPECT_FALSE(m_app.Create(&d, &unnamed));

  // The same object was refused several times above and still starts, so a failed Create leaves
  // nothing behind that blocks a later one.
  ASSERT_TRUE(m_app.Create(&d));
  EXPECT_STREQ(m_app.GetDesc().szClassName, "RECAPPClass");
  EXPECT_STREQ(m_app.GetDesc().szTitle, "RECAPP");
  EXPECT_EQ(static_cast<RecMgr*>(m_app.GetMgr())->m_cmdLine, "-windowed");
  EXPECT_EQ(g_pQelGameWnd, m_app.GetWnd());
  EXPECT_TRUE(IsWindow(Hwnd()));
  EXPECT_TRUE(m_app.IsActive());  // showing the window activated the application
  EXPECT_TRUE(m_app.GetMgr()->IsInit());
  // The refusal must not disturb the running application, which is why the window is checked again
  // right after it.
  EXPECT_FALSE(m_app.Create(&d));  // started already
  EXPECT_TRUE(IsWindow(Hwnd()));
  // Only one main window at a time.
  testapp::RecWnd second;
  EXPECT_FALSE(second.Create(&m_app.GetCreateParams(), &m_app, SW_SHOWNORMAL));
}

TEST_F(GameAppCreate, LongNamesAreCutToTheirFields) {
  QelGameAppDesc d = Desc();
  // Filling the whole field leaves strlen nothing to stop at, so Create has to bound its own copy.
  // With 127 characters kept, adding "Class" would need 132, and the class name is cut back to 127
  // as well.
  std::memset(d.szAppName, 'N', sizeof(d.szAppName));  // no terminator at all
  std::memset(d.szCmdLine, 'C', sizeof(d.szCmdLine));
  ASSERT_TRUE(m_app.Create(&d));
  EXPECT_EQ(strlen(m_app.GetDesc().szAppName), 127u);
  EXPECT_EQ(strlen(m_app.GetDesc().szClassName), 127u);  // "%sClass" cut, never overflowing
  EXPECT_EQ(strlen(m_app.GetDesc().szTitle), 127u);
  EXPECT_EQ(strlen(m_app.GetDesc().szCmdLine), 255u);
}

TEST_F(GameAppCreate, FailingInitUndoesManagerThenWindow) {
  // Fails the start at its last stage, when window and manager both exist. The manager has to go
  // first, while its window is still there, and the global window pointer must be cleared or the
  // second CreateApp would be refused.
  RecMgr::s_bFailInit = true;
  EXPECT_FALSE(CreateApp());
  V calls = Calls();
  ASSERT_TRUE(Contains(calls, "~Mgr"));
  ASSERT_TRUE(Contains(calls, "~Wnd"));
  EXPECT_LT(IndexOf(calls, "~Mgr"), IndexOf(calls, "~Wnd"));
  EXPECT_EQ(m_app.GetMgr(), nullptr);
  EXPECT_EQ(m_app.GetWnd(), nullptr);
  EXPECT_EQ(g_pQelGameWnd, nullptr);
  // The same application starts after that.
  RecMgr::s_bFailInit = false;
  EXPECT_TRUE(CreateApp());
}

TEST_F(GameAppCreate, WindowClassAndCreationParametersFollowTheFlags) {
  // Expected creation values for one flag combination. The centred case shows the arithmetic: on a
  // 1024 by 768 screen a 640 by 480 window lands at 512 - 320 = 192 and 384 - 240 = 144. Without
  // QEL_APP_WINDOWED the requested size gives way to the screen's and the position is 0,0.
  struct Case {
    DWORD flags;
    DWORD style;
    DWORD exStyle;
    int x, y, w, h;
    UINT classStyle;
  } cases[] = {
      {QEL_APP_WINDOWED, 0xCF0000, WS_EX_APPWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, 0},
      {QEL_APP_WINDOWED | QEL_APP_CAPTION_ONLY, 0xCA0000, WS_EX_APPWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, 0},
      {QEL_APP_WINDOWED | QEL_APP_POPUP | QEL_APP_DBLCLKS, 0x80800000, 0, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480,
       CS_DBLCLKS},
      {QEL_APP_WINDOWED | QEL_APP_NO_SIZE_FRAME | QEL_APP_CENTER | QEL_APP_OWNDC, 0xCF0000 & ~0x40000u,
       WS_EX_APPWINDOW, 1024 / 2 - 320, 768 / 2 - 240, 640, 480, CS_OWNDC},
      {QEL_APP_HIDDEN, 0x80080000, 0x40008, 0, 0, 1024, 768, 0},  // full screen: the screen's size
  };
  for (const Case& c : cases) {
    testapp::RecApp app;
    QelGameAppDesc d = Desc("FLAGS", c.flags);
    ASSERT_TRUE(app.Create(&d)) << c.flags;
    const QelCreateParams& p = app.GetCreateParams();
    EXPECT_EQ(p.dwStyle, c.style) << c.flags;
    EXPECT_EQ(p.dwExStyle, c.exStyle) << c.flags;
    EXPECT_EQ(p.x, c.x) << c.flags;
    EXPECT_EQ(p.y, c.y) << c.flags;
    EXPECT_EQ(p.nWidth, c.w) << c.flags;
    EXPECT_EQ(p.nHeight, c.h) << c.flags;
    EXPECT_EQ(p.hMenu, nullptr);
    EXPECT_STREQ(p.lpClassName, "FLAGSClass");
    EXPECT_EQ(app.GetWndClass().style, c.classStyle) << c.flags;
    EXPECT_EQ(app.GetWndClass().lpfnWndProc, &QelGameWndProc);
    EXPECT_NE(app.GetWndClass().hbrBackground, nullptr);
    // Windowed: the arrow; full screen: the application's own cursor (none is shipped).
    EXPECT_EQ(app.GetWndClass().hCursor != nullptr, (c.flags & QEL_APP_WINDOWED) != 0);
    // Ends this window before the next case makes its own, because a second main window is refused
    // while one exists.
    app.Destroy();
  }
}

using GameAppRun = GameAppFixture;

// Run's result and the exit code are separate: Run returns 1 for a loop that ended with its
// window, while the numbers given to RequestQuit are read from GetExitCode and GetExitValue. The
// first request wins, so 3 and 4 stay and 5 and 6 are dropped.
TEST_F(GameAppRun, CloseOrderEndsRunWithOne) {
  ASSERT_TRUE(CreateApp());
  m_script.AddIdle(2);
  m_script.AddCall([this] { m_app.RequestQuit(3, 4); });
  m_script.AddCall([this] { m_app.RequestQuit(5, 6); });  // ignored
  EXPECT_EQ(m_app.Run(), 1);
  V calls = Calls();
  // The manager outlives the window's OnDestroy hook and is gone before OnQuit, so OnQuit must not
  // use it.
  EXPECT_EQ(calls, (V{"Tick", "Tick", "Wnd.OnClose()", "Wnd.OnDestroy()", "~Mgr", "App.OnQuit()"}));
  EXPECT_EQ(m_app.GetExitCode(), 3);
  EXPECT_EQ(m_app.GetExitValue(), 4);
  EXPECT_FALSE(m_app.IsRunning());
  EXPECT_EQ(m_app.GetMgr(), nullptr);
  EXPECT_FALSE(IsWindow(Hwnd()));
  EXPECT_FALSE(m_script.Overrun());
  // A closing window takes no second close.
  EXPECT_TRUE(m_app.GetWnd()->OnClose());
  EXPECT_EQ(Calls(), (V{"Wnd.OnClose()"}));
}

TEST_F(GameAppRun, CloseButtonWithoutAQuitRequest) {
  ASSERT_TRUE(CreateApp());
  m_script.AddIdle();
  m_script.Add(nullptr, WM_CLOSE);
  m_script.Add(nullptr, WM_CLOSE);  // goes with the window
  EXPECT_EQ(m_app.Run(), 1);
  // OnQuit belongs to a quit request; closing the window by message ends the loop without it.
  EXPECT_EQ(Calls(), (V{"Tick", "Wnd.OnClose()", "Wnd.OnDestroy()", "~Mgr"}));  // no OnQuit
  EXPECT_EQ(m_app.Run(), 0);  // no window any more
}

// A quit request made during start-up does not make Create fail. It is kept until Run, which then
// closes in the normal way and reports the code given, 7 or 9.
TEST_F(GameAppRun, QuitRequestedDuringStartUp) {
  RecMgr::s_bQuitInInit = true;  // with a window to close
  ASSERT_TRUE(CreateApp());
  EXPECT_EQ(m_app.Run(), 1);
  EXPECT_EQ(m_app.GetExitCode(), 7);
  EXPECT_TRUE(Contains(Calls(), "App.OnQuit()"));
  m_app.Destroy();

  RecMgr::s_bQuitInInit = false;
  testapp::RecApp::s_bQuitInCreateMgr = true;  // before the window exists
  ASSERT_TRUE(CreateApp());
  EXPECT_EQ(m_app.Run(), 1);
  EXPECT_EQ(m_app.GetExitCode(), 9);
  V calls = Calls();
  // The request was already waiting when Run began, so not even one frame may run.
  EXPECT_FALSE(Contains(calls, "Tick"));
  EXPECT_TRUE(Contains(calls, "App.OnQuit()"));
  EXPECT_FALSE(m_script.Overrun());
}

TEST_F(GameAppRun, InactiveApplicationWaitsInsteadOfTicking) {
  ASSERT_TRUE(CreateApp());
  // The manager asks to quit after five inactive ticks; nothing else in the script would end the
  // loop.
  RecMgr::s_nQuitAfterInactive = 5;
  m_script.Add(nullptr, WM_ACTIVATEAPP, 0, 0);
  DWORD start = timeGetTime();
  EXPECT_EQ(m_app.Run(), 1);
  V calls = Calls();
  EXPECT_FALSE(Contains(calls, "Tick"));
  // Five idle steps of up to 10 ms come to about 50 ms, so the bounds of 40 and 60 below leave one
  // step of slack either way.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "TickInactive"), 5);
  // Up to 10 ms per idle step on the clock, none of it spinning.
  EXPECT_GE(timeGetTime() - start, 40u);
  EXPECT_LE(timeGetTime() - start, 60u);
}

TEST_F(GameAppRun, AcceleratorsTranslateAndTheKeyStillArrives) {
  const ACCEL table[] = {{FVIRTKEY | FALT, VK_RETURN, 40009}, {FVIRTKEY, VK_F5, 42059}};
  // Registered before CreateApp because the table is looked up during creation, under the
  // application's name.
  QelRegisterAcceleratorResource("RECAPP", table, 2);
  ASSERT_TRUE(CreateApp());
  ASSERT_NE(m_app.GetAccel(), nullptr);
  EXPECT_FALSE(m_app.LoadAccel(""));
  m_script.Add(nullptr, WM_SYSKEYDOWN, VK_MENU, 0x20380001);
  m_script.Add(nullptr, WM_SYSKEYDOWN, VK_RETURN, 0x201C0001);
  m_script.Add(nullptr, WM_SYSKEYUP, VK_RETURN, LPARAM(0xE01C0001u));
  m_script.Add(nullptr, WM_SYSKEYUP, VK_MENU, LPARAM(0xC0380001u));
  m_script.Add(nullptr, WM_KEYDOWN, VK_F5, 0x3F0001);
  m_script.AddCall([this] { m_app.RequestQuit(0, 0); });
  EXPECT_EQ(m_app.Run(), 1);
  V calls = Calls();
  V commands, keys;
  for (const std::string& s : calls) {
    if (s.rfind("Mgr.OnCommand", 0) == 0) commands.push_back(s);
    // Both filters test for a prefix. "Mgr.OnSysKey" would also catch releases, so the expected
    // list shows that the two WM_SYSKEYUP messages reach no such hook.
    if (s.rfind("Mgr.OnKey", 0) == 0 || s.rfind("Mgr.OnSysKey", 0) == 0) keys.push_back(s);
  }
  // The leading 1 is the notification code that marks a command as coming from an accelerator.
  // Translation does not swallow the key: Alt+Enter and F5 appear here and again in the key list.
  EXPECT_EQ(commands, (V{"Mgr.OnCommand(1,40009,0)", "Mgr.OnCommand(1,42059,0)"}));
  // Alt+Enter is a system key: it never reaches the key hook as Enter.
  EXPECT_EQ(keys, (V{"Mgr.OnSysKeyDown(18,540540929)", "Mgr.OnSysKeyDown(13,538705921)", "Mgr.OnKeyDown(116,4128769)"}));
}
