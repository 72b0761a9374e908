// Customers walking, choosing a shop, queueing and buying, and the big spender, on the small mall
// of MallFixtures.
#include <gtest/gtest.h>

#include "game/sim/ActionMgr.h"
#include "game/sim/Stats.h"
#include "tests/sim/MallFixtures.h"

namespace {

using mallfix::CMallScene;

class People : public CMallScene {};

TEST_F(People, ACustomerSentToTheSecondShopPassesTheFirstQueuesAndBuys) {
  g_Player.SetMoney(100);
  CPersonInst* p = Walker("CUSTOMERS_MAN1", CPersonInst::kLeftExit, 450);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_nFacing, FACING_RIGHT);
  ASSERT_TRUE(p->GoToShop(Cookies().GetId()));
  ASSERT_TRUE(FramesUntil(60000, [&] { return p->m_nState == PERSONSTATE_TO_LINE; }));
  EXPECT_TRUE(CookiesLine().Contains(p));
  EXPECT_EQ(Candy().m_LifeTally.Get(STAT_SALES), 0);
  ASSERT_TRUE(FramesUntil(20000, [&] { return Cookies().m_LifeTally.Get(STAT_SALES) == 1; }));
  EXPECT_EQ(Cookies().m_LifeTally.Get(STAT_REVENUE), 1000);
  EXPECT_EQ(g_GameStats.Get(STAT_SALES), 1);
  EXPECT_EQ(g_GoalStats.Get(STAT_REVENUE), 1000);
  EXPECT_EQ(p->m_nX, 512 + 31);  // paid at the register spot
  EXPECT_EQ(CountSprites(SPRITE_PRICE_FLOAT), 2);
  Frames(600);
  EXPECT_EQ(g_Player.GetMoney(), 110);  // paid half a second later
  // Back to the path and on to the end of it, never into the same shop again.
  ASSERT_TRUE(FramesUntil(10000, [&] { return p->m_nState == PERSONSTATE_WALK; }));
  EXPECT_EQ(p->m_nPurchases, 1);
  EXPECT_EQ(p->m_nFacing, FACING_RIGHT);
  EXPECT_EQ(CookiesLine().GetCount(), 0);
  ASSERT_TRUE(FramesUntil(60000, [&] { return g_SimMgr.GetPeopleCount() == 0; }));
  EXPECT_EQ(Cookies().m_LifeTally.Get(STAT_SALES), 1);
}

TEST_F(People, TheEntryChanceWeighsLevelLineRatingAdsAndPrice) {
  CShop& shop = Cookies();  // base price 1000 (10 money units)
  CPersonInst* p = Walker("CUSTOMERS_MAN1", 0, 450);
  struct {
    int nLevel, nInLine, nRating;
    bool bAd;
    int nSentTo;  // 0 none, 1 this shop, 2 another
    int nChance;
  } const kCases[] = {
      {3, 2, 40, false, 0, 65}, {5, 2, 40, false, 0, 50}, {5, 2, 40, true, 0, 100},
      {5, 6, 0, false, 0, 26},  {5, 0, 50, false, 2, 0},  {5, 6, 0, false, 1, 100},
  };
  for (const auto& c : kCases) {
    g_nCurrentLevel = c.nLevel;
    shop.m_nRating = c.nRating;
    shop.m_nAdKind = c.bAd ? AD_NEWSPAPER : AD_NONE;
    shop.m_nAdTime = c.bAd ? 5000 : 0;
    p->m_bSent = c.nSentTo != 0;
    p->m_nSentTo = c.nSentTo == 1 ? shop.GetId() : c.nSentTo == 2 ? Candy().GetId() : 0;
    EXPECT_EQ(p->EntryChance(shop, c.nInLine), c.nChance) << c.nLevel << " " << c.nInLine << " " << c.nSentTo;
  }
  // Dear kinds draw fewer: a base price of 5000 money units adds 1 instead of 15.
  p->m_bSent = false;
  shop.m_nAdKind = shop.m_nAdTime = shop.m_nRating = 0;
  shop.GetType()->m_nBasePrice = 500000;
  EXPECT_EQ(p->EntryChance(shop, 0), 5 + 12 + 1);
}

