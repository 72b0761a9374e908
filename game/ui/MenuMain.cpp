/*
 * Builds the pages of a shop's menu and carries out what is picked there. An Init turns a table
 * into rows: it looks up the price, derives icon and disabled flag, mostly through MenuItemState,
 * and adds a button. OnCommand offers the id to the base class first, then matches it against the
 * page's own commands; upper pages open a sub-menu, while pages that act on the shop settle the
 * money, change the shop and close the whole stack. Table order carries meaning, as row numbers
 * also serve as ad kinds, employee kinds and tutorial steps.
 */
#include "game/ui/MenuMain.h"

#include "engine/kiv/Image.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameSound.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/Player.h"
#include "game/sim/Plot.h"
#include "game/sim/ShopType.h"
#include "game/sim/SimMgr.h"
#include "game/sim/Stats.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/MenuTutorial.h"

namespace {

// Row i starts at kFirstY + kRowStep * i, so the six rows of the main menu lie at 97, 149, 201,
// 253, 305 and 357.
constexpr int kItemX = 55;
constexpr int kFirstY = 97;
constexpr int kRowStep = 52;

// One item of a table-made menu.
struct SItem {
  int nCommand;
  const char* pName;
  int nOpens;  // the sub-menu it opens (0: none)
};

// Needs the pane picture, so call it after the base Init; without one the rectangle keeps its own
// right edge. A pane 220 wide gives a right edge of 202.
RECT LabelRect(const CMenuBase& menu, RECT r, bool bWide) {
  if (bWide && menu.GetPaneImage()) r.right = menu.GetPaneWidth() - 18;
  return r;
}

RECT Down(RECT r, int n) {
  r.top += n;
  r.bottom += n;
  return r;
}

// The command of an item of the table opens its sub-menu.
template <size_t N>
bool OpenFromTable(const SItem (&items)[N], int nId) {
  // Items with no sub-menu are passed over. The result of OpenSubMenu is ignored, so a known item
  // counts as handled even when the sub-menu is refused, for instance while a menu is closing.
  for (const SItem& it : items)
    if (it.nCommand == nId && it.nOpens) {
      g_MenuMgr.OpenSubMenu(it.nOpens);
      return true;
    }
  return false;
}

int64_t Money() { return g_Player.GetMoney(); }

}  // namespace

// The first matching rule wins, and the defaults of SMenuItemState stand for an available item.
// Money equal to the cost is enough: at a cost of 300, a player with 299 gets the no-money state
// and one with 300 does not. A done item the player cannot afford therefore shows no-money and is
// disabled. The level is filled in for locked items only.
SMenuItemState MenuItemState(const char* pFeature, int nCost, bool bDone, bool bDoneDisabled) {
  SMenuItemState s;
  if (!g_FeatureMgr.IsUnlocked(pFeature)) {
    s.nState = ITEMSTATE_LOCKED;
    s.bDisabled = true;
    s.nLevel = g_FeatureMgr.GetInt(pFeature, "Level");
  } else if (Money() < int64_t(nCost)) {
    s.nState = ITEMSTATE_NO_MONEY;
    s.bDisabled = true;
  } else if (bDone) {
    s.nState = ITEMSTATE_DONE;
    s.bDisabled = bDoneDisabled;
  }
  return s;
}

// ---- main menu ----------------------------------------------------------------------------------

namespace {
// The order is that of the rows on the pane, and the names double as feature keys for cost and
// lock state.
const SItem kMainItems[] = {{24010, "Decor", MENUTYPE_DECOR},         {24009, "Inventory", MENUTYPE_INVENTORY},
                            {24006, "Advertising", MENUTYPE_ADVERTISING}, {24005, "Staffing", MENUTYPE_STAFFING},
                            {24007, "Flair", MENUTYPE_FLAIR},         {24003, "CloseShop", MENUTYPE_CLOSESHOP_CONFIRM}};
}  // namespace

int CMenuMain::GetType() const { return MENUTYPE_MAIN; }

