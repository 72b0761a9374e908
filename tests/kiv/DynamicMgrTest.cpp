// The dynamic-sprite manager: depth order and re-sorting, deletion after the walk, wait and
// skip counters on the engine clock, lookups, creation during the walk, logic prototypes, the
// fixed tiles and collisions.
#include <algorithm>

#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/Page.h"
#include "tests/support/kiv/SpriteFixtures.h"

using namespace spritefix;

namespace {

using DynamicMgr = SpriteTest;

TEST_F(DynamicMgr, DepthOrderAndResort) {
  Make(1, 5);
  Make(2, 3);
  Make(3, 5);
  EXPECT_EQ(ListIds(), (std::vector<int>{2, 1, 3}));
  // A depth change takes effect after the walk, and the moved sprite goes last among equals.
  CSprite* p = m_pDyn->GetSpriteById(2);
  p->m_nDepth = 5;
  p->m_nFlags |= DYNFLAG_RESORT;
  EXPECT_EQ(ListIds(), (std::vector<int>{2, 1, 3}));
  Frame(16);
  EXPECT_EQ(ListIds(), (std::vector<int>{1, 3, 2}));
  EXPECT_FALSE(p->m_nFlags & DYNFLAG_RESORT);
}

TEST_F(DynamicMgr, ManyResortsKeepDepthOrderAndPutMovedOnesLastAmongEquals) {
  // Walkers change depth a little every frame; the re-sort finds their places from where they were.
  std::vector<int> depth(60);
  for (int i = 0; i < 60; ++i) Make(i + 1, depth[i] = (i * 7) % 10);
  std::vector<bool> moved(60, false);
  for (int i = 0; i < 60; i += 3) {
    CSprite* p = m_pDyn->GetSpriteById(i + 1);
    p->SetDepth(depth[i] = (depth[i] + (i % 2 ? 1 : 9)) % 10);
    moved[i] = true;
  }
  const std::vector<int> before = ListIds();
  Frame(16);
  const std::vector<int> after = ListIds();
  ASSERT_EQ(after.size(), 60u);
  for (size_t k = 1; k < after.size(); ++k) {
    const int a = after[k - 1] - 1, b = after[k] - 1;
    ASSERT_LE(depth[a], depth[b]) << k;
    // Among equals the ones that stayed keep their order and come before the moved ones.
    if (depth[a] == depth[b]) ASSERT_FALSE(moved[a] && !moved[b]) << k;
    if (depth[a] == depth[b] && !moved[a] && !moved[b])
      ASSERT_LT(std::find(before.begin(), before.end(), a + 1), std::find(before.begin(), before.end(), b + 1));
  }
}

int s_nDeleteSelfCalls = 0;
int DeleteSelfLogic(CDynamic* p) {
  ++s_nDeleteSelfCalls;
  if (p->m_pLogic->m_nState == 0) {
    p->m_pLogic->m_nState = 15;
    p->m_nFlags |= DYNFLAG_DELETE;
  }
  return RecordLogic(p);
}

TEST_F(DynamicMgr, DeleteFlagTakesEffectAfterTheWalkWithNotice) {
  m_pKiv->m_pLogicMgr->Create(DeleteSelfLogic, "DeleteSelf", 0);
  CSprite* pKeep = Make(1, 1);
  CSprite* pGone = Make(2, 2, DYNFLAG_NOTIFY_DELETE, "DeleteSelf");
  Make(3, 3);
  const DWORD nSerial = pGone->m_nSerial;
  Frame(16);
  // The walk went on past the flagged sprite; then it heard event 29 and was deleted.
  EXPECT_EQ(Calls(), (std::vector<Call>{{1, 0}, {2, 15}, {3, 0}, {2, LOGICSTATE_DELETING}}));
  EXPECT_EQ(m_pDyn->GetSpriteBySerial(nSerial), nullptr);
  EXPECT_EQ(ListIds(), (std::vector<int>{1, 3}));
  EXPECT_EQ(m_pDyn->GetSpriteBySerial(pKeep->m_nSerial), pKeep);
}

TEST_F(DynamicMgr, WaitAndSkipCounters) {
  struct Case {
    DWORD nEngineFlags;
    int nWait, nSkip;
    std::vector<DWORD> frames;
    std::vector<int> ran;  // per frame: 1 when the callback ran
  } cases[] = {
      {0, 250, 0, {100, 100, 100}, {0, 0, 1}},
      {KIVFLAG_CLAMP_LOGIC_WAIT, 250, 0, {400, 100, 100}, {0, 0, 1}},
      {0, 250, 0, {400}, {1}},
      {0, 0, 2, {16, 16, 16}, {0, 0, 1}},
      {0, 100, 2, {100, 16, 16, 16}, {0, 0, 1, 1}},  // the frame the wait ends on skips too
      {0, 0, -3, {16, 16}, {1, 1}},                  // a negative skip count is none
  };
  for (const Case& c : cases) {
    m_pKiv->m_nFlags = KIVFLAG_WINDOWED | c.nEngineFlags;
    CSprite* p = Make(7, 0);
    Frame(0);  // the engine clock starts here
    p->m_pLogic->m_nWait = c.nWait;
    p->m_pLogic->m_nSkip = c.nSkip;
    Calls().clear();
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const size_t nBefore = Calls().size();
      Frame(c.frames[i]);
      EXPECT_EQ(int(Calls().size() - nBefore), c.ran[i]) << "wait " << c.nWait << " skip " << c.nSkip << " frame " << i;
    }
    m_pDyn->Clear();
  }
}

