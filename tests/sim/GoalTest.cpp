// Goals on the small mall of MallFixtures (Candy, Cookies and an empty plot): each goal kind's
// value and met check, trigger goals that conceal and reveal, the goal timer's tiers and drain,
// the time-out and the bonus, the end sequence's banked earnings, and the retry snapshot.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "game/sim/ActionMgr.h"
#include "game/sim/EndMgr.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/RetryMgr.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/Stats.h"
#include "tests/sim/MallFixtures.h"

namespace {

using mallfix::CMallScene;
using Bytes = std::vector<uint8_t>;

template <class T>
Bytes Saved(const T& mgr) {
  Bytes b(60000);
  CSaveWriter out(b.data(), b.size());
  EXPECT_TRUE(mgr.Save(out));
  b.resize(out.GetPos());
  return b;
}
Bytes MapBytes() { return Saved(g_MapMgr); }

class Goals : public CMallScene {
 protected:
  void SetUp() override {
    CMallScene::SetUp();
    g_nGameMode = GAMEMODE_CAREER;
    g_nPlaySub = 2;
    g_GoalStats.Reset();
    g_GoalMgr.ClearGoals();
    m_Rez.Add("MAPS/TRACKS/TRACK2/LEVELS/LEVEL05.QVF",
              "[Goals]\nLevelTimeSecs=10\nContractPerson=2\nContractBonusGreen=3000\nContractBonusYellow=2500\n"
              "ContractBonusRed=2000\nGoal1_Type=2\nGoal1_Data1=5\n");
    m_Rez.Open();
    ASSERT_TRUE(g_LevelMgr.LoadLevel(5, GAMEMODE_CAREER));
  }
  void TearDown() override {
    g_GoalMgr.ClearGoals();
    g_GoalMgr.KillTimer();
    g_EndMgr.KillSprites();
    g_EndMgr.Reset();
    g_RetryMgr.Reset();
    g_nPlaySub = 0;
    CMallScene::TearDown();
  }
  // The goal alone, evaluated on the mall as it stands.
  static std::unique_ptr<CGoalBase> Goal(int nType, int nData1, int nData2, int nData3) {
    std::unique_ptr<CGoalBase> p = CGoalMgr::CreateGoal(nType);
    if (!p || !CGoalMgr::ConfigureGoal(p.get(), nType, nData1, nData2, nData3, 0)) return nullptr;
    return p;
  }
  void DressCandy() {
    CShop& s = Candy();
    s.SetWalls(2);
    s.SetFloor(2);
    s.SetSigns(1);
    s.SetFrontInventory(2);
    s.SetBackInventory(2);
    for (int n = FLAIR_LIGHTS; n <= FLAIR_AUDIO; ++n) s.m_abFlair[n] = 1;
    s.m_nRating = 20;
    s.m_bSuper = true;
    s.m_nEmployeeKind = 3;
    s.m_LevelTally.Add(STAT_REVENUE, 12345);
    s.m_LevelTally.Add(STAT_SALES, 7);
    s.m_LevelTally.Add(STAT_ADS + 2, 1);
  }
  // Runs the goal manager, the timed actions and the sprites (the dial) for nMs in 20 ms frames.
  static void GoalFrames(int nMs) {
    simfix::RunFrames(nMs, 20, [] {
      g_GoalMgr.Update();
      g_ActionMgr.Update();
      g_Kiv.m_pDynamicMgr->Update(0);
    });
  }
  // The timer at nMs, the dial showing it.
  static void SetTimer(int nMs) {
    g_GoalMgr.SetGoalTimer(nMs + 20);
    GoalFrames(20);
  }
  static int QueuedCommands(int nCommand) {
    int n = 0;
    for (int i = 0; i < CActionMgr::kSlots; ++i) {
      const CAction& a = g_ActionMgr.GetSlot(i);
      if (a.m_nType == ACTION_POST_COMMAND && a.m_nArg1 == nCommand) ++n;
    }
    return n;
  }
  // The timer as it runs once its dial has started.
  static void StartTimer() {
    g_GoalMgr.StartLevel();
    ASSERT_TRUE(g_GoalMgr.AddGoal(GOAL_SALES, 5, 0, 0, 0));
    g_GoalMgr.LayoutPanels(g_nGameClock + 100);
    for (int t = 0; t < 15000 && !g_GoalMgr.IsTimerStarted(); t += 20) GoalFrames(20);
    ASSERT_TRUE(g_GoalMgr.IsTimerStarted());
    GoalFrames(3000);  // the dial settles into following the timer
  }
};

TEST_F(Goals, EachKindMeasuresTheMallOrItsFirstShopOfTheKind) {
  DressCandy();
  g_GoalStats.Add(STAT_SALES, 9);
  g_GoalStats.Add(STAT_ADS + 1, 2);
  g_GoalStats.Add(STAT_ADS + 4, 1);
  g_Player.SetMoney(150);
  struct {
    int nType, nData1, nData2, nData3, nValue, nTarget;
    bool bMet;
  } const kCases[] = {
      {GOAL_MONEY, 0, 0, 0, 15000, 10000, true},         // the default target, money in hundredths
      {GOAL_MONEY, 20000, 1, 0, 12345, 20000, false},    // the Candy shop's takings this level
      {GOAL_SALES, 0, 0, 0, 9, 10, false},                // the default 10 against the level's sales
      {GOAL_SALES, 7, 1, 0, 7, 7, true},
      {GOAL_SHOPS, 2, 0, 0, 2, 2, true},
      {GOAL_SHOPS, 1, 3, 0, 0, 1, false},                 // no Juice bar yet
      {GOAL_DECOR, 0, 0, 0, 1, 1, true},
      {GOAL_DECOR, 1, 2, 0, 0, 1, false},                 // Cookies left plain
      {GOAL_INVENTORY, 1, 1, 0, 1, 1, true},
      {GOAL_FLAIR, 2, 0, 0, 1, 2, false},
      {GOAL_FLAIRITEM, 1, 1, 2, 1, 1, true},              // Candy's billboard
      {GOAL_FLAIRITEM, 1, 0, 0, 1, 1, true},              // kind 0 is lights
      {GOAL_RATING, 1, 0, 20, 1, 1, true},
      {GOAL_RATING, 1, 0, 25, 0, 1, false},
      {GOAL_AD, 3, 0, 0, 3, 3, true},                     // any kind: sales and TV ads
      {GOAL_AD, 1, 1, 2, 1, 1, true},                     // the Candy shop's newspaper ad
      {GOAL_AD, 1, 0, 3, 0, 1, false},
      {GOAL_EMPLOYEE, 1, 0, 3, 1, 1, true},               // a manager
      {GOAL_EMPLOYEE, 1, 0, 1, 0, 1, false},
      {GOAL_SUPER, 1, 0, 0, 1, 1, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "type " << c.nType << " (" << c.nData1 << ", " << c.nData2 << ", " << c.nData3
                                    << ")");
    auto p = Goal(c.nType, c.nData1, c.nData2, c.nData3);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetValue(), c.nValue);
    EXPECT_EQ(p->GetTarget(), c.nTarget);
    EXPECT_EQ(p->CheckMet(), c.bMet);
    p->Clear();
  }
}