bool CMenuMain::Init(CPlot* pPlot) {
  Release();
  SetPaneKey("GAME_MENUS_PANES_MAIN");
  m_nHelpTopic = 5;
  if (!CMenuBase::Init(pPlot)) return false;
  const CShop& shop = *GetShop();
  // The first row's label; Down shifts it by the same step as the button, so the sixth runs from
  // 336 to 376.
  RECT label{85, 76, 190, 116};
  for (int i = 0; i < 6; ++i) {
    const SItem& it = kMainItems[i];
    int nCost = g_FeatureMgr.GetInt(it.pName, "Cost");
    SMenuItemState s;
    switch (it.nCommand) {
      case 24010:
        s = MenuItemState(it.pName, nCost, shop.IsFullyDecorated(), false);
        break;
      case 24009:
        // The checkmark waits for the shop's poof actions: full stock does not count as done while
        // either display still has one queued.
        s = MenuItemState(it.pName, nCost,
                          shop.IsFullyStocked() && !g_ActionMgr.HasAction(ACTION_POOF_FRONT, shop.GetId()) && !g_ActionMgr.HasAction(ACTION_POOF_BACK, shop.GetId()), false);
        break;
      case 24006:
        // A running ad bypasses MenuItemState, so neither lock nor money can hide it. The row
        // shows price 0, takes no clicks and has the ad's own icon: kind 3 gives state 7.
        if (shop.IsAdRunning()) {
          nCost = 0;
          s.bDisabled = true;
          s.nState = shop.m_nAdKind + 4;
        } else {
          s = MenuItemState(it.pName, nCost, false, false);
        }
        break;
      case 24005:
        // Away means that the post is empty but an away kind is remembered. Reasons 7 and 8 have
        // their own icons, any other reason gets the general one.
        if (!shop.m_nEmployeeKind && shop.m_nAwayKind) {
          nCost = 0;
          s.bDisabled = true;
          s.nState = shop.m_nAwayReason == 7 ? ITEMSTATE_VACATION : shop.m_nAwayReason == 8 ? ITEMSTATE_SICK
                                                                                             : ITEMSTATE_AWAY;
        } else {
          s = MenuItemState(it.pName, nCost, false, false);
          // Only an available row takes the employee's icon, so locked and no-money keep priority.
          // Kind 1 maps to ITEMSTATE_EMPLOYEE_FIRST itself, kind 3 to two past it.
          if (s.nState == ITEMSTATE_AVAILABLE && shop.m_nEmployeeKind)
            s.nState = ITEMSTATE_EMPLOYEE_FIRST - 1 + shop.m_nEmployeeKind;
        }
        break;
      case 24007:
        s = MenuItemState(it.pName, nCost, shop.HasAllFlair(), false);
        break;
      default:
        s = MenuItemState(it.pName, nCost, false, false);
        break;
    }
    AddItemButton(it.nCommand, it.pName, kItemX, kFirstY + kRowStep * i, Down(label, kRowStep * i), nCost, s.bDisabled,
                  s.nState, s.nLevel);
  }
  return true;
}

bool CMenuMain::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  return OpenFromTable(kMainItems, nId);
}

// ---- decor --------------------------------------------------------------------------------------

namespace {
const SItem kDecorItems[] = {{24111, "Floors", MENUTYPE_FLOORS}, {24110, "Walls", MENUTYPE_WALLS},
                             {24114, "Signs", MENUTYPE_SIGNS}};
}  // namespace

int CMenuDecor::GetType() const { return MENUTYPE_DECOR; }

