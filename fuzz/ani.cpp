// ANI items on arbitrary bytes: the parser, then the player running the parsed commands on a
// sprite with a gapped image set for a few hundred ticks (frame times from the input too).
#include <cstddef>
#include <cstdint>

#include "engine/kiv/Ani.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageSet.h"
#include "engine/core/QelLog.h"
#include "engine/kiv/Sprite.h"

namespace {
int Idle(CDynamic*) { return 1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static CImageSet* s_pSet = [] {
    auto* p = new CImageSet(nullptr);
    p->m_Frames.resize(7, nullptr);
    for (int n : {1, 2, 4, 5, 6}) p->m_Frames[size_t(n)] = new CImage(nullptr, n);
    p->m_nLowest = 1;
    p->m_nHighest = 6;
    return p;
  }();
  CAni ani(nullptr);
  if (!ani.LoadFromMemory(pData, DWORD(nSize), nullptr)) return 0;
  CLogic proto;
  proto.Create(Idle, 0);
  CSprite sprite(nullptr, 1, 0);
  sprite.Create(0, 0, 0, &proto);
  sprite.SetImageSet(s_pSet, 1);
  sprite.m_AniProg.SetAni(&ani);
  for (size_t i = 0; i < 300; ++i) {
    const DWORD nElapsed = nSize ? pData[i % nSize] : 16;
    sprite.m_AniProg.Tick(nElapsed);
    if (i == 150) sprite.m_AniProg.SetCommand(int(nElapsed) - 3);
    if (i == 200) sprite.m_AniProg.Restart(1);
  }
  return 0;
}