TEST_F(Goals, BadDataIsRefusedAndALargeFortuneDoesNotOverflow) {
  struct {
    int nType, nData1, nData2, nData3;
  } const kBad[] = {{GOAL_SALES, -1, 0, 0}, {GOAL_AD, 1, 0, 5}, {GOAL_EMPLOYEE, 1, 0, 5},
                    {GOAL_FLAIRITEM, 1, 0, 4}, {GOAL_RATING, 1, -2, 10}};
  for (const auto& c : kBad) EXPECT_FALSE(g_GoalMgr.AddGoal(c.nType, c.nData1, c.nData2, c.nData3, 0)) << c.nType;
  EXPECT_FALSE(g_GoalMgr.AddGoal(12, 1, 0, 0, 0));
  EXPECT_EQ(g_GoalMgr.GetGoalCount(), 0);
  for (int i = 0; i < CGoalMgr::kMaxGoals; ++i) EXPECT_TRUE(g_GoalMgr.AddGoal(GOAL_SHOPS, 1, 0, 0, 0));
  EXPECT_FALSE(g_GoalMgr.AddGoal(GOAL_SHOPS, 1, 0, 0, 0));
  // Money far past what 32 bits hold in hundredths still reads as the most, never negative.
  g_Player.SetMoney(int64_t(30000000));
  auto p = Goal(GOAL_MONEY, INT_MAX, 0, 0);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetValue(), INT_MAX);
  EXPECT_TRUE(p->CheckMet());
  p->Clear();
}