TEST_F(People, TheLineHoldsSixInOrderAndOnlyTheOneAtTheRegisterLeaves) {
  CRegisterQueue& line = CookiesLine();
  CPersonInst* a[7];
  for (int i = 0; i < 7; ++i) a[i] = Walker("CUSTOMERS_MAN1", 100 + 10 * i, 450);
  ASSERT_TRUE(line.Join(a[0]));
  EXPECT_FALSE(line.Join(a[0]));  // not twice
  EXPECT_FALSE(line.Join(a[1]));  // the cool-down after a join
  a[1]->m_pType = Type("CUSTOMERS_MANSPENDER1");
  EXPECT_TRUE(line.Join(a[1]));   // a big spender may
  for (int i = 2; i < 7; ++i) {
    a[i]->m_bSent = true;         // as ad-sent customers may
    a[i]->m_nSentTo = Cookies().GetId();
  }
  for (int i = 2; i < 6; ++i) EXPECT_TRUE(line.Join(a[i])) << i;
  EXPECT_FALSE(line.Join(a[6]));  // a seventh does not fit
  EXPECT_EQ(line.GetCount(), 6);
  int x, y;
  EXPECT_FALSE(line.GetNextSpot(&x, &y));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(line.GetSpot(i).nOccupant, a[i]->m_nId);
  EXPECT_EQ(line.GetSpot(0).x, 512 + 31);
  EXPECT_EQ(line.GetSpot(0).nFacing, FACING_REGISTER);
  EXPECT_EQ(line.GetSpot(3).x, 512 - 48);

  for (int i = 0; i < 6; ++i) a[i]->m_nState = PERSONSTATE_IN_LINE;
  EXPECT_FALSE(line.Leave(a[2]));
  ASSERT_TRUE(line.Leave(a[0]));
  EXPECT_EQ(line.GetCount(), 5);
  EXPECT_EQ(line.GetSpot(0).nOccupant, a[1]->m_nId);
  EXPECT_EQ(line.GetSpot(5).nOccupant, 0);
  // The one moved to the register starts after 100 ms, each next 200..400 ms after the one before.
  EXPECT_EQ(a[1]->m_nWait, 100);
  for (int i = 2; i < 6; ++i) {
    EXPECT_GE(a[i]->m_nWait - a[i - 1]->m_nWait, 200) << i;
    EXPECT_LE(a[i]->m_nWait - a[i - 1]->m_nWait, 400) << i;
  }
  // A slow walker lets one already near its own spot pass.
  line.Leave(a[1]);
  a[2]->m_nState = PERSONSTATE_TO_LINE;
  a[2]->m_nY = line.GetSpot(0).y + 60;
  a[3]->m_nState = PERSONSTATE_IN_LINE;
  line.Swap(0, 1);
  EXPECT_EQ(line.GetSpot(0).nOccupant, a[3]->m_nId);
  EXPECT_EQ(line.GetSpot(1).nOccupant, a[2]->m_nId);
}

// Closing a shop empties its line: the customers still waiting there (as behind a menu) or just
// paid are turned back at once, not left bound for a spot that is gone.
TEST_F(People, ClosingAShopTurnsItsWaitingCustomersBackToThePath) {
  CRegisterQueue& line = CookiesLine();
  CPersonInst* a[2] = {Walker("CUSTOMERS_MANSPENDER1", 500, 450), Walker("CUSTOMERS_MANSPENDER1", 520, 450)};
  for (CPersonInst* p : a) {
    ASSERT_TRUE(line.Join(p));
    p->m_nReturnX = p->m_nX;
    p->m_nReturnY = p->m_nY;
  }
  a[0]->SetState(PERSONSTATE_LEAVE_LINE);
  a[0]->m_nWait = 700;
  a[1]->SetState(PERSONSTATE_IN_LINE);
  a[1]->m_nWait = 3000;
  g_MapMgr.GetPlot(0, 1)->ChangeShop(nullptr);
  Frames(20);
  EXPECT_FALSE(Cookies().HasType());
  EXPECT_EQ(line.GetCount(), 0);
  for (CPersonInst* p : a) EXPECT_EQ(p->m_nState, PERSONSTATE_RETURN) << p->m_nId;
  EXPECT_TRUE(FramesUntil(5000, [&] { return a[0]->m_nState == PERSONSTATE_WALK && a[1]->m_nState == PERSONSTATE_WALK; }));
}

// A line keeps spots only for customers on the way to, in or leaving it: a number left behind by
// someone gone, and given again to a newcomer walking the path, frees its spot; with everybody
// sent off at a level's start no line keeps one.
TEST_F(People, ALineGivesUpSpotsOfPeopleNotInIt) {
  CRegisterQueue& line = CookiesLine();
  CPersonInst* a[3] = {Walker("CUSTOMERS_MANSPENDER1", 500, 450), Walker("CUSTOMERS_MANSPENDER1", 520, 450),
                       Walker("CUSTOMERS_MANSPENDER1", 540, 450)};
  for (CPersonInst* p : a) ASSERT_TRUE(line.Join(p));
  a[0]->SetState(PERSONSTATE_IN_LINE);
  a[1]->SetState(PERSONSTATE_WALK);
  a[2]->SetState(PERSONSTATE_TO_LINE);
  line.Update();
  ASSERT_EQ(line.GetCount(), 2);
  EXPECT_EQ(line.GetSpot(0).nOccupant, a[0]->m_nId);
  EXPECT_EQ(line.GetSpot(1).nOccupant, a[2]->m_nId);
  g_SimMgr.Reset();
  EXPECT_EQ(line.GetCount(), 0);
}

