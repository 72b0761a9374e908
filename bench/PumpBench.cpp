// The message pump's cost per frame: one empty peek, the idle step, the manager's (unpaced)
// tick and an empty state's update; and one posted message's trip through the queue.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/QelGameApp.h"
#include "engine/core/QelGameMgr.h"
#include "engine/core/QelGameState.h"
#include "engine/core/QelGameStateMgr.h"
#include "engine/core/QelGameWnd.h"

namespace {

// The arguments are ignored, so every state id yields the same plain state.
CQelGameState* EmptyFactory(int, int, int, int) { return new CQelGameState(); }

class CBenchMgr : public CQelGameMgr {
 public:
  // The factory has to be set before ChangeState, which needs it to make state 1. A failure at
  // either step makes the start-up fail.
  bool Init(CQelGameWnd* pWnd, const char* pCmdLine) override {
    if (!CQelGameMgr::Init(pWnd, pCmdLine)) return false;
    m_states.Init(&EmptyFactory);
    return m_states.ChangeState(1);
  }
  int Tick() override {
    CQelGameMgr::Tick();
    // The base tick runs first, and the state is fetched after it, so a change of state made
    // during the tick is respected.
    if (CQelGameState* p = m_states.GetCurrentState()) p->Update();
    return 1;
  }

 private:
  CQelGameStateMgr m_states;
};

class CBenchApp : public CQelGameApp {
 public:
  CQelGameMgr* CreateMgr() override { return new CBenchMgr(); }
};

bool StartApp(CBenchApp& app) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  static int s_instance;
  return app.CreateFromArgs(&s_instance, "bench", "PUMPBENCH", "", QEL_APP_WINDOWED, 1024, 768);
}

void BM_PumpIdleFrame(benchmark::State& state) {
  CBenchApp app;
  if (!StartApp(app)) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) {
    MSG msg;
    // Each pass takes one branch only: a message left over from start-up uses up a pass without an
    // idle step. Over many passes the empty peek and OnIdle dominate.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else {
      app.OnIdle();
    }
    // This runs after the dispatch or the idle step has returned, so no state is deleted while its
    // own Update is still on the stack.
    CQelGameStateMgr::DeleteDeferredStates();
  }
}
BENCHMARK(BM_PumpIdleFrame);

void BM_PostedMessageRoundTrip(benchmark::State& state) {
  CBenchApp app;
  if (!StartApp(app)) {
    state.SkipWithError("no window");
    return;
  }
  HWND hWnd = app.GetWnd()->GetHandle();
  for (auto _ : state) {
    PostMessageA(hWnd, WM_COMMAND, 1, 0);
    MSG msg;
    // The loop drains the queue, so each pass starts with it empty. A trip therefore costs at
    // least two peeks, the last one finding nothing, and includes any other message that was
    // waiting.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}
BENCHMARK(BM_PostedMessageRoundTrip);

}  // namespace
