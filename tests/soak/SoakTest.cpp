// The mall busy for ten minutes of game time on the default content: three areas (one row, two
// rows, eight plots) filled with shops of their kinds, staff, ads, time away, sell-outs and
// restocks, full crowds. Every second of game time the invariants are checked; after each area
// nothing may be left over; the same seed gives the same tallies second by second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameServices.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonType.h"
#include "game/sim/ShopType.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/SimMgr.h"
#include "game/sim/Stats.h"
#include "platform/QelRandom.h"
#include "tests/support/sim/DefaultMall.h"
#include "tests/support/sim/MallInvariants.h"

namespace {

constexpr int kFrameMs = 20;
constexpr int kStartMoney = 5000;

struct SStage {
  int nArea, nLevel, nRating, nFlair, nEmployeeKind, nSeconds;
};
// Ten minutes in all, in three areas.
const SStage kStages[] = {
    {1, 7, 18, 1, PERSONKIND_CASHIER, 200},
    {3, 21, 39, 2, PERSONKIND_ASSISTANT, 200},
    {8, 50, 50, 3, PERSONKIND_MANAGER, 200},
};

// What a second of the run comes to.
struct STally {
  int64_t nMoney;
  int nSales, nRevenue, nPeople, nCustomers, nQueued, nAds;
  bool operator==(const STally& o) const {
    return nMoney == o.nMoney && nSales == o.nSales && nRevenue == o.nRevenue && nPeople == o.nPeople &&
           nCustomers == o.nCustomers && nQueued == o.nQueued && nAds == o.nAds;
  }
};

// Money paid in by the timed payouts, counted on the way.
int64_t s_nPaid = 0;
ActionHandlerFn s_pfnAddMoney = nullptr;
void CountedPayout(const CAction& a, CActionMgr& mgr) {
  s_nPaid += a.m_nArg1;
  s_pfnAddMoney(a, mgr);
}

class CSoak {
 public:
  explicit CSoak(uint32_t nSeed) : m_nSeed(nSeed) {}

  // Runs every stage; false (with the failures recorded by gtest) when an invariant broke.
  void Run(std::vector<STally>* pTallies) {
    QelSrand(m_nSeed);
    s_nPaid = 0;
    m_nCosts = 0;
    g_Player.SetMoney(kStartMoney);
    for (const SStage& stage : kStages) {
      // The fuller crowd of an area the player comes back to.
      ASSERT_TRUE(m_Mall.EnterArea(stage.nArea, stage.nLevel, true));
      // The player's money goes on from area to area.
      g_Player.SetMoney(kStartMoney + s_nPaid - m_nCosts);
      ASSERT_GT(m_Mall.FillPlots(stage.nRating, stage.nFlair, stage.nEmployeeKind), 0);
      m_nMostPeople = m_nLongestLine = 0;
      for (int nSecond = 1; nSecond <= stage.nSeconds; ++nSecond) {
        for (int t = 0; t < 1000; t += kFrameMs) m_Mall.Frame(kFrameMs, false);
        Act(nSecond);
        Check(stage, nSecond);
        if (HasFailure()) return;
        pTallies->push_back(Tally());
      }
      m_Figures.push_back({stage.nArea, g_AreaStats.Get(STAT_SALES), m_nMostPeople, m_nLongestLine});
      m_Mall.LeaveArea();
      CheckCleared(stage);
    }
  }

  bool Start() { return m_Mall.Start(false); }
  void PrintFigures() const {
    for (const SFigures& f : m_Figures)
      std::printf("soak: area %d: %d sales, up to %d people, lines up to %d\n", f.nArea, f.nSales, f.nMostPeople,
                  f.nLongestLine);
  }
  static bool HasFailure() { return ::testing::Test::HasFailure(); }

 private:
  // What a player does in the mall now and then: ads, staff, time away, restocking.
  void Act(int nSecond) {
    std::vector<CShop*> shops;
    for (CPlot* p = g_MapMgr.GetFirstPlot(); p; p = g_MapMgr.GetNextPlot())
      if (p->HasShop()) shops.push_back(&p->m_Shop);
    if (shops.empty()) return;
    CShop& shop = *shops[size_t(RandomRange(0, int(shops.size()) - 1))];
    if (nSecond % 23 == 0) {
      const int nKind = RandomRange(AD_SALE, AD_TELEVISION);
      Spend(shop.GetAdCost(nKind), [&] { return shop.StartAd(nKind, 20000, 0); });
    }
    if (nSecond % 31 == 0 && shop.IsEmployeePresent()) {
      const int nReason = RandomRange(AWAY_VACATION, AWAY_CONFERENCE);
      if (PercentChance(60))
        shop.ApproveEmployeeAway(nReason);
      else
        shop.DenyEmployeeAway(nReason);
    }
    if (nSecond % 47 == 0) {
      const int nKind = RandomRange(PERSONKIND_CASHIER, PERSONKIND_EXECUTIVE);
      Spend(shop.GetWage(nKind), [&] { return shop.HireEmployee(nKind, nullptr); });
    }
    if (nSecond % 17 == 0 && shop.HasInventory()) shop.SoldOut(0);
    for (CShop* p : shops) {
      if (nSecond % 9 != 0) break;
      if (!p->m_nFrontStock)
        Spend(p->GetType()->m_nFrontInventoryCost, [&] { return p->SetFrontInventory(RandomRange(1, 3)); });
      if (!p->m_nBackStock)
        Spend(p->GetType()->m_nBackInventoryCost, [&] { return p->SetBackInventory(RandomRange(1, 3)); });
    }
  }
  // Pays when the money covers it and the purchase goes through.
  template <class Buy>
  void Spend(int nCost, Buy buy) {
    if (nCost < 0 || g_Player.GetMoney() < nCost || !buy()) return;
    g_Player.SpendMoney(nCost);
    m_nCosts += nCost;
  }

