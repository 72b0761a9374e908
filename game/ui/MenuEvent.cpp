/*
 * Builds and answers the modal menus with which a shop asks the player for a decision. An Init
 * picks the pane, lets the base class build it and adds two buttons around the pane's hot spot;
 * OnCommand applies the chosen button to the plot's shop and closes the menus through g_MenuMgr.
 * Payroll and restock share a base class holding the amount, which is fixed in Init and charged
 * later as shown. The leave request reads its reason from a file-level variable that has to be set
 * before Init.
 */
#include "game/ui/MenuEvent.h"

#include "engine/kiv/Image.h"
#include "game/shell/GameHelpers.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/Player.h"
#include "game/sim/Plot.h"
#include "game/sim/ShopType.h"
#include "game/sim/SimMgr.h"
#include "game/ui/MenuMgr.h"

namespace {

// Outlives the menus: SetRequestType fills it, Init picks the pane from it and OnCommand passes it
// to the shop, so it must not change while a request is open.
int s_nRequestType = 0;

// The timed sounds of the payroll and restock menus.
enum : int {
  SOUNDCODE_CROWD_BOO = 13,
  SOUNDCODE_PAYROLL_YES = 14,
  SOUNDCODE_RESTOCK_YES = 15,
};

}  // namespace

void CMenuAmountBase::Reset() {
  CMenuBase::Reset();
  m_nAmount = 0;
}

// Needs the built pane and m_nAmount, since positions count from the hot spot. Only the pay button
// depends on money: for an amount of 40, a player with 39 finds it disabled, one with 40 can pay.
// The refusing button stays enabled so the modal menu can be answered.
bool CMenuAmountBase::AddAmountAndButtons() {
  const int hx = GetPaneImage()->m_nHotspotX;
  AddNumber(m_nAmount, "GAME_BARS_NUMBERS_GREEN", hx - 3, 134, -1, 1);
  const bool bPoor = g_Player.GetMoney() < int64_t(m_nAmount);
  AddIconButton(CMD_MENU_PAY, "GAME_MENUS_BUTTONS_PAY", hx - 41, 198, bPoor,
                bPoor ? ITEMSTATE_NO_MONEY : ITEMSTATE_AVAILABLE);
  AddIconButton(CMD_MENU_DONT_PAY, "GAME_MENUS_BUTTONS_DONTPAY", hx + 35, 198, false, ITEMSTATE_AVAILABLE);
  return true;
}

// ---- payroll ------------------------------------------------------------------------------------

int CMenuPayroll::GetType() const { return MENUTYPE_PAYROLL; }

int CMenuPayroll::Amount(const CShop& shop) {
  const int n = shop.GetWage(shop.m_nEmployeeKind);
  return n < 25 ? 25 : n;
}

bool CMenuPayroll::Init(CPlot* pPlot) {
  Release();
  m_bModal = true;
  SetPaneKey("GAME_MENUS_PANES_PAYROLL");
  m_nHelpTopic = 11;
  // The order matters: GetShop() is used only after the base Init has succeeded. A shop without a
  // type fails here, and CMenuMgr then deletes the menu.
  if (!CMenuBase::Init(pPlot) || !GetShop()->GetType()) return false;
  m_nAmount = Amount(*GetShop());
  return AddAmountAndButtons();
}

bool CMenuPayroll::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  if (!m_pPlot || (nId != CMD_MENU_PAY && nId != CMD_MENU_DONT_PAY)) return false;
  CShop& shop = *GetShop();
  shop.m_nEmployeeTime = 0;
  if (nId == CMD_MENU_PAY) {
    g_Player.SpendMoney(m_nAmount);
    // Closing only marks the menus; a later CMenuMgr::Update deletes them, so this object is still
    // valid below.
    g_MenuMgr.CloseAll(MENUSOUND_SELECT);
    g_SimMgr.GlitterShopStaff(&shop);
    g_ActionMgr.Add(ACTION_PLAY_SOUND, SOUNDCODE_PAYROLL_YES, 0, 500);
  } else {
    // The last argument is the delay: the boo at 500 is due before the employee's reaction and the
    // rating loss at 750.
    g_ActionMgr.Add(ACTION_UPSET_EMPLOYEE, shop.GetId(), 0, 750);
    g_ActionMgr.Add(ACTION_RATING_DOWN, shop.GetId(), 3, 750);
    g_MenuMgr.CloseAll(MENUSOUND_CANCEL);
    g_ActionMgr.Add(ACTION_PLAY_SOUND, SOUNDCODE_CROWD_BOO, 0, 500);
  }
  return true;
}

