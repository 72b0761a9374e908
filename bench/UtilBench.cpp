#include <benchmark/benchmark.h>

#include "platform/QelRandom.h"
#include "engine/core/QelShuffleBag.h"
#include "engine/core/QelUtil.h"

// Draws from a bag of the given size, refilling when it runs dry (as the catalogs use it).
static void BM_ShuffleBagDraw(benchmark::State& state) {
  QelSrand(1);
  CQelShuffleBag bag;
  bag.Init(0, int(state.range(0)) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(bag.Draw(-1, true));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShuffleBagDraw)->Arg(32)->Arg(4096);

static void BM_RandomRange(benchmark::State& state) {
  QelSrand(1);
  for (auto _ : state) benchmark::DoNotOptimize(RandomRange(250, 1500));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomRange);
