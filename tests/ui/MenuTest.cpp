// The menu stack and its panes: where a menu opens beside its plot, what the stack refuses, the
// staggered closing, the item states of the new-shop and category menus, the swatch menus'
// preview and pick, and the amounts of the management menus.
#include <string>

#include "game/sim/Plot.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopType.h"
#include "game/sim/Stats.h"
#include "game/ui/MenuEvent.h"
#include "game/ui/MenuMain.h"
#include "game/ui/MenuNewShop.h"
#include "game/ui/MenuSwatch.h"
#include "tests/ui/UiFixture.h"

namespace {

class Menus : public uifix::UiTest {
 protected:
  void SetUp() override {
    uifix::UiTest::SetUp();
    LoadArea(1);
  }
  CPlot* Plot(int nColumn) { return g_MapMgr.GetPlot(0, nColumn); }
  CShop& PutShop(int nColumn, const char* pKind) {
    CPlot* p = Plot(nColumn);
    p->SetShop(g_ShopMgr.FindType(pKind));
    p->m_Shop.GetType()->LoadImages();
    return p->m_Shop;
  }
  // Opens the menu and lets it zoom in.
  CMenuBase* Open(CPlot* pPlot, int nType) {
    EXPECT_TRUE(g_MenuMgr.OpenForPlot(pPlot, nType));
    Run(250);
    return g_MenuMgr.GetTopMenu();
  }
  CMenuBase* Sub(int nType) {
    EXPECT_TRUE(g_MenuMgr.OpenSubMenu(nType));
    Run(250);
    return g_MenuMgr.GetTopMenu();
  }
  // The state icon of the item whose button stands at (x, y): its set and frame ("" when none).
  static std::string IconAt(const CMenuBase* pMenu, int x, int y) {
    for (int i = 0; i < pMenu->GetControlCount(); ++i) {
      const CMenuControlBase* p = pMenu->GetControl(i);
      if (p->GetType() != MENUCTRL_SPRITE) continue;
      const auto* s = static_cast<const CMenuControlSprite*>(p);
      if (s->GetX() == x + 10 && s->GetY() == y + 8)
        return std::string(s->GetImageSetName()).substr(std::string("GAME_MENUS_ICONS_").size()) + " " +
               std::to_string(s->GetFrame());
    }
    return "";
  }
  static bool Disabled(const CMenuBase* pMenu, int nCommand) {
    const CMenuControlButton* p = pMenu->FindButton(nCommand);
    EXPECT_NE(p, nullptr) << nCommand;
    return p && p->IsDisabled();
  }
  void Command(int nId, LPARAM lParam = 0) { EXPECT_TRUE(g_MenuMgr.OnCommand(0, nId, lParam)) << nId; }
  void CloseAndSettle() {
    Run(600);
    EXPECT_EQ(g_MenuMgr.GetOpenCount(), 0);
  }
};

TEST_F(Menus, AMenuOpensBesideItsPlotInsideTheScreenAndSubMenusFurtherOut) {
  CPlot plot;
  struct {
    int px, py;
    bool bTutorial;
    int x, y;
  } const kCases[] = {
      {768, 330, false, 768 - (240 / 2 + 128), 325},   // right of 620: to the left; its top held at 45
      {256, 330, false, 256 + (240 / 2 + 128), 325},   // left of 620: to the right
      {512, 330, true, 512 - (240 / 2 + 128), 325},    // the tutorial: always to the left
      {512, 60, false, 760, 45 + 560 / 2},             // pushed down below the top bar
      {512, 700, false, 760, 735 - 560 / 2},           // pushed up above the bottom bar
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
    g_LevelMgr.SetLevel(c.bTutorial ? 1 : 10, GAMEMODE_CAREER);
    plot.m_nX = c.px;
    plot.m_nY = c.py;
    CMenuBase* p = Open(&plot, MENUTYPE_NEWSHOP);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetX(), c.x);
    EXPECT_EQ(p->GetY(), c.y);
    EXPECT_EQ(p->GetZ(), 1000999);
    g_MenuMgr.CloseAllNow();
  }
  // A sub-menu: 32 further out, 8 lower, 100 deeper.
  g_LevelMgr.SetLevel(10, GAMEMODE_CAREER);
  plot.m_nX = 768;
  plot.m_nY = 330;
  Open(&plot, MENUTYPE_NEWSHOP);
  CMenuBase* pSub = Sub(MENUTYPE_FOODANDCANDY);
  EXPECT_EQ(pSub->GetX(), 768 - (32 + 240 / 2 + 128));
  EXPECT_EQ(pSub->GetY(), 330 + 8 - 8);
  EXPECT_EQ(pSub->GetZ(), 1000999 + 100);
  // A first menu has Help and Close, a sub-menu Back, Help and Close, a modal first menu Help only.
  EXPECT_EQ(g_MenuMgr.GetMenu(0)->FindButton(CMD_MENU_BACK), nullptr);
  EXPECT_NE(pSub->FindButton(CMD_MENU_BACK), nullptr);
  EXPECT_NE(pSub->FindButton(CMD_MENU_CLOSE), nullptr);
  g_MenuMgr.CloseAllNow();
  PutShop(0, "Candy").m_nEmployeeKind = 1;
  CMenuBase* pPayroll = Open(Plot(0), MENUTYPE_PAYROLL);
  EXPECT_EQ(pPayroll->FindButton(CMD_MENU_CLOSE), nullptr);
  EXPECT_EQ(pPayroll->FindButton(CMD_MENU_HELP)->GetX(), pPayroll->GetPaneImage()->m_nHotspotX - 5);
}