TEST_F(Goals, ATriggerConcealsItsGoalUntilMetThenRevealsAfterItsTime) {
  g_GoalMgr.StartLevel();
  ASSERT_TRUE(g_GoalMgr.AddGoal(GOAL_SHOPS, 1, 0, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(GOAL_SALES, 3, 0, 0, 0));
  CGoalBase* pGoal = g_GoalMgr.GetGoal(1);
  auto pTrigger = Goal(GOAL_SHOPS, 1, 3, 0);  // a Juice bar, not open yet
  ASSERT_TRUE(pTrigger);
  pGoal->AttachTrigger(std::move(pTrigger), 400);
  EXPECT_TRUE(pGoal->IsConcealed());
  EXPECT_EQ(g_GoalMgr.CountUnconcealed(), 1);
  // Hidden goals still have to be met, but give no tip.
  EXPECT_FALSE(g_GoalMgr.ShowTip(1));
  EXPECT_FALSE(pGoal->UpdateReveal(1000));
  EXPECT_TRUE(pGoal->IsConcealed());
  g_MapMgr.GetPlot(0, 2)->SetShop(g_ShopMgr.FindById(3));
  pGoal->GetTrigger()->Update(false);
  EXPECT_FALSE(pGoal->UpdateReveal(300));
  EXPECT_TRUE(pGoal->IsConcealed());
  EXPECT_TRUE(pGoal->UpdateReveal(100));
  EXPECT_FALSE(pGoal->IsConcealed());
  EXPECT_EQ(g_GoalMgr.CountUnconcealed(), 2);
}

TEST_F(Goals, TheTimerDrainsFasterInEachTierAndTimesOutOnce) {
  StartTimer();  // 10 "seconds": 30 s in all
  EXPECT_EQ(CGoalMgr::GetFullTime(), 30000);
  struct {
    int nTimer, nTier, nDrainPer100;
  } const kCases[] = {{29000, 1, 100}, {21000, 1, 100}, {19000, 2, 200}, {11000, 2, 200}, {9000, 3, 300},
                      {1000, 3, 300}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nTimer);
    SetTimer(c.nTimer);
    EXPECT_EQ(g_GoalMgr.GetBonusTier(), c.nTier);
    const int nBefore = g_GoalMgr.GetGoalTimer();
    GoalFrames(100);
    EXPECT_EQ(g_GoalMgr.GetGoalTimer(), nBefore - c.nDrainPer100);
  }
  EXPECT_FALSE(g_GoalMgr.IsTimedOut());
  GoalFrames(400);
  EXPECT_EQ(g_GoalMgr.GetGoalTimer(), 0);
  EXPECT_TRUE(g_GoalMgr.IsTimedOut());
  EXPECT_EQ(QueuedCommands(CMD_GOAL_TIME_OUT), 1);
  // Posted once, half a second after the timer ran out, and never again.
  GoalFrames(1000);
  EXPECT_EQ(QueuedCommands(CMD_GOAL_TIME_OUT), 0);
}

