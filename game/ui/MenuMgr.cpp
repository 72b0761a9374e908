/*
 * Owns the stack of open menus: slot 0 holds the first one and later ones follow above it. Menus
 * enter through OpenMenu, which creates, initialises and pushes them. Back and CloseAll merely
 * mark menus as closing; Update later removes those whose pane has finished, so a menu can ask for
 * its own closing from inside OnCommand. CloseAllNow skips the animation and frees everything at
 * once. Reset sets up the fade and hover sprites and the text style.
 */
#include "game/ui/MenuMgr.h"

#include <cstring>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/SaveCursor.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuEvent.h"
#include "game/ui/MenuMain.h"
#include "game/ui/MenuNewShop.h"
#include "game/ui/MenuSwatch.h"

CMenuMgr g_MenuMgr;

CMenuMgr::CMenuMgr() {
  for (CMenuBase*& p : m_apMenus) p = nullptr;
  m_nFadeSerial = m_nHoverSerial = 0;
  std::memset(&m_TextStyle, 0, sizeof m_TextStyle);
  Clear();
}

CMenuMgr::~CMenuMgr() {
  for (int i = 0; i < m_nOpenCount; ++i) delete m_apMenus[i];
}

CMenuBase* CMenuMgr::CreateMenu(int nType) {
  switch (nType) {
    case MENUTYPE_ADVERTISING: return new CMenuAdvertising;
    case MENUTYPE_APPAREL: return new CMenuApparel;
    case MENUTYPE_BOOKSANDGIFTS: return new CMenuBooksAndGifts;
    case MENUTYPE_INVENTORY_BACK: return new CMenuInventoryBack;
    case MENUTYPE_INVENTORY_FRONT: return new CMenuInventoryFront;
    case MENUTYPE_ENTERTAINMENT: return new CMenuEntertainment;
    case MENUTYPE_FLAIR: return new CMenuFlair;
    case MENUTYPE_FLOORS: return new CMenuFloors;
    case MENUTYPE_FOODANDCANDY: return new CMenuFoodAndCandy;
    case MENUTYPE_HOMEFURNISHINGS: return new CMenuHomeFurnishings;
    case MENUTYPE_MAIN: return new CMenuMain;
    case MENUTYPE_MUSICANDELECTRONICS: return new CMenuMusicAndElectronics;
    case MENUTYPE_NEWSHOP: return new CMenuNewShop;
    case MENUTYPE_RECREATION: return new CMenuRecreation;
    case MENUTYPE_SIGNS: return new CMenuSigns;
    case MENUTYPE_SPECIALTY: return new CMenuSpecialty;
    case MENUTYPE_STAFFING: return new CMenuStaffing;
    case MENUTYPE_WALLS: return new CMenuWalls;
    case MENUTYPE_INVENTORY: return new CMenuInventory;
    case MENUTYPE_PAYROLL: return new CMenuPayroll;
    case MENUTYPE_RESTOCK: return new CMenuRestock;
    case MENUTYPE_DECOR: return new CMenuDecor;
    case MENUTYPE_EMPLOYEE_REQUEST: return new CMenuEmployeeRequest;
    case MENUTYPE_CLOSESHOP_CONFIRM: return new CMenuCloseShopConfirm;
    default: return nullptr;
  }
}

// The checks run left to right, so a menu is built only when nothing is open and the simulation is
// not frozen. Owner plot and count change only once the menu has opened.
bool CMenuMgr::OpenForPlot(CPlot* pPlot, int nType) {
  if (!pPlot || g_bSimFrozen || m_nOpenCount > 0 || !OpenMenu(pPlot, nType)) return false;
  m_pOwnerPlot = pPlot;
  ++m_nOpeningCount;
  return true;
}

// The sub-menu takes its plot from the first menu. It is refused while any menu is closing, so
// nothing is put on a stack that is being taken down.
bool CMenuMgr::OpenSubMenu(int nType) {
  if (m_nOpenCount == 0 || IsAnyClosing()) return false;
  return OpenMenu(m_apMenus[0]->GetPlot(), nType);
}

