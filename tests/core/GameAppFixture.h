// An application whose window, manager and application hooks log every call with its
// arguments, run against a scripted message source and a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/QelClock.h"
#include "engine/core/QelGameApp.h"
#include "engine/core/QelGameMgr.h"
#include "engine/core/QelGameWnd.h"
#include "platform/QelMessageSource.h"

namespace testapp {

// The window, manager and application hooks all write here, so the entries keep the order of calls
// across the three objects. Being a static of an inline function, it is one list for every source
// file that includes this header.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> s_log;
  return s_log;
}

inline void Note(const std::string& s) { Log().push_back(s); }

// Builds the text that tests compare with: Call("Wnd.OnMove", 3, 4) gives "Wnd.OnMove(3,4)", and
// no arguments give "()". Every argument is cast to long long, so a bool shows as 0 or 1, and a
// pointer does not compile.
template <typename... A>
std::string Call(const char* pName, A... args) {
  std::string s = pName;
  s += "(";
  bool bFirst = true;
  std::vector<long long> values{static_cast<long long>(args)...};
  for (long long v : values) {
    if (!bFirst) s += ",";
    s += std::to_string(v);
    bFirst = false;
  }
  return s + ")";
}

// The manager under test. Its static switches make Init fail, or ask to quit from Init or from an
// inactive tick.
class RecMgr : public CQelGameMgr {
 public:
  // Logged so that a test can check when the manager is destroyed in relation to the window's
  // "~Wnd".
  ~RecMgr() override { Note("~Mgr"); }
  bool Init(CQelGameWnd* pWnd, const char* pCmdLine) override {
    // The base class is initialised first, so the failure chosen by s_bFailInit happens with that
    // part already done, and m_cmdLine is filled in either way.
    if (!CQelGameMgr::Init(pWnd, pCmdLine)) return false;
    m_cmdLine = pCmdLine;
    if (s_bFailInit) return false;
    // The numbers differ from the 9 and 0 used in CreateMgr, so a test can tell which request to
    // quit took effect.
    if (s_bQuitInInit) GetApp()->RequestQuit(7, 8);
    return true;
  }
  int Tick() override {
    Note("Tick");
    return CQelGameMgr::Tick();
  }
  int TickInactive() override {
    Note("TickInactive");
    // The count is raised before it is compared, so 3 quits on the third inactive tick, and the
    // default -1 is never met. The base class is not called here, unlike in Tick.
    if (++m_nInactive == s_nQuitAfterInactive) GetApp()->RequestQuit(0, 0);
    return 0;
  }
  bool OnCommand(int n, int id, LPARAM l) override {
    Note(Call("Mgr.OnCommand", n, id, l));
    // Each layer claims one id: the application 1, the window 2, the manager 3. A test picks the
    // id to decide who handles a command and then reads from the log who was asked, and in which
    // order.
    return id == 3;
  }
  bool OnPaint() override { return Rec(Call("Mgr.OnPaint")); }
  bool OnSysCommand(WPARAM w) override { return Rec(Call("Mgr.OnSysCommand", w)); }
  bool OnSysKeyDown(WPARAM w, LPARAM l) override { return Rec(Call("Mgr.OnSysKeyDown", w, l)); }
  bool OnKeyDown(WPARAM w, LPARAM l) override { return Rec(Call("Mgr.OnKeyDown", w, l)); }
  bool OnKeyUp(WPARAM w, LPARAM l) override { return Rec(Call("Mgr.OnKeyUp", w, l)); }
  bool OnChar(WPARAM w, LPARAM l) override { return Rec(Call("Mgr.OnChar", w, l)); }
  bool OnImeChar(WPARAM w, LPARAM l) override { return Rec(Call("Mgr.OnImeChar", w, l)); }
  bool OnUniChar(WPARAM w, LPARAM l) override { return Rec(Call("Mgr.OnUniChar", w, l)); }
  bool OnImeComposition(HWND h, WPARAM w, LPARAM l) override {
    // A handle's value is not predictable, so the log gets 1 when it is the manager's own window
    // and 0 otherwise.
    return Rec(Call("Mgr.OnImeComposition", h == GetWnd()->GetHandle(), w, l));
  }
  bool OnImeStartComposition(HWND h, WPARAM w, LPARAM l) override {
    return Rec(Call("Mgr.OnImeStartComposition", h == GetWnd()->GetHandle(), w, l));
  }
  bool OnImeEndComposition(HWND h, WPARAM w, LPARAM l) override {
    return Rec(Call("Mgr.OnImeEndComposition", h == GetWnd()->GetHandle(), w, l));
  }
  // The game maps window points into its work area; here: double them.
  bool MapMousePoint(POINT* p) override {
    // A point (10,20) becomes (20,40), so coordinates in the log show whether they went through
    // this mapping.
    p->x *= 2;
    p->y *= 2;
    return true;
  }
  // Answers false so unhandled messages go on to the default procedure.
  bool Rec(const std::string& s) {
    Note(s);
    return false;
  }

  std::string m_cmdLine;
  int m_nInactive = 0;
  // The switches are static because the application creates the manager itself: a test has to set
  // them before the object exists. SetUp puts them back.
  static inline bool s_bFailInit = false;
  static inline bool s_bQuitInInit = false;
  static inline int s_nQuitAfterInactive = -1;
};