TEST_F(Goals, TheBonusIsTheTierOfTheDialWhenTheLevelIsWon) {
  for (int nTier = 1; nTier <= 3; ++nTier) {
    StartTimer();
    SetTimer(nTier == 1 ? 25000 : nTier == 2 ? 15000 : 5000);
    g_GoalMgr.TakeBonus();
    EXPECT_EQ(g_GoalMgr.GetTakenTier(), nTier);
    EXPECT_EQ(g_GoalMgr.GetBonusAmount(), nTier == 1 ? 3000 : nTier == 2 ? 2500 : 2000);
    EXPECT_EQ(CEndMgr::DialogTier(), nTier);
  }
}

TEST_F(Goals, TheEndSequenceBanksTheLevelsMoneyAndPaysTheBonus) {
  StartTimer();
  g_GoalMgr.TakeBonus();
  g_Player.SetMoney(1234);
  g_Player.SetBanked(1000);
  g_EndMgr.SetState(ENDSTATE_STARS);
  for (int t = 0; t < 30000 && g_EndMgr.GetState() != ENDSTATE_BONUS; t += 20) {
    simfix::RunFrames(20, 20, [] {
      g_EndMgr.Update();
      g_ActionMgr.Update();
      g_Player.Update();
      g_Kiv.m_pDynamicMgr->Update(0);
    });
  }
  ASSERT_EQ(g_EndMgr.GetState(), ENDSTATE_BONUS);
  EXPECT_EQ(g_Player.GetBanked(), 2234);
  simfix::RunFrames(4000, 20, [] {
    g_EndMgr.Update();
    g_ActionMgr.Update();
    g_Player.Update();
  });
  EXPECT_EQ(g_Player.GetMoney(), 3000);
  EXPECT_TRUE(g_EndMgr.OnContinue());
  EXPECT_EQ(g_EndMgr.GetState(), ENDSTATE_LEAVING);
}

TEST_F(Goals, TheEndSequenceKeepsEachStateItsTime) {
  StartTimer();
  g_GoalMgr.TakeBonus();
  g_EndMgr.SetState(ENDSTATE_STARS);
  // The time each state began, by state.
  int anStart[ENDSTATE_LEAVING + 1] = {0, 0, -1, -1, -1, -1};
  int nLast = ENDSTATE_STARS;
  auto run = [&](int nUntil, int nMs, int* pT) {
    for (; *pT < nMs && g_EndMgr.GetState() != nUntil; *pT += 20) {
      simfix::RunFrames(20, 20, [] {
        g_EndMgr.Update();
        g_ActionMgr.Update();
        g_Player.Update();
        g_Kiv.m_pDynamicMgr->Update(0);
      });
      const int n = g_EndMgr.GetState();
      if (n != nLast && n >= 0 && n <= ENDSTATE_LEAVING && anStart[n] < 0) anStart[n] = *pT + 20;
      nLast = n;
    }
  };
  int t = 0;
  run(ENDSTATE_BONUS, 30000, &t);
  ASSERT_EQ(g_EndMgr.GetState(), ENDSTATE_BONUS);
  EXPECT_EQ(anStart[ENDSTATE_BANNER], 1020) << "the stars fall for a second";
  ASSERT_GE(anStart[ENDSTATE_EARNINGS], anStart[ENDSTATE_BANNER]);
  EXPECT_EQ(anStart[ENDSTATE_BONUS] - anStart[ENDSTATE_EARNINGS], 3520) << "the earnings show for 3.5 s";
  ASSERT_TRUE(g_EndMgr.OnContinue());
  const int nLeaving = t;
  run(ENDSTATE_IDLE, t + 5000, &t);
  EXPECT_EQ(g_EndMgr.GetState(), ENDSTATE_IDLE);
  EXPECT_EQ(t - nLeaving, 1020) << "leaving takes a second";
}