TEST_F(Menus, TheStackRefusesWhatThePlayerCannotDoAndClosesTopFirst) {
  EXPECT_FALSE(g_MenuMgr.OpenForPlot(nullptr, MENUTYPE_NEWSHOP));
  g_bSimFrozen = true;
  EXPECT_FALSE(g_MenuMgr.OpenForPlot(Plot(0), MENUTYPE_NEWSHOP));
  g_bSimFrozen = false;
  ASSERT_TRUE(g_MenuMgr.OpenForPlot(Plot(0), MENUTYPE_NEWSHOP));
  CMenuBase* pFirst = g_MenuMgr.GetTopMenu();
  // While it zooms in it takes no clicks; a second plot opens nothing.
  EXPECT_TRUE(pFirst->IsTransitioning());
  int x = 0, y = 0;
  pFirst->PaneToScreen(53, 103, &x, &y);
  EXPECT_FALSE(g_MenuMgr.OnMouseDown(MK_LBUTTON, x, y));
  EXPECT_FALSE(g_MenuMgr.OpenForPlot(Plot(1), MENUTYPE_NEWSHOP));
  Run(250);
  EXPECT_TRUE(g_MenuMgr.OnMouseDown(MK_LBUTTON, x, y));
  EXPECT_TRUE(g_MenuMgr.OnMouseUp(0, x, y));
  EXPECT_EQ(g_MenuMgr.GetOpeningCount(), 1);
  // Only menu commands reach the menus.
  EXPECT_FALSE(g_MenuMgr.OnCommand(0, 24000, 0));
  EXPECT_FALSE(g_MenuMgr.OnCommand(0, 25000, 0));
  EXPECT_FALSE(g_MenuMgr.OnCommand(0, 24999, 0));
  EXPECT_EQ(g_MenuMgr.GetOpenCount(), 1);

  Sub(MENUTYPE_FOODANDCANDY);
  ASSERT_TRUE(g_MenuMgr.OpenSubMenu(MENUTYPE_APPAREL));
  Run(250);
  ASSERT_EQ(g_MenuMgr.GetOpenCount(), 3);
  // Back closes the top menu only.
  EXPECT_TRUE(g_MenuMgr.Back());
  EXPECT_TRUE(g_MenuMgr.GetMenu(2)->IsClosing());
  EXPECT_FALSE(g_MenuMgr.GetMenu(1)->IsClosing());
  EXPECT_FALSE(g_MenuMgr.OpenSubMenu(MENUTYPE_SPECIALTY));
  Run(300);
  ASSERT_EQ(g_MenuMgr.GetOpenCount(), 2);
  ASSERT_TRUE(g_MenuMgr.OpenSubMenu(MENUTYPE_APPAREL));
  Run(250);
  // All close, top first, 100 ms apart, each with its numbered zoom-out sound.
  g_ActionMgr.ClearAll();
  g_MenuMgr.CloseAll(MENUSOUND_CANCEL);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g_MenuMgr.GetMenu(i)->GetPaneLogic()->m_nWait, (2 - i) * 100) << i;
  int anDue[4] = {};
  for (int i = 0; i < CActionMgr::kSlots; ++i) {
    const CAction& a = g_ActionMgr.GetSlot(i);
    if (a.m_nType == ACTION_MENU_ZOOM_OUT_SOUND && a.m_nArg1 >= 1 && a.m_nArg1 <= 3)
      anDue[a.m_nArg1] = a.m_nDelay;
  }
  EXPECT_EQ(anDue[3], 0);
  EXPECT_EQ(anDue[2], 100);
  EXPECT_EQ(anDue[1], 200);
  Run(380);
  EXPECT_EQ(g_MenuMgr.GetOpenCount(), 1);
  Run(200);
  EXPECT_EQ(g_MenuMgr.GetOpenCount(), 0);
  EXPECT_EQ(g_MenuMgr.GetOwnerPlot(), nullptr);
  // Back with one menu closes it silently; a saved game brings no menu back.
  Open(Plot(0), MENUTYPE_NEWSHOP);
  g_ActionMgr.ClearAll();
  EXPECT_TRUE(g_MenuMgr.Back());
  EXPECT_FALSE(g_ActionMgr.HasType(ACTION_MENU_ZOOM_OUT_SOUND));
  uint8_t buffer[16];
  CSaveReader in(buffer, sizeof buffer);
  EXPECT_TRUE(g_MenuMgr.Load(in));
  EXPECT_EQ(g_MenuMgr.GetOpenCount(), 0);
  EXPECT_EQ(g_MenuMgr.GetOpeningCount(), 0);
}

