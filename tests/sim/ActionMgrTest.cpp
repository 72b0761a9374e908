// Timed actions on the game clock: due times (across the clock's wrap), delays, slot order, a
// full table, a cleared queue, self-repeating actions and the saved table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/sim/SaveCursor.h"
#include "tests/sim/SimFixtures.h"

namespace {

using simfix::RunFrames;

constexpr int kProbe = 38;  // a type without an effect of its own
std::vector<int> g_Ran;

void Record(const CAction& a, CActionMgr&) { g_Ran.push_back(a.m_nArg1); }

class Actions : public ::testing::Test {
 protected:
  void SetUp() override {
    simfix::ResetPlay();
    g_Ran.clear();
    g_ActionMgr.SetHandler(kProbe, Record);
  }
  void TearDown() override {
    g_ActionMgr.SetHandler(kProbe, nullptr);
    g_ActionMgr.ClearAll();
    g_FeatureMgr.Term();
  }
  void Frame(int nMs) {
    RunFrames(nMs, nMs, [] { g_ActionMgr.Update(); });
  }
};

TEST_F(Actions, RunOnTheGameClockAcrossItsWrap) {
  g_nGameClock = 0xFFFFFF00u;
  // Due 0x150 ms from now: past the wrap, at clock 0x50.
  g_ActionMgr.Add(kProbe, 1, 0, 0, g_nGameClock + 0x150, 0);
  g_ActionMgr.Add(kProbe, 2, 0, 0, 0, 0);      // neither due time nor delay: the next update
  g_ActionMgr.Add(kProbe, 3, 0, 0, 0, 100);    // a delay runs in the frame it expires
  g_ActionMgr.Update();
  EXPECT_EQ(g_Ran, std::vector<int>({2}));
  Frame(99);
  EXPECT_EQ(g_Ran, std::vector<int>({2}));
  Frame(1);
  EXPECT_EQ(g_Ran, std::vector<int>({2, 3}));
  Frame(0xEB);  // the clock has wrapped to 0x4F
  EXPECT_EQ(g_Ran.size(), 2u);
  Frame(1);
  EXPECT_EQ(g_Ran, std::vector<int>({2, 3, 1}));
  EXPECT_EQ(g_ActionMgr.CountQueued(), 0);
}

TEST_F(Actions, EqualDelaysRunInSlotOrderAndAFreedLowerSlotComesFirst) {
  g_ActionMgr.Add(kProbe, 1, 0, 0);     // slot 0, runs at once and frees it
  g_ActionMgr.Add(kProbe, 2, 0, 500);   // slot 1
  g_ActionMgr.Update();
  g_ActionMgr.Add(kProbe, 3, 0, 500);   // into the freed slot 0
  Frame(500);
  EXPECT_EQ(g_Ran, std::vector<int>({1, 3, 2}));
}

TEST_F(Actions, AFullTableDropsTheActionAndAClearedQueueRunsNothing) {
  for (int i = 0; i < CActionMgr::kSlots; ++i) ASSERT_TRUE(g_ActionMgr.Add(kProbe, 0, 0, 1000));
  EXPECT_FALSE(g_ActionMgr.Add(kProbe, 99, 0, 0));
  EXPECT_EQ(g_ActionMgr.RemoveType(kProbe), CActionMgr::kSlots);
  g_ActionMgr.Add(kProbe, 5, 0, 100);
  EXPECT_TRUE(g_ActionMgr.HasAction(kProbe, 5));
  EXPECT_TRUE(g_ActionMgr.Reset());
  Frame(1000);
  EXPECT_TRUE(g_Ran.empty());
  EXPECT_FALSE(g_ActionMgr.HasType(kProbe));
}

TEST_F(Actions, TheSavedTableRoundTripsAndAPastDueTimeRunsInTheFirstFrame) {
  g_nGameClock = 5000;
  g_ActionMgr.Add(kProbe, 7, 0, 0, 4000, 0);
  g_ActionMgr.Add(ACTION_ADD_MONEY, 250, 0, 0, 0, 300);
  std::vector<uint8_t> buf(CActionMgr::kSaveSize);
  CSaveWriter out(buf.data(), buf.size());
  ASSERT_TRUE(g_ActionMgr.Save(out));
  EXPECT_EQ(out.GetPos(), 98304u);
  CSaveWriter tooShort(buf.data(), buf.size() - 1);
  EXPECT_FALSE(g_ActionMgr.Save(tooShort));

  g_ActionMgr.ClearAll();
  CSaveReader in(buf.data(), buf.size());
  ASSERT_TRUE(g_ActionMgr.Load(in));
  const int64_t nMoney = g_Player.GetMoney();
  Frame(16);
  EXPECT_EQ(g_Ran, std::vector<int>({7}));
  Frame(300);
  EXPECT_EQ(g_Player.GetMoney(), nMoney + 250);
  EXPECT_EQ(g_Player.GetTotalEarned(), 250);
  CSaveReader shortIn(buf.data(), 100);
  EXPECT_FALSE(g_ActionMgr.Load(shortIn));
  EXPECT_EQ(g_ActionMgr.CountQueued(), 0);
}

TEST_F(Actions, PagesThatCannotShowAskAgainUnlessTheyNeverCan) {
  simfix::CFakeView view;
  ASSERT_TRUE(g_FeatureMgr.InitFromText(simfix::FeatureText(), strlen(simfix::FeatureText())));
  view.m_bMenuOpen = true;
  g_ActionMgr.Add(ACTION_LEVEL_PAGES, 3, 0, 0);
  g_ActionMgr.Add(ACTION_AREA_PAGE, 0, 0, 0);
  g_ActionMgr.Update();
  EXPECT_TRUE(g_ActionMgr.HasAction(ACTION_LEVEL_PAGES, 3));
  EXPECT_FALSE(g_ActionMgr.HasType(ACTION_AREA_PAGE));
  view.m_bMenuOpen = false;
  Frame(999);
  EXPECT_FALSE(g_FeatureMgr.IsPageShown());
  Frame(1);
  EXPECT_TRUE(g_FeatureMgr.IsPageShown());
  EXPECT_EQ(g_FeatureMgr.GetPageLevel(), 3);
}

}  // namespace
