// The loading, logo and second-logo screens: the progress bar's pixels, the logo's timed
// sequence and the keys that skip it.
#include <vector>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Page.h"
#include "game/shell/GameMgr.h"
#include "game/shell/LoadingState.h"
#include "game/shell/LogoState.h"
#include "platform/QelKeys.h"
#include "render/QelD3DTexture.h"
#include "tests/app/GameFixture.h"

namespace {

using LogoScreens = GameFixture;

bool HasSprite(int nId) { return g_Kiv.IsValid() && g_Kiv.m_pDynamicMgr->GetSpriteById(nId) != nullptr; }

TEST_F(LogoScreens, TheBarFillsItsRectangleToThePercentKeepingAlpha) {
  struct Case {
    int percent;
    int right;
  } cases[] = {{-5, 331}, {0, 331}, {50, 513}, {99, 691}, {100, 694}, {150, 694}};
  for (const Case& c : cases) EXPECT_EQ(LoadingBarRightEdge(c.percent), c.right) << c.percent;

  Options();
  Frames(1);
  Then([] {
    // 1171 of the 2342 expected items are half of them.
    CLoadingState loading;
    loading.Reset();
    for (int i = 0; i < 1171; ++i) LoadingItemCallback(&g_Kiv);
    EXPECT_EQ(CLoadingState::GetPercent(), 50);
    CQelD3DTexture* pPage = g_Kiv.m_pPageMgr->m_pVirtPage2->m_pTexture;
    ASSERT_TRUE(pPage->FillRegion(0x80123456u, 0xFFFFFFFFu, nullptr));
    ASSERT_TRUE(loading.DrawProgressBar(CLoadingState::GetPercent()));
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(QelD3DTest::ReadTexture(pPage->GetD3DTexture(), &px, &w, &h));
    auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
    const struct {
      int x, y;
      uint32_t want;
    } pixels[] = {{330, 708, 0x8000DC0Fu}, {513, 721, 0x8000DC0Fu}, {420, 715, 0x8000DC0Fu},
                  {514, 715, 0x80123456u}, {329, 715, 0x80123456u}, {400, 707, 0x80123456u},
                  {400, 722, 0x80123456u}, {694, 715, 0x80123456u}};
    for (const auto& p : pixels) EXPECT_EQ(at(p.x, p.y), p.want) << p.x << "," << p.y;
    loading.Reset();
  });
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(LogoScreens, TheLogoPlaysItsStepsOnTimeThenTheSecondLogoShows) {
  Options();
  // The logo's steps by the engine's frame time since its first update: the ball from 1500 ms
  // to 2800, the star from 2850 (1500 + 1300 + 50) to 5050 (700 + 1500 more), the change at 9050.
  struct Moment {
    int ms;
    bool ball, star;
    int state;
  } moments[] = {{1450, false, false, STATE_LOGO}, {1560, true, false, STATE_LOGO},
                 {2780, true, false, STATE_LOGO},  {2920, false, true, STATE_LOGO},
                 {4990, false, true, STATE_LOGO},  {5120, false, false, STATE_LOGO},
                 {8990, false, false, STATE_LOGO},
                 {9150, false, false, STATE_LOGO2}};
  int elapsed = 0;
  Frames(1);  // the logo's first update
  for (const Moment& m : moments) {
    FramesFor(m.ms - elapsed);
    elapsed = m.ms;
    Then([this, m] {
      if (CurrentStateId() == STATE_LOGO) {
        EXPECT_EQ(HasSprite(kLogoBallSpriteId), m.ball) << m.ms;
        EXPECT_EQ(HasSprite(kLogoStarSpriteId), m.star) << m.ms;
      }
      EXPECT_FALSE(HasSprite(kLogoUrlSpriteId)) << m.ms;  // the address is off in this build
      EXPECT_EQ(CurrentStateId(), m.state) << m.ms;
    });
  }
  CloseGame();
  ASSERT_EQ(RunGame(), 1);
}

TEST_F(LogoScreens, AClickSpaceOrEscapeSkipsTheLogoAndOtherKeysDoNothing) {
  struct Case {
    const char* what;
    WPARAM key;  // 0: a click
    int state;
  } cases[] = {{"space", VK_SPACE, STATE_LOGO2}, {"escape", VK_ESCAPE, STATE_LOGO2},
               {"click", 0, STATE_LOGO2},        {"A", 'A', STATE_LOGO},
               {"return", VK_RETURN, STATE_LOGO}};
  for (const Case& c : cases) {
    Options();
    Frames(3);
    if (c.key) {
      Key(c.key);
    } else {
      Click(500, 400);
    }
    Frames(2);
    Then([this, c] { EXPECT_EQ(CurrentStateId(), c.state) << c.what; });
    // The second logo is skipped the same way, to the title.
    if (c.state == STATE_LOGO2) {
      Key(VK_SPACE);
      Then([this, c] { EXPECT_EQ(CurrentStateId(), STATE_TITLE) << c.what; });
    }
    CloseGame();
    ASSERT_EQ(RunGame(), 1);
  }
}

}  // namespace
