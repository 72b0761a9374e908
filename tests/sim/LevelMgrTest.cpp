// Levels: the defaults, a level file's goals and triggers, bad values in level files, the count
// of a track's levels and the saved section.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "game/sim/LevelMgr.h"
#include "game/sim/SaveCursor.h"
#include "platform/QelRandom.h"
#include "tests/sim/SimFixtures.h"

namespace {

// Checks how g_LevelMgr turns level files into bonuses, a level time, a contract person, goals and
// triggers, and what it does with bad input. LevelPath builds the archive names, so level 6 of
// track 2 becomes MAPS/TRACKS/TRACK2/LEVELS/LEVEL06.QVF. The fixture packs the files into a
// scratch archive and opens it before a test loads from it. g_LevelMgr is a global the fixture
// does not reset, so each test begins with a load of its own.
std::string LevelPath(int nTrack, int nLevel) {
  char s[64];
  std::snprintf(s, sizeof s, "MAPS/TRACKS/TRACK%i/LEVELS/LEVEL%02i.QVF", nTrack, nLevel);
  return s;
}

class Levels : public ::testing::Test {
 protected:
  // Track 2 has no level 4: it serves as the level without a file and as the gap that stops
  // CountLevels. Open comes after the last Add.
  void SetUp() override {
    m_Rez.Add(LevelPath(2, 1), "[Goals]\nContractPerson=3\n");
    m_Rez.Add(LevelPath(2, 2), "[Goals]\nContractBonusRed=1000\nContractPerson=2\n");
    m_Rez.Add(LevelPath(2, 3),
              "[Goals]\nContractBonusRed=1000\nContractBonusGreen=0\nContractBonusYellow=0\nLevelTimeSecs=150\n"
              "ContractPerson=0\n");
    m_Rez.Add(LevelPath(2, 5), "[Goals]\n");
    m_Rez.Add(LevelPath(2, 6),
              "[Goals]\nLevelTimeSecs=90\nContractPerson=4\nGoal1_Type=3\nGoal1_Data1=2\nGoal1_Data2=0\n"
              "Goal2_Type=8\nGoal2_Data1=1\nGoal2_Data3=20\nGoal3_Type=9\nGoal3_Data1=1\nGoal3_Data3=2\n"
              "[Triggers]\nTriggerGoal2_Type=2\nTriggerGoal2_Data1=15\nTriggerGoal2_RevealTimer=4000\n");
    // Goals 1 to 4 each carry one bad value and goal 5 is sound, which lets the test tell a goal
    // left out from goals moved up.
    m_Rez.Add(LevelPath(2, 7),
              "[Goals]\nLevelTimeSecs=-5\nContractPerson=9\nContractBonusRed=abc\nGoal1_Type=12\nGoal1_Data1=3\n"
              "Goal2_Type=2\nGoal2_Data1=-4\nGoal3_Type=9\nGoal3_Data3=7\nGoal4_Type=1\nGoal4_Data1=999999999\n"
              "Goal5_Type=3\nGoal5_Data1=1\n[Triggers]\nTriggerGoal1_Type=x\n");
    m_Rez.Add(LevelPath(3, 1), "[Goals]\nLevelTimeSecs=600\n");
    m_Rez.Open();
  }
  simfix::CScratchArchive m_Rez;
};

TEST_F(Levels, TheDefaultsFillWhatTheFileLeavesOut) {
  QelSrand(7);
  struct {
    int nLevel;
    int nGreen, nYellow, nRed, nTime;
  } const cases[] = {
      {4, 2200, 2100, 2000, 120},  // no file
      {2, 2200, 2100, 1000, 120},  // red only: green and yellow keep their defaults
      {3, 1100, 1050, 1000, 150},  // given as 0: derived from the file's red
  };
  for (const auto& c : cases) {
    // Level 4 loads too, although it has no file: the defaults then make up the whole level.
    EXPECT_TRUE(g_LevelMgr.LoadLevel(c.nLevel, 2));
    // Level 3's zeros are worked out from its red of 1000: 110 percent gives 1100 and 105 percent
    // 1050. Level 2 has the same red but leaves the other keys out, so it keeps 2200 and 2100.
    EXPECT_EQ(g_LevelMgr.GetBonus(1), c.nGreen) << c.nLevel;
    EXPECT_EQ(g_LevelMgr.GetBonus(2), c.nYellow) << c.nLevel;
    EXPECT_EQ(g_LevelMgr.GetBonus(3), c.nRed) << c.nLevel;
    EXPECT_EQ(g_LevelMgr.GetBonus(0), 100);
    EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), c.nTime) << c.nLevel;
    EXPECT_GE(g_LevelMgr.GetContractPerson(), 1);
    EXPECT_LE(g_LevelMgr.GetContractPerson(), 4);
  }
  // ContractPerson 0 draws again at every load.
  std::set<int> people;
  // The fixed seed gives the same 40 draws at every run, so the check for four people cannot fail
  // by chance.
  for (int i = 0; i < 40; ++i) {
    g_LevelMgr.LoadLevel(3, 2);
    people.insert(g_LevelMgr.GetContractPerson());
  }
  EXPECT_EQ(people.size(), 4u);

  // Levels outside 0..99 are held at the nearest end, not refused: 150 becomes 99 and -3 becomes
  // 0. Track 7 is not taken over.
  g_LevelMgr.SetLevel(150, 2);
  EXPECT_EQ(g_LevelMgr.GetLevel(), 99);
  g_LevelMgr.SetLevel(-3, 7);
  EXPECT_EQ(g_LevelMgr.GetLevel(), 0);
  EXPECT_EQ(g_LevelMgr.GetTrack(), 2);
  g_LevelMgr.LoadLevel(1, 2);
  EXPECT_TRUE(g_LevelMgr.IsTutorialLevel());
  EXPECT_EQ(g_LevelMgr.GetContractPerson(), 3);
  // Level 1 is the tutorial on track 2 but not on track 3, so the level number alone does not
  // decide it.
  g_LevelMgr.LoadLevel(1, 3);
  EXPECT_FALSE(g_LevelMgr.IsTutorialLevel());
  EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 600);
  // Items 1, 2, 3 and 5: the first gap ends the count.
  EXPECT_EQ(CLevelMgr::CountLevels(2), 3);
  EXPECT_EQ(CLevelMgr::CountLevels(3), 1);
  EXPECT_EQ(CLevelMgr::CountLevels(4), 0);
}

