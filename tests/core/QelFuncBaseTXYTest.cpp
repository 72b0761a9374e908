#include <gtest/gtest.h>

#include "engine/core/QelFuncBaseTXY.h"

namespace {

void ExpectAt(CQelFuncSimpProjectile& p, int32_t ms, int wantX, int wantY) {
  int x = 0, y = 0;
  ASSERT_TRUE(p.EvalInt(ms, &x, &y)) << ms;
  EXPECT_EQ(x, wantX) << ms;
  EXPECT_EQ(y, wantY) << ms;
}

}  // namespace

TEST(Projectile, FalseBeforeInitAndAfterTerm) {
  CQelFuncSimpProjectile p;
  int x = -1, y = -1;
  EXPECT_FALSE(p.EvalInt(0, &x, &y));
  EXPECT_EQ(x, -1);
  ASSERT_TRUE(p.Init(0, 0, 0, 10, 0, 100, 5, 0, true, true));
  EXPECT_TRUE(p.EvalInt(0, &x, &y));
  p.Term();
  EXPECT_FALSE(p.Eval(0, &x, &y));
  EXPECT_FALSE(p.Init(0, 0, 0, 10, 0, 0, 5, 0, true, true));   // no duration
  EXPECT_FALSE(p.Init(0, 0, 0, 10, 0, -5, 5, 0, true, true));
  EXPECT_FALSE(p.IsInitialised());
}

TEST(Projectile, ArcReachesApexAndEnd) {
  CQelFuncSimpProjectile p;
  ASSERT_TRUE(p.Init(2000, 0, 100, 100, 100, 1000, 50, 0, true, true));
  int x, y;
  ExpectAt(p, 2500, 50, 150);
  ExpectAt(p, 3000, 100, 100);
  ExpectAt(p, 9000, 100, 100);  // held at the end
  ExpectAt(p, 100, 0, 100);  // held at the start
  // The other evaluations truncate the time and convert.
  double dx, dy;
  ASSERT_TRUE(p.EvalDouble(2500.9, &dx, &dy));
  EXPECT_EQ(dx, 50.0);
  EXPECT_EQ(dy, 150.0);
  float fx, fy;
  ASSERT_TRUE(p.EvalFloat(2500.5f, &fx, &fy));
  EXPECT_EQ(fx, 50.0f);
  EXPECT_FALSE(p.EvalDouble(0.0 / 0.0, &dx, &dy));
  // Without holds the path runs on past its ends.
  ASSERT_TRUE(p.Init(0, 0, 100, 100, 100, 1000, 50, 0, false, false));
  ASSERT_TRUE(p.EvalInt(1500, &x, &y));
  EXPECT_EQ(x, 150);
  EXPECT_LT(y, 100);
}

TEST(Projectile, LandsOnALowerEnd) {
  CQelFuncSimpProjectile p;
  ASSERT_TRUE(p.Init(0, 0, 0, 90, -80, 1000, 20, 0, true, true));
  int x, y, top = -1000;
  for (int t = 0; t <= 1000; t += 5) {
    ASSERT_TRUE(p.EvalInt(t, &x, &y));
    top = std::max(top, y);
  }
  EXPECT_NEAR(top, 20, 1);  // sampled every 5 ms, truncated
  ExpectAt(p, 1000, 90, -80);
}

TEST(Projectile, StartXShiftsThePath) {
  // Moving right, starting at the middle: the time origin lies half the duration back.
  CQelFuncSimpProjectile p;
  ASSERT_TRUE(p.Init(1000, 0, 100, 100, 100, 1000, 50, 50, false, true));
  ExpectAt(p, 1000, 50, 150);
  EXPECT_DOUBLE_EQ(p.GetRemaining(), 0.5);
  // Moving left from the middle the same holds.
  ASSERT_TRUE(p.Init(1000, 100, 100, 0, 100, 1000, 50, 50, false, true));
  ExpectAt(p, 1000, 50, 150);
  // Starting at the end x, moving right: the path is at its end, not before its start.
  ASSERT_TRUE(p.Init(1000, 0, 100, 100, 100, 1000, 50, 100, false, true));
  ExpectAt(p, 1000, 100, 100);
}

TEST(Projectile, DegeneratePathsStayFinite) {
  CQelFuncSimpProjectile p;
  int x, y;
  // Straight up and down (no horizontal distance): the jump of an icon.
  ASSERT_TRUE(p.Init(0, 40, 0, 40, 60, 600, 80, 40, true, true));
  ExpectAt(p, 0, 40, 0);
  ExpectAt(p, 600, 40, 60);
  ASSERT_TRUE(p.EvalInt(300, &x, &y));
  EXPECT_EQ(x, 40);
  EXPECT_GT(y, 0);
  EXPECT_LE(y, 80);
  // No arc but a drop: a straight line.
  ASSERT_TRUE(p.Init(0, 0, 100, 100, 0, 1000, 0, 0, true, true));
  ExpectAt(p, 500, 50, 50);
  // An end above the apex: the path still ends at the end.
  ASSERT_TRUE(p.Init(0, 0, 0, 100, 50, 1000, 10, 0, false, false));
  ExpectAt(p, 1000, 100, 50);
  // Far outside the path the results are clamped, never undefined.
  ASSERT_TRUE(p.Init(0, 0, 0, 1000000, 0, 1, 1000000, 0, false, false));
  EXPECT_TRUE(p.EvalInt(2000000000, &x, &y));
  EXPECT_EQ(x, INT32_MAX);
  EXPECT_EQ(y, INT32_MIN);
}

TEST(ProjectileYFlip, RisesOnTheScreen) {
  // An icon at screen y 300 jumps up by 60 pixels over 600 ms, its apex 80 pixels up.
  CQelFuncSimpProjectileYFlip p;
  ASSERT_TRUE(p.Init(768, 0, 200, 300, 200, 240, 600, 220, true, true));
  int x, y;
  ExpectAt(p, 0, 200, 300);
  int top = 1000;
  for (int t = 0; t <= 600; t += 10) {
    ASSERT_TRUE(p.EvalInt(t, &x, &y));
    EXPECT_EQ(x, 200);
    top = std::min(top, y);
  }
  EXPECT_EQ(top, 220);
  ASSERT_TRUE(p.EvalInt(600, &x, &y));
  EXPECT_EQ(y, 240);
  // Through the base interface.
  CQelFuncBaseTXY* base = &p;
  float fx, fy;
  ASSERT_TRUE(base->EvalFloat(600.0f, &fx, &fy));
  EXPECT_EQ(fy, 240.0f);
}