TEST_F(DynamicMgr, RunAtOnceAndLookups) {
  CSprite* p = Make(4, 0, DYNFLAG_RUN_AT_ONCE);
  ASSERT_TRUE(p);
  EXPECT_EQ(Calls(), (std::vector<Call>{{4, 0}}));
  // A multi-sprite with the same id is never returned.
  auto* pMulti = new CMultiSprite(m_pKiv.get(), 9, 0);
  ASSERT_TRUE(pMulti->Create(0, 0, -1, m_pKiv->m_pLogicMgr->GetLogic("Record")));
  ASSERT_TRUE(m_pDyn->Add(pMulti));
  EXPECT_EQ(m_pDyn->GetSpriteById(9), nullptr);
  EXPECT_EQ(m_pDyn->GetSpriteBySerial(pMulti->m_nSerial), nullptr);
  EXPECT_EQ(m_pDyn->GetSpriteById(4), p);
  EXPECT_GT(pMulti->m_nSerial, p->m_nSerial);
  EXPECT_EQ(m_pDyn->CreateSprite(5, 0, 0, 0, "NoSuchLogic", 0), nullptr);
  // Deleting a dynamic directly takes it out of the list and the maps.
  delete pMulti;
  EXPECT_EQ(ListIds(), (std::vector<int>{4}));
  // Unmanaged dynamics are neither listed nor found.
  std::unique_ptr<CSprite> pLoose(Make(6, 0, DYNFLAG_UNMANAGED));
  ASSERT_TRUE(pLoose);
  EXPECT_EQ(m_pDyn->GetSpriteById(6), nullptr);
}

CDynamicMgr* s_pMgr = nullptr;
int SpawnerLogic(CDynamic* p) {
  RecordLogic(p);
  if (p->m_pLogic->m_nState == 0) {
    p->m_pLogic->m_nState = 15;
    // One in front of the held next sprite (depth 1), one after it (depth 9).
    s_pMgr->CreateSprite(100, 0, 0, 1, "Record", 0);
    s_pMgr->CreateSprite(101, 0, 0, 9, "Record", 0);
  }
  return 1;
}

int DeleteNextLogic(CDynamic* p) {
  RecordLogic(p);
  // Deletes the sprite whose turn is next, at once.
  delete s_pMgr->GetSpriteById(3);
  return 1;
}

int KillCreatorLogic(CDynamic* p) {
  RecordLogic(p);
  // Deletes the sprite that created it, at once, while that one's callback is still running.
  delete s_pMgr->GetSpriteById(1);
  return 1;
}

int SpawnKillerLogic(CDynamic* p) {
  RecordLogic(p);
  s_pMgr->CreateSprite(102, 0, 0, 5, "KillCreator", DYNFLAG_RUN_AT_ONCE);
  return 1;  // its sprite is gone now: not touched again
}

