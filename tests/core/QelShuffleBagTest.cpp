/*
 * Checks a bag that hands out each integer of an inclusive range once, in random order. When all
 * are used, Draw either returns the caller's default or, with its second argument true, starts a
 * new round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/QelRandom.h"
#include "engine/core/QelShuffleBag.h"

TEST(ShuffleBag, DrawsEveryValueOnceThenTheDefault) {
  QelSrand(42);
  CQelShuffleBag bag;
  ASSERT_TRUE(bag.Init(1, 3));
  std::vector<int> got;
  for (int i = 0; i < 3; ++i) got.push_back(bag.Draw(-1, false));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(bag.Draw(-1, false), -1);
  bag.ResetUsed();
  EXPECT_NE(bag.Draw(-1, false), -1);
}

TEST(ShuffleBag, RefillStartsANewRound) {
  QelSrand(9);
  CQelShuffleBag bag;
  ASSERT_TRUE(bag.Init(10, 14));
  for (int round = 0; round < 4; ++round) {
    std::set<int> seen;
    for (int i = 0; i < 5; ++i) {
      int v = bag.Draw(-1, true);
      ASSERT_GE(v, 10);
      ASSERT_LE(v, 14);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u) << round;  // no repeat within a round
  }
}

TEST(ShuffleBag, InitBoundsAndBadRanges) {
  CQelShuffleBag bag;
  EXPECT_EQ(bag.Draw(77, true), 77);  // never initialised
  EXPECT_FALSE(bag.Init(0, 4096));     // 4097 values
  EXPECT_TRUE(bag.Init(1, 4096));
  EXPECT_EQ(bag.GetCount(), 4096);
  std::set<int> seen;
  // Refill is off and the default 0 lies outside 1..4096, so a repeat or an early default would
  // show in the set.
  for (int i = 0; i < 4096; ++i) seen.insert(bag.Draw(0, false));
  EXPECT_EQ(seen.size(), 4096u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 4096);
  // An inverted range (an empty catalog: 0..-1) is refused and the bag gives the default.
  for (auto range : {std::pair<int, int>{0, -1}, {5, 1}, {INT32_MIN, INT32_MAX}}) {
    // INT32_MIN..INT32_MAX holds 2^32 values, more than an int can count, so a size worked out in
    // 32 bits would overflow.
    EXPECT_FALSE(bag.Init(range.first, range.second));
    EXPECT_EQ(bag.Draw(-5, true), -5);
  }
  EXPECT_TRUE(bag.Init(7, 7));
  EXPECT_EQ(bag.Draw(0, false), 7);
  EXPECT_EQ(bag.Draw(0, false), 0);
  EXPECT_EQ(bag.Draw(0, true), 7);
}

TEST(ShuffleBag, InitDiscardsOneDraw) {
  QelSrand(5);
  // Stands for the draw that Init uses up, so next is the value RandomValue will see; modulo the
  // 100 values of 0..99 it is the expected result.
  QelRand();
  int next = QelRand();
  QelSrand(5);
  CQelShuffleBag bag;
  ASSERT_TRUE(bag.Init(0, 99));
  EXPECT_EQ(bag.RandomValue(), next % 100);
}
