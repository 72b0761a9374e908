/*
 * Lets the player try looks on a shop before paying for one. Each kind's Init reads the shop's
 * current value, calls BeginInit and then fills the pane with swatches and a price; mouse moves
 * over swatches call Preview, and a click posts CMD_MENU_SWATCH_PICK, which OnCommand turns into
 * the purchase. m_nRestoreIndex ties these together: from BeginInit until a pick it holds the
 * value Release puts back, and -1 means there is nothing to undo. m_nOpeningValue keeps the same
 * starting value to decide on the rating bonus.
 */
#include "game/ui/MenuSwatch.h"

#include <cstdio>

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/ProgramEntry.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/Player.h"
#include "game/sim/Plot.h"
#include "game/sim/ShopType.h"
#include "game/ui/MenuMgr.h"
#include "platform/QelWindow.h"

namespace {

CImageSet* FindSet(const char* pName) { return g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImageSet(pName) : nullptr; }

CShopType* TypeOf(const CShop* pShop) { return pShop ? pShop->GetType() : nullptr; }

CImageSet* TypeSet(const CShop* pShop, int nSet) {
  CShopType* pType = TypeOf(pShop);
  return pType ? pType->GetImageSet(nSet) : nullptr;
}

// Each swatch menu's picture and stock rows.
constexpr int kGridX = 41, kGridY = 113, kStep = 37, kColumns = 4;
constexpr int kStockX = 43, kStockY = 111, kStockStep = 43, kStockHitWidth = 120;

}  // namespace

void CMenuSwatchBase::Reset() {
  CMenuBase::Reset();
  m_nRestoreIndex = -1;
  m_nOpeningValue = 0;
}

void CMenuSwatchBase::Release() {
  // Preview works through m_pPlot, so the look is put back before the base releases the menu. 0 is
  // a value to restore like the others; only a negative index skips this, which also keeps a
  // second Release from touching the shop.
  if (m_nRestoreIndex >= 0) Preview(m_nRestoreIndex);
  m_nRestoreIndex = -1;
  CMenuBase::Release();
}

bool CMenuSwatchBase::BeginInit(CPlot* pPlot, const char* pPane, const char* pHover, int nHelpTopic, int nValue) {
  Release();
  SetPaneKey(pPane);
  SetHoverImageSet(pHover);
  if (!CMenuBase::Init(pPlot)) return false;
  m_nHelpTopic = nHelpTopic;
  if (!TypeOf(GetShop())) return false;
  // Set last, so a BeginInit that fails leaves -1 and a later Release does not touch the shop.
  m_nRestoreIndex = m_nOpeningValue = nValue;
  return true;
}

bool CMenuSwatchBase::AddPrice(int y) { return AddNumber(GetCost(), kPriceDigits, 99, y, -1, 2); }

// Fills rows left to right, frame and index rising together. With 8 swatches, 4 columns and steps
// of 37 from (41, 113), the fifth lands at (41, 150) and the last at (152, 150). With nColumns 0
// the row never wraps; a count of 0 adds nothing and succeeds.
bool CMenuSwatchBase::AddSwatchGrid(CImageSet* pSet, int nFirstFrame, int nFirstIndex, int x, int y, int dx, int dy,
                                    int nCount, int nColumns, int nCurrent, int nHitWidth) {
  if (!pSet || nCount < 0 || nCount > kMaxControls || nColumns < 0) return false;
  const int x0 = x;
  int nColumn = 0;
  for (int i = 0; i < nCount; ++i) {
    if (!AddSwatch(x, y, pSet, nFirstFrame + i, nFirstIndex + i, nHitWidth)) return false;
    // The shop's present choice gets frame 1 of the hover set at the same spot. A value of 0 marks
    // nothing, since the menus number their swatches from 1.
    if (nFirstIndex + i == nCurrent && m_pHoverSet) AddImage(x, y, m_pHoverSet, 1);
    if (++nColumn == nColumns) {
      nColumn = 0;
      x = x0;
      y += dy;
    } else {
      x += dx;
    }
  }
  return true;
}

bool CMenuSwatchBase::AddSwatchLabels(const char* pPrefix, RECT rect, int dy, int nCount) {
  if (!pPrefix || nCount < 0 || nCount > kMaxControls) return false;
  for (int i = 1; i <= nCount; ++i) {
    char sKey[128];
    std::snprintf(sKey, sizeof sKey, "%s%i", pPrefix, i);
    if (!AddLabel(rect, sKey, &g_MenuMgr.GetTextStyle(), nullptr)) return false;
    rect.top += dy;
    rect.bottom += dy;
  }
  return true;
}