bool CMenuMgr::OpenMenu(CPlot* pPlot, int nType) {
  CMenuBase* pMenu = CreateMenu(nType);
  if (!pMenu) return false;
  // Until Push succeeds the menu belongs to this method, which has to delete it on failure;
  // afterwards the stack owns it.
  if (!pMenu->Init(pPlot) || !Push(pMenu)) {
    DebugLog("CMenuMgr::OpenMenu() - the menu of type %i could not open\n", nType);
    pMenu->Release();
    delete pMenu;
    return false;
  }
  pMenu->SetTransitioning(true);
  pMenu->RedrawControls(true);
  // The count already includes the new menu, so the first one plays as 1; Back and CloseAll number
  // the zoom-out sounds the same way.
  PlayGameMenusZoomIn(m_nOpenCount);
  m_Bubble.Dismiss();
  return true;
}

bool CMenuMgr::Push(CMenuBase* pMenu) {
  if (!pMenu || m_nOpenCount >= kMaxMenus) return false;
  m_apMenus[m_nOpenCount++] = pMenu;
  return true;
}

bool CMenuMgr::Back() {
  // The last menu goes through CloseAll, where MENUSOUND_NONE also leaves out the zoom-out sound.
  if (m_nOpenCount == 1) {
    CloseAll(MENUSOUND_NONE);
    return true;
  }
  if (m_nOpenCount < 2 || IsAnyClosing()) return false;
  GetTopMenu()->SetClosing(true);
  m_Bubble.Dismiss();
  PlayGameMenusZoomOut(m_nOpenCount);
  return true;
}

void CMenuMgr::CloseAll(int nSound) {
  if (m_nOpenCount == 0) return;
  if (nSound == MENUSOUND_CANCEL) PlayGameMenusCancel();
  else if (nSound == MENUSOUND_SELECT) PlayGameMenusSelect();
  // Panes shut from the top down, 100 apart: with three menus the top waits 0, the next 100 and
  // the first 200, and each sound shares its pane's delay. A menu without pane logic adds no wait,
  // and Update removes it without waiting for an animation.
  int nDelay = 0;
  for (int i = m_nOpenCount - 1; i >= 0; --i) {
    CMenuBase* pMenu = m_apMenus[i];
    pMenu->SetClosing(true);
    if (CLogic* pLogic = pMenu->GetPaneLogic()) {
      pLogic->m_nWait = nDelay;
      if (nSound != MENUSOUND_NONE) g_ActionMgr.Add(ACTION_MENU_ZOOM_OUT_SOUND, i + 1, 0, nDelay);
      nDelay += 100;
    }
  }
}

void CMenuMgr::CloseAllNow() {
  KillFadeSprites();
  for (int i = m_nOpenCount - 1; i >= 0; --i) {
    m_apMenus[i]->Release();
    delete m_apMenus[i];
    m_apMenus[i] = nullptr;
  }
  Clear();
}

void CMenuMgr::PopMenu(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nOpenCount) return;
  CMenuBase* pMenu = m_apMenus[nIndex];
  pMenu->DestroyPaneSprite();
  pMenu->Release();
  delete pMenu;
  // Closes the gap so the slots below m_nOpenCount stay filled: removing slot 1 of A, B, C leaves
  // A, C and a null.
  for (int i = nIndex; i + 1 < m_nOpenCount; ++i) m_apMenus[i] = m_apMenus[i + 1];
  m_apMenus[--m_nOpenCount] = nullptr;
  m_Bubble.Dismiss();
}

// Forgets the menus without freeing them, so CloseAllNow deletes them first.
void CMenuMgr::Clear() {
  m_pOwnerPlot = nullptr;
  m_nOpenCount = 0;
  m_nOpeningCount = 0;
  for (CMenuBase*& p : m_apMenus) p = nullptr;
}

bool CMenuMgr::IsAnyClosing() const {
  for (int i = 0; i < m_nOpenCount; ++i)
    if (m_apMenus[i]->IsClosing()) return true;
  return false;
}

bool CMenuMgr::IsFirstMenuClosing() const { return m_nOpenCount && m_apMenus[0]->IsClosing(); }

int CMenuMgr::IndexOf(const CMenuBase* pMenu) const {
  for (int i = 0; i < m_nOpenCount; ++i)
    if (m_apMenus[i] == pMenu) return i;
  return -1;
}

