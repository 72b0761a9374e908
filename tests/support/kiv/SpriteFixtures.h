// A small engine for the sprite tests, logics that record what they saw, and a glyph-style image
// set of blank frames at known widths.
#pragma once

#include <string>
#include <vector>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "tests/support/kiv/KivFixtures.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/MultiSprite.h"
#include "platform/QelClock.h"
#include "engine/kiv/Sprite.h"

namespace spritefix {

// What the recording logics saw: (sprite id, logic state) per call.
struct Call {
  int nId;
  int nState;
  bool operator==(const Call& o) const { return nId == o.nId && nState == o.nState; }
};
inline std::vector<Call>& Calls() {
  static std::vector<Call> s_Calls;
  return s_Calls;
}
inline int RecordLogic(CDynamic* p) {
  Calls().push_back({p->m_nId, p->m_pLogic->m_nState});
  return 1;
}

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    m_pKiv = kivfix::StartEngine(KIVFLAG_WINDOWED, 64, 48);
    m_pDyn = m_pKiv->m_pDynamicMgr;
    m_pKiv->m_pLogicMgr->Create(RecordLogic, "Record", 0);
  }
  // A set of blank frames; widths[i] is frame first + i's width (0 leaves a gap).
  CImageSet* MakeSet(const char* sName, int nFirst, const std::vector<int>& widths, int nHeight = 4) {
    for (size_t i = 0; i < widths.size(); ++i) {
      if (widths[i] > 0) {
        EXPECT_TRUE(m_pKiv->m_pImageMgr->CreateFrameBlank(widths[i], nHeight, sName, nFirst + int(i), 1));
      }
    }
    return m_pKiv->m_pImageMgr->GetImageSet(sName);
  }
  // One frame of the engine: nMs on the clock, the logic walk.
  void Frame(DWORD nMs) {
    m_Clock->Advance(nMs);
    m_pDyn->Update(1);
  }
  CSprite* Make(int nId, int nDepth, DWORD nFlags = 0, const char* sLogic = "Record") {
    return m_pDyn->CreateSprite(nId, 10, 10, nDepth, sLogic, nFlags);
  }
  std::vector<int> ListIds() const {
    std::vector<int> ids;
    for (CDynamic* p : m_pDyn->GetList()) ids.push_back(p->m_nId);
    return ids;
  }

  CQelScopedFakeClock m_Clock{1000};
  std::unique_ptr<CKiv> m_pKiv;
  CDynamicMgr* m_pDyn = nullptr;
};

}  // namespace spritefix