TEST_F(Menus, NewShopAndCategoryItemsShowLockedOwnedUnaffordableOrAvailable) {
  g_Player.SetLevel(6);
  PutShop(0, "Candy");
  g_Player.SetMoney(800);
  CMenuBase* pNew = Open(Plot(1), MENUTYPE_NEWSHOP);
  // Categories unlock with their first kind: food (Candy, 1) is open, apparel (Hats, 14) not.
  EXPECT_FALSE(Disabled(pNew, 24015));
  EXPECT_EQ(IconAt(pNew, 53, 103), "");
  EXPECT_TRUE(Disabled(pNew, 24011));
  EXPECT_EQ(IconAt(pNew, 53, 311), "EXPERIENCE 14");
  Command(24015);
  Run(250);
  CMenuBase* pFood = g_MenuMgr.GetTopMenu();
  ASSERT_EQ(pFood->GetType(), MENUTYPE_FOODANDCANDY);
  struct {
    int nCommand, y;
    bool bDisabled;
    const char* pIcon;
  } const kItems[] = {
      {24073, 97, true, "CHECKMARK 1"},    // Candy: already open on another plot
      {24072, 149, false, ""},             // Cookies: 750 of 800
      {24071, 201, true, "NOMONEY 1"},     // Juice: 1000
      {24070, 253, true, "EXPERIENCE 7"},  // Coffee: from level 7
  };
  for (const auto& c : kItems) {
    EXPECT_EQ(Disabled(pFood, c.nCommand), c.bDisabled) << c.nCommand;
    EXPECT_EQ(IconAt(pFood, 55, c.y), c.pIcon) << c.nCommand;
  }
  // Its label carries the price.
  EXPECT_NE(std::string(static_cast<const CMenuControlLabel*>(pFood->GetControl(4))->GetText()).find("$"),
            std::string::npos);
  // Buying pays the price and puts the shop on the plot; the menus close.
  Command(24072);
  Frame();
  EXPECT_EQ(g_Player.GetMoney(), 50);
  EXPECT_EQ(Plot(1)->m_Shop.GetType(), g_ShopMgr.FindType("Cookies"));
  CloseAndSettle();
  // In the tutorial a locked kind shows the plain lock, and a kind dearer than the money is
  // bought for all of it.
  g_LevelMgr.SetLevel(1, GAMEMODE_CAREER);
  g_Player.SetLevel(1);
  CMenuBase* pTut = Open(Plot(2), MENUTYPE_NEWSHOP);
  Command(24015);
  Run(250);
  EXPECT_EQ(IconAt(g_MenuMgr.GetTopMenu(), 55, 149), "EXPERIENCE 120");
  (void)pTut;
  g_MenuMgr.GetTopMenu()->BuyShop("Juice");
  EXPECT_EQ(g_Player.GetMoney(), 0);
}