bool CMenuSwatchBase::OnMouseMove(WPARAM nFlags, int x, int y) {
  // Taken before the hover is cleared, so the sound plays on entering a swatch and not on each
  // move within it.
  CMenuControlBase* pWas = GetHoveredControl();
  SetHoveredControl(nullptr);
  if (m_GuiList.OnMouseMove(nFlags, x, y) && m_GuiList.GetCtrlUnderMouse()) return true;
  CMenuControlSwatch* pSwatch = FindSwatchAt(x, y);
  if (!pSwatch) return false;
  SetHoveredControl(pSwatch);
  if (pSwatch != pWas) PlayGameMenusSwatchHover();
  Preview(pSwatch->GetSwatchIndex());
  return true;
}

bool CMenuSwatchBase::OnMouseDown(WPARAM nFlags, int x, int y) {
  if (m_GuiList.OnLButtonDown(nFlags, x, y)) return true;
  CMenuControlSwatch* pSwatch = FindSwatchAt(x, y);
  if (!pSwatch) return false;
  // Posted rather than handled here, so the pick, which closes the menus, runs after this mouse
  // handler has returned. The swatch index travels in lParam.
  PostMessage(g_hMainWnd, WM_COMMAND, WPARAM(CMD_MENU_SWATCH_PICK), LPARAM(pSwatch->GetSwatchIndex()));
  return true;
}

bool CMenuSwatchBase::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  if (CMenuBase::OnCommand(nCode, nId, lParam)) return true;
  if (nId != CMD_MENU_SWATCH_PICK || !m_pPlot) return false;
  CShop* pShop = GetShop();
  const int nIndex = int(lParam);
  const bool bChanged = nIndex != m_nRestoreIndex;
  // Swatches are numbered from 1, so an opening value of 0 means none of them was in use: going
  // from 0 to 5 earns the bonus and is charged, 3 to 5 is only charged, 3 to 3 is neither.
  if (m_nOpeningValue == 0) pShop->AddRating(GetRatingBonus());
  if (bChanged) g_Player.SpendMoney(GetCost());
  Preview(nIndex);
  // Must be cleared before the menu is released, or Release would undo the look just bought.
  m_nRestoreIndex = -1;
  // Only a change of stock restarts the sales count; picking the stock already there leaves it
  // running.
  if (bChanged && (GetType() == MENUTYPE_INVENTORY_BACK || GetType() == MENUTYPE_INVENTORY_FRONT))
    pShop->m_nSalesSinceStocked = 0;
  PlayGameMenusSwatchSelect();
  g_MenuMgr.CloseAll(MENUSOUND_NONE);
  return true;
}

// ---- walls --------------------------------------------------------------------------------------

int CMenuWalls::GetType() const { return MENUTYPE_WALLS; }
int CMenuWalls::GetCost() const { return g_FeatureMgr.GetInt("Walls", "Cost"); }
bool CMenuWalls::Preview(int nIndex) { return m_pPlot && m_pPlot->m_Shop.SetWalls(nIndex); }

bool CMenuWalls::Init(CPlot* pPlot) {
  const int nValue = pPlot ? pPlot->m_Shop.m_nWalls : 0;
  if (!BeginInit(pPlot, "GAME_MENUS_PANES_WALLS", "GAME_SHOPS_WALLS_SWATCHES_CONTROLS", 7, nValue)) return false;
  CImageSet* pCommon = FindSet("GAME_SHOPS_WALLS_SWATCHES");
  if (!pCommon) return false;
  AddSwatchGrid(TypeSet(GetShop(), SHOPSET_WALL_SWATCHES), 1, 1, kGridX, kGridY, kStep, kStep, 8, kColumns, nValue, 0);
  // The shared swatches continue the shop type's eight: y 187 is two rows of 37 below 113, and
  // indices 9 to 40 follow 1 to 8.
  AddSwatchGrid(pCommon, 9, 9, kGridX, 187, kStep, kStep, 32, kColumns, nValue, 0);
  AddPrice(75);
  return true;
}

// ---- floors -------------------------------------------------------------------------------------

int CMenuFloors::GetType() const { return MENUTYPE_FLOORS; }
int CMenuFloors::GetCost() const { return g_FeatureMgr.GetInt("Floors", "Cost"); }
bool CMenuFloors::Preview(int nIndex) { return m_pPlot && m_pPlot->m_Shop.SetFloor(nIndex); }

bool CMenuFloors::Init(CPlot* pPlot) {
  const int nValue = pPlot ? pPlot->m_Shop.m_nFloor : 0;
  if (!BeginInit(pPlot, "GAME_MENUS_PANES_FLOORS", "GAME_SHOPS_FLOORS_SWATCHES_CONTROLS", 7, nValue)) return false;
  CImageSet* pSet = FindSet("GAME_SHOPS_FLOORS_SWATCHES");
  if (!pSet) return false;
  // The set's frame count decides how many floors are offered, numbered from 1.
  AddSwatchGrid(pSet, 1, 1, kGridX, kGridY, kStep, kStep, pSet->GetFrameCount(), kColumns, nValue, 0);
  AddPrice(75);
  return true;
}

