// World files: the header, the zlib-packed body, plane records, tile maps, tile-set names, object
// records and the trop block, loaded into the world of an engine that has only its sprite, logic
// and image managers (logics "A", "B" and "C" take the three grids); a loaded world is scrolled
// and queried, and its sprites are cleared.
#include <cstddef>
#include <cstdint>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Plane.h"
#include "engine/kiv/Trop.h"
#include "engine/kiv/WorldMgr.h"

namespace {

int Idle(CDynamic*) { return 1; }

CKiv& Engine() {
  static CKiv s_Kiv;
  static bool s_bMade = [] {
    s_Kiv.m_pDynamicMgr = new CDynamicMgr(&s_Kiv);
    s_Kiv.m_pImageMgr = new CImageMgr(&s_Kiv);
    s_Kiv.m_pLogicMgr = new CLogicMgr(&s_Kiv);
    s_Kiv.m_pWorldMgr = new CWorldMgr(&s_Kiv);
    s_Kiv.m_pLogicMgr->Create(Idle, "A", 0x1);
    s_Kiv.m_pLogicMgr->Create(Idle, "B", 0x2);
    s_Kiv.m_pLogicMgr->Create(Idle, "C", 0);
    return true;
  }();
  (void)s_bMade;
  return s_Kiv;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CKiv& kiv = Engine();
  CWorldMgr& world = *kiv.m_pWorldMgr;
  world.Create(320, 240);
  struct ClearSprites {
    CKiv& k;
    ~ClearSprites() { k.m_pDynamicMgr->Clear(); }
  } clear{kiv};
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