TEST_F(Menus, ASwatchShowsOnHoverIsChargedOnlyWhenItChangedAndIsUndoneWithoutAPick) {
  CShop& shop = PutShop(0, "Candy");
  const int nWallCost = g_FeatureMgr.GetInt("Walls", "Cost");
  const int64_t nMoney = g_Player.GetMoney();
  Open(Plot(0), MENUTYPE_MAIN);
  Sub(MENUTYPE_DECOR);
  CMenuBase* pWalls = Sub(MENUTYPE_WALLS);
  ASSERT_EQ(pWalls->GetType(), MENUTYPE_WALLS);
  int nSwatches = 0;
  for (int i = 0; i < pWalls->GetControlCount(); ++i) nSwatches += pWalls->GetControl(i)->GetType() == MENUCTRL_SWATCH;
  EXPECT_EQ(nSwatches, 40);
  // Hovering three swatches shows each on the shop; closing puts the shop back.
  for (int nIndex : {3, 12, 40}) {
    const CMenuControlSwatch* pSwatch = nullptr;
    for (int i = 0; i < pWalls->GetControlCount() && !pSwatch; ++i) {
      const auto* p = dynamic_cast<const CMenuControlSwatch*>(pWalls->GetControl(i));
      if (p && p->GetSwatchIndex() == nIndex) pSwatch = p;
    }
    ASSERT_NE(pSwatch, nullptr);
    int x = 0, y = 0;
    pWalls->PaneToScreen(pSwatch->GetX(), pSwatch->GetY(), &x, &y);
    EXPECT_TRUE(g_MenuMgr.OnMouseMove(0, x, y));
    EXPECT_EQ(shop.m_nWalls, nIndex);
  }
  Command(CMD_MENU_CLOSE);
  CloseAndSettle();
  EXPECT_EQ(shop.m_nWalls, 0);
  EXPECT_EQ(g_Player.GetMoney(), nMoney);

  // A new wall on a shop without walls: paid once, +2 rating.
  const int nRating = shop.m_nRating;
  Open(Plot(0), MENUTYPE_MAIN);
  Sub(MENUTYPE_DECOR);
  Sub(MENUTYPE_WALLS);
  Command(CMD_MENU_SWATCH_PICK, 12);
  CloseAndSettle();
  EXPECT_EQ(shop.m_nWalls, 12);
  EXPECT_EQ(g_Player.GetMoney(), nMoney - nWallCost);
  EXPECT_EQ(shop.m_nRating, nRating + 2);
  // The same wall again: nothing paid, no rating.
  Open(Plot(0), MENUTYPE_MAIN);
  Sub(MENUTYPE_DECOR);
  Sub(MENUTYPE_WALLS);
  Command(CMD_MENU_SWATCH_PICK, 12);
  CloseAndSettle();
  EXPECT_EQ(g_Player.GetMoney(), nMoney - nWallCost);
  EXPECT_EQ(shop.m_nRating, nRating + 2);
  // New front stock starts the sales count again; the same level keeps it.
  shop.m_nFrontStock = 1;
  for (int nPick : {1, 2}) {
    shop.m_nSalesSinceStocked = 9;
    Open(Plot(0), MENUTYPE_MAIN);
    Sub(MENUTYPE_INVENTORY);
    Sub(MENUTYPE_INVENTORY_FRONT);
    Command(CMD_MENU_SWATCH_PICK, nPick);
    CloseAndSettle();
    EXPECT_EQ(shop.m_nSalesSinceStocked, nPick == 1 ? 9 : 0) << nPick;
  }
}

