#include <benchmark/benchmark.h>

#include <vector>

#include "game/shell/GameClock.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"

// One frame of the timed actions with the table filled to the given share of its 4096 slots,
// none of them due (the play state steps it every frame).
static void BM_ActionUpdate(benchmark::State& state) {
  g_ActionMgr.ClearAll();
  const int nQueued = int(state.range(0)) * CActionMgr::kSlots / 100;
  for (int i = 0; i < nQueued; ++i) g_ActionMgr.Add(ACTION_ADD_MONEY, 1, 0, 0, 0, 1 << 30);
  g_nFrameDelta = 16;
  for (auto _ : state) g_ActionMgr.Update();
  g_ActionMgr.ClearAll();
}
BENCHMARK(BM_ActionUpdate)->Arg(0)->Arg(25)->Arg(100);

// The saved bodies of the timed actions, the player and the map, written and read back.
static void BM_SimSaveLoad(benchmark::State& state) {
  std::vector<uint8_t> buf(CActionMgr::kSaveSize + CPlayer::kSaveSize + CMapMgr::kSaveSize);
  for (auto _ : state) {
    CSaveWriter out(buf.data(), buf.size());
    g_ActionMgr.Save(out);
    g_Player.Save(out);
    g_MapMgr.Save(out);
    CSaveReader in(buf.data(), buf.size());
    g_ActionMgr.Load(in);
    benchmark::DoNotOptimize(g_Player.Load(in));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_SimSaveLoad);
