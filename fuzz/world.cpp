// World files: the header, the zlib-packed body, plane records, tile maps, tile-set names and the
// trop block, loaded into a world with no engine; a loaded world is scrolled and queried.
#include <cstddef>
#include <cstdint>

#include "Plane.h"
#include "Trop.h"
#include "WorldMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CWorldMgr world(nullptr);
  world.Create(320, 240);
  if (!world.LoadFromMemory(data, size)) return 0;
  const float kScroll[][2] = {{-10, -10}, {1e9f, -1e9f}, {123.5f, 77.25f}};
  for (const auto& s : kScroll) {
    world.ScrollTo(s[0], s[1]);
    int x = int(s[0]), y = int(s[1]);
    world.MapToView(x, y);
  }
  for (int i = 0; i < world.GetPlaneCount(); ++i) {
    const CPlane* p = world.GetPlane(i);
    volatile DWORD sum = 0;
    for (int r = -1; r <= p->m_nRows && r < 64; ++r)
      for (int c = -1; c <= p->m_nColumns && c < 64; ++c) sum = sum + p->GetTile(c, r);
  }
  for (int i = 0; i < world.GetTropCount(); ++i) {
    const CBaseTrop* t = world.GetTrop(i);
    int at = 0, v = 0;
    t->NextDifferentRight(0, 0, &at, &v);
    t->NextValueDown(0, 0, 1, &at);
    t->Get(t->GetWidth() - 1, t->GetHeight() - 1);
  }
  return 0;
}
