// Plane scrolling: wrapping, clamping, parallax, the part in view and the mapping of world points
// to the screen.
#include <gtest/gtest.h>

#include "tests/support/kiv/KivFixtures.h"
#include "engine/kiv/Plane.h"
#include "engine/kiv/WorldMgr.h"
#include "tests/support/WorldWriter.h"

namespace {

// A world with one main plane of columns x 10 tiles of 10 pixels, seen through a 100 x 80 view at
// screen position (20, 30), and a second plane at half parallax.
class WorldPlane : public ::testing::Test {
 protected:
  void Load(uint32_t nFlags, int nColumns = 100, int nRows = 10) {
    kivfix::OpenLog();
    testworld::World w;
    testworld::Plane p;
    p.nFlags = nFlags;
    p.nTileWidth = p.nTileHeight = 10;
    p.nColumns = nColumns;
    p.nRows = nRows;
    w.Planes.push_back(p);
    p.nFlags = nFlags & ~0x1u;
    p.nParallaxX = 50;
    p.nParallaxY = 25;
    w.Planes.push_back(p);
    const testworld::Bytes file = testworld::MakeWorld(w);
    ASSERT_TRUE(world.CreateFromMemory(file.data(), file.size(), RECT{20, 30, 119, 109}));
    plane = world.GetCurrentPlane();
    ASSERT_NE(plane, nullptr);
  }
  CWorldMgr world{nullptr};
  CPlane* plane = nullptr;
};

TEST_F(WorldPlane, WrappingPlaneBringsTheScrollIntoItsWidth) {
  Load(0x1 | 0x4 | 0x8);
  const struct {
    float x, y;
    int nX, nY;
  } kCases[] = {{-10, 5, 990, 5}, {1000, 100, 0, 0}, {2345, -1, 345, 99}, {-2005, 250, 995, 50}};
  for (const auto& c : kCases) {
    world.ScrollTo(c.x, c.y);
    EXPECT_EQ(plane->m_nScrollX, c.nX) << c.x;
    EXPECT_EQ(plane->m_nScrollY, c.nY) << c.y;
  }
}

TEST_F(WorldPlane, PlaneWithoutWrappingClampsAndKeepsTheViewInside) {
  Load(0x1);
  const struct {
    float x, y;
    int nX, nLeft, nRight, nTop, nBottom;
  } kCases[] = {
      {-10, -10, 0, 0, 99, 0, 79},          // clamped to 0; the view starts at the edge
      {500, 50, 500, 450, 549, 10, 89},    // centred
      {5000, 500, 999, 900, 999, 20, 99},  // clamped to size - 1; pulled back to end at the edge
      {980, 95, 980, 900, 999, 20, 99},
  };
  for (const auto& c : kCases) {
    world.ScrollTo(c.x, c.y);
    EXPECT_EQ(plane->m_nScrollX, c.nX) << c.x;
    EXPECT_EQ(plane->m_Visible.left, c.nLeft) << c.x;
    EXPECT_EQ(plane->m_Visible.right, c.nRight) << c.x;
    EXPECT_EQ(plane->m_Visible.top, c.nTop) << c.y;
    EXPECT_EQ(plane->m_Visible.bottom, c.nBottom) << c.y;
  }
}

TEST_F(WorldPlane, OtherPlanesFollowTheMainPlaneWithParallax) {
  Load(0x1);
  world.ScrollTo(401.7f, 60);
  EXPECT_EQ(plane->m_nScrollX, 401);
  CPlane* back = world.GetPlane(1);
  EXPECT_FALSE(back->IsMain());
  EXPECT_EQ(back->m_nScrollX, 200);  // the main plane's integer position, halved
  EXPECT_EQ(back->m_nScrollY, 15);
}

TEST_F(WorldPlane, WorldToScreen) {
  Load(0x1 | 0x4);
  world.ScrollTo(500, 50);  // visible 450..549, 10..89
  int x = 450, y = 10;
  world.MapToView(x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
  // Near the right edge the view wraps: 960..1059, so x = 5 lies just past the edge.
  world.ScrollTo(1010, 50);
  EXPECT_EQ(plane->m_Visible.left, 960);
  EXPECT_EQ(plane->m_Visible.right, 1059);
  const struct {
    int x, nScreen;
  } kCases[] = {{960, 20}, {999, 59}, {5, 65}, {1005, 65}, {-995, 65}};
  for (const auto& c : kCases) {
    x = c.x;
    y = 10;
    plane->WorldToScreen(x, y);
    EXPECT_EQ(x, c.nScreen) << c.x;
    EXPECT_EQ(y, 30);
  }
  // Near the left edge: the view starts before 0 and wraps to the far side.
  world.ScrollTo(10, 50);
  EXPECT_EQ(plane->m_Visible.left, 960);
  x = 0;
  plane->WorldToScreen(x, y);
  EXPECT_EQ(x, 60);
}

TEST_F(WorldPlane, NewViewKeepsTheScroll) {
  Load(0x1);
  world.ScrollTo(500, 50);
  world.SetViewRect(RECT{0, 0, 199, 79});
  EXPECT_EQ(plane->m_nScrollX, 500);
  EXPECT_EQ(plane->m_Visible.left, 400);
  EXPECT_EQ(plane->m_Visible.right, 599);
}

}  // namespace