// ---- signs --------------------------------------------------------------------------------------

int CMenuSigns::GetType() const { return MENUTYPE_SIGNS; }
int CMenuSigns::GetCost() const { return g_FeatureMgr.GetInt("Signs", "Cost"); }
bool CMenuSigns::Preview(int nIndex) { return m_pPlot && m_pPlot->m_Shop.SetSigns(nIndex); }

bool CMenuSigns::Init(CPlot* pPlot) {
  const int nValue = pPlot ? pPlot->m_Shop.m_nSigns : 0;
  if (!BeginInit(pPlot, "GAME_MENUS_PANES_Signs", "GAME_SHOPS_SIGNS_SWATCHES_CONTROLS", 7, nValue)) return false;
  // The signs form one column going down by 45, so the horizontal step passed below has no effect.
  // The fallback of 75 equals the result for a pane 160 wide.
  const int x = GetPaneImage() ? (GetPaneWidth() - 10) / 2 : 75;
  AddSwatchGrid(TypeSet(GetShop(), SHOPSET_SIGN_SWATCHES), 1, 1, x, 112, kStep, 45, 3, 1, nValue, 0);
  AddPrice(75);
  return true;
}

// ---- stock --------------------------------------------------------------------------------------

namespace {

RECT StockLabelRect(const CMenuBase& menu) {
  // The label of the first stock row. Labels and swatches both step by 43, giving label tops at
  // 90, 133 and 176 beside swatches at 111, 154 and 197.
  RECT r{67, 90, 172, 130};
  if (menu.GetPaneImage()) r.right = menu.GetPaneWidth() - 24;
  return r;
}

}  // namespace

int CMenuInventoryBack::GetType() const { return MENUTYPE_INVENTORY_BACK; }
int CMenuInventoryBack::GetCost() const {
  const CShopType* pType = TypeOf(GetShop());
  return pType ? pType->m_nBackInventoryCost : 0;
}
bool CMenuInventoryBack::Preview(int nIndex) { return m_pPlot && m_pPlot->m_Shop.SetBackInventory(nIndex); }

bool CMenuInventoryBack::Init(CPlot* pPlot) {
  const int nValue = pPlot ? pPlot->m_Shop.m_nBackStock : 0;
  if (!BeginInit(pPlot, "GAME_MENUS_PANES_DISPLAYBACK", "GAME_SHOPS_INVENTORYBACK_SWATCHES_CONTROLS", 8, nValue))
    return false;
  AddSwatchGrid(TypeSet(GetShop(), SHOPSET_BACK_SWATCHES), 1, 1, kStockX, kStockY, kStep, kStockStep, 3, 1, nValue,
                kStockHitWidth);
  char sPrefix[96];
  // BeginInit has already refused a shop without a type, so the name is read without a test.
  std::snprintf(sPrefix, sizeof sPrefix, "ZRS_Menu_Inventory_Back_%s_", TypeOf(GetShop())->GetName());
  AddSwatchLabels(sPrefix, StockLabelRect(*this), kStockStep, 3);
  AddPrice(71);
  return true;
}

int CMenuInventoryFront::GetType() const { return MENUTYPE_INVENTORY_FRONT; }
int CMenuInventoryFront::GetCost() const {
  const CShopType* pType = TypeOf(GetShop());
  return pType ? pType->m_nFrontInventoryCost : 0;
}
bool CMenuInventoryFront::Preview(int nIndex) { return m_pPlot && m_pPlot->m_Shop.SetFrontInventory(nIndex); }

// Same layout as the back stock, but with its own picture set, label keys and cost, so the row
// positions are shared by both menus.
bool CMenuInventoryFront::Init(CPlot* pPlot) {
  const int nValue = pPlot ? pPlot->m_Shop.m_nFrontStock : 0;
  if (!BeginInit(pPlot, "GAME_MENUS_PANES_DISPLAYFRONT", "GAME_SHOPS_INVENTORYFRONT_SWATCHES_CONTROLS", 8, nValue))
    return false;
  AddSwatchGrid(TypeSet(GetShop(), SHOPSET_FRONT_SWATCHES), 1, 1, kStockX, kStockY, kStep, kStockStep, 3, 1, nValue,
                kStockHitWidth);
  char sPrefix[96];
  std::snprintf(sPrefix, sizeof sPrefix, "ZRS_Menu_Inventory_Front_%s_", TypeOf(GetShop())->GetName());
  AddSwatchLabels(sPrefix, StockLabelRect(*this), kStockStep, 3);
  AddPrice(71);
  return true;
}