bool CMenuDecor::Init(CPlot* pPlot) {
  Release();
  SetPaneKey("GAME_MENUS_PANES_DECOR");
  m_nHelpTopic = 7;
  if (!CMenuBase::Init(pPlot)) return false;
  const CShop& shop = *GetShop();
  const RECT label = LabelRect(*this, RECT{85, 76, 190, 116}, true);
  const bool abSet[] = {shop.m_nFloor != 0, shop.m_nWalls != 0, shop.m_nSigns != 0};
  const bool bGated = IsTutorialGated();
  for (int i = 0; i < 3; ++i) {
    const SItem& it = kDecorItems[i];
    const int nCost = g_FeatureMgr.GetInt(it.pName, "Cost");
    // While the tutorial gates the menu, decoration already chosen is not reported as done, so its
    // checkmark does not appear.
    SMenuItemState s = MenuItemState(it.pName, nCost, abSet[i] && !bGated, false);
    // Steps count from 1 and rows from 0: step 2 leaves Walls in its normal state and disables
    // Floors and Signs.
    if (bGated && GetTutorialMenuStep() != i + 1) {
      // Only the item of the tutorial's step; the sign keeps its level or no-money icon.
      s.bDisabled = true;
      if (i < 2 || s.nState == ITEMSTATE_AVAILABLE || s.nState == ITEMSTATE_DONE) s.nState = ITEMSTATE_AVAILABLE;
    }
    AddItemButton(it.nCommand, it.pName, kItemX, kFirstY + kRowStep * i, Down(label, kRowStep * i), nCost, s.bDisabled,
                  s.nState, s.nLevel);
  }
  return true;
}

bool CMenuDecor::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  return OpenFromTable(kDecorItems, nId);
}

// ---- inventory ----------------------------------------------------------------------------------

namespace {
const SItem kInventoryItems[] = {{24112, "DisplayBack", MENUTYPE_INVENTORY_BACK},
                                 {24113, "DisplayFront", MENUTYPE_INVENTORY_FRONT}};
}  // namespace

int CMenuInventory::GetType() const { return MENUTYPE_INVENTORY; }

bool CMenuInventory::Init(CPlot* pPlot) {
  Release();
  SetPaneKey("GAME_MENUS_PANES_Inventory");
  m_nHelpTopic = 8;
  if (!CMenuBase::Init(pPlot) || !GetShop()->GetType()) return false;
  const CShop& shop = *GetShop();
  const RECT label = LabelRect(*this, RECT{87, 72, 192, 112}, true);
  // Costs come from the shop's type, not from the feature table. Both arrays must follow the order
  // of kInventoryItems, back first and front second. A display with its poof action still queued
  // is not yet done.
  const int anCost[] = {shop.GetType()->m_nBackInventoryCost, shop.GetType()->m_nFrontInventoryCost};
  const bool abDone[] = {shop.m_nBackStock && !g_ActionMgr.HasAction(ACTION_POOF_BACK, shop.GetId()),
                         shop.m_nFrontStock && !g_ActionMgr.HasAction(ACTION_POOF_FRONT, shop.GetId())};
  for (int i = 0; i < 2; ++i) {
    const SItem& it = kInventoryItems[i];
    const SMenuItemState s = MenuItemState(it.pName, anCost[i], abDone[i], false);
    AddItemButton(it.nCommand, it.pName, kItemX, 93 + 56 * i, Down(label, 56 * i), anCost[i], s.bDisabled, s.nState,
                  s.nLevel);
  }
  return true;
}

bool CMenuInventory::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  return OpenFromTable(kInventoryItems, nId);
}

// ---- advertising --------------------------------------------------------------------------------

namespace {
// What an ad buys: spawns queued, rating added and how long it runs. The row number plus 1 is the
// ad kind, so Radio is kind 3 with 10 spawns, 5 rating and a duration of 35000.
struct SAd {
  int nCommand;
  const char* pName;
  int nSpawns, nRating, nDuration;
};
const SAd kAds[] = {{24020, "Sale", 3, 1, 15000},
                    {24021, "Newspaper", 5, 3, 25000},
                    {24022, "Radio", 10, 5, 35000},
                    {24023, "Television", 15, 7, 45000}};
}  // namespace

int CMenuAdvertising::GetType() const { return MENUTYPE_ADVERTISING; }

bool CMenuAdvertising::Init(CPlot* pPlot) {
  Release();
  SetPaneKey("GAME_MENUS_PANES_ADVERTISING");
  m_nHelpTopic = 9;
  if (!CMenuBase::Init(pPlot)) return false;
  const RECT label = LabelRect(*this, RECT{85, 76, 190, 116}, true);
  for (int i = 0; i < 4; ++i) {
    const int nCost = GetShop()->GetAdCost(i + 1);
    const SMenuItemState s = MenuItemState(kAds[i].pName, nCost, false, false);
    AddItemButton(kAds[i].nCommand, kAds[i].pName, kItemX, kFirstY + kRowStep * i, Down(label, kRowStep * i), nCost,
                  s.bDisabled, s.nState, s.nLevel);
  }
  return true;
}