TEST_F(People, WalkingSpeedRisesWithThePlayersLevel) {
  struct {
    int nLevel;
    float fLow, fHigh;
  } const kCases[] = {{1, 0.0200f, 0.0250f}, {25, 0.0250f, 0.0300f}, {60, 0.0250f, 0.0300f}};
  for (const auto& c : kCases) {
    g_Player.SetLevel(c.nLevel);
    float fMin = 1, fMax = 0;
    for (int i = 0; i < 400; ++i) {
      const float f = CPersonInst::WalkingSpeed();
      fMin = std::min(fMin, f);
      fMax = std::max(fMax, f);
    }
    EXPECT_FLOAT_EQ(fMin, c.fLow) << c.nLevel;
    EXPECT_FLOAT_EQ(fMax, c.fHigh) << c.nLevel;
  }
}

TEST_F(People, ABigSpenderComesWhenDueShopsOnlyOnceClickedAndPaysFourTimes) {
  // Not unlocked yet: no big spender however long the mall runs.
  g_SimMgr.SetSpawnRange(6, 6);
  g_nGameClock = 1;
  Frames(60000);
  EXPECT_EQ(g_SimMgr.CountBigSpenders(), 0);
  EXPECT_GT(g_SimMgr.GetCustomersPresent(), 0);

  // Unlocked: 45 s without one, and the next customer is made a big spender.
  g_Player.SetLevel(18);
  g_SimMgr.SetSpawnRange(0, 0);
  g_SimMgr.SetLastBigSpenderTime(g_nGameClock);
  Frames(44000);
  EXPECT_FALSE(g_bForceBigSpender);
  Frames(2000);
  EXPECT_TRUE(g_bForceBigSpender);
  g_SimMgr.SetSpawnRange(1, 1);
  ASSERT_TRUE(FramesUntil(5000, [] { return g_SimMgr.GetCustomersPresent() == 1; }));
  CPersonInst* pSpender = g_SimMgr.FindBigSpender();
  ASSERT_NE(pSpender, nullptr);
  EXPECT_FALSE(g_bForceBigSpender);
  // Unclicked, it walks past every shop.
  const int nId = pSpender->m_nId;
  EXPECT_FALSE(FramesUntil(60000, [&] { return g_SimMgr.FindById(nId) && pSpender->m_nState != PERSONSTATE_WALK; }));

  // Clicked, it steps into the first shop it passes and pays four times the price.
  g_SimMgr.SetSpawnRange(0, 1);
  for (CShop* pShop : {&Candy(), &Cookies()}) pShop->m_LifeTally.Reset();
  Candy().m_nRating = 10;
  g_SimMgr.SetLastBigSpenderTime(g_nGameClock);
  g_bForceBigSpender = true;
  ASSERT_TRUE(g_SimMgr.SpawnCustomer(0));
  pSpender = g_SimMgr.FindBigSpender();
  ASSERT_NE(pSpender, nullptr);
  const bool bFromLeft = pSpender->m_nFacing == FACING_RIGHT;
  Frames(40);
  g_SimMgr.OnClick(0, pSpender->m_nX, pSpender->m_nY);
  ASSERT_EQ(pSpender->m_nClicks, 1);
  CShop& first = bFromLeft ? Candy() : Cookies();
  const int nPrice = first.GetPrice();
  ASSERT_TRUE(FramesUntil(60000, [&] { return first.m_LifeTally.Get(STAT_SALES) == 1; }));
  EXPECT_EQ(first.m_LifeTally.Get(STAT_REVENUE), 4 * nPrice);
  const int nRating = first.m_nRating;
  Frames(800);
  EXPECT_EQ(first.m_nRating, nRating + 3);
  // Its leaving starts the wait for the next one again.
  ASSERT_TRUE(FramesUntil(90000, [] { return g_SimMgr.CountBigSpenders() == 0; }));
  EXPECT_EQ(g_SimMgr.GetLastBigSpenderTime(), g_nGameClock);
  EXPECT_EQ((bFromLeft ? Cookies() : Candy()).m_LifeTally.Get(STAT_SALES), 0);  // it bought only once
}

}  // namespace
