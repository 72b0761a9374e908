/*
 * Checks a mover that walks in a straight line from its current point to a target. Step takes the
 * current time, multiplies the time since the last update by the speed, and returns true once the
 * target is reached. The state can also be written to a fixed-size record and read back, apart
 * from the run count.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/QelMover.h"

TEST(Mover, InitValues) {
  CQelMover m;
  m.SetOwnerValue(0, 3);
  m.SetSpeed(1);
  m.Init();
  EXPECT_EQ(m.GetOwnerValue(0), 8);
  EXPECT_EQ(m.GetOwnerValue(1), 0);
  EXPECT_EQ(m.GetOwnerValue(2), 0);
  EXPECT_EQ(m.GetSpeed(), 0);
  EXPECT_EQ(m.GetLastUpdate(), 0u);
  EXPECT_EQ(m.GetX(), 0);
  EXPECT_EQ(m.GetTargetY(), 0);
}

TEST(Mover, StepsTowardTheTargetThenArrives) {
  CQelMover m;
  m.SetSpeed(0.1f);
  m.SetTarget(10, 0);
  m.SetLastUpdate(1000);
  // 50 elapsed * 0.1 = 5 of the 10 units.
  EXPECT_FALSE(m.Step(1050));
  EXPECT_FLOAT_EQ(m.GetX(), 5);
  EXPECT_FLOAT_EQ(m.GetY(), 0);
  // 150 * 0.1 = 15 exceeds the 5 units left, so the mover lands exactly on the target instead of
  // passing it.
  EXPECT_TRUE(m.Step(1200));
  EXPECT_EQ(m.GetX(), 10);
  EXPECT_EQ(m.GetY(), 0);
  EXPECT_TRUE(m.Step(1300));  // at the target: arrived, clock kept up
  EXPECT_EQ(m.GetLastUpdate(), 1300u);
  // Diagonal: both axes alike.
  m.SetTarget(13, 4);
  // 20 * 0.1 = 2 units on a distance of 5 (3 and 4 on the axes), so both axes advance by 0.4 of
  // their way. This relies on the previous Step having moved the clock to 1300.
  EXPECT_FALSE(m.Step(1320));  // 2 of 5 units
  EXPECT_FLOAT_EQ(m.GetX(), 10 + 3 * 0.4f);
  EXPECT_FLOAT_EQ(m.GetY(), 4 * 0.4f);
}

TEST(Mover, ClockGoingBackDoesNotWalkAway) {
  CQelMover m;
  m.SetSpeed(0.1f);
  m.SetCurrent(2, 0);
  m.SetTarget(10, 0);
  m.SetLastUpdate(5000);
  EXPECT_FALSE(m.Step(1000));  // restored against a restarted clock
  EXPECT_FLOAT_EQ(m.GetX(), 2);
  EXPECT_EQ(m.GetLastUpdate(), 1000u);
  EXPECT_FALSE(m.Step(1020));  // and walks on from the new time
  EXPECT_FLOAT_EQ(m.GetX(), 4);
  m.SetSpeed(-1);  // a broken speed does not move it either
  EXPECT_FALSE(m.Step(1100));
  EXPECT_FLOAT_EQ(m.GetX(), 4);
}

TEST(Mover, RecordRoundTrip) {
  CQelMover m;
  m.SetSpeed(0.115f);
  m.SetLastUpdate(0xA1B2C3D4u);
  m.SetOwnerValue(0, -7);
  m.SetOwnerValue(1, 123456);
  m.SetOwnerValue(2, 3);
  m.SetCurrent(100.5f, 200.25f);
  m.SetTarget(-33, 44);
  m.SetRunCount(9);
  uint8_t buf[CQelMover::kRecordSize + 2];
  std::memset(buf, 0xEE, sizeof(buf));
  EXPECT_EQ(m.Write(buf), buf + CQelMover::kRecordSize);
  EXPECT_EQ(buf[CQelMover::kRecordSize], 0xEE);
  EXPECT_EQ(buf[0], 0);
  // Last update time at bytes 5..8, little-endian; owner value 1 at 9..12.
  EXPECT_EQ(buf[5], 0xD4);
  EXPECT_EQ(buf[8], 0xA1);
  // -7 is 0xFFFFFFF9, so its lowest byte comes first as 0xF9.
  EXPECT_EQ(buf[9], 0xF9);
  EXPECT_EQ(buf[21], 0);  // the segment's tag
  CQelMover back;
  back.SetRunCount(4);
  EXPECT_EQ(back.Read(buf), buf + CQelMover::kRecordSize);
  // The run count is not restored: Read resets it to 0, whatever the writer (9) or the reader (4)
  // had.
  EXPECT_EQ(back.GetRunCount(), 0);
  EXPECT_EQ(back.GetSpeed(), 0.115f);
  EXPECT_EQ(back.GetLastUpdate(), 0xA1B2C3D4u);
  EXPECT_EQ(back.GetOwnerValue(0), -7);
  EXPECT_EQ(back.GetOwnerValue(1), 123456);
  EXPECT_EQ(back.GetOwnerValue(2), 3);
  EXPECT_EQ(back.GetX(), 100.5f);
  EXPECT_EQ(back.GetY(), 200.25f);
  EXPECT_EQ(back.GetTargetX(), -33);
  EXPECT_EQ(back.GetTargetY(), 44);
  EXPECT_EQ(back.Read(nullptr), nullptr);
  EXPECT_EQ(back.Write(nullptr), nullptr);
}
