// Worlds: loading a packed world file of three 256 x 256-tile planes, and one frame of the main
// plane (scroll, then every tile in view looked up and mapped to the screen).
#include <benchmark/benchmark.h>

#include "engine/kiv/Plane.h"
#include "engine/core/QelLog.h"
#include "engine/kiv/WorldMgr.h"
#include "tests/support/WorldWriter.h"

namespace {

// Measures two costs on one shared synthetic world: building it from a memory image, and walking
// the visible tiles of its current plane for a frame. The image is built on the first call and
// kept in a static, so later calls return the same bytes. The load benchmark times
// CreateFromMemory in its loop, while the frame benchmark loads once beforehand and times only
// scrolling and lookups.
const testworld::Bytes& WorldFile() {
  static const testworld::Bytes s_File = [] {
    testworld::World w;
    for (int i = 0; i < 3; ++i) {
      testworld::Plane p;
      p.nFlags = (i == 2 ? 0x1u : 0u) | 0x4 | 0x8;
      p.nColumns = p.nRows = 256;
      p.nParallaxX = p.nParallaxY = 50 + 25 * i;
      // The largest product, 65535 * 7919 = 518,971,665, still fits an int, and the tile values
      // stay within 0 to 96.
      for (int c = 0; c < 256 * 256; ++c) p.Tiles.push_back(uint32_t((c * 7919) % 97));
      w.Planes.push_back(p);
    }
    w.Trops.push_back(testworld::SingleTrop(256, 256, 1));
    return testworld::MakeWorld(w, true);
  }();
  return s_File;
}

const RECT kView{0, 0, 1023, 767};

void BM_WorldLoadPacked(benchmark::State& state) {
  const testworld::Bytes& file = WorldFile();
  CWorldMgr world(nullptr);
  for (auto _ : state) {
    if (!world.CreateFromMemory(file.data(), file.size(), kView)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(world.GetCurrentPlane());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_WorldLoadPacked)->Unit(benchmark::kMillisecond);

void BM_WorldPlaneFrame(benchmark::State& state) {
  CWorldMgr world(nullptr);
  if (!world.CreateFromMemory(WorldFile().data(), WorldFile().size(), kView)) {
    state.SkipWithError("load failed");
    return;
  }
  const CPlane* p = world.GetCurrentPlane();
  float x = 0;
  for (auto _ : state) {
    x += 3.5f;
    world.ScrollTo(x, x * 0.5f);
    DWORD nSum = 0;
    const int tw = p->m_nTileWidth, th = p->m_nTileHeight;
    // Rounds down to a tile edge so that a partly visible first row is included: with 64-pixel
    // tiles, a top of 100 starts at 64.
    for (int py = p->m_Visible.top / th * th; py <= p->m_Visible.bottom; py += th) {
      for (int px = p->m_Visible.left / tw * tw; px <= p->m_Visible.right; px += tw) {
        int sx = px, sy = py;
        p->WorldToScreen(sx, sy);
        // The modulo wraps the plane: with 256 columns, column 300 reads column 44.
        nSum += p->GetTile((px / tw) % p->m_nColumns, (py / th) % p->m_nRows) + DWORD(sx + sy);
      }
    }
    benchmark::DoNotOptimize(nSum);
  }
}
BENCHMARK(BM_WorldPlaneFrame);

}  // namespace