TEST_F(DynamicMgr, CreationAndDeletionDuringTheWalk) {
  s_pMgr = m_pDyn;
  m_pKiv->m_pLogicMgr->Create(SpawnerLogic, "Spawner", 0);
  m_pKiv->m_pLogicMgr->Create(DeleteNextLogic, "DeleteNext", 0);
  Make(1, 0, 0, "Spawner");
  Make(2, 2);
  Frame(16);
  // 100 went in before the held next sprite (2) and waits for the next walk; 101 came after it.
  EXPECT_EQ(Calls(), (std::vector<Call>{{1, 0}, {2, 0}, {101, 0}}));
  EXPECT_EQ(ListIds(), (std::vector<int>{1, 100, 2, 101}));
  m_pDyn->Clear();
  Calls().clear();
  Make(1, 0, 0, "DeleteNext");
  Make(3, 1);
  Make(4, 2);
  Frame(16);
  EXPECT_EQ(Calls(), (std::vector<Call>{{1, 0}, {4, 0}}));
  // A callback whose sprite another callback deleted during it: the walk does not touch it again.
  m_pDyn->Clear();
  Calls().clear();
  m_pKiv->m_pLogicMgr->Create(KillCreatorLogic, "KillCreator", 0);
  m_pKiv->m_pLogicMgr->Create(SpawnKillerLogic, "SpawnKiller", 0);
  Make(1, 0, DYNFLAG_DELETE, "SpawnKiller");
  Make(4, 9);
  Frame(16);
  EXPECT_EQ(Calls(), (std::vector<Call>{{1, 0}, {102, 0}, {4, 0}}));
  EXPECT_EQ(ListIds(), (std::vector<int>{102, 4}));
}

TEST_F(DynamicMgr, ClearPurgeAndEvents) {
  Make(1, 0, DYNFLAG_NOTIFY_DELETE);
  CSprite* p2 = Make(2, 0, DYNFLAG_DELETE | DYNFLAG_NOTIFY_DELETE);
  Make(3, 0);
  p2->m_pLogic->m_nState = 15;
  EXPECT_TRUE(p2->SendLogicEvent(44));
  EXPECT_EQ(p2->m_pLogic->m_nState, 15);
  m_pDyn->PurgeDeleted();
  EXPECT_EQ(ListIds(), (std::vector<int>{1, 3}));
  // Registered but not listed: Clear forgets it in both maps and leaves it to its owner.
  CSprite registered(m_pKiv.get(), 7, DYNFLAG_UNMANAGED);
  m_pDyn->RegisterSerial(&registered);
  ASSERT_EQ(m_pDyn->FindRegistered(registered.m_nSerial), &registered);
  m_pDyn->Clear();
  EXPECT_EQ(m_pDyn->GetCount(), 0u);
  EXPECT_EQ(m_pDyn->FindRegistered(registered.m_nSerial), nullptr);
  EXPECT_EQ(m_pDyn->PurgeUnlisted(), 0);
  EXPECT_EQ(Calls(), (std::vector<Call>{{2, 44}, {2, LOGICSTATE_DELETING}, {1, LOGICSTATE_DELETING}}));
}

int Other(CDynamic*) { return 1; }

int SpawnOnNoticeLogic(CDynamic* p) {
  RecordLogic(p);
  if (p->m_pLogic->m_nState == LOGICSTATE_DELETING)
    s_pMgr->CreateSprite(100, 0, 0, -5, "Record", DYNFLAG_NOTIFY_DELETE);
  return 1;
}

TEST_F(DynamicMgr, ClearTellsEverySpriteItHadEvenWhenNoticesCreateSprites) {
  s_pMgr = m_pDyn;
  m_pKiv->m_pLogicMgr->Create(SpawnOnNoticeLogic, "SpawnOnNotice", 0);
  Make(1, 0, DYNFLAG_NOTIFY_DELETE, "SpawnOnNotice");
  Make(2, 1, DYNFLAG_NOTIFY_DELETE);
  m_pDyn->Clear();
  // The sprite made by the notice went in front of the list and was deleted untold.
  EXPECT_EQ(Calls(), (std::vector<Call>{{1, LOGICSTATE_DELETING}, {2, LOGICSTATE_DELETING}}));
  EXPECT_EQ(m_pDyn->GetCount(), 0u);
}