TEST_F(Levels, ALevelFileGivesItsGoalsAndTriggers) {
  ASSERT_TRUE(g_LevelMgr.LoadLevel(6, 2));
  EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 90);
  EXPECT_EQ(g_LevelMgr.CountGoals(), 3);
  struct {
    int nType, d1, d2, d3;
  } const goals[] = {{3, 2, 0, 0}, {8, 1, 0, 20}, {9, 1, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  // Indexes start at 0 while the file's keys start at 1. Data a goal leaves out reads as 0, and
  // the two unused slots still answer true, with type 0.
  for (int i = 0; i < 5; ++i) {
    int t, a, b, c, d;
    ASSERT_TRUE(g_LevelMgr.GetGoal(i, &t, &a, &b, &c, &d));
    EXPECT_EQ(t, goals[i].nType);
    EXPECT_EQ(a, goals[i].d1);
    EXPECT_EQ(b, goals[i].d2);
    EXPECT_EQ(c, goals[i].d3);
  }
  EXPECT_FALSE(g_LevelMgr.GetGoal(5, nullptr, nullptr, nullptr, nullptr, nullptr));
  SLevelTrigger t;
  EXPECT_FALSE(g_LevelMgr.GetTrigger(0, &t));
  // TriggerGoal2 in the file is index 1 here; goal 1 has no trigger, hence the false above.
  ASSERT_TRUE(g_LevelMgr.GetTrigger(1, &t));
  EXPECT_EQ(t.nType, 2);
  EXPECT_EQ(t.anData[0], 15);
  EXPECT_EQ(t.nRevealTimer, 4000);
}

TEST_F(Levels, BadValuesAreNamedAndTakeTheDefaultsOrLeaveTheGoalOut) {
  // Stands before the load so that the lines reported during it can be asked for below.
  simfix::CProblemLines problems;
  ASSERT_TRUE(g_LevelMgr.LoadLevel(7, 2));
  EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 120);
  EXPECT_GE(g_LevelMgr.GetContractPerson(), 1);
  EXPECT_LE(g_LevelMgr.GetContractPerson(), 4);
  EXPECT_EQ(g_LevelMgr.GetBonus(3), 2000);
  // Only goal 5 is sound.
  EXPECT_EQ(g_LevelMgr.CountGoals(), 1);
  int t;
  // Goal 5 stays at index 4 though the four before it are left out. A caller may pass null for
  // data it does not want.
  g_LevelMgr.GetGoal(4, &t, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(t, 3);
  const char* const expected[] = {
      "LEVEL07.QVF: [Goals] LevelTimeSecs: -5 is outside 0..3600",
      "[Goals] ContractPerson: 9 is outside 0..4",
      "[Goals] ContractBonusRed: \"abc\" is not a whole number",
      "[Goals] Goal1_Type: 12 is outside 0..11",
      "[Goals] Goal2_Data1: -4 is outside",
      "[Goals] Goal3_Data3: kind 7 is outside 0..4",
      "[Goals] Goal4_Data1: 999999999 is outside",
      "[Triggers] TriggerGoal1_Type: \"x\" is not a whole number",
  };
  for (const char* p : expected) EXPECT_TRUE(problems.Has(p)) << p;
  EXPECT_FALSE(g_LevelMgr.GetTrigger(0, nullptr));
}

TEST_F(Levels, TheSavedSectionRoundTripsAndABadOneIsHeldOrRefused) {
  g_LevelMgr.LoadLevel(6, 2);
  std::vector<uint8_t> a(CLevelMgr::kSaveSize), b(CLevelMgr::kSaveSize);
  CSaveWriter out(a.data(), a.size());
  ASSERT_TRUE(g_LevelMgr.Save(out));
  // 132 bytes are 33 integers of four bytes, the unit Put counts in below.
  EXPECT_EQ(out.GetPos(), 132u);
  // Different values go in first, so a Load that did nothing would show up in the byte comparison.
  g_LevelMgr.SetLevel(1, 3);
  CSaveReader in(a.data(), a.size());
  ASSERT_TRUE(g_LevelMgr.Load(in));
  CSaveWriter again(b.data(), b.size());
  ASSERT_TRUE(g_LevelMgr.Save(again));
  EXPECT_EQ(a, b);

  std::vector<uint8_t> bad = a;
  auto Put = [&](size_t nInt, int32_t n) { std::memcpy(&bad[nInt * 4], &n, 4); };
  Put(0, 500);         // level
  Put(7, -1);          // level time
  Put(8, 14);          // goal 1 type
  CSaveReader badIn(bad.data(), bad.size());
  // These three are repaired and the load succeeds: level 500 is held at 99, time -1 becomes the
  // default 120, and the goal of type 14 is dropped, leaving 2 of 3.
  ASSERT_TRUE(g_LevelMgr.Load(badIn));
  EXPECT_EQ(g_LevelMgr.GetLevel(), 99);
  EXPECT_EQ(g_LevelMgr.GetLevelTimeSecs(), 120);
  EXPECT_EQ(g_LevelMgr.CountGoals(), 2);
  // A bad track is not repaired: it refuses the whole section. The earlier bad values are still in
  // the buffer, but they loaded above, so the track is what decides.
  Put(1, 9);           // track
  CSaveReader badTrack(bad.data(), bad.size());
  EXPECT_FALSE(g_LevelMgr.Load(badTrack));
}

}  // namespace
