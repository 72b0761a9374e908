// The mall map: plot files, paths, hit tests, clicks, counts and searches, shop changes, drawing
// the plots onto the background and the saved body, on a headless engine with small pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/SaveCursor.h"
#include "render/QelD3DTexture.h"
#include "tests/support/kiv/KivFixtures.h"
#include "tests/sim/SimFixtures.h"

namespace {

using simfix::RunFrames;

// Drives g_MapMgr from plot files to drawn pixels and back through the saved body. The fixture
// packs three plot files and some flat pictures, starts the engine and the shop kinds, and leaves
// LoadArea to each test, since the tests need different areas. Time passes only where a test runs
// g_MapMgr or g_ActionMgr: click locks and redraws wait for the first, shop changes and queued
// ratings for the second. The two flat colours let a single pixel tell a drawn plot from bare
// background.
constexpr uint32_t kBackground = 0xFF203040;
constexpr uint32_t kCleanPlot = 0xFF00C000;

// No area is loaded after SetUp, so GetPlot has nothing to give until the test has called
// LoadArea.
class Map : public ::testing::Test {
 protected:
  void SetUp() override {
    simfix::ResetPlay();
    kivfix::OpenLog();
    ASSERT_TRUE(g_Kiv.Init(kivfix::TestWindow(), 1024, 768, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
    simfix::AddShopKinds(m_Rez);
    // One flat row. "EMPTY" and "empty" both have to mean a plot without a shop, so the word is
    // read without regard to case.
    m_Rez.Add("MAPS/PLOTS/PLOTS01.QVF",
              "[Row0 Path]\nHeight=60\nyUpperLeft=400\nyUpperRight=400\n"
              "[Row0 Plot0]\nxMap=256\nyMap=330\nShop=EMPTY\n[Row0 Plot1]\nxMap=512\nyMap=330\nShop=empty\n"
              "[Row0 Plot2]\nxMap=768\nyMap=330\nShop=Candy\n");
    // Row 0 has an unknown shop kind in the middle, with a sound plot after it; row 1 has a sloped
    // path, 51 pixels lower at the right than at the left.
    m_Rez.Add("MAPS/PLOTS/PLOTS02.QVF",
              "[Row0 Path]\nHeight=50\nyUpperLeft=275\nyUpperRight=277\n"
              "[Row0 Plot0]\nxMap=160\nyMap=200\nShop=Juice\n[Row0 Plot1]\nxMap=400\nyMap=200\nShop=Bogus\n"
              "[Row0 Plot2]\nxMap=640\nyMap=200\nShop=EMPTY\n"
              "[Row1 Path]\nHeight=60\nyUpperLeft=400\nyUpperRight=451\n"
              "[Row1 Plot0]\nxMap=160\nyMap=470\nShop=EMPTY\n[Row1 Plot1]\nxMap=400\nyMap=470\nShop=Cookies\n");
    // A plot whose row has no path section, for the load that must be refused.
    m_Rez.Add("MAPS/PLOTS/PLOTS03.QVF", "[Row0 Plot0]\nxMap=160\nyMap=200\nShop=EMPTY\n");
    m_Rez.Add("MAPS/BACKGROUNDS/BACKGROUND01.PNG", simfix::SolidPng(1024, 768, kBackground));
    for (const char* pLayer : {"INVENTORYBACK", "INVENTORYFRONT", "SIGNS", "WALLS"})
      for (const char* pSuffix : {"", "/SWATCHES"})
        m_Rez.Add(std::string("SHOPS/CANDY/") + pLayer + pSuffix + "/FRAME1.PNG", simfix::SolidPng(260, 240, 0xFFA00000));
    // Alpha 0xC8 is 200 of 255: clearly visible, yet not opaque, which is what the sign's hit test
    // has to tell apart.
    m_Rez.Add("SHOPS/CANDY/SIGNS/FRAME2.PNG", simfix::SolidPng(260, 240, 0xC8A00000));
    m_Rez.Open();
    ASSERT_TRUE(g_FeatureMgr.InitFromText(simfix::FeatureText(), strlen(simfix::FeatureText())));
    ASSERT_TRUE(g_ShopMgr.Init());
    CImageMgr* pImages = g_Kiv.m_pImageMgr;
    for (int f = 0; f < 2; ++f) ASSERT_TRUE(pImages->CreateFrameBlank(4, 4, "GAME_DUMMY_MAPS", f, 1));
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) ASSERT_TRUE(pImages->CreateFrameBlank(255, 197, r ? "GAME_PLOTS_ROW1" : "GAME_PLOTS_ROW0", c, 1));
    CImage* pClean = pImages->CreateFrameBlank(253, 195, "GAME_PLOTS_CLEAN", 0, 1);
    RECT all{0, 0, 252, 194};
    // The empty plot's picture gets its own colour, so that the drawing test can find it on the
    // background.
    pClean->m_pTexture->FillRegion(kCleanPlot, 0xFFFFFFFFu, &all);
    // An ordinary level; the click test moves to level 1 of track 2 when it wants the tutorial.
    g_LevelMgr.SetLevel(5, 2);
  }
  // The map goes before the shop kinds its shops point to, and waiting actions are cleared so that
  // none runs in the next test.
  void TearDown() override {
    g_MapMgr.Term();
    g_ShopMgr.Term();
    g_FeatureMgr.Term();
    g_ActionMgr.ClearAll();
    g_Kiv.Term();
  }
  simfix::CScratchArchive m_Rez;
};

TEST_F(Map, PlotFilesGiveRowsPlotsAndPaths) {
  simfix::CProblemLines problems;
  ASSERT_TRUE(g_MapMgr.LoadArea("Plots01", "Background01"));
  EXPECT_EQ(g_MapMgr.GetRowCount(), 1);
  int n = 0;
  // The manager itself keeps the position of this walk, so a second walk started inside the loop
  // would disturb the first.
  for (CPlot* p = g_MapMgr.GetFirstPlot(); p; p = g_MapMgr.GetNextPlot()) ++n;
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(g_MapMgr.GetPlot(0, 0)->HasShop());
  EXPECT_FALSE(g_MapMgr.GetPlot(0, 1)->HasShop());
  EXPECT_STREQ(g_MapMgr.GetPlot(0, 2)->m_Shop.GetType()->GetName(), "CANDY");
  // Asking past the last plot or row gives null, not an error.
  EXPECT_EQ(g_MapMgr.GetPlot(0, 3), nullptr);
  EXPECT_EQ(g_MapMgr.GetPlot(1, 0), nullptr);
  // A flat path reaches off screen like a sloped one, so a walker entering at its left end
  // stands left of the screen (and walks right).
  const CMapPath& flat = g_MapMgr.GetRow(0)->m_Path;
  EXPECT_FLOAT_EQ(flat.m_fSlope, 0.0f);
  // The path runs 100 pixels past both sides of the 1024 wide screen: from -100 to 1124.
  EXPECT_EQ(flat.m_nUpperLeftX, -100);
  EXPECT_LT(flat.m_nUpperLeftX, 0);
  EXPECT_EQ(flat.m_nUpperRightX, 1124);
  EXPECT_EQ(flat.m_nUpperLeftY, 400);
  // The lower edge is the last line that belongs to the path: 400 + 60 - 1 = 459.
  EXPECT_EQ(flat.m_nLowerRightY, 459);
  int nTop, nBottom;
  flat.GetYRange(512, &nTop, &nBottom);
  EXPECT_EQ(nTop, 400);
  EXPECT_EQ(nBottom, 459);
  EXPECT_TRUE(problems.Lines().empty());

  // A second area replaces the first; no Term is needed between them.
  ASSERT_TRUE(g_MapMgr.LoadArea("Plots02", "Background01"));
  EXPECT_EQ(g_MapMgr.GetRowCount(), 2);
  // The load still succeeds with the plots read so far. Plot 2 of that row is lost too, although
  // its own entry is sound.
  EXPECT_EQ(g_MapMgr.GetRow(0)->m_nPlotCount, 1);  // "Bogus" ends the row
  EXPECT_TRUE(problems.Has("Plots02.QVF: [Row0 Plot1] Shop: \"Bogus\" is no shop kind"));
  const CMapPath& slope = g_MapMgr.GetRow(1)->m_Path;
  // The file gives the heights at x = 0 and x = 1023, so the slope is 51 / 1023, about 0.05. At x
  // = -100 the upper edge is 400 - 5 = 395 and the lower one 395 + 59 = 454.
  EXPECT_NEAR(slope.m_fSlope, 51.0 / 1023, 1e-6);
  EXPECT_EQ(slope.m_nUpperLeftX, -100);
  EXPECT_EQ(slope.m_nUpperLeftY, 395);
  EXPECT_EQ(slope.m_nLowerLeftY, 454);
  EXPECT_EQ(g_MapMgr.GetPlot(1, 1)->m_Shop.GetType()->ID, 2);

  EXPECT_FALSE(g_MapMgr.LoadArea("Plots03", "Background01"));
  EXPECT_TRUE(problems.Has("Row0 Plot0") && problems.Has("no \"Row0 Path\""));  // plots without a path
  EXPECT_FALSE(g_MapMgr.LoadArea("Plots09", "Background01"));
  EXPECT_FALSE(g_MapMgr.LoadArea("Plots01", "Background09"));
  // A failed LoadArea leaves the map empty; the area loaded before does not come back. A refused
  // saved body, tested at the end of the file, behaves the other way.
  EXPECT_EQ(g_MapMgr.GetRowCount(), 0);
}

TEST_F(Map, HitTestsTakeTheBoxTheHexagonAndTheSignsOpaquePixels) {
  ASSERT_TRUE(g_MapMgr.LoadArea("Plots01", "Background01"));
  CPlot* pEmpty = g_MapMgr.GetPlot(0, 1);  // at (512, 330)
  struct {
    // Offsets from the plot's centre, chosen close to the edges: 128 to the left hits and 131
    // misses, 97 down hits and 101 misses. The last one, (120, -100), misses on this empty plot
    // and is tried again below on a plot with a sign.
    int dx, dy;
    bool bHit;
  } const points[] = {{0, 0, true},     {-128, 68, true}, {51, 97, true}, {-39, -98, true},
                      {129, 0, false},  {-131, 0, false}, {0, 101, false}, {120, -100, false}};
  for (const auto& p : points) EXPECT_EQ(pEmpty->HitTest(512 + p.dx, 330 + p.dy), p.bHit) << p.dx << "," << p.dy;
  EXPECT_EQ(g_MapMgr.PlotAt(512, 330), pEmpty);
  EXPECT_EQ(g_MapMgr.PlotAt(900, 700), nullptr);

  // Above the hexagon only an opaque pixel of the sign counts.
  CPlot* pShop = g_MapMgr.GetPlot(0, 2);  // Candy at (768, 330)
  // The kind's pictures are loaded first, as the test below depends on a pixel of the sign.
  ASSERT_TRUE(pShop->m_Shop.GetType()->LoadImages());
  pShop->m_Shop.SetSigns(1);
  EXPECT_TRUE(pShop->HitTest(768 + 120, 330 - 100));
  pShop->m_Shop.SetSigns(2);  // a half-transparent sign
  // The same point as before, now over a pixel of alpha 200: anything short of opaque lets the
  // click through.
  EXPECT_FALSE(pShop->HitTest(768 + 120, 330 - 100));
}

TEST_F(Map, ClicksOpenTheMenusOrPlayTheLockedSound) {
  simfix::CFakeView view;
  ASSERT_TRUE(g_MapMgr.LoadArea("Plots01", "Background01"));
  // False means that the click was not taken, here because no plot lies at the point.
  EXPECT_FALSE(g_MapMgr.OnClick(0, 10, 10));
  EXPECT_TRUE(g_MapMgr.OnClick(0, 512, 330));
  EXPECT_EQ(view.m_nMenuType, MENU_PLOT_EMPTY);
  EXPECT_EQ(view.m_pMenuPlot, g_MapMgr.GetPlot(0, 1));
  EXPECT_TRUE(g_MapMgr.OnClick(0, 768, 330));
  EXPECT_EQ(view.m_nMenuType, MENU_PLOT_SHOP);

  // Set back to 0 so that a menu opened by one of the following clicks would show.
  view.m_nMenuType = 0;
  g_MapMgr.GetPlot(0, 0)->SetLocked(true);
  // A locked plot takes the click but opens no menu.
  EXPECT_TRUE(g_MapMgr.OnClick(0, 256, 330));
  EXPECT_EQ(view.m_nMenuType, 0);
  g_MapMgr.GetPlot(0, 1)->m_nClickLock = 300;
  // While the plot's click lock runs, the click is not taken at all, unlike on a locked plot.
  EXPECT_FALSE(g_MapMgr.OnClick(0, 512, 330));
  g_ActionMgr.Add(ACTION_END_SEQUENCE, 0, 0, 500);
  // This shop opened its menu above; the waiting end sequence alone now blocks it.
  EXPECT_FALSE(g_MapMgr.OnClick(0, 768, 330));
  EXPECT_EQ(view.m_nMenuType, 0);

  // The plot under the cursor: none on a locked plot, none in the tutorial while the plots may
  // not be clicked; click locks run down.
  g_ActionMgr.ClearAll();
  g_MapMgr.SetMousePos(256, 330);
  // The plot under the cursor is worked out in Update, so a new mouse position shows only after
  // the next one.
  g_MapMgr.Update();
  EXPECT_EQ(g_MapMgr.GetPlotUnderCursor(), nullptr);
  g_MapMgr.SetMousePos(512, 330);
  // Three updates of 100 ms use up the click lock of 300 set above.
  RunFrames(300, 100, [] { g_MapMgr.Update(); });
  EXPECT_EQ(g_MapMgr.GetPlotUnderCursor(), g_MapMgr.GetPlot(0, 1));
  EXPECT_EQ(g_MapMgr.GetPlot(0, 1)->m_nClickLock, 0);
  g_LevelMgr.SetLevel(1, 2);
  // Level 1 of track 2 is the tutorial, where the view says which area may be clicked. The mouse
  // has not moved, so the plot is lost through this rule alone.
  view.m_nAllowedArea = 3;
  g_MapMgr.Update();
  EXPECT_EQ(g_MapMgr.GetPlotUnderCursor(), nullptr);
}

TEST_F(Map, CountsAndSearchesOverTheShops) {
  ASSERT_TRUE(g_MapMgr.LoadArea("Plots02", "Background01"));
  CShop& juice = g_MapMgr.GetPlot(0, 0)->m_Shop;
  CShop& cookies = g_MapMgr.GetPlot(1, 1)->m_Shop;
  // Equal times on purpose: the searches below then show which plot wins a tie.
  juice.m_nTimeOpen = cookies.m_nTimeOpen = 5000;
  EXPECT_EQ(g_MapMgr.FindOldestUndecoratedShop(0), &cookies);  // equal times: the later plot
  // The argument is the least time open; 5000 falls short of 6000, so no shop is found.
  EXPECT_EQ(g_MapMgr.FindOldestUndecoratedShop(6000), nullptr);
  cookies.SetWalls(12);
  // Walls alone are enough for Cookies to stop being undecorated, which leaves Juice.
  EXPECT_EQ(g_MapMgr.FindOldestUndecoratedShop(0), &juice);
  EXPECT_EQ(g_MapMgr.FindOldestShopMissingFloor(0), &cookies);
  // A value out of range is refused with false, so a caller has to look at the result.
  EXPECT_FALSE(cookies.SetWalls(41));
  EXPECT_FALSE(cookies.SetFloor(-1));
  cookies.SetFloor(3);
  cookies.SetSigns(1);
  // Cookies now has walls 12, floor 3 and signs 1; Juice has no decoration.
  EXPECT_EQ(g_MapMgr.CountDecoratedShops(0), 1);
  EXPECT_EQ(g_MapMgr.CountDecoratedShops(3), 0);
  EXPECT_EQ(g_MapMgr.CountShops(), 2);
  EXPECT_EQ(g_MapMgr.CountShopsOfType(2), 1);
  // Type 0 matches no shop; it does not stand for every kind.
  EXPECT_EQ(g_MapMgr.CountShopsOfType(0), 0);
  // An assistant on vacation still counts.
  juice.m_nAwayKind = 2;
  juice.m_nAwayReason = 7;
  EXPECT_EQ(g_MapMgr.CountShopsWithEmployee(nullptr, 2), 1);
  // A null type means shops of every kind. Employee kind 0 finds the shop without staff, here
  // Cookies.
  EXPECT_EQ(g_MapMgr.CountShopsWithEmployee(nullptr, 0), 1);
  EXPECT_EQ(g_MapMgr.CountShopsWithEmployee(cookies.GetType(), 2), 0);
  juice.m_nAdKind = cookies.m_nAdKind = 2;
  juice.m_nAdTime = cookies.m_nAdTime = 900;
  // The tie goes the other way than in the search for the oldest shop, so the two cannot share one
  // comparison.
  EXPECT_EQ(g_MapMgr.FindShopWithShortestAd(), &juice);  // ties: the first found
  EXPECT_EQ(g_MapMgr.FindShopById(cookies.GetId()), &cookies);
  // The name is matched without regard to case; the type's own name is in capitals.
  EXPECT_EQ(g_MapMgr.FindShopByTypeName("cookies"), &cookies);
  // Rating rises one shop after another through timed actions.
  cookies.m_nRating = 48;
  g_MapMgr.QueueRatingChanges(5, 0, 850);
  // 900 ms are enough for both shops to have had their turn.
  RunFrames(900, 50, [] { g_ActionMgr.Update(); });
  EXPECT_EQ(juice.m_nRating, 5);
  // 48 + 5 would be 53; a rating stops at 50.
  EXPECT_EQ(cookies.m_nRating, 50);
  EXPECT_EQ(g_MapMgr.CountShopsWithRating(nullptr, 5), 2);
  // Ids are handed out one after another, and each call uses one up.
  const int nId = g_MapMgr.NextId();
  EXPECT_EQ(g_MapMgr.NextId(), nId + 1);
}

TEST_F(Map, ADeferredShopChangeIsDroppedWhenAShopWasBoughtMeanwhile) {
  ASSERT_TRUE(g_MapMgr.LoadArea("Plots01", "Background01"));
  CPlot* pPlot = g_MapMgr.GetPlot(0, 2);
  // Kept to show later that the purchase made a new shop with an id of its own.
  const int nOldId = pPlot->m_Shop.GetId();
  // On a plot with a shop the change has two steps: the old shop goes with the next action update,
  // the new one comes 2500 ms later.
  pPlot->ChangeShop(g_ShopMgr.FindType("Cookies"));
  g_ActionMgr.Update();
  EXPECT_FALSE(pPlot->HasShop());
  pPlot->ChangeShop(g_ShopMgr.FindType("Juice"));  // bought on the empty plot: at once
  g_ActionMgr.Update();
  ASSERT_TRUE(pPlot->HasShop());
  EXPECT_NE(pPlot->m_Shop.GetId(), nOldId);
  // Runs past the moment at which the Cookies shop would have come. Juice must still stand, or a
  // late change would wipe out the player's purchase.
  RunFrames(2600, 100, [] { g_ActionMgr.Update(); });
  EXPECT_STREQ(pPlot->m_Shop.GetType()->GetName(), "JUICE");
  // Without a purchase meanwhile, the change completes 2500 ms later.
  pPlot->ChangeShop(g_ShopMgr.FindType("Candy"));
  // 2400 ms is just short of the delay, so the plot must still be empty; the next 100 ms complete
  // it.
  RunFrames(2400, 100, [] { g_ActionMgr.Update(); });
  EXPECT_FALSE(pPlot->HasShop());
  RunFrames(100, 100, [] { g_ActionMgr.Update(); });
  EXPECT_STREQ(pPlot->m_Shop.GetType()->GetName(), "CANDY");
  // A null type takes the shop away with nothing to follow, so the queue is empty at the end.
  pPlot->ChangeShop(nullptr);
  g_ActionMgr.Update();
  EXPECT_FALSE(pPlot->HasShop());
  EXPECT_EQ(g_ActionMgr.CountQueued(), 0);
}

TEST_F(Map, PlotsAreDrawnOntoTheBackground) {
  ASSERT_TRUE(g_MapMgr.LoadArea("Plots01", "Background01"));
  // Frame 1 is the picture with the plots drawn in; frame 0 keeps the bare background, from which
  // a plot's area can be restored.
  CImage* pDrawn = g_Kiv.m_pImageMgr->GetImage(CMapBackground::kSetName, 1);
  CImage* pClean = g_Kiv.m_pImageMgr->GetImage(CMapBackground::kSetName, 0);
  ASSERT_EQ(pDrawn->m_nWidth, 1024);
  EXPECT_EQ(pDrawn->m_pTexture->GetPixel(512, 330), kCleanPlot);
  EXPECT_EQ(pDrawn->m_pTexture->GetPixel(512, 600), kBackground);
  EXPECT_EQ(pClean->m_pTexture->GetPixel(512, 330), kBackground);
  // A marked plot is drawn again in the next update: here its picture goes.
  RECT r{0, 0, 254, 196};
  g_Kiv.m_pImageMgr->GetImage("GAME_PLOTS_CLEAN", 0)->m_pTexture->FillRegion(0, 0xFFFFFFFFu, &r);
  // Plot 0 is left unmarked although it uses the same picture, now blank. It keeps its old green,
  // which shows that only the marked plot was redrawn.
  g_MapMgr.GetPlot(0, 1)->m_Shop.m_bRedraw = true;
  g_MapMgr.Update();
  EXPECT_EQ(pDrawn->m_pTexture->GetPixel(512, 330), kBackground);
  EXPECT_EQ(pDrawn->m_pTexture->GetPixel(256, 330), kCleanPlot);
  // Update takes the mark back, so the plot is not drawn again in every frame.
  EXPECT_FALSE(g_MapMgr.GetPlot(0, 1)->m_Shop.m_bRedraw);
}

TEST_F(Map, TheSavedBodyRoundTripsAndABadOneChangesNothing) {
  ASSERT_TRUE(g_MapMgr.LoadArea("Plots02", "Background01"));
  g_MapMgr.GetPlot(1, 1)->m_Shop.SetWalls(7);
  g_MapMgr.GetPlot(1, 1)->m_Shop.m_nEmployeeKind = 3;
  g_MapMgr.Update();  // no redraw pending in the saved body
  std::vector<uint8_t> a(CMapMgr::kSaveSize), b(CMapMgr::kSaveSize);
  CSaveWriter out(a.data(), a.size());
  ASSERT_TRUE(g_MapMgr.Save(out));
  EXPECT_EQ(out.GetPos(), 3776u);
  // The map is emptied and no LoadArea follows, so what is checked below can come only from the
  // saved bytes.
  g_MapMgr.Term();
  CSaveReader in(a.data(), a.size());
  ASSERT_TRUE(g_MapMgr.Load(in));
  EXPECT_EQ(g_MapMgr.GetPlot(1, 1)->m_Shop.m_nWalls, 7);
  EXPECT_STREQ(g_MapMgr.GetPlot(0, 0)->m_Shop.GetType()->GetName(), "JUICE");
  CSaveWriter again(b.data(), b.size());
  // Saving again and comparing the bytes covers the fields that are not checked by name.
  ASSERT_TRUE(g_MapMgr.Save(again));
  EXPECT_EQ(a, b);

  // Row 1's plot count (after 72 bytes and row 0) out of range: refused, nothing changed.
  std::vector<uint8_t> bad = a;
  const int32_t nCount = 9;
  // The offset passes the 72 bytes at the start, the whole of row 0 and the first four bytes of
  // row 1.
  std::memcpy(&bad[72 + CMapRow::kSaveSize + 4], &nCount, 4);
  CSaveReader badIn(bad.data(), bad.size());
  EXPECT_FALSE(g_MapMgr.Load(badIn));
  // The count is still 2, from the good load above: the body is checked before the map is touched.
  EXPECT_EQ(g_MapMgr.GetRow(1)->m_nPlotCount, 2);
  // Only 1000 of the 3776 bytes are offered, so the body ends too early. That load is refused as
  // well, and both rows stay.
  CSaveReader cut(a.data(), 1000);
  EXPECT_FALSE(g_MapMgr.Load(cut));
  EXPECT_EQ(g_MapMgr.GetRowCount(), 2);
}

}  // namespace