TEST_F(DynamicMgr, LogicPrototypes) {
  CLogicMgr* pLogics = m_pKiv->m_pLogicMgr;
  EXPECT_EQ(pLogics->Create(nullptr, "Null", 0), nullptr);
  CLogic* pFirst = pLogics->Create(Other, "Other", 3);
  ASSERT_TRUE(pFirst);
  EXPECT_EQ(pFirst->m_nId, 1);  // "Record" came first
  CLogic* pSecond = pLogics->Create(Other, "Other", 0);
  EXPECT_EQ(pLogics->GetLogic("Other"), pSecond);
  EXPECT_STREQ(pLogics->GetNameOf(pFirst), "Other");
  // Prototype flag bits 0 and 1 become dynamic flags; the creator's flags stay.
  CSprite* p = m_pDyn->CreateSpriteFromPrototype(1, 0, 0, 0, pFirst, DYNFLAG_NEVER_HIT);
  EXPECT_EQ(p->m_nFlags, DYNFLAG_NEVER_HIT | DYNFLAG_PROTO_BIT0 | DYNFLAG_PROTO_BIT1);
  EXPECT_TRUE(p->SetCollisionLogic("Record"));
  EXPECT_TRUE(p->SetCollisionLogic("Other"));
  EXPECT_FALSE(p->SetThirdLogic("Unknown"));
}

TEST_F(DynamicMgr, TilesStampIntoPageTwoAndAreForgotten) {
  MakeSet("T", 1, {2});
  CFixedMgr* pFixed = m_pKiv->m_pFixedMgr;
  EXPECT_EQ(pFixed->CreateTileFromSetName(5, 5, "T", 2, 0), nullptr);
  EXPECT_EQ(pFixed->CreateTileFromSetName(5, 5, "Nope", 1, 0), nullptr);
  CTile* pA = pFixed->CreateTileFromSetName(5, 5, "T", 1, 0);
  ASSERT_TRUE(pA);
  ASSERT_TRUE(pFixed->CreateTileFromSetName(20, 5, "T", 1, 1));
  EXPECT_EQ(pFixed->GetCount(), 2u);
  pFixed->StampAndDiscard(m_pKiv->m_pPageMgr->m_pVirtPage1, m_pKiv->m_pPageMgr->m_pVirtPage2);
  EXPECT_EQ(pFixed->GetCount(), 0u);
}

int s_nHitsA = 0, s_nHitsB = 0;
int HitA(CDynamic* p) {
  s_nHitsA += p->m_pTriggerA ? p->m_pTriggerA->m_nId : 0;
  return 1;
}
int HitB(CDynamic* p) {
  s_nHitsB += p->m_pTriggerB ? p->m_pTriggerB->m_nId : 0;
  return 1;
}

TEST_F(DynamicMgr, CollisionsMeetMasksAndRectangles) {
  m_pKiv->m_pLogicMgr->Create(HitA, "HitA", 0);
  m_pKiv->m_pLogicMgr->Create(HitB, "HitB", 0);
  CSprite* pA = Make(1, 0);
  CSprite* pB = Make(2, 1);
  pA->SetCollisionLogic("HitA");
  pB->SetSecondCollisionLogic("HitB");
  pA->m_nMaskA = 0x2;
  pB->m_nCategory = 0x2;
  pA->m_nCategory = 0x4;
  pB->m_nMaskB = 0x4;
  pA->m_Collision[1] = {0, 0, 3, 3};
  pB->m_Collision[2] = {3, 3, 5, 5};  // edges meet at (13, 13)
  m_pDyn->Collide();
  EXPECT_EQ(s_nHitsA, 2);
  EXPECT_EQ(s_nHitsB, 1);
  // Damage instead of logic A: hit points fall by the other's damage, state 28 at 0.
  pA->m_nFlags |= DYNFLAG_DAMAGE;
  pA->m_nHitPoints = 5;
  pB->m_nDamage = 5;
  m_pDyn->Collide();
  EXPECT_EQ(pA->m_nHitPoints, 0);
  EXPECT_EQ(pA->m_pLogic->m_nState, LOGICSTATE_KILLED);
  EXPECT_EQ(s_nHitsA, 2);
  EXPECT_EQ(s_nHitsB, 2);
  // Apart by one pixel, or in different worlds: nothing.
  pB->m_nPosY = 11;
  m_pDyn->Collide();
  pB->m_nPosY = 10;
  pB->m_nFlags |= DYNFLAG_WORLD;
  m_pDyn->Collide();
  EXPECT_EQ(s_nHitsB, 2);
}

}  // namespace
