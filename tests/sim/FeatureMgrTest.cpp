// Features: unlocks by level on the career track and by sales in the sandbox, the areas, prices
// from the file, checks of the file's values, and the pages (logic, and drawn on the engine).
#include <gtest/gtest.h>

#include <cstring>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/ProgramEntry.h"
#include "gui/QelGuiCtrlMgr.h"
#include "render/QelD3DTexture.h"
#include "tests/support/kiv/KivFixtures.h"
#include "tests/sim/SimFixtures.h"

namespace {

using simfix::RunFrames;

// Checks the feature manager in two layers. This fixture loads a shared feature text into the
// global manager, and its tests query unlocks, areas, prices and pages with no engine running. A
// fixture derived from it adds a headless engine with plain coloured pictures, so that the drawn
// pages can be read back as pixels and sprites. Game mode, player level, sales, the action queue
// and the manager are all globals, so each test sets the ones it depends on and the fixtures undo
// what would leak into the next.
class Features : public ::testing::Test {
 protected:
  void SetUp() override {
    simfix::ResetPlay();
    ASSERT_TRUE(g_FeatureMgr.InitFromText(simfix::FeatureText(), strlen(simfix::FeatureText())));
  }
  void TearDown() override {
    g_FeatureMgr.Term();
    // One test sets this global override; left on, it would make the locked cases of later tests
    // read as unlocked.
    g_bAllFeaturesUnlocked = false;
  }
};

TEST_F(Features, UnlockByLevelInTheCareerAndBySalesInTheSandbox) {
  struct {
    int nMode, nLevel, nSales;
    const char* pName;
    bool bUnlocked;
  } const cases[] = {
      {GAMEMODE_CAREER, 2, 0, "Cookies", false},       {GAMEMODE_CAREER, 3, 0, "cookies", true},
      {GAMEMODE_CAREER, 4, 0, "Cookies", true},        {GAMEMODE_CAREER, 1, 0, "Waldo", true},  // no Level
      {GAMEMODE_CAREER, 1, 0, "NoSuchFeature", true},  {GAMEMODE_CAREER, 1, 0, nullptr, false},
      {GAMEMODE_SANDBOX, 1, 500, "PayByCheck", false}, {GAMEMODE_SANDBOX, 1, 501, "PayByCheck", true},
      {GAMEMODE_SANDBOX, 1, 250, "Vacation", false},   {GAMEMODE_SANDBOX, 1, 251, "Vacation", true},
      {GAMEMODE_SANDBOX, 1, 0, "Cookies", true},       {GAMEMODE_SANDBOX, 1, 0, "NoSuchFeature", true},
      {1, 99, 0, "Candy", false},
  };
  // Career goes by level alone: Cookies is locked at 2 and open from 3. Sandbox goes by sales, and
  // the threshold itself is still locked: PayByCheck is locked at 500 and open at 501. Letter case
  // in names is ignored, an unknown name counts as unlocked but a null one as locked, and in mode
  // 1 even level 99 does not open Candy.
  for (const auto& c : cases) {
    g_nGameMode = c.nMode;
    g_Player.SetLevel(c.nLevel);
    // Sales add up, so without the reset the 250 case would start from the 500 and 501 before it
    // and Vacation would wrongly read as unlocked.
    g_GameStats.Reset();
    g_GameStats.Add(STAT_SALES, c.nSales);
    EXPECT_EQ(g_FeatureMgr.IsUnlocked(c.pName), c.bUnlocked) << (c.pName ? c.pName : "(null)") << " " << c.nLevel;
  }
  g_nGameMode = GAMEMODE_CAREER;
  g_Player.SetLevel(1);
  // At level 1 Cookies is otherwise locked, so only the override can make the next check pass.
  g_bAllFeaturesUnlocked = true;
  EXPECT_TRUE(g_FeatureMgr.IsUnlocked("Cookies"));
}

TEST_F(Features, PricesAndAreasComeFromTheFile) {
  EXPECT_EQ(g_FeatureMgr.GetInt("Cookies", "Cost"), 750);
  EXPECT_EQ(g_FeatureMgr.GetInt("Cookies", "NoKey"), 0);
  EXPECT_FLOAT_EQ(g_FeatureMgr.GetFloat("candy", "BasePrice"), 2.5f);
  EXPECT_EQ(g_FeatureMgr.IndexOf("giftwrap"), 16);
  EXPECT_EQ(g_FeatureMgr.IndexOf(""), 0);
  // Area 0 means that no numbered area applies, as at level 5. The started area is nonzero only on
  // the level that opens it: 8 opens area 2, 9 is merely inside it. Level 51 goes back to area 1
  // after area 8 at level 50. Level 76 is the odd one: it is a start level, yet reports no started
  // area and stays in area 8.
  struct {
    int nLevel, nArea, nStartedAt;
    bool bStart;
  } const levels[] = {{0, 0, 0, false}, {5, 0, 0, false}, {8, 2, 2, true},  {9, 2, 0, false},
                      {50, 8, 0, false}, {51, 1, 1, true}, {52, 1, 0, false}, {72, 8, 8, true},
                      {75, 8, 0, false}, {76, 8, 0, true}, {80, 8, 0, false}};
  for (const auto& c : levels) {
    EXPECT_EQ(g_FeatureMgr.GetAreaOfLevel(c.nLevel), c.nArea) << c.nLevel;
    EXPECT_EQ(g_FeatureMgr.GetAreaStartedAtLevel(c.nLevel), c.nStartedAt) << c.nLevel;
    EXPECT_EQ(g_FeatureMgr.IsAreaStartLevel(c.nLevel), c.bStart) << c.nLevel;
  }
  // The search runs backwards from the given level: 20 falls back to 16, and 5 falls back to 1
  // although its area reads as 0.
  EXPECT_EQ(g_FeatureMgr.GetLastAreaStartLevel(20), 16);
  EXPECT_EQ(g_FeatureMgr.GetLastAreaStartLevel(5), 1);
  EXPECT_EQ(CFeatureMgr::GetAreaStartMoney(8, 72), 10000);
  EXPECT_EQ(CFeatureMgr::GetAreaStartMoney(3, 20), 4200);
  // The same area pays differently by level: area 3 starts with 4200 at level 20 but 5500 at level
  // 60.
  EXPECT_EQ(CFeatureMgr::GetAreaStartMoney(3, 60), 5500);
}

TEST_F(Features, ValuesThatFailTheirChecksAreNamedAndReadAsAbsent) {
  simfix::CProblemLines problems;
  const char* pText =
      "[Candy]\nID=1\nLevel=x2\nCost=-40\nBasePrice=2.5\n[Cookies]\nID=1\nLevel=3\n[Juice]\nID=3\nCost=9\n"
      "[Juice]\nCost=10\n[Balcony]\nLevel=8\n";
  // Bad values do not fail the load; each is reported and then reads as 0, while the good values
  // around it stay usable.
  ASSERT_TRUE(g_FeatureMgr.InitFromText(pText, strlen(pText)));
  EXPECT_EQ(g_FeatureMgr.GetInt("Candy", "Cost"), 0);
  EXPECT_EQ(g_FeatureMgr.GetInt("Candy", "Level"), 0);
  EXPECT_EQ(g_FeatureMgr.GetInt("Cookies", "ID"), 0);  // a second ID 1
  // The first of two sections with the same name wins, so the cost is 9 and not the later 10.
  EXPECT_EQ(g_FeatureMgr.GetInt("Juice", "Cost"), 9);
  EXPECT_TRUE(problems.Has("INFO\\FEATURES.QVF: [Candy] Cost: -40 is outside"));
  EXPECT_TRUE(problems.Has("[Candy] Level: \"x2\" is not a whole number"));
  EXPECT_TRUE(problems.Has("[Cookies] ID: 1 is also the ID of [Candy]"));
  EXPECT_TRUE(problems.Has("[Juice]: appears more than once"));
  EXPECT_TRUE(problems.Has("[Juice] EmployeeCost: missing"));
  EXPECT_TRUE(problems.Has("[Mezzanine]: missing"));
  // A failed load also drops what was loaded before: the Juice cost that read 9 above is now 0.
  EXPECT_FALSE(g_FeatureMgr.InitFromText("", 0));
  EXPECT_EQ(g_FeatureMgr.GetInt("Juice", "Cost"), 0);
  EXPECT_FALSE(g_FeatureMgr.IsLoaded());
}

TEST_F(Features, ALevelWithThreeFeaturesShowsFourPages) {
  simfix::CFakeView view;
  const char* pText = "[Coffee]\nLevel=6\n[Juice]\nLevel=6\n[Sale]\nLevel=6\n[Candy]\nLevel=5\n";
  ASSERT_TRUE(g_FeatureMgr.InitFromText(pText, strlen(pText)));
  // An open menu refuses the pages, and so does level 0 below; neither refusal may leave a page
  // shown, or the real call would not start from the first one.
  view.m_bMenuOpen = true;
  EXPECT_FALSE(g_FeatureMgr.ShowLevelPages(6));
  view.m_bMenuOpen = false;
  EXPECT_FALSE(g_FeatureMgr.ShowLevelPages(0));
  ASSERT_TRUE(g_FeatureMgr.ShowLevelPages(6));
  // The level's first page turns by itself.
  g_FeatureMgr.ShowContinueButton();
  EXPECT_TRUE(g_ActionMgr.HasAction(ACTION_POST_COMMAND, CMD_FEATURE_CONTINUE));
  std::vector<int> pages{g_FeatureMgr.GetPageIndex()};
  // The call that closes the last page also returns true, so the index is recorded only while a
  // page is still up. Four turns give 0, 2, 3, 18 and then the close; Candy, at level 5, adds no
  // page. The limit of 10 ends the loop if the pages never close.
  while (g_FeatureMgr.IsPageShown() && pages.size() < 10) {
    ASSERT_TRUE(g_FeatureMgr.NextPage());
    if (g_FeatureMgr.IsPageShown()) pages.push_back(g_FeatureMgr.GetPageIndex());
  }
  EXPECT_EQ(pages, std::vector<int>({0, 2, 3, 18}));
  EXPECT_FALSE(g_FeatureMgr.NextPage());
  EXPECT_EQ(view.m_nDarkeningFade, 550);
  // Closed in area 1: the contract call follows 3000 ms later.
  EXPECT_TRUE(g_ActionMgr.HasType(ACTION_PHONE_CONTRACT));

  g_nCurrentLevel = 30;
  ASSERT_TRUE(g_FeatureMgr.ShowAreaPage(4));
  EXPECT_EQ(g_FeatureMgr.GetPageIndex(), 104);
  // The contract call queued when the level pages closed would otherwise still be there and break
  // the check that an area page queues none.
  g_ActionMgr.ClearAll();
  EXPECT_TRUE(g_FeatureMgr.NextPage());
  EXPECT_FALSE(g_FeatureMgr.IsPageShown());
  EXPECT_FALSE(g_ActionMgr.HasType(ACTION_PHONE_CONTRACT));  // area mode: no call
  // Area 8 at level 75 has a page of its own, 150, which also queues the final count-up.
  g_nCurrentLevel = 75;
  ASSERT_TRUE(g_FeatureMgr.ShowAreaPage(8));
  EXPECT_EQ(g_FeatureMgr.GetPageIndex(), 150);
  EXPECT_TRUE(g_ActionMgr.HasType(ACTION_COUNT_UP_FINAL));
}

// The pages drawn on a headless engine with small fixture pictures.
class FeaturePages : public Features {
 protected:
  void SetUp() override {
    Features::SetUp();
    kivfix::OpenLog();
    ASSERT_TRUE(g_Kiv.Init(kivfix::TestWindow(), 1024, 768, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
    ASSERT_TRUE(CFeatureMgr::RegisterLogics());
    CImageMgr* pImages = g_Kiv.m_pImageMgr;
    for (int f = 0; f < 2; ++f) ASSERT_TRUE(pImages->CreateFrameBlank(400, 300, "GAME_FEATURES_DIALOG", f, 1));
    for (int d = 0; d < 10; ++d) {
      CImage* p = pImages->CreateFrameBlank(20, 30, "GAME_FEATURES_NUMBERS_LARGE", d, 1);
      RECT r{0, 0, 19, 29};
      // Each digit is filled with its own value plus one, so a pixel tells which digit was pasted
      // and 0 is left to mean that none was.
      p->m_pTexture->FillRegion(0xFF000000u | DWORD(d + 1), 0xFFFFFFFFu, &r);
    }
    // Only frame 3 is needed, as Juice is the one feature whose page gets drawn.
    ASSERT_TRUE(pImages->CreateFrameBlank(200, 100, "PLAY_FEATURES", 3, 1));
    for (int f = 1; f <= 4; ++f) ASSERT_TRUE(pImages->CreateFrameBlank(120, 48, "GAME_FEATURES_BUTTONS_CONTINUE", f, 1));
    ASSERT_TRUE(g_PlayGuiCtrls.Init(kivfix::TestWindow(), nullptr));
    g_hMainWnd = kivfix::TestWindow();
  }
  // Undone in reverse order: the controls go while the engine is still up, and the base fixture
  // ends the feature manager last.
  void TearDown() override {
    g_PlayGuiCtrls.RemoveAll();
    g_hMainWnd = nullptr;
    g_Kiv.Term();
    Features::TearDown();
  }
  // Advances play in 10 ms steps, updating the sprites before the queued actions in each step.
  void Frames(int nMs) {
    RunFrames(nMs, 10, [] {
      g_Kiv.m_pDynamicMgr->Update(0);
      g_ActionMgr.Update();
    });
  }
};

TEST_F(FeaturePages, TheLevelPageShowsItsNumberThenTheFeaturePagesComeWithButtons) {
  const char* pText = "[Juice]\nLevel=12\n";
  ASSERT_TRUE(g_FeatureMgr.InitFromText(pText, strlen(pText)));
  ASSERT_TRUE(g_FeatureMgr.ShowLevelPages(12));
  CImage* pPage = g_Kiv.m_pImageMgr->GetImage("GAME_FEATURES_DIALOG", 1);
  // Two digits from x 235, each pasted by its centre at y 164.
  EXPECT_EQ(pPage->m_pTexture->GetPixel(225, 164) & 0xFFFFFF, 2u);   // "1"
  // Digits are 20 wide and centred on 235 and 255, so they cover 225 to 244 and 245 to 264. The
  // samples sit on the left edge of each, and 270 lies where a third digit would be.
  EXPECT_EQ(pPage->m_pTexture->GetPixel(245, 164) & 0xFFFFFF, 3u);   // "2"
  EXPECT_EQ(pPage->m_pTexture->GetPixel(270, 164) & 0xFFFFFF, 0u);
  CSprite* pSprite = g_Kiv.m_pDynamicMgr->GetSpriteById(SPRITE_FEATURE_PAGE);
  ASSERT_NE(pSprite, nullptr);
  EXPECT_EQ(pSprite->m_nPosY, 354);
  Frames(490);
  // The page is still hidden at 490 ms and must be visible by 1390 ms, showing the dialog frame
  // that the digits were pasted into.
  EXPECT_NE(pSprite->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  Frames(900);
  EXPECT_EQ(pSprite->m_nDrawFlags & VISFLAG_HIDDEN, 0u);
  EXPECT_EQ(pSprite->m_nFrame, 1);
  // The first page turns by itself 1500 ms after it is shown.
  Frames(1500);
  MSG msg;
  bool bTurned = false;
  // No message loop runs here, so the test empties the queue itself and only notes the command;
  // the page is then turned by the direct call below.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_COMMAND && msg.wParam == CMD_FEATURE_CONTINUE) bTurned = true;
  EXPECT_TRUE(bTurned);
  ASSERT_TRUE(g_FeatureMgr.NextPage());
  EXPECT_EQ(g_FeatureMgr.GetPageIndex(), 3);
  Frames(1000);
  // The sprite is looked up again by its id, since the pointer taken for the first page need not
  // outlive the turn.
  EXPECT_EQ(g_Kiv.m_pDynamicMgr->GetSpriteById(SPRITE_FEATURE_PAGE)->m_nFrame, 3);
  CQelGuiCtrl* pButton = g_PlayGuiCtrls.FindById(CMD_FEATURE_CONTINUE);
  ASSERT_NE(pButton, nullptr);
  // Closing sends every page away.
  g_FeatureMgr.ClosePages();
  Frames(1000);
  // The second of frames lets the closing finish; after it both the page sprite and the continue
  // button must be gone.
  EXPECT_EQ(g_Kiv.m_pDynamicMgr->GetSpriteById(SPRITE_FEATURE_PAGE), nullptr);
  EXPECT_EQ(g_PlayGuiCtrls.FindById(CMD_FEATURE_CONTINUE), nullptr);
}

}  // namespace
