// The mall on the default content: one frame of a full mall (the eight plots of the last area
// open, 200 people) against the 16.7 ms of a frame at 60 Hz, the simulation alone and with its
// sprites drawn; and a ten-minute level simulated headless as fast as it goes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/shell/GameClock.h"
#include "game/sim/PersonInst.h"
#include "game/sim/PersonType.h"
#include "game/sim/SimMgr.h"
#include "platform/QelRandom.h"
#include "tests/support/sim/DefaultMall.h"

namespace {

constexpr int kFrameMs = 17;
constexpr int kFullMall = CSimMgr::kSlots;

// The last area at level 50: every plot a super shop with flair and a manager, 200 people.
bool OpenFullMall(mallsim::CDefaultMall& mall, bool bPictures) {
  QelSrand(11);
  if (!mall.Start(bPictures) || !mall.EnterArea(8, 50, true)) return false;
  mall.FillPlots(50, 3, PERSONKIND_MANAGER);
  mall.Crowd(kFullMall);
  // A second for the sprites to find their pictures and the lines to fill.
  for (int i = 0; i < 60; ++i) mall.Frame(kFrameMs, bPictures);
  mall.Crowd(kFullMall);
  return true;
}

void FullMallFrame(benchmark::State& state, bool bDraw) {
  mallsim::CDefaultMall mall;
  if (!OpenFullMall(mall, bDraw)) {
    state.SkipWithError("the default mall does not open");
    return;
  }
  int nFrames = 0;
  for (auto _ : state) {
    if (bDraw)
      mall.Frame(kFrameMs, true);
    else
      mall.Step(kFrameMs);
    // People leave at the ends of the paths: the crowd is made full again now and then.
    if (++nFrames % 64 == 0) {
      state.PauseTiming();
      if (!bDraw) mall.Frame(kFrameMs, false);
      mall.Crowd(kFullMall);
      state.ResumeTiming();
    }
  }
  state.counters["people"] = g_SimMgr.GetPeopleCount();
  state.counters["frame_budget_ms"] = 1000.0 / 60;
}

void BM_FullMallFrameSimulation(benchmark::State& state) { FullMallFrame(state, false); }
BENCHMARK(BM_FullMallFrameSimulation)->Unit(benchmark::kMillisecond);

void BM_FullMallFrameSimulationAndDrawing(benchmark::State& state) { FullMallFrame(state, true); }
BENCHMARK(BM_FullMallFrameSimulationAndDrawing)->Unit(benchmark::kMillisecond);

// Ten minutes of a level with its crowd, staff and sprites, no drawing; "speedup" is game time
// per wall time.
void BM_TenMinuteLevelHeadless(benchmark::State& state) {
  mallsim::CDefaultMall mall;
  QelSrand(12);
  if (!mall.Start(false)) {
    state.SkipWithError("the default mall does not open");
    return;
  }
  double fWall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mall.EnterArea(8, 50, true);
    mall.FillPlots(50, 3, PERSONKIND_MANAGER);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    for (int t = 0; t < 600000; t += kFrameMs) mall.Frame(kFrameMs, false);
    fWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["speedup"] = fWall > 0 ? 600.0 * double(state.iterations()) / fWall : 0;
}
BENCHMARK(BM_TenMinuteLevelHeadless)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
