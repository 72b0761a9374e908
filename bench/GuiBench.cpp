#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gui/QelGuiButtonCtrl.h"
#include "gui/QelGuiCtrlMgr.h"

// A mouse move routed through a full container of 128 hover-tracking buttons in a 16 x 8 grid.
// The point alternates between the last control (every hit test runs) and empty space (the
// hover ends), so each move walks all 128 controls.
static void BM_GuiMouseMove128(benchmark::State& state) {
  CQelGuiCtrlMgr mgr;
  mgr.Init(nullptr, nullptr);
  for (int i = 0; i < CQelGuiCtrlMgr::kMaxCtrls; ++i) {
    auto* p = new CQelGuiButtonCtrl;
    int x = (i % 16) * 60, y = (i / 16) * 60;
    p->Create(i, x, y, x + 49, y + 49, 1000 + i, 0, GUICTRL_HOVER_TRACK);
    mgr.Add(p, true);
  }
  const int nLastX = 15 * 60 + 20, nLastY = 7 * 60 + 20;
  bool bOn = false;
  for (auto _ : state) {
    bOn = !bOn;
    benchmark::DoNotOptimize(mgr.OnMouseMove(0, bOn ? nLastX : 1000, bOn ? nLastY : 1000));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GuiMouseMove128);
