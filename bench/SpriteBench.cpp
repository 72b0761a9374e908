// One frame of the dynamic-sprite manager with 500 sprites: every logic runs (each moves its
// sprite and one in ten changes depth), the re-sort after the walk, and drawing them all.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Kiv.h"
#include "tests/support/RenderTestSupport.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Page.h"
#include "render/QelScreenMgr.h"
#include "platform/QelWindow.h"
#include "engine/kiv/Sprite.h"

namespace {

HWND SpriteBenchWindow() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return SharedTestWindow();
}

// The logic's first general value counts the calls for this one sprite. The position wraps at the
// screen edges, so the sprites can move for any number of passes.
int Wander(CDynamic* p) {
  CLogic& l = *p->m_pLogic;
  l.m_nGeneral[0]++;
  p->m_nPosX = (p->m_nPosX + 3) % 1024;
  p->m_nPosY = (p->m_nPosY + 1) % 768;
  // A sprite's turn comes when the last digit of its counter equals that of its serial: serial 7
  // changes depth at counts 7, 17 and 27. This spreads the re-sorting over the frames.
  if (l.m_nGeneral[0] % 10 == int(p->m_nSerial % 10)) {
    // Orders by row, then by column: x stays below 1024, so (5, 2) gives 2053 and no two positions
    // share a depth. The flag must go with the change to ask for the re-sort.
    p->m_nDepth = p->m_nPosY * 1024 + p->m_nPosX;
    p->m_nFlags |= DYNFLAG_RESORT;
  }
  return 1;
}

void BM_DynamicFrame500(benchmark::State& state) {
  auto pKiv = std::make_unique<CKiv>();
  if (!pKiv->Init(SpriteBenchWindow(), 1024, 768, 32, KIVFLAG_WINDOWED | KIVFLAG_CLAMP_LOGIC_WAIT, nullptr,
                  nullptr)) {
    state.SkipWithError("engine did not start");
    return;
  }
  // The image set and the logic are made before the sprites, which refer to both by name.
  pKiv->m_pImageMgr->CreateFrameBlank(32, 32, "BENCH", 1, 1);
  pKiv->m_pLogicMgr->Create(Wander, "Wander", 0);
  CDynamicMgr* pDyn = pKiv->m_pDynamicMgr;
  for (int i = 0; i < 500; ++i) {
    // The strides scatter the sprites, and the depth follows the same formula as in Wander: i = 30
    // starts at (86, 54) with depth 55382.
    const int x = (i * 37) % 1024, y = (i * 53) % 768;
    CSprite* p = pDyn->CreateSprite(i, x, y, y * 1024 + x, "Wander", 0);
    p->SetImageSetByName("BENCH", 1);
  }
  CVirtPage* pPage1 = pKiv->m_pPageMgr->m_pVirtPage1;
  for (auto _ : state) {
    pKiv->m_pScreenMgr->BeginFrame();
    pDyn->Update(1);
    pDyn->DrawAll(pPage1);
    pKiv->m_pScreenMgr->EndFrame();
  }
  // Items are sprites, so the rate reads as sprites per second and not frames.
  state.SetItemsProcessed(int64_t(state.iterations()) * 500);
}
BENCHMARK(BM_DynamicFrame500)->Unit(benchmark::kMicrosecond);

// The logic walk and re-sort alone, without drawing.
void BM_DynamicUpdate500(benchmark::State& state) {
  auto pKiv = std::make_unique<CKiv>();
  if (!pKiv->Init(SpriteBenchWindow(), 1024, 768, 32, KIVFLAG_WINDOWED, nullptr, nullptr)) {
    state.SkipWithError("engine did not start");
    return;
  }
  pKiv->m_pLogicMgr->Create(Wander, "Wander", 0);
  // These sprites get no image set, as nothing draws them. Their depths start out distinct and in
  // creation order, until Wander begins to change them.
  for (int i = 0; i < 500; ++i) pKiv->m_pDynamicMgr->CreateSprite(i, i % 1024, i % 768, i, "Wander", 0);
  for (auto _ : state) pKiv->m_pDynamicMgr->Update(1);
  state.SetItemsProcessed(int64_t(state.iterations()) * 500);
}
BENCHMARK(BM_DynamicUpdate500)->Unit(benchmark::kMicrosecond);

}  // namespace
