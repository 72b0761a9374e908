// Sprites: frame stepping over sparse sets, set lookup by name, drawing, and multi-sprites with
// their children.
#include <cstring>

#include "engine/kiv/Image.h"
#include "engine/kiv/KivStream.h"
#include "engine/kiv/Page.h"
#include "tests/support/kiv/SpriteFixtures.h"

using namespace spritefix;

namespace {

using Sprite = SpriteTest;

TEST_F(Sprite, FrameSteppingOverAGappedSet) {
  // Frames 2, 3, 5 (4 is a gap).
  CImageSet* pSet = MakeSet("S", 2, {4, 4, 0, 4});
  CSprite* p = Make(1, 0);
  struct Step {
    int nFrom;
    void (*op)(CSprite*);
    int nFrame;
    bool bImage;
  } steps[] = {
      {3, [](CSprite* s) { s->ForwardFrames(5); }, 5, true},   // past the end: last frame
      {2, [](CSprite* s) { s->ForwardFrames(1); }, 3, true},
      {3, [](CSprite* s) { s->ForwardFrames(1); }, 5, true},   // a gap: last frame
      {5, [](CSprite* s) { s->BackFrames(9); }, 2, true},      // before the start: first frame
      {5, [](CSprite* s) { s->CycleFrame(); }, 2, true},       // after the highest: lowest
      {3, [](CSprite* s) { s->CycleFrame(); }, 2, true},       // a gap: lowest
      {2, [](CSprite* s) { s->CycleFrameBack(); }, 5, true},   // before the lowest: highest
      {5, [](CSprite* s) { s->CycleFrameBack(); }, 4, false},  // a gap shows nothing
      {9, [](CSprite* s) { s->FirstFrame(); }, 2, true},
      {9, [](CSprite* s) { s->LastFrame(); }, 5, true},
  };
  for (const Step& s : steps) {
    p->SetImageSet(pSet, s.nFrom);
    s.op(p);
    EXPECT_EQ(p->m_nFrame, s.nFrame) << "from " << s.nFrom;
    EXPECT_EQ(p->m_pImage != nullptr, s.bImage) << "from " << s.nFrom;
  }
  // Without a set nothing moves.
  p->SetImageSet(nullptr, 3);
  p->CycleFrame();
  p->ForwardFrames(1);
  EXPECT_EQ(p->m_nFrame, 3);
  EXPECT_EQ(p->m_pImage, nullptr);
}

TEST_F(Sprite, SetByNameKeepsThePictureWhenUnknown) {
  MakeSet("S", 1, {4, 6});
  CSprite* p = Make(1, 0);
  CImage* pImage = p->SetImageSetByName("S", 2);
  ASSERT_TRUE(pImage);
  EXPECT_EQ(pImage->m_nWidth, 6);
  EXPECT_EQ(p->SetImageSetByName("NONE", 1), nullptr);
  EXPECT_EQ(p->m_pImageSet, nullptr);
  EXPECT_EQ(p->m_pImage, pImage);
  EXPECT_EQ(p->m_nFrame, 2);
  EXPECT_EQ(p->SetImageSetFirstFrame("S")->m_nWidth, 4);
  EXPECT_EQ(p->SetImageSetByName("S", 7), nullptr);  // outside the set: no image
  EXPECT_FALSE(p->SetSound("NO_SUCH_SOUND"));
}

TEST_F(Sprite, DrawAllDrawsBackToFrontAndMarksHidden) {
  MakeSet("S", 1, {4});
  CSprite* pBack = Make(1, 0);
  CSprite* pFront = Make(2, 1);
  CSprite* pHidden = Make(3, 2);
  CSprite* pBare = Make(4, 3);
  for (CSprite* p : {pBack, pFront, pHidden}) p->SetImageSetByName("S", 1);
  pFront->m_nPosX = 11;  // overlaps the back one by three pixels
  pHidden->m_nDrawFlags |= VISFLAG_HIDDEN;
  CVirtPage* pPage2 = m_pKiv->m_pPageMgr->m_pVirtPage2;
  m_pDyn->DrawAll(pPage2);
  EXPECT_EQ(pBack->m_nDrawn, 0);
  EXPECT_EQ(pFront->m_nDrawn, 0);
  EXPECT_EQ(pFront->m_DrawnRect.left, 9);
  EXPECT_EQ(pHidden->m_nDrawn, -1);
  EXPECT_EQ(pBare->m_nDrawn, -1);
  pBack->SaveDrawRect();
  EXPECT_EQ(pBack->m_SavedDrawn.nDrawn, 0);
  EXPECT_EQ(pBack->m_nDrawn, -1);
}

int s_nChildRuns = 0;
int CountChild(CDynamic*) {
  ++s_nChildRuns;
  return 1;
}

TEST_F(Sprite, MultiSpriteOwnsDrawsAndRunsItsChildren) {
  MakeSet("S", 0, {4});
  m_pKiv->m_pLogicMgr->Create(CountChild, "Child", 0);
  auto* pMulti = new CMultiSprite(m_pKiv.get(), 5, 0);
  ASSERT_TRUE(pMulti->Create(20, 20, 0, m_pKiv->m_pLogicMgr->GetLogic("Record")));
  ASSERT_TRUE(m_pDyn->Add(pMulti));
  EXPECT_EQ(pMulti->CreateChild(1, 0, 0, 0, "Unknown", 0), nullptr);
  CSprite* pA = pMulti->CreateChild(1, 5, 5, 0, "Child", DYNFLAG_RUN_AT_ONCE);
  CSprite* pB = pMulti->CreateChild(2, 15, 5, 0, "Child", 0);
  ASSERT_TRUE(pA && pB);
  EXPECT_EQ(s_nChildRuns, 1);
  EXPECT_EQ(m_pDyn->GetCount(), 1u);  // the children are not in the manager
  EXPECT_EQ(pMulti->RunChildLogics(), 2);
  EXPECT_EQ(s_nChildRuns, 3);
  pA->SetImageSetByName("S", 0);
  pB->SetImageSetByName("S", 0);
  pMulti->SetImageSetByName("S", 0);
  pMulti->SetChildrenTranslucent(true, 40);
  EXPECT_TRUE(pB->m_nDrawFlags & VISFLAG_TRANSLUCENT);
  EXPECT_EQ(pB->m_nTranslucency, 40);
  m_pDyn->DrawAll(m_pKiv->m_pPageMgr->m_pVirtPage2);
  EXPECT_EQ(pA->m_nDrawn, 0);
  EXPECT_EQ(pMulti->m_nDrawn, -1);  // its own image is not drawn
  delete pB;
  EXPECT_EQ(pMulti->m_Children.size(), 1u);
  // Deleting it through the manager takes the children along (ASan checks the rest).
  pMulti->m_nFlags |= DYNFLAG_DELETE;
  Frame(16);
  EXPECT_EQ(m_pDyn->GetCount(), 0u);
}


TEST_F(Sprite, SaveAndLoadRoundTrip) {
  MakeSet("S", 1, {4, 6});
  CSprite* pTarget = Make(2, 0);
  CSprite* p = Make(1, 5);
  p->SetImageSetByName("S", 2);
  p->m_nUserValue = 42;
  p->m_sName = "hero";
  p->m_nPosX = 33;
  p->m_pLinked = pTarget;
  p->m_pLogic->m_pLinked = pTarget;
  p->m_pLogic->m_nState = 15;
  p->m_pLogic->m_nData[36] = 7;
  p->m_pLogic->m_UserBlock = {1, 2, 3};
  ASSERT_TRUE(p->SetCollisionLogic("Record"));

  CKivMemStream s;
  for (int nPhase : {KIVSER_PRESAVE, KIVSER_SAVE}) ASSERT_TRUE(p->SerializeState(&s, nPhase, 0, 0));
  // The logic heard each phase and kept its state.
  EXPECT_EQ(Calls(), (std::vector<Call>{{1, LOGICSTATE_PRESAVE}, {1, LOGICSTATE_SAVE}}));
  EXPECT_EQ(p->m_pLogic->m_nState, 15);

  CSprite* q = Make(3, 0);
  for (int nPhase : {KIVSER_LOAD, KIVSER_POSTLOAD}) ASSERT_TRUE(q->SerializeState(&s, nPhase, 0, 0));
  EXPECT_EQ(q->m_nUserValue, 42);
  EXPECT_EQ(q->m_sName, "hero");
  EXPECT_EQ(q->m_nId, 1);
  EXPECT_EQ(q->m_nPosX, 33);
  EXPECT_EQ(q->m_pImage, p->m_pImage);
  EXPECT_EQ(q->m_pLinked, pTarget);
  EXPECT_EQ(q->m_pLogic->m_pLinked, pTarget);
  EXPECT_EQ(q->m_pLogic->m_nState, 15);
  EXPECT_EQ(q->m_pLogic->m_nData[36], 7);
  EXPECT_EQ(q->m_pLogic->m_UserBlock, (std::vector<BYTE>{1, 2, 3}));
  ASSERT_TRUE(q->m_pLogicA);
  EXPECT_EQ(q->m_pLogicA->m_pCallback, RecordLogic);
  // Its depth changed with the load: it moves after the next walk.
  Frame(16);
  EXPECT_EQ(m_pDyn->GetList().back(), q);

  // A stream cut short, or one announcing a huge user block, is refused.
  s.m_Data.resize(s.m_Data.size() - 1);
  s.Rewind();
  EXPECT_FALSE(q->SerializeState(&s, KIVSER_LOAD, 0, 0));
  CKivMemStream big;
  p->m_pLogic->m_UserBlock.clear();
  ASSERT_TRUE(p->m_pLogic->Serialize(&big, KIVSER_SAVE));
  const DWORD nHuge = 0x7FFFFFFF;
  std::memcpy(big.m_Data.data() + big.m_Data.size() - sizeof nHuge, &nHuge, sizeof nHuge);
  EXPECT_FALSE(q->m_pLogic->Serialize(&big, KIVSER_LOAD));
}

}  // namespace