// A game saved while the dial is still on its way in (its timer not yet running) and continued:
// the dial shows the saved timer at once, and that timer runs from there on.
TEST_F(Goals, AGameSavedBeforeTheDialStartsContinuesWithItsTimerRunning) {
  g_GoalMgr.StartLevel();
  ASSERT_TRUE(g_GoalMgr.AddGoal(GOAL_SALES, 5, 0, 0, 0));
  g_GoalMgr.LayoutPanels(g_nGameClock + 100);
  GoalFrames(600);  // the dial on its way in
  ASSERT_FALSE(g_GoalMgr.IsTimerStarted());
  const int nSaved = g_GoalMgr.GetGoalTimer();
  const Bytes saved = Saved(g_GoalMgr);
  // Play is left (its sprites go) and the saved game is continued.
  g_GoalMgr.ClearGoals();
  g_GoalMgr.KillTimer();
  g_Kiv.m_pDynamicMgr->Update(0);
  g_bPlayLoading = true;
  CSaveReader in(saved.data(), saved.size());
  ASSERT_TRUE(g_GoalMgr.Load(in));
  GoalFrames(20);
  g_bPlayLoading = false;
  EXPECT_EQ(g_GoalMgr.GetGoalTimer(), nSaved);
  EXPECT_EQ(g_GoalMgr.GetBonusTier(), 1) << "the dial shows the full timer at once";
  GoalFrames(1000);
  EXPECT_EQ(g_GoalMgr.GetGoalTimer(), nSaved - 1000);
}

TEST_F(Goals, ARetryRestoresTheSnapshotExactlyAndADamagedOneChangesNothing) {
  g_Player.SetMoney(2500);
  g_Player.SetBanked(7000);
  ASSERT_TRUE(g_RetryMgr.TakeSnapshot());
  const Bytes before = MapBytes();
  // The level is played: money spent, a shop opened, another closed.
  g_Player.SetMoney(10);
  g_Player.SetBanked(7001);
  g_MapMgr.GetPlot(0, 2)->SetShop(g_ShopMgr.FindById(3));
  g_MapMgr.GetPlot(0, 0)->SetShop(nullptr);
  for (int n = 1; n <= 2; ++n) {
    ASSERT_TRUE(g_RetryMgr.Restore());
    EXPECT_EQ(g_RetryMgr.GetRetryCount(), n);
    EXPECT_EQ(g_Player.GetMoney(), 2500);
    EXPECT_EQ(g_Player.GetBanked(), 7000);
    EXPECT_EQ(MapBytes(), before);
  }
  // Another level's snapshot, or one whose map is damaged, is refused whole.
  for (int nDamage = 0; nDamage < 2; ++nDamage) {
    g_Player.SetMoney(10);
    Bytes bytes = Saved(g_RetryMgr);
    if (nDamage == 0) bytes[8 + 6] ^= 0x01;  // "Retry 5" names another level
    else bytes[8 + 260 + 4 + 16 + 1] ^= 0x20;  // the map's opening tag
    CSaveReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(g_RetryMgr.Load(in));
    EXPECT_FALSE(g_RetryMgr.Restore()) << nDamage;
    EXPECT_EQ(g_Player.GetMoney(), 10);
    EXPECT_EQ(MapBytes(), before);
  }
}

TEST_F(Goals, ADamagedGoalRecordRefusesTheLoad) {
  g_GoalMgr.StartLevel();
  ASSERT_TRUE(g_GoalMgr.AddGoal(GOAL_SALES, 3, 0, 0, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(GOAL_AD, 1, 1, 2, 0));
  g_GoalMgr.Update();  // as in play: each goal evaluated before the game is saved
  const Bytes good = Saved(g_GoalMgr);
  {
    CSaveReader in(good.data(), good.size());
    ASSERT_TRUE(g_GoalMgr.Load(in));
    const Bytes again = Saved(g_GoalMgr);
    ASSERT_EQ(again.size(), good.size());
    for (size_t i = 0; i < good.size(); ++i) ASSERT_EQ(again[i], good[i]) << "byte " << i;
  }
  for (int32_t nCount : {6, -1}) {
    std::vector<uint8_t> bad = good;
    std::memcpy(bad.data(), &nCount, 4);
    CSaveReader in(bad.data(), bad.size());
    EXPECT_FALSE(g_GoalMgr.Load(in)) << nCount;
  }
}

}  // namespace