bool CMenuAdvertising::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  if (!m_pPlot) return false;
  for (int i = 0; i < 4; ++i) {
    if (kAds[i].nCommand != nId) continue;
    CShop& shop = *GetShop();
    // Money is not compared here; Init disables the rows whose price is above what the player has.
    g_Player.SpendMoney(shop.GetAdCost(i + 1));
    g_SimMgr.QueueSpawns(kAds[i].nSpawns);
    shop.AddRating(kAds[i].nRating);
    shop.StartAd(i + 1, kAds[i].nDuration, 1500);
    g_MenuMgr.CloseAll(MENUSOUND_SELECT);
    return true;
  }
  return false;
}

// ---- staffing -----------------------------------------------------------------------------------

namespace {
// The row number plus 1 is the employee kind passed to HireEmployee, from Cashier 1 to Executive
// 4, so reordering the table would hire someone else. The zeros mark rows without a sub-menu;
// OnCommand handles these itself.
const SItem kStaff[] = {{24124, "Cashier", 0}, {24125, "Assistant", 0}, {24126, "Manager", 0}, {24127, "Executive", 0}};
}  // namespace

int CMenuStaffing::GetType() const { return MENUTYPE_STAFFING; }

bool CMenuStaffing::Init(CPlot* pPlot) {
  Release();
  SetPaneKey("GAME_MENUS_PANES_Staffing");
  m_nHelpTopic = 10;
  if (!CMenuBase::Init(pPlot) || !GetShop()->GetType()) return false;
  const CShop& shop = *GetShop();
  const RECT label = LabelRect(*this, RECT{85, 76, 190, 116}, true);
  for (int i = 0; i < 4; ++i) {
    const int nKind = i + 1;
    const int nCost = shop.GetWage(nKind);
    SMenuItemState s;
    // The employee in the post skips MenuItemState: the row keeps its checkmark even when money is
    // short, and it is disabled so the same kind cannot be hired again.
    if (shop.m_nEmployeeKind == nKind) {
      s.nState = ITEMSTATE_DONE;
      s.bDisabled = true;
    } else {
      s = MenuItemState(kStaff[i].pName, nCost, false, false);
    }
    AddItemButton(kStaff[i].nCommand, kStaff[i].pName, kItemX, kFirstY + kRowStep * i, Down(label, kRowStep * i), nCost,
                  s.bDisabled, s.nState, s.nLevel);
  }
  return true;
}

bool CMenuStaffing::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  if (!m_pPlot) return false;
  for (int i = 0; i < 4; ++i) {
    if (kStaff[i].nCommand != nId) continue;
    CShop& shop = *GetShop();
    const int nKind = i + 1;
    // Read before HireEmployee fills the post. Only a hire into an empty post earns the 3 rating
    // points; replacing a cashier with a manager earns none.
    const bool bHadNone = shop.m_nEmployeeKind == 0;
    shop.HireEmployee(nKind, nullptr);
    g_Player.SpendMoney(shop.GetType()->GetEmployeeCost(nKind));
    if (bHadNone) shop.AddRating(3);
    g_MenuMgr.CloseAll(MENUSOUND_SELECT);
    for (CStats* p : {&g_GoalStats, &g_AreaStats, &g_GameStats}) p->Add(STAT_HIRES, 1);
    return true;
  }
  return false;
}

// ---- flair --------------------------------------------------------------------------------------

namespace {
struct SFlair {
  int nCommand;
  const char* pName;
  int nItem, nRating;
};
const SFlair kFlair[] = {{24141, "Lights", FLAIR_LIGHTS, 2}, {24143, "Billboard", FLAIR_BILLBOARD, 4},
                         {24142, "Audio", FLAIR_AUDIO, 6}};
}  // namespace

