// A 1024 x 768 window running paced frames through two states; Space switches between them, the
// window's close button ends it. --frames N ends it after N frames (Space is pressed half way)
// and prints the frames-per-second figure; --unpaced runs without pacing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/QelClock.h"
#include "engine/core/QelGameApp.h"
#include "engine/core/QelGameMgr.h"
#include "engine/core/QelGameState.h"
#include "engine/core/QelGameStateMgr.h"
#include "engine/core/QelGameWnd.h"
#include "platform/QelKeys.h"
#include "engine/core/QelLog.h"

namespace {

// Drives the engine's manager and state classes with a minimal program. Space reaches the current
// state through the manager, the state posts a change command, and the manager's command handler
// turns that into a state change. Each tick updates the current state and counts frames; with a
// frame limit the ticks also post the key press and request the quit. The options are globals, so
// they must be parsed before the manager's Init reads them.
enum { kStateBlue = 1, kStateGreen = 2 };

int g_nFrameLimit = 0;
bool g_bUnpaced = false;

class CDemoState : public CQelGameState {
 public:
  bool OnEnter(int nPrevStateId) override {
    printf("windemo: state %d entered (from %d)\n", GetId(), nPrevStateId);
    return true;
  }
  bool Update() override {
    ++m_nFrames;
    return true;
  }
  bool OnKeyDown(WPARAM nVirtKey, LPARAM) override {
    if (nVirtKey != VK_SPACE || !g_pQelGameWnd) return false;
    int nNext = GetId() == kStateBlue ? kStateGreen : kStateBlue;
    // Posted rather than called directly, so the change happens from a later message, after this
    // handler has returned, and the state is not replaced in the middle of its own method.
    PostMessageA(g_pQelGameWnd->GetHandle(), WM_COMMAND, QEL_CMD_CHANGE_STATE, nNext);
    return true;
  }
  bool OnLeave(int nNextStateId) override {
    printf("windemo: state %d left for %d after %d frames\n", GetId(), nNextStateId, m_nFrames);
    return true;
  }

 private:
  int m_nFrames = 0;
};

// Both ids share one class, which tells them apart by GetId; other ids give null.
CQelGameState* DemoFactory(int nId, int, int, int) {
  return (nId == kStateBlue || nId == kStateGreen) ? new CDemoState() : nullptr;
}

class CDemoMgr : public CQelGameMgr {
 public:
  bool Init(CQelGameWnd* pWnd, const char* pCmdLine) override {
    if (!CQelGameMgr::Init(pWnd, pCmdLine)) return false;
    SetFrameRate(g_bUnpaced ? 0 : 60);
    SetSleep(true);
    // The factory has to be registered before the first ChangeState, which needs it to create the
    // state.
    m_states.Init(&DemoFactory);
    m_nStartMs = timeGetTime();
    return m_states.ChangeState(kStateBlue);
  }
  ~CDemoMgr() override { m_states.Term(); }
  int Tick() override {
    CQelGameMgr::Tick();
    if (CQelGameState* p = m_states.GetCurrentState()) p->Update();
    ++m_nFrames;
    if (GetFps() != m_nLastFps) {
      m_nLastFps = GetFps();
      printf("windemo: %d frames per second\n", m_nLastFps);
    }
    if (g_nFrameLimit > 0) {
      // With --frames 100 the key is posted on tick 50 and Finish runs on tick 100. A limit of 1
      // halves to 0, which the count has already passed, so no key is posted.
      if (m_nFrames == g_nFrameLimit / 2) PostMessageA(GetWnd()->GetHandle(), WM_KEYDOWN, VK_SPACE, 0x00390001);
      // Testing for equality keeps Finish from running again if more ticks follow the quit
      // request.
      if (m_nFrames == g_nFrameLimit) Finish();
    }
    return 1;
  }
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override {
    CQelGameState* p = m_states.GetCurrentState();
    return p && p->OnKeyDown(wParam, lParam);
  }
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override {
    CQelGameState* p = m_states.GetCurrentState();
    // The current state gets the first chance at a command; the manager acts only on what it
    // declines.
    if (p && p->OnCommand(nNotifyCode, nId, lParam)) return true;
    if (nId == QEL_CMD_CHANGE_STATE) return m_states.ChangeState(static_cast<int>(lParam));
    if (nId == QEL_CMD_PUSH_STATE) return m_states.PushState(static_cast<int>(lParam));
    return false;
  }
  void Finish() {
    // Unsigned subtraction stays correct even if the millisecond timer wraps between start and
    // end.
    DWORD elapsed = timeGetTime() - m_nStartMs;
    double avg = elapsed ? m_nFrames * 1000.0 / elapsed : 0.0;
    printf("windemo: %d frames in %u ms: %.1f frames per second (last full second %d)\n", m_nFrames,
           static_cast<unsigned>(elapsed), avg, GetFps());
    GetApp()->RequestQuit(0, 0);
  }

 private:
  CQelGameStateMgr m_states;
  int m_nFrames = 0;
  int m_nLastFps = 0;
  DWORD m_nStartMs = 0;
};

class CDemoApp : public CQelGameApp {
 public:
  CQelGameMgr* CreateMgr() override { return new CDemoMgr(); }
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // A trailing --frames without a value fails this test and ends in the usage message.
    if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      g_nFrameLimit = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--unpaced") == 0) {
      g_bUnpaced = true;
    } else {
      fprintf(stderr, "usage: windemo [--frames N] [--unpaced]\n");
      return 2;
    }
  }
  g_Log.Open("/dev/stderr", true, false);  // the framework's log lines
  static int s_instance;
  CDemoApp app;
  if (!app.CreateFromArgs(&s_instance, "Window demo", "WINDEMO", "",
                          QEL_APP_WINDOWED | QEL_APP_CENTER | QEL_APP_NO_SIZE_FRAME | QEL_APP_DBLCLKS, 1024, 768)) {
    fprintf(stderr, "windemo: the window could not be created\n");
    return 1;
  }
  int nResult = app.Run();
  app.Destroy();
  g_Log.Close();
  // A result of 1 from Run becomes exit code 0, anything else 1.
  return nResult == 1 ? 0 : 1;
}