// The window under test. Most handlers only log and answer false; closing, destroying and
// activating also go on to the base class, so its own handling still takes place.
class RecWnd : public CQelGameWnd {
 public:
  ~RecWnd() override { Note("~Wnd"); }
  // The message equal to s_nSwallow is reported as dealt with, and this hook leaves no entry in
  // the log.
  bool PreProcessMessage(UINT m, WPARAM, LPARAM) override { return m == s_nSwallow; }
  bool OnCommand(int n, int id, LPARAM l) override {
    Note(Call("Wnd.OnCommand", n, id, l));
    return id == 2;
  }
  bool OnCreate(LPARAM) override { return Rec("Wnd.OnCreate()"); }
  bool OnClose() override {
    Note("Wnd.OnClose()");
    return CQelGameWnd::OnClose();
  }
  bool OnDestroy() override {
    Note("Wnd.OnDestroy()");
    return CQelGameWnd::OnDestroy();
  }
  bool OnMove(int x, int y) override { return Rec(Call("Wnd.OnMove", x, y)); }
  bool OnSize(WPARAM t, int w, int h) override { return Rec(Call("Wnd.OnSize", t, w, h)); }
  bool OnActivateApp(WPARAM w, LPARAM l) override {
    Note(Call("Wnd.OnActivateApp", w, l));
    return CQelGameWnd::OnActivateApp(w, l);
  }
  bool OnLButtonDown(WPARAM k, int x, int y) override { return Rec(Call("Wnd.OnLButtonDown", k, x, y)); }
  bool OnRButtonDown(WPARAM k, int x, int y) override { return Rec(Call("Wnd.OnRButtonDown", k, x, y)); }
  bool OnLButtonUp(WPARAM k, int x, int y) override { return Rec(Call("Wnd.OnLButtonUp", k, x, y)); }
  bool OnRButtonUp(WPARAM k, int x, int y) override { return Rec(Call("Wnd.OnRButtonUp", k, x, y)); }
  bool OnMouseMove(WPARAM k, int x, int y) override { return Rec(Call("Wnd.OnMouseMove", k, x, y)); }
  bool OnLButtonDblClk(WPARAM k, int x, int y) override { return Rec(Call("Wnd.OnLButtonDblClk", k, x, y)); }
  bool OnRButtonDblClk(WPARAM k, int x, int y) override { return Rec(Call("Wnd.OnRButtonDblClk", k, x, y)); }
  bool Rec(const std::string& s) {
    Note(s);
    return false;
  }
  static inline UINT s_nSwallow = 0xFFFFFFFF;
};

class RecApp : public CQelGameApp {
 public:
  CQelGameWnd* CreateWnd() override { return new RecWnd(); }
  CQelGameMgr* CreateMgr() override {
    // The request comes before any manager exists, and one is still returned, so creation goes on
    // with a quit pending.
    if (s_bQuitInCreateMgr) RequestQuit(9, 0);
    return new RecMgr();
  }
  bool OnCommand(int n, int id, LPARAM l) override {
    Note(Call("App.OnCommand", n, id, l));
    return id == 1;
  }
  void OnQuit() override { Note("App.OnQuit()"); }
  static inline bool s_bQuitInCreateMgr = false;
};

}  // namespace testapp

class GameAppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log and the switches are static and outlive a test, so each must be reset here. A new
    // switch needs its line too.
    testapp::Log().clear();
    testapp::RecMgr::s_bFailInit = false;
    testapp::RecMgr::s_bQuitInInit = false;
    testapp::RecMgr::s_nQuitAfterInactive = -1;
    testapp::RecWnd::s_nSwallow = 0xFFFFFFFF;
    testapp::RecApp::s_bQuitInCreateMgr = false;
  }
  void TearDown() override {
    m_app.Destroy();
    // A window destroyed outside Run leaves its quit message behind.
    MSG m;
    // Messages left in the queue would otherwise reach the next test.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(g_pQelGameWnd, nullptr);
  }
  static QelGameAppDesc Desc(const char* pName = "RECAPP", DWORD dwFlags = QEL_APP_WINDOWED) {
    // Zeroes the whole description, so fields not set below have a known value.
    QelGameAppDesc d{};
    d.dwSize = QEL_GAMEAPP_DESC_VERSION;
    d.dwFlags = dwFlags;
    d.hInstance = Instance();
    snprintf(d.szAppName, sizeof(d.szAppName), "%s", pName);
    snprintf(d.szCmdLine, sizeof(d.szCmdLine), "-windowed");
    d.nWidth = 640;
    d.nHeight = 480;
    return d;
  }
  static HINSTANCE Instance() {
    // Only the address matters: it is a non-null handle that stays the same for the whole run.
    static int s_instance;
    return &s_instance;
  }
  bool CreateApp(DWORD dwFlags = QEL_APP_WINDOWED) {
    QelGameAppDesc d = Desc("RECAPP", dwFlags);
    if (!m_app.Create(&d)) return false;
    testapp::Log().clear();  // creation's own calls
    return true;
  }
  HWND Hwnd() const { return m_app.GetWnd() ? m_app.GetWnd()->GetHandle() : nullptr; }
  // Takes the entries and empties the log, so each call returns just what happened since the one
  // before. The plain auto makes a copy, which the clearing does not touch.
  std::vector<std::string> Calls() {
    auto c = testapp::Log();
    testapp::Log().clear();
    return c;
  }

  // The order of these members matters. They are destroyed in reverse, so the application goes
  // first, while the scripted source and the fake clock are still in place.
  CQelScopedFakeClock m_clock{1000};
  CQelScriptedMessageSource m_script;
  CQelScopedMessageSource m_useScript{&m_script};
  testapp::RecApp m_app;
};