// ---- restock ------------------------------------------------------------------------------------

int CMenuRestock::GetType() const { return MENUTYPE_RESTOCK; }

// Displays without stock add nothing. A front cost of 100 and a back cost of 150 make 250, halved
// to 125; employee kind 3 halves that to 62.5, rounded down to 60. With no stock or no type the
// sum is 0 and the minimum of 10 applies.
int CMenuRestock::Amount(const CShop& shop) {
  const CShopType* pType = shop.GetType();
  int n = 0;
  if (pType && shop.m_nFrontStock) n += pType->m_nFrontInventoryCost;
  if (pType && shop.m_nBackStock) n += pType->m_nBackInventoryCost;
  n = PercentOf(n, 50, 5);
  if (shop.m_nEmployeeKind == 3) n = PercentOf(n, 50, 5);
  return n < 10 ? 10 : n;
}

bool CMenuRestock::Init(CPlot* pPlot) {
  Release();
  m_bModal = true;
  SetPaneKey("GAME_MENUS_PANES_RESTOCK");
  m_nHelpTopic = 13;
  if (!CMenuBase::Init(pPlot) || !GetShop()->GetType()) return false;
  m_nAmount = Amount(*GetShop());
  return AddAmountAndButtons();
}

bool CMenuRestock::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  if (!m_pPlot) return false;
  CShop& shop = *GetShop();
  if (nId == CMD_MENU_PAY) {
    g_Player.SpendMoney(m_nAmount);
    g_MenuMgr.CloseAll(MENUSOUND_SELECT);
    shop.m_nSalesSinceStocked = 0;
    shop.GlitterInventory();
    g_ActionMgr.Add(ACTION_PLAY_SOUND, SOUNDCODE_RESTOCK_YES, 0, 200);
    return true;
  }
  if (nId == CMD_MENU_DONT_PAY) {
    shop.SoldOut(0);
    g_MenuMgr.CloseAll(MENUSOUND_CANCEL);
    return true;
  }
  return false;
}

// ---- employee request ---------------------------------------------------------------------------

void CMenuEmployeeRequest::SetRequestType(int nReason) { s_nRequestType = nReason; }
int CMenuEmployeeRequest::GetRequestType() { return s_nRequestType; }

int CMenuEmployeeRequest::GetType() const { return MENUTYPE_EMPLOYEE_REQUEST; }

bool CMenuEmployeeRequest::Init(CPlot* pPlot) {
  Release();
  m_bModal = true;
  const char* pPane = s_nRequestType == 7   ? "GAME_MENUS_PANES_VACATION"
                      : s_nRequestType == 8 ? "GAME_MENUS_PANES_SICK"
                      : s_nRequestType == 9 ? "GAME_MENUS_PANES_CONFERENCE"
                                            : nullptr;
  // Any other reason, including the initial 0, stops the menu before a pane is built.
  if (!pPane) {
    DebugLog("CMenuEmployeeRequest::Init() - no request of reason %i\n", s_nRequestType);
    return false;
  }
  SetPaneKey(pPane);
  m_nHelpTopic = 15;
  if (!CMenuBase::Init(pPlot) || !GetShop()->GetType()) return false;
  const int hx = GetPaneImage()->m_nHotspotX;
  AddIconButton(CMD_MENU_APPROVE, "GAME_MENUS_BUTTONS_APPROVE", hx - 42, 175, false, ITEMSTATE_AVAILABLE);
  AddIconButton(CMD_MENU_DISAPPROVE, "GAME_MENUS_BUTTONS_DISAPPROVE", hx + 36, 175, false, ITEMSTATE_AVAILABLE);
  return true;
}

bool CMenuEmployeeRequest::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  if (!m_pPlot) return false;
  if (nId == CMD_MENU_APPROVE) {
    g_MenuMgr.CloseAll(MENUSOUND_SELECT);
    GetShop()->ApproveEmployeeAway(s_nRequestType);
    return true;
  }
  if (nId == CMD_MENU_DISAPPROVE) {
    GetShop()->DenyEmployeeAway(s_nRequestType);
    g_MenuMgr.CloseAll(MENUSOUND_CANCEL);
    return true;
  }
  return false;
}