TEST_F(Menus, ManagementAmountsAtTheirBoundsAndTheirEffects) {
  CShop& shop = PutShop(0, "Candy");
  // Closing: half the kind's price back, 100 for a shop without a price.
  EXPECT_EQ(CMenuCloseShopConfirm::Refund(&shop), 250);
  EXPECT_EQ(CMenuCloseShopConfirm::Refund(nullptr), 100);
  // Payroll: a cashier's wage of 20 asks for 25.
  shop.m_nEmployeeKind = 1;
  EXPECT_EQ(CMenuPayroll::Amount(shop), 25);
  shop.m_nEmployeeKind = 2;
  EXPECT_EQ(CMenuPayroll::Amount(shop), 50);
  // Restock: the stocked displays' costs halved, again with a manager, at least 10.
  struct {
    int nFront, nBack, nKind, nBackCost, nAmount;
  } const kRestock[] = {{0, 1, 3, 47, 10}, {0, 1, 0, 47, 20}, {1, 1, 0, 75, 60}, {1, 0, 3, 50, 10}, {0, 0, 0, 75, 10}};
  for (const auto& c : kRestock) {
    shop.m_nFrontStock = c.nFront;
    shop.m_nBackStock = c.nBack;
    shop.m_nEmployeeKind = c.nKind;
    shop.GetType()->m_nBackInventoryCost = c.nBackCost;
    EXPECT_EQ(CMenuRestock::Amount(shop), c.nAmount) << c.nFront << c.nBack << c.nKind << c.nBackCost;
  }
  shop.GetType()->m_nBackInventoryCost = 75;

  // An employee on holiday: the staffing item waits, with the holiday icon.
  shop.m_nEmployeeKind = 0;
  shop.m_nAwayKind = 1;
  shop.m_nAwayReason = 7;
  CMenuBase* pMain = Open(Plot(0), MENUTYPE_MAIN);
  EXPECT_TRUE(Disabled(pMain, 24005));
  EXPECT_EQ(IconAt(pMain, 55, 253), "AWAY 15");
  // Lights bought once: the item is done, and the command alone would only close the menus.
  g_Player.SetLevel(20);
  g_MenuMgr.CloseAllNow();
  Open(Plot(0), MENUTYPE_MAIN);
  CMenuBase* pFlair = Sub(MENUTYPE_FLAIR);
  const int64_t nMoney = g_Player.GetMoney();
  Command(24141);
  EXPECT_EQ(g_Player.GetMoney(), nMoney - g_FeatureMgr.GetInt("Lights", "Cost"));
  CloseAndSettle();
  Open(Plot(0), MENUTYPE_MAIN);
  pFlair = Sub(MENUTYPE_FLAIR);
  EXPECT_TRUE(Disabled(pFlair, 24141));
  EXPECT_EQ(IconAt(pFlair, 50, 97), "CHECKMARK 1");
  Command(24141);
  EXPECT_EQ(g_Player.GetMoney(), nMoney - g_FeatureMgr.GetInt("Lights", "Cost"));
  CloseAndSettle();

  // Closing the shop: the plot empties and the refund counts up into the money.
  const int64_t nBefore = g_Player.GetMoney();
  Open(Plot(0), MENUTYPE_MAIN);
  Sub(MENUTYPE_CLOSESHOP_CONFIRM);
  Command(24311);
  EXPECT_FALSE(Plot(0)->HasShop());
  Run(1000);
  EXPECT_EQ(g_Player.GetMoney(), nBefore + 250);
  EXPECT_EQ(g_MenuMgr.GetOpenCount(), 0);
}

TEST_F(Menus, ALabelShowsItsTextWithThePriceAndNeverReadsTheTextAsAFormat) {
  const std::string xml =
      "<?xml version=\"1.0\"?><qelinfo><string ID=\"T_Price\">Cost %s now</string>"
      "<string ID=\"T_Add\">Cost {$add}</string><string ID=\"T_Both\">%s or {$add}</string>"
      "<string ID=\"T_Percent\">50% off %d %s %n</string><string ID=\"T_Empty\"></string></qelinfo>";
  ASSERT_TRUE(g_Info.LoadFromMemory(xml.c_str(), xml.size()));
  struct {
    const char* pKey;
    const char* pValue;
    const char* pText;
  } const kCases[] = {
      {"T_Price", "$5", "Cost $5 now"},       {"T_Add", "$5", "Cost $5"},
      {"T_Both", "$5", "$5 or {$add}"},       {"T_Percent", "$5", "50% off %d $5 %n"},
      {"T_Empty", nullptr, "T_Empty"},        {"T_NoSuchKey", nullptr, "MISSING!!!"},
      {"T_Price", nullptr, "Cost %s now"},
  };
  for (const auto& c : kCases) EXPECT_EQ(CMenuControlLabel::ComposeText(c.pKey, c.pValue), c.pText) << c.pKey;
}

}  // namespace
