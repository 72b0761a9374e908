// Shops: the sale price, the rating, ads and their crowds, staff with time away, and sell-outs, on
// the small mall of MallFixtures.
#include <gtest/gtest.h>

#include <set>

#include "game/sim/ActionMgr.h"
#include "game/sim/Stats.h"
#include "tests/sim/MallFixtures.h"

namespace {

using mallfix::CMallScene;

class Shops : public CMallScene {};

int CountActions(int nType, int nDelay) {
  int n = 0;
  for (int i = 0; i < CActionMgr::kSlots; ++i) {
    const CAction& a = g_ActionMgr.GetSlot(i);
    if (a.m_nType == nType && (nDelay < 0 || a.m_nDelay == nDelay)) ++n;
  }
  return n;
}

TEST_F(Shops, PriceAndRatingFollowTheKindTheRatingTheSuperFlagAndASale) {
  struct {
    int nBase, nRatingAdd, nSuperAdd, nRating;
    bool bSuper;
    int nAd, nPrice;
  } const kCases[] = {
      {250, 10, 100, 20, true, AD_NONE, 550},
      {250, 10, 100, 20, true, AD_SALE, 275},
      {560, 0, 0, 0, false, AD_SALE, 275},  // 280 down to a multiple of 25
      {250, 10, 100, 20, false, AD_RADIO, 450},
  };
  CShop& shop = Candy();
  CShopType* pType = shop.GetType();
  for (const auto& c : kCases) {
    pType->m_nBasePrice = c.nBase;
    pType->m_nRatingPriceAdd = c.nRatingAdd;
    pType->m_nSuperPriceAdd = c.nSuperAdd;
    shop.m_nRating = c.nRating;
    shop.m_bSuper = c.bSuper;
    shop.m_nAdKind = c.nAd;
    EXPECT_EQ(shop.GetPrice(), c.nPrice) << c.nBase << " " << c.nAd;
  }
  shop.m_nRating = 48;
  shop.AddRating(5);
  EXPECT_EQ(shop.m_nRating, 50);
  shop.m_nRating = 2;
  shop.SubRating(5);
  EXPECT_EQ(shop.m_nRating, 0);
  // A price of nothing floats nothing.
  EXPECT_FALSE(shop.ShowPriceFloat(0));
  EXPECT_FALSE(shop.ShowPriceFloat(-250));
  EXPECT_TRUE(shop.ShowPriceFloat(275));
  EXPECT_EQ(CountSprites(SPRITE_PRICE_FLOAT), 2);  // the number and its float
  Frames(1500);
  EXPECT_EQ(CountSprites(SPRITE_PRICE_FLOAT), 0);
}

TEST_F(Shops, AnAdSendsItsCrowdIsCountedAndEnds) {
  CShop& shop = Cookies();
  ASSERT_TRUE(shop.StartAd(AD_TELEVISION, 30000, 0));
  EXPECT_FALSE(shop.StartAd(AD_SALE, 1000, 0));  // one at a time
  EXPECT_EQ(CountActions(ACTION_SEND_CUSTOMER, 125), 10);
  std::set<int> later;
  for (int i = 0; i < CActionMgr::kSlots; ++i) {
    const CAction& a = g_ActionMgr.GetSlot(i);
    if (a.m_nType == ACTION_SEND_CUSTOMER && a.m_nDelay != 125) later.insert(a.m_nDelay);
  }
  ASSERT_EQ(later.size(), 30u);
  EXPECT_EQ(*later.begin(), 250);
  EXPECT_EQ(*later.rbegin(), 14750);
  EXPECT_EQ(g_GameStats.Get(STAT_ADS + AD_TELEVISION), 1);
  EXPECT_EQ(shop.m_LevelTally.Get(STAT_ADS + AD_TELEVISION), 1);
  EXPECT_FALSE(Candy().StartAd(5, 1000, 0));
  // Counted later when asked to.
  ASSERT_TRUE(Candy().StartAd(AD_SALE, 1000, 800));
  EXPECT_EQ(CountActions(ACTION_COUNT_AD, 800), 1);
  EXPECT_EQ(g_GameStats.Get(STAT_ADS + AD_SALE), 0);

  // The crowd: a walker with the shop ahead of it is sent and hurries; one past it is not.
  g_ActionMgr.ClearAll();
  CPersonInst* pAhead = Walker("CUSTOMERS_MAN1", CPersonInst::kLeftExit, 450);  // walking right
  CPersonInst* pPast = Walker("CUSTOMERS_MAN2", 300, 410);                     // walking left
  const float fSpeed = pAhead->m_Mover.GetSpeed();
  EXPECT_TRUE(g_SimMgr.SendCustomerToShop(shop.GetId()));
  EXPECT_TRUE(pAhead->m_bSent);
  EXPECT_EQ(pAhead->m_nSentTo, shop.GetId());
  EXPECT_FLOAT_EQ(pAhead->m_Mover.GetSpeed(), fSpeed + 0.04f);
  EXPECT_FALSE(g_SimMgr.SendCustomerToShop(shop.GetId()));
  EXPECT_FALSE(pPast->m_bSent);

  // An executive halves the cost (to a multiple of 25); the sale ends with its time.
  EXPECT_EQ(shop.GetAdCost(AD_TELEVISION), 1030);
  shop.m_nEmployeeKind = PERSONKIND_EXECUTIVE;
  EXPECT_EQ(shop.GetAdCost(AD_TELEVISION), 500);
  EXPECT_EQ(shop.GetAdCost(7), 0);
  EXPECT_EQ(Candy().GetPrice(), 125);
  Frames(1100);
  EXPECT_FALSE(Candy().IsAdRunning());
  EXPECT_EQ(Candy().GetPrice(), 250);
}

TEST_F(Shops, StaffAreHiredFiredAndComeBackFromTimeAway) {
  CShop& shop = Candy();
  ASSERT_TRUE(shop.HireEmployee(PERSONKIND_CASHIER, nullptr));
  CPersonInst* pCashier = g_SimMgr.FindShopEmployee(&shop);
  ASSERT_NE(pCashier, nullptr);
  EXPECT_EQ(pCashier->m_nState, PERSONSTATE_AT_WORK);
  EXPECT_EQ(pCashier->m_nX, 256 + 70);
  EXPECT_EQ(pCashier->m_nY, 330 + 77);
  EXPECT_EQ(shop.m_nEmployeeKind, PERSONKIND_CASHIER);
  EXPECT_STREQ(shop.m_szEmployeeType, pCashier->m_pType->GetName());
  EXPECT_EQ(shop.GetWage(PERSONKIND_MANAGER), 120);
  EXPECT_FALSE(shop.HireEmployee(5, nullptr));

  // A manager replaces the cashier and slows the ageing of the stock to three quarters.
  ASSERT_TRUE(shop.HireEmployee(PERSONKIND_MANAGER, "managers_woman1"));
  Frames(20);
  ASSERT_NE(g_SimMgr.FindShopEmployee(&shop), nullptr);
  EXPECT_STREQ(g_SimMgr.FindShopEmployee(&shop)->m_pType->GetName(), "MANAGERS_WOMAN1");
  EXPECT_EQ(g_SimMgr.GetPeopleCount(), 1);
  shop.SetFrontInventory(1);
  shop.m_nStockAge = 0;
  Frames(1000);
  EXPECT_EQ(shop.m_nStockAge, 750);

  // Time away: the employee walks off, stays out until 5 s are left, walks back and works again.
  ASSERT_TRUE(shop.ApproveEmployeeAway(AWAY_VACATION));
  EXPECT_EQ(shop.m_nEmployeeKind, 0);
  EXPECT_EQ(shop.m_nAwayKind, PERSONKIND_MANAGER);
  EXPECT_EQ(g_MapMgr.CountShopsWithEmployee(nullptr, PERSONKIND_MANAGER), 1);
  EXPECT_EQ(CountActions(ACTION_PLAY_SOUND, 1000), 1);
  CPersonInst* pManager = g_SimMgr.FindShopEmployee(&shop);
  EXPECT_EQ(pManager->m_nState, PERSONSTATE_AWAY_LEAVING);
  Frames(20);
  EXPECT_EQ(CountSprites(SPRITE_PERSON_AWAY), 1);
  int nOut = 0;
  ASSERT_TRUE(FramesUntil(30000, [&] { return (nOut += 20, pManager->m_nState == PERSONSTATE_AWAY); }));
  EXPECT_TRUE(pManager->m_nX <= CPersonInst::kLeftExit || pManager->m_nX >= CPersonInst::kRightExit);
  ASSERT_TRUE(FramesUntil(30000, [&] { return pManager->m_nState == PERSONSTATE_BACK1; }));
  EXPECT_LT(shop.m_nAwayCountdown, 5000 + 60000);
  ASSERT_TRUE(FramesUntil(60000, [&] { return shop.m_nEmployeeKind == PERSONKIND_MANAGER; }));
  EXPECT_EQ(pManager->m_nState, PERSONSTATE_AT_WORK);
  EXPECT_NEAR(pManager->m_nX, 256 + 70, 1);
  EXPECT_NEAR(pManager->m_nY, 330 + 77, 1);
  Frames(40);
  EXPECT_EQ(CountSprites(SPRITE_PERSON_AWAY), 0);

  // A vacation refused: the employee gets angry and quits, and the shop's rating drops.
  shop.m_nRating = 10;
  shop.DenyEmployeeAway(AWAY_VACATION);
  ASSERT_TRUE(FramesUntil(1000, [&] { return pManager->m_nState == PERSONSTATE_ANGRY; }));
  EXPECT_EQ(shop.m_nRating, 7);
  ASSERT_TRUE(FramesUntil(30000, [&] { return g_SimMgr.GetPeopleCount() == 0; }));
  EXPECT_EQ(shop.m_nEmployeeKind, 0);
}

TEST_F(Shops, TheDisplayStockedLongerSellsOutAndItsSignGoesWhenRestocked) {
  struct {
    int nFront, nBack, nFrontTime, nBackTime;
    bool bFront;
    int nRatingLoss, nSignX, nSignY;
  } const kCases[] = {
      {2, 0, 3000, 0, true, 5, 206, 330},
      {2, 1, 5000, 9000, false, 4, 306, 302},  // the back has been out longer
      {1, 3, 9000, 5000, true, 5, 206, 330},
  };
  CShop& shop = Candy();
  for (const auto& c : kCases) {
    shop.m_nFrontStock = c.nFront;
    shop.m_nBackStock = c.nBack;
    shop.m_nFrontDisplayTime = c.nFrontTime;
    shop.m_nBackDisplayTime = c.nBackTime;
    shop.m_nRating = 20;
    shop.m_nStockAge = 60000;
    ASSERT_TRUE(shop.SoldOut(0));
    EXPECT_EQ(shop.m_nStockAge, 0);
    EXPECT_EQ(CountActions(c.bFront ? ACTION_POOF_FRONT : ACTION_POOF_BACK, 1500), 1);
    ASSERT_EQ(SpritesOf(CShop::PoofSignLogic).size(), 1u);
    CSprite* pSign = SpritesOf(CShop::PoofSignLogic)[0];
    EXPECT_EQ(pSign->m_nPosX, c.nSignX);
    EXPECT_EQ(pSign->m_nPosY, c.nSignY);
    Frames(1600);
    EXPECT_EQ(c.bFront ? shop.m_nFrontStock : shop.m_nBackStock, 0);
    EXPECT_EQ(c.bFront ? shop.m_nBackStock : shop.m_nFrontStock, c.bFront ? c.nBack : c.nFront);
    EXPECT_EQ(shop.m_nRating, 20 - c.nRatingLoss);
    // Restocked: the sold-out sign leaves (and the puff of old stock has gone by then too).
    (c.bFront ? shop.m_nFrontStock : shop.m_nBackStock) = 1;
    Frames(1600);
    EXPECT_TRUE(SpritesOf(CShop::PoofSignLogic).empty());
    EXPECT_TRUE(SpritesOf(CShop::PoofInventoryLogic).empty());
  }
  // Nothing to sell out.
  shop.m_nFrontStock = shop.m_nBackStock = 0;
  g_ActionMgr.ClearAll();
  EXPECT_TRUE(shop.SoldOut(0));
  EXPECT_EQ(g_ActionMgr.CountQueued(), 0);
  EXPECT_TRUE(SpritesOf(CShop::PoofSignLogic).empty());
}

}  // namespace