int CMenuFlair::GetType() const { return MENUTYPE_FLAIR; }

bool CMenuFlair::Init(CPlot* pPlot) {
  Release();
  SetPaneKey("GAME_MENUS_PANES_FLAIR");
  m_nHelpTopic = 12;
  if (!CMenuBase::Init(pPlot)) return false;
  const CShop& shop = *GetShop();
  const RECT label = LabelRect(*this, RECT{80, 76, 185, 116}, true);
  for (int i = 0; i < 3; ++i) {
    const int nCost = g_FeatureMgr.GetInt(kFlair[i].pName, "Cost");
    SMenuItemState s;
    // Owned flair is tested first, so its checkmark does not depend on money or lock state.
    if (shop.HasFlairItem(kFlair[i].nItem)) {
      s.nState = ITEMSTATE_DONE;
      s.bDisabled = true;
    } else {
      s = MenuItemState(kFlair[i].pName, nCost, false, false);
    }
    AddItemButton(kFlair[i].nCommand, kFlair[i].pName, 50, kFirstY + kRowStep * i, Down(label, kRowStep * i), nCost,
                  s.bDisabled, s.nState, s.nLevel);
  }
  return true;
}

bool CMenuFlair::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  if (!m_pPlot) return false;
  for (const SFlair& f : kFlair) {
    if (f.nCommand != nId) continue;
    CShop& shop = *GetShop();
    // Flair is charged and rated once: if the shop already has the item, the click just closes the
    // menus.
    if (!shop.HasFlairItem(f.nItem)) {
      shop.m_abFlair[f.nItem] = 1;
      shop.AddRating(f.nRating);
      g_Player.SpendMoney(g_FeatureMgr.GetInt(f.pName, "Cost"));
    }
    g_MenuMgr.CloseAll(MENUSOUND_SELECT);
    return true;
  }
  return false;
}

// ---- close-shop confirmation --------------------------------------------------------------------

int CMenuCloseShopConfirm::GetType() const { return MENUTYPE_CLOSESHOP_CONFIRM; }

// A missing shop, a missing type and a cost below 1 all fall back to 200, giving 100. A cost of
// 350 gives 175; a cost of 125 is halved to 62.5 and rounded down to 60.
int CMenuCloseShopConfirm::Refund(const CShop* pShop) {
  int nPrice = pShop && pShop->GetType() ? g_FeatureMgr.GetInt(pShop->GetType()->GetName(), "Cost") : 0;
  if (nPrice < 1) nPrice = 200;
  return PercentOf(nPrice, 50, 5);
}

bool CMenuCloseShopConfirm::Init(CPlot* pPlot) {
  Release();
  SetPaneKey("GAME_MENUS_PANES_CLOSESHOPCONFIRM");
  m_nHelpTopic = 17;
  if (!CMenuBase::Init(pPlot) || !GetShop()->GetType()) return false;
  const int hx = GetPaneImage()->m_nHotspotX;
  AddIconButton(24311, "GAME_MENUS_BUTTONS_YES", hx - 45, 183, false, ITEMSTATE_AVAILABLE);
  AddIconButton(24312, "GAME_MENUS_BUTTONS_NO", hx + 35, 183, false, ITEMSTATE_AVAILABLE);
  return true;
}

bool CMenuCloseShopConfirm::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  if (!m_pPlot) return false;
  if (nId == 24311) {
    // Worked out before SetShop(nullptr), since Refund reads the price through the shop's type.
    // AnimateMoney is given the new total, not the difference: 400 held and a refund of 175 make
    // it 575.
    const int nRefund = Refund(GetShop());
    g_Player.AnimateMoney(g_Player.GetMoney() + nRefund, 500, 100);
    g_Player.AddToTotalEarned(nRefund);
    m_pPlot->SetShop(nullptr);
    PlayGameShopsClose();
    g_MenuMgr.CloseAll(MENUSOUND_SELECT);
    return true;
  }
  if (nId == 24312) {
    g_MenuMgr.CloseAll(MENUSOUND_CANCEL);
    return true;
  }
  return false;
}
