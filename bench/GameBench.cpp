// The whole game, headless on the default content: the time from the program entry to the first
// presented frame (the loading screen), the cost of one frame tick while the loading screen runs,
// and the whole career played by the scripted player.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/QelGameStateMgr.h"
#include "game/app/Wiring.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameMgr.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/StateMgr.h"
#include "platform/QelClock.h"
#include "platform/QelD3D9.h"
#include "platform/QelSpecialFolder.h"
#include "platform/QelWindow.h"
#include "tools/common/AutoPlayer.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The user folders of a run: fresh, below the temporary folder.
struct SBenchFolders {
  SBenchFolders() {
    root = fs::temp_directory_path() / ("vendaro-bench-" + std::to_string(std::rand()));
    fs::remove_all(root);
    QelSetUserFolderRoots((root / "data").string(), (root / "config").string());
  }
  ~SBenchFolders() {
    QelSetUserFolderRoots("", "");
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
};

Clock::time_point s_FirstPresent;
bool s_bPresented = false;

void OnFirstPresent() {
  if (s_bPresented) return;
  s_bPresented = true;
  s_FirstPresent = Clock::now();
}

void Headless() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

void BM_StartToFirstFrame(benchmark::State& state) {
  Headless();
  WireSubsystems();
  QelD3DTest::SetPresentObserver(&OnFirstPresent);
  for (auto _ : state) {
    SBenchFolders folders;
    s_bPresented = false;
    const Clock::time_point start = Clock::now();
    SProgramEntryHooks hooks;
    // Start-up is over once the pump runs: the game is closed again at once.
    hooks.pfnBeforeRun = [](CQelGameApp&) { PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0); };
    static int s_nInstance;
    RunProgramEntry(&s_nInstance, "", g_GameApp, hooks);
    if (!s_bPresented) {
      state.SkipWithError("the game presented no frame");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(s_FirstPresent - start).count());
  }
  QelD3DTest::SetPresentObserver(nullptr);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

benchmark::State* s_pTickState = nullptr;

// Runs inside the game once start-up is done: the loading screen comes back and the ticks are
// timed on a fake clock, so the frame pacing's waits cost nothing (the loading screen redraws its
// bar every 50 ms of that clock, about every third tick).
void TimeTicks(CQelGameApp&) {
  g_StateMgr.ChangeState(STATE_LOADING);
  CQelFakeClock clock(timeGetTime());
  QelSetClockSource(&clock);
  for (auto _ : *s_pTickState) g_GameMgr.Tick();
  QelSetClockSource(nullptr);
  PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
}

void BM_TickOnTheLoadingScreen(benchmark::State& state) {
  Headless();
  WireSubsystems();
  SBenchFolders folders;
  s_pTickState = &state;
  SProgramEntryHooks hooks;
  hooks.pfnBeforeRun = &TimeTicks;
  static int s_nInstance;
  RunProgramEntry(&s_nInstance, "", g_GameApp, hooks);
  s_pTickState = nullptr;
}
BENCHMARK(BM_TickOnTheLoadingScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

// The whole career played by the scripted player from a new profile, through the player's input
// alone, nothing drawn to the screen: the wall time of the run, the game time it covers per second
// of wall time and the levels won. A lost level does not end the run (the next starts as a chosen
// level). VENDARO_BENCH_CAREER_LEVELS ("FIRST-LAST", default "1-75") narrows it for a quick pass.
void BM_CareerByTheAutoplayer(benchmark::State& state) {
  Headless();
  int nFirst = 1, nLast = 75;
  if (const char* p = std::getenv("VENDARO_BENCH_CAREER_LEVELS"))
    if (std::sscanf(p, "%d-%d", &nFirst, &nLast) != 2 || nFirst < 1 || nLast < nFirst || nLast > 75) {
      state.SkipWithError("VENDARO_BENCH_CAREER_LEVELS is not FIRST-LAST within 1-75");
      return;
    }
  for (auto _ : state) {
    SBenchFolders folders;
    SAutoPlayerOptions options;
    options.nFirst = nFirst;
    options.nLast = nLast;
    options.bGoOn = true;
    options.bQuiet = true;
    const SAutoPlayerRun run = RunAutoPlayer(options);
    if (!run.bStarted) {
      state.SkipWithError("the game did not start");
      return;
    }
    int nWon = 0;
    for (const SAutoLevelResult& r : run.levels) nWon += r.bWon;
    state.SetIterationTime(double(run.nWallMs) / 1000.0);
    state.counters["game_s_per_wall_s"] = run.nWallMs > 0 ? double(run.nGameMs) / double(run.nWallMs) : 0.0;
    state.counters["game_s"] = double(run.nGameMs) / 1000.0;
    state.counters["levels_won"] = nWon;
    state.counters["levels_played"] = double(run.levels.size());
  }
}
BENCHMARK(BM_CareerByTheAutoplayer)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