  STally Tally() const {
    int nQueued = 0;
    for (CPlot* p = g_MapMgr.GetFirstPlot(); p; p = g_MapMgr.GetNextPlot()) nQueued += p->m_Queue.GetCount();
    int nAds = 0;
    for (int k = AD_SALE; k <= AD_TELEVISION; ++k) nAds += g_GameStats.Get(STAT_ADS + k);
    return {g_Player.GetMoney(), g_GameStats.Get(STAT_SALES), g_GameStats.Get(STAT_REVENUE), g_SimMgr.GetPeopleCount(),
            g_SimMgr.GetCustomersPresent(), nQueued, nAds};
  }

  void Check(const SStage& stage, int nSecond) {
    const std::string sWhere = "area " + std::to_string(stage.nArea) + ", second " + std::to_string(nSecond);
    SCOPED_TRACE(sWhere);
    // Money: the start, plus what the sales paid in, less what was spent.
    ASSERT_EQ(g_Player.GetMoney(), kStartMoney + s_nPaid - m_nCosts);
    // The payouts made and still to come are the sales' amounts in whole units.
    int64_t nPending = 0;
    for (int i = 0; i < CActionMgr::kSlots; ++i)
      if (g_ActionMgr.GetSlot(i).m_nType == ACTION_ADD_MONEY) nPending += g_ActionMgr.GetSlot(i).m_nArg1;
    const int64_t nRevenue = g_AreaStats.Get(STAT_REVENUE), nSales = g_AreaStats.Get(STAT_SALES);
    int64_t nShopRevenue = 0, nShopSales = 0;
    for (CPlot* p = g_MapMgr.GetFirstPlot(); p; p = g_MapMgr.GetNextPlot()) {
      nShopRevenue += p->m_Shop.m_LifeTally.Get(STAT_REVENUE);
      nShopSales += p->m_Shop.m_LifeTally.Get(STAT_SALES);
    }
    ASSERT_EQ(nShopRevenue, nRevenue);
    ASSERT_EQ(nShopSales, nSales);
    ASSERT_LE((PaidInArea() + nPending) * 100, nRevenue);
    ASSERT_GE((PaidInArea() + nPending) * 100, nRevenue - 99 * nSales);
    // The lines, the people and their sprites, the timed actions.
    int nPeople = 0, nLongest = 0;
    ASSERT_EQ(mallsim::BrokenMallInvariant(&nPeople, &nLongest), "");
    m_nMostPeople = std::max(m_nMostPeople, nPeople);
    m_nLongestLine = std::max(m_nLongestLine, nLongest);
  }
  // The money paid in counts the areas before this one too; the area's tallies only this one.
  int64_t PaidInArea() const { return s_nPaid - m_nPaidAtAreaStart; }

  void CheckCleared(const SStage& stage) {
    SCOPED_TRACE("after area " + std::to_string(stage.nArea));
    EXPECT_EQ(mallsim::BrokenClearedInvariant(), "");
    EXPECT_EQ(g_Kiv.m_pDynamicMgr->GetCount(), 0u);
    m_nPaidAtAreaStart = s_nPaid;
  }

  struct SFigures {
    int nArea, nSales, nMostPeople, nLongestLine;
  };
  uint32_t m_nSeed;
  mallsim::CDefaultMall m_Mall;
  std::vector<SFigures> m_Figures;
  int m_nMostPeople = 0;
  int m_nLongestLine = 0;
  int64_t m_nCosts = 0;
  int64_t m_nPaidAtAreaStart = 0;
};

TEST(Soak, TenMinutesOfABusyMallKeepItsInvariantsAndTheSameSeedGivesTheSameRun) {
  s_pfnAddMoney = g_ActionMgr.GetHandler(ACTION_ADD_MONEY);
  g_ActionMgr.SetHandler(ACTION_ADD_MONEY, CountedPayout);
  std::vector<STally> first, second;
  {
    CSoak soak(20240611);
    ASSERT_TRUE(soak.Start());
    soak.Run(&first);
    soak.PrintFigures();
  }
  ASSERT_FALSE(::testing::Test::HasFailure());
  {
    CSoak soak(20240611);
    ASSERT_TRUE(soak.Start());
    soak.Run(&second);
  }
  g_ActionMgr.SetHandler(ACTION_ADD_MONEY, s_pfnAddMoney);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_TRUE(first[i] == second[i]) << "second " << i + 1;
  const STally& last = first.back();
  std::printf("soak: %zu s of game time; %d sales, %d.%02d in revenue, %d ads; money %lld\n", first.size(),
              last.nSales, last.nRevenue / 100, last.nRevenue % 100, last.nAds, (long long)last.nMoney);
  EXPECT_GT(last.nSales, 100);
}

}  // namespace
