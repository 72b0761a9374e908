// One frame on the software renderer: a 1024 x 768 background and 300 blended
// 64 x 64 sprites, presented. Reported as time per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "render/QelD3DMgr.h"
#include "tests/support/render/RenderTestTextures.h"

namespace {

void BM_RenderFrame300Sprites(benchmark::State& state) {
  CQelD3DMgr mgr;
  if (!mgr.Init(nullptr, 1024, 768, false, 0)) {
    state.SkipWithError("no device");
    return;
  }
  // Values of x ^ y below 256 give a grey, as 5 gives 0x050505. They go up to 1023, where the
  // product carries into the next channels and the top byte; the OR keeps the alpha at 255
  // throughout.
  auto pBackground =
      MakeTexture(mgr, 1024, 768, false, [](int x, int y) { return 0xFF000000u | uint32_t(x ^ y) * 0x010101u; });
  auto pSprite = MakeTexture(mgr, 64, 64, true, [](int x, int y) {
    // 31.5 is the centre of pixels 0 to 63. The disc is solid, its two-pixel rim half transparent
    // and the corners empty.
    float d = std::hypot(x - 31.5f, y - 31.5f);
    uint32_t a = d < 30 ? 255u : d < 32 ? 128u : 0u;
    return a << 24 | 0x00FF8040u;
  });
  if (!pBackground || !pSprite) {
    state.SkipWithError("no textures");
    return;
  }
  for (auto _ : state) {
    mgr.BeginFrame(true, nullptr);
    mgr.DrawSprite(pBackground.get(), 0, 0, nullptr, 0xFFFFFFFFu, nullptr);
    for (int i = 0; i < 300; ++i) {
      // The remainders keep x below 1024 - 64 and y below 768 - 64, so no sprite is clipped.
      float x = float((i * 97) % 960), y = float((i * 61) % 704);
      mgr.DrawSprite(pSprite.get(), x, y, nullptr, 0xC0FFFFFFu, nullptr);
    }
    mgr.EndFrame();
  }
  state.SetLabel("software renderer, time per frame");
}
BENCHMARK(BM_RenderFrame300Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
