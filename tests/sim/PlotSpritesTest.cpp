// The plot sprites' logics: the rating badge's steps, the ad badge's place, the badges lifted over
// an open menu, and the padlock of a level's start.
#include <gtest/gtest.h>

#include <vector>

#include "game/sim/PlotSprites.h"
#include "tests/sim/MallFixtures.h"

namespace {

using mallfix::CMallScene;

// Changes shops and plots directly, runs frames, then reads what the plot sprites' logics made of
// it: frame, position, depth and draw flags. Badge fetches a sprite of a plot in row 0 by its
// PLOTSPRITE_ index. CMenuView lets a test open or close a plot's menu by setting a pointer, which
// the sprites follow on the next frame. Expected positions are offsets from the plot's own place,
// such as 256, 330 for the first.
class PlotBadges : public CMallScene {
 protected:
  CSprite* Badge(int nColumn, int nIndex) { return g_MapMgr.GetPlot(0, nColumn)->m_Sprites.GetSprite(nIndex); }
};

// A presentation whose menu is open on a plot.
class CMenuView : public simfix::CFakeView {
 public:
  const CPlot* GetMenuPlot() const override { return m_pOpen; }
  const CPlot* m_pOpen = nullptr;
};

TEST_F(PlotBadges, TheRatingBadgeStepsToTheRatingWithAnArrowEachStep) {
  Candy().m_nRating = 10;
  // Ten steps of 250 ms take 2500 ms, so the badge has settled on 10 before the rating changes
  // again.
  Frames(4000);
  CSprite* pBadge = Badge(0, PLOTSPRITE_RATING);
  ASSERT_NE(pBadge, nullptr);
  ASSERT_EQ(pBadge->m_nFrame, 10);
  EXPECT_EQ(pBadge->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  EXPECT_EQ(pBadge->m_nPosX, 256 - 84);
  EXPECT_EQ(pBadge->m_nPosY, 330 - 76);
  Candy().m_nRating = 14;
  std::vector<int> frames, times;
  int nArrows = 0;
  for (int t = 0; t < 2000; t += 20) {
    Frames(20);
    // Until a first change is recorded, the settled frame 10 is the one compared with, so each
    // step is noted once.
    if (pBadge->m_nFrame != (frames.empty() ? 10 : frames.back())) {
      frames.push_back(pBadge->m_nFrame);
      times.push_back(t);
      nArrows += CountSprites(SPRITE_GLITTER) > 0;
    }
  }
  EXPECT_EQ(frames, (std::vector<int>{11, 12, 13, 14}));
  // Frames last 20 ms and 250 is no multiple of that, so a step can be seen up to a frame early or
  // late.
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 250, 20);
  EXPECT_EQ(nArrows, 4);
  EXPECT_FLOAT_EQ(pBadge->m_fScaleX, 1.0f);
  // Back to 0: the badge fades out and hides.
  Candy().m_nRating = 0;
  Frames(5000);
  EXPECT_NE(pBadge->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
}

TEST_F(PlotBadges, TheAdBadgeKeepsOnScreenAndBadgesRiseOverAnOpenMenu) {
  CPlot* pEdge = g_MapMgr.GetPlot(0, 2);  // at x 900
  pEdge->SetShop(g_ShopMgr.FindType("Juice"));
  ASSERT_TRUE(pEdge->m_Shop.StartAd(AD_RADIO, 5000, 0));
  ASSERT_TRUE(Cookies().StartAd(AD_SALE, 5000, 0));
  Frames(600);
  CSprite* pAd = Badge(2, PLOTSPRITE_AD);
  ASSERT_NE(pAd, nullptr);
  // The usual offset of 120, as on the plot at 512 below, would put this badge at 1020; it is held
  // at 998 instead.
  EXPECT_EQ(pAd->m_nPosX, 900 + 98);
  EXPECT_EQ(pAd->m_nFrame, AD_RADIO);
  EXPECT_EQ(Badge(1, PLOTSPRITE_AD)->m_nPosX, 512 + 120);
  EXPECT_EQ(pAd->m_nDrawFlags & VISFLAG_HIDDEN, 0u);

  CMenuView view;
  Cookies().m_nRating = 5;
  Frames(2000);
  view.m_pOpen = g_MapMgr.GetPlot(0, 1);
  Frames(20);
  EXPECT_EQ(Badge(1, PLOTSPRITE_SIGN)->m_nDepth, CPlotSprites::kMenuDepth);
  EXPECT_EQ(Badge(1, PLOTSPRITE_RATING)->m_nDepth, CPlotSprites::kMenuDepth);
  EXPECT_EQ(Badge(1, PLOTSPRITE_SUPER)->m_nDepth, CPlotSprites::kMenuDepth);
  // The ad badge stays 2 above the others, keeping its order among the lifted sprites.
  EXPECT_EQ(Badge(1, PLOTSPRITE_AD)->m_nDepth, CPlotSprites::kMenuDepth + 2);
  EXPECT_NE(Badge(0, PLOTSPRITE_SIGN)->m_nDepth, CPlotSprites::kMenuDepth);
  view.m_pOpen = nullptr;
  Frames(20);
  // Depth is y * 1024 + x, so height on the screen outweighs x. The 76800 is 75 * 1024: the sign
  // sorts as if 75 higher, at 255 * 1024 + 512 = 261632.
  EXPECT_EQ(Badge(1, PLOTSPRITE_SIGN)->m_nDepth, 330 * 1024 + 512 - 76800);
  EXPECT_EQ(Badge(1, PLOTSPRITE_RATING)->m_nDepth, (330 - 76) * 1024 + 512 - 84);
  // The ad's time over, its badge fades out.
  Frames(5000);
  EXPECT_NE(pAd->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
}

TEST_F(PlotBadges, APlotLockedAtTheStartShowsItsPadlockAtOnceAndFadesLater) {
  CPlot* pPlot = g_MapMgr.GetPlot(0, 2);
  pPlot->SetLocked(true);
  // One frame is too short for a fade, so the padlock must be fully opaque already.
  Frames(20);
  CSprite* pLock = Badge(2, PLOTSPRITE_LOCKED);
  ASSERT_NE(pLock, nullptr);
  EXPECT_EQ(pLock->m_nDrawFlags & (VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT), 0u);
  EXPECT_EQ(pLock->m_nFrame, 1);
  // Later an unlock fades it out over half a second.
  Frames(2000);
  pPlot->SetLocked(false);
  // 240 ms is about the middle of the fade: translucent, not yet hidden. The 400 ms after it pass
  // the end at 500.
  Frames(240);
  EXPECT_NE(pLock->m_nDrawFlags & VISFLAG_TRANSLUCENT, 0u);
  EXPECT_EQ(pLock->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  Frames(400);
  EXPECT_NE(pLock->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
}

}  // namespace