namespace {
// Mouse input is ignored while the menu's pane is opening or closing.
bool TakesInput(const CMenuBase* p) { return p && !p->IsTransitioning() && !p->IsClosing(); }
}  // namespace

bool CMenuMgr::OnMouseDown(WPARAM nFlags, int x, int y) {
  CMenuBase* p = GetTopMenu();
  return TakesInput(p) && p->OnMouseDown(nFlags, x, y);
}

bool CMenuMgr::OnMouseUp(WPARAM nFlags, int x, int y) {
  CMenuBase* p = GetTopMenu();
  return TakesInput(p) && p->OnMouseUp(nFlags, x, y);
}

bool CMenuMgr::OnMouseMove(WPARAM nFlags, int x, int y) {
  CMenuBase* p = GetTopMenu();
  return TakesInput(p) && p->OnMouseMove(nFlags, x, y);
}

bool CMenuMgr::OnCommand(int nCode, int nId, LPARAM lParam) {
  if (!IsMenuCommand(nId)) return false;
  CMenuBase* p = GetTopMenu();
  return p && p->OnCommand(nCode, nId, lParam);
}

void CMenuMgr::Update() {
  // Runs downwards because PopMenu moves higher entries down; those have been visited already, so
  // none is skipped.
  for (int i = m_nOpenCount - 1; i >= 0; --i) {
    CMenuBase* p = m_apMenus[i];
    if (!p->IsClosing()) continue;
    CLogic* pLogic = p->GetPaneLogic();
    if (!pLogic || pLogic->m_nState == MENUPANE_CLOSED) PopMenu(i);
  }
  if (CMenuBase* p = GetTopMenu())
    if (!p->IsClosing()) p->UpdateGui();
  if (m_nOpenCount == 0) m_pOwnerPlot = nullptr;
}

// Old sprites go first, so a repeated call leaves no duplicates. If just one can be made, the
// result is false but its serial is kept for KillFadeSprites.
bool CMenuMgr::CreateFadeSprites() {
  KillFadeSprites();
  CSprite* pFade = CreateLogicSprite(&g_Kiv, SPRITE_MENU_FADE, 0, 0, kFadeDepth, kFadeLogic, 0);
  CSprite* pHover = CreateLogicSprite(&g_Kiv, SPRITE_MENU_HOVER, 0, 0, kHoverDepth, CMenuBase::kHoverLogic, 0);
  if (pFade) m_nFadeSerial = pFade->m_nSerial;
  if (pHover) {
    pHover->m_nDrawFlags |= VISFLAG_HIDDEN;
    m_nHoverSerial = pHover->m_nSerial;
  }
  return pFade && pHover;
}

void CMenuMgr::Term() {
  CloseAllNow();
  KillFadeSprites();
  m_Bubble.Release();
}

void CMenuMgr::KillFadeSprites() {
  if (m_nFadeSerial) KillSpriteBySerial(m_nFadeSerial, false);
  if (m_nHoverSerial) KillSpriteBySerial(m_nHoverSerial, false);
  // A serial of 0 means no sprite, which lets Term call this again after CloseAllNow without
  // effect.
  m_nFadeSerial = m_nHoverSerial = 0;
}

bool CMenuMgr::Reset() {
  CloseAllNow();
  std::memset(&m_TextStyle, 0, sizeof m_TextStyle);
  SafeStrNCpy(m_TextStyle.sFontName, "PRIMARY", sizeof m_TextStyle.sFontName);
  m_TextStyle.nSizeX = 750;
  m_TextStyle.nColor = 0x303030;
  m_TextStyle.nOpacity = 255;
  m_TextStyle.nShadowOpacity = 128;
  m_TextStyle.nFlags = 0x804;
  m_TextStyle.nLineSpacing = 13;
  // Has to follow CloseAllNow, which kills these sprites.
  CreateFadeSprites();
  m_Bubble.CreateFrames();
  return true;
}

// Open menus are not saved: nothing is written here, Load reads nothing back, and loading closes
// whatever is open.
bool CMenuMgr::Save(CSaveWriter& out) const { return out.IsOk(); }

bool CMenuMgr::Load(CSaveReader& in) {
  Reset();
  return in.IsOk();
}
