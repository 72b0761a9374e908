// The player's money, level and count-ups, the feature introductions it asks for, and the tallies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/sim/SaveCursor.h"
#include "tests/sim/SimFixtures.h"

namespace {

using simfix::RunFrames;

// Drives the global player through range limits, timed count-ups, feature introductions and a save
// round trip, and the global tallies through a sale, an ad and their own save. The tests share
// those globals, so simfix::ResetPlay has to run before each one. Timed behaviour moves on by
// RunFrames, whose callback calls Update once a frame. TearDown ends the feature manager because
// one test fills it from text.
class PlayerData : public ::testing::Test {
 protected:
  void SetUp() override { simfix::ResetPlay(); }
  void TearDown() override { g_FeatureMgr.Term(); }
};

TEST_F(PlayerData, LevelAndMoneyStayInTheirRanges) {
  struct {
    int nLevel, nStored;
  } const levels[] = {{120, 99}, {-3, 0}, {42, 42}};
  for (const auto& c : levels) {
    g_Player.SetLevel(c.nLevel);
    EXPECT_EQ(g_Player.GetLevel(), c.nStored);
    EXPECT_EQ(g_nCurrentLevel, c.nStored);
  }
  // Level 99 is the top: the step from 98 succeeds, the next is refused.
  g_Player.SetLevel(98);
  EXPECT_TRUE(g_Player.AdvanceLevel());
  EXPECT_EQ(g_Player.GetFeatureIntroTimer(), 1000);
  EXPECT_FALSE(g_Player.AdvanceLevel());

  g_Player.SetMoney(-5);
  EXPECT_EQ(g_Player.GetMoney(), 0);
  g_Player.SetMoney(100);
  g_Player.SpendMoney(250);
  EXPECT_EQ(g_Player.GetMoney(), 0);
  // Additions saturate at the 64-bit bounds and never take the money below 0.
  g_Player.SetMoney(INT64_MAX - 10);
  g_Player.AddMoney(1000);
  EXPECT_EQ(g_Player.GetMoney(), INT64_MAX);
  // INT64_MAX + INT64_MIN is -1, which the floor turns into 0.
  g_Player.AddMoney(INT64_MIN);
  EXPECT_EQ(g_Player.GetMoney(), 0);
  g_Player.AddMoney(-7);
  EXPECT_EQ(g_Player.GetMoney(), 0);
  g_Player.AddToTotalEarned(INT64_MAX);
  g_Player.AddToTotalEarned(INT64_MAX);
  EXPECT_EQ(g_Player.GetTotalEarned(), INT64_MAX);
  // Spending a negative amount adds money, but INT64_MIN has no positive 64-bit counterpart, so a
  // plain negation would overflow. From 0 the result has to saturate at INT64_MAX.
  g_Player.SpendMoney(INT64_MIN);
  EXPECT_EQ(g_Player.GetMoney(), INT64_MAX);
}

TEST_F(PlayerData, MoneyCountsUpAfterItsDelayAndKeepsWhatIsEarnedMeanwhile) {
  g_Player.SetMoney(2000);
  g_Player.AnimateMoney(5000, 1000, 1000);
  RunFrames(1000, 10, [] { g_Player.Update(); });
  EXPECT_EQ(g_Player.GetMoney(), 2000);
  // Halfway through the count from 2000 to 5000, 1500 of the 3000 has been added.
  RunFrames(500, 10, [] { g_Player.Update(); });
  EXPECT_EQ(g_Player.GetMoney(), 3500);
  // A payout during the count-up is not lost when the count-up reaches its target.
  g_Player.AddMoney(100);
  // The count-up adds its remaining 1500 to the current 3600 instead of writing its target, hence
  // 5100.
  RunFrames(500, 10, [] { g_Player.Update(); });
  EXPECT_EQ(g_Player.GetMoney(), 5100);
  EXPECT_FALSE(g_Player.IsMoneyCounting());
  g_Player.AnimateMoney(-1, 100, 0);
  EXPECT_FALSE(g_Player.IsMoneyCounting());
  // A count-up across the clock's wrap still ends at its target.
  g_nGameClock = 0xFFFFFFF0u;
  g_Player.SetBanked(0);
  g_Player.AnimateBanked(800, 100, 0);
  // The clock stands 16 ms short of its 32-bit wrap, so these 200 ms cross it while the count is
  // still running.
  RunFrames(200, 10, [] { g_Player.Update(); });
  EXPECT_EQ(g_Player.GetBanked(), 800);
}

TEST_F(PlayerData, FeatureIntroductionsComeOneLevelAtATime) {
  ASSERT_TRUE(g_FeatureMgr.InitFromText(simfix::FeatureText(), strlen(simfix::FeatureText())));
  g_Player.SetFeatureIntroFlags(1, false);  // flags of levels 2..98 stay set
  RunFrames(3000, 20, [] { g_Player.Update(); });
  EXPECT_FALSE(g_FeatureMgr.IsPageShown());

  // Levels 2 and 3 are both due now. The lower one shows first, and the other follows 2000 ms
  // later (1980 + 20), even though the first page is already closed.
  g_Player.SetLevel(3);
  RunFrames(20, 20, [] { g_Player.Update(); });
  ASSERT_TRUE(g_FeatureMgr.IsPageShown());
  EXPECT_EQ(g_FeatureMgr.GetPageLevel(), 2);
  g_FeatureMgr.ClosePages();
  RunFrames(1980, 20, [] { g_Player.Update(); });
  EXPECT_FALSE(g_FeatureMgr.IsPageShown());
  RunFrames(20, 20, [] { g_Player.Update(); });
  ASSERT_TRUE(g_FeatureMgr.IsPageShown());
  EXPECT_EQ(g_FeatureMgr.GetPageLevel(), 3);

  // Byte 99 is the tutorial-skipped flag, never a level's introduction.
  g_FeatureMgr.ClosePages();
  g_Player.SetFeatureIntroFlags(98, false);
  g_Player.SetTutorialSkipped(true);
  g_Player.SetLevel(99);
  RunFrames(5000, 20, [] { g_Player.Update(); });
  EXPECT_FALSE(g_FeatureMgr.IsPageShown());
  EXPECT_TRUE(g_Player.IsTutorialSkipped());
  // A level beyond the table clears every flag including byte 99, so the tutorial flag goes too.
  g_Player.SetFeatureIntroFlags(120, false);
  EXPECT_FALSE(g_Player.IsTutorialSkipped());
  EXPECT_FALSE(g_Player.SetFeatureIntroFlag(100, true));
}

TEST_F(PlayerData, SaveBodiesHaveTheirSizesAndRoundTrip) {
  g_Player.SetMoney(0x123456789LL);
  g_Player.SetBanked(77);
  g_Player.AddToTotalEarned(-3);
  g_Player.SetLevel(12);
  g_Player.SetTutorialSkipped(true);
  g_Player.SetFeatureIntroFlag(5, false);
  // The count-up is still pending when the player is saved; the money read back is the current
  // amount, not 99999.
  g_Player.AnimateMoney(99999, 700, 50);
  std::vector<uint8_t> a(CPlayer::kSaveSize), b(CPlayer::kSaveSize);
  CSaveWriter out(a.data(), a.size());
  ASSERT_TRUE(g_Player.Save(out));
  EXPECT_EQ(out.GetPos(), 500u);
  g_Player.NewCareer();
  CSaveReader in(a.data(), a.size());
  ASSERT_TRUE(g_Player.Load(in));
  EXPECT_EQ(g_Player.GetMoney(), 0x123456789LL);
  EXPECT_EQ(g_Player.GetLevel(), 12);
  EXPECT_FALSE(g_Player.GetFeatureIntroFlag(5));
  // Saving the loaded player again must give identical bytes, which also covers the fields not
  // compared one by one.
  CSaveWriter again(b.data(), b.size());
  ASSERT_TRUE(g_Player.Save(again));
  EXPECT_EQ(a, b);

  g_GameStats.AddSale(199);
  g_GameStats.AddAd(3);
  // AddSale has already counted one sale, so this addition would overflow without saturation.
  g_GameStats.Add(STAT_SALES, INT32_MAX);
  EXPECT_EQ(g_GameStats.Get(STAT_SALES), INT32_MAX);
  std::vector<uint8_t> s(CStats::kSaveSize);
  CSaveWriter sOut(s.data(), s.size());
  ASSERT_TRUE(g_GameStats.Save(sOut));
  EXPECT_EQ(sOut.GetPos(), 44u);
  CStats copy;
  CSaveReader sIn(s.data(), s.size());
  ASSERT_TRUE(copy.Load(sIn));
  EXPECT_EQ(copy.Get(STAT_REVENUE), 199);
  EXPECT_EQ(copy.Get(STAT_ADS + 3), 1);
}

}  // namespace
