/*
 * Gives the game's menus their common frame: a pane picture beside a plot, an owned list of
 * controls on it, and the sprite that zooms the pane in and out. A menu needs its pane key before
 * Init, because placing, drawing and the sprite all find their picture by that key. PaneLogic
 * steps the sprite through opening, standing and closing and calls SetTransitioning, which
 * switches between controls painted into the pane and controls with sprites of their own. Save and
 * Load write and read the same sequence of values, so a change to one has to be matched in the
 * other.
 */
#include "game/ui/MenuBase.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/DialogHelpState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/Tween.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/Player.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Plot.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopMgr.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/MenuTutorial.h"
#include "game/ui/PlayContext.h"

namespace {

constexpr int kLevelIconOutsideCareer = 120;

CImageSet* FindSet(const char* pName) { return g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImageSet(pName) : nullptr; }

// The owning menu is stored in the logic's own fields. CreatePaneSprite writes it and
// DestroyPaneSprite clears it, so null means that the menu has let the sprite go.
CMenuBase* OwnerOf(const CLogic* pLogic) { return LogicPointer<CMenuBase>(pLogic, LOGICFIELD_OWNER_LO); }

std::string Upper(const char* p) {
  std::string s = p ? p : "";
  // The cast matters: toupper is undefined for negative values, which a plain char above 127 may
  // have.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Takes a new control into the menu, or deletes it when Init failed or the menu is full.
template <class T, class Init>
T* Adopt(CMenuBase& menu, Init init) {
  // The unique_ptr deletes the control on either failure. It lets go only after AddControl has
  // accepted it, for from then on the menu's Release deletes it.
  auto p = std::make_unique<T>();
  if (!init(*p) || !menu.AddControl(p.get())) return nullptr;
  return p.release();
}

}  // namespace

CMenuBase::CMenuBase() {
  for (CMenuControlBase*& p : m_apControls) p = nullptr;
  m_nControlCount = 0;
  m_nPaneSerial = 0;
  // Called with the class name so that it is plainly the base's own version, as no derived part
  // exists yet during construction.
  CMenuBase::Reset();
}

CMenuBase::~CMenuBase() {
  // A menu still holding its pane or items lets them go (Release has run for one closed properly).
  if (m_nPaneSerial || m_nControlCount) CMenuBase::Release();
}

void CMenuBase::Reset() {
  // Reset just forgets. It deletes no control and no sprite, so on a menu in use Release has to
  // come first.
  m_pPlot = nullptr;
  m_nX = m_nY = m_nDepth = 0;
  std::memset(m_szPaneKey, 0, sizeof m_szPaneKey);
  m_nPaneSerial = 0;
  m_bTransitioning = m_bClosing = false;
  m_nControlCount = 0;
  for (CMenuControlBase*& p : m_apControls) p = nullptr;
  m_pHoverSet = nullptr;
  m_pHovered = nullptr;
  m_bModal = false;
  m_nHelpTopic = 1;
}

void CMenuBase::Release() {
  // The sprite goes first so that its logic loses its pointer to the menu before the controls are
  // deleted. Reset comes last because it clears the serial and the count that the steps before it
  // need.
  DestroyPaneSprite();
  for (int i = 0; i < m_nControlCount; ++i) {
    if (m_apControls[i]) m_apControls[i]->Release();
    delete m_apControls[i];
    m_apControls[i] = nullptr;
  }
  m_nControlCount = 0;
  m_GuiList.RemoveAll();
  Reset();
}

bool CMenuBase::Init(CPlot* pPlot) {
  if (!pPlot) return false;
  m_pPlot = pPlot;
  // The order counts: the list must be bound before buttons are added, Place needs the plot and
  // the pane picture, and the sprite takes the position and depth that Place has worked out.
  m_GuiList.Init(g_hMainWnd, this);
  if (!Place()) {
    DebugLog("CMenuBase::Init() - the pane %s is missing\n", m_szPaneKey);
    return false;
  }
  if (!CreatePaneSprite()) return false;
  // The result is not passed on, so a menu still opens if one of its frame buttons could not be
  // made.
  AddFrameButtons();
  return true;
}

CShop* CMenuBase::GetShop() const { return m_pPlot ? &m_pPlot->m_Shop : nullptr; }

CMenuControlBase* CMenuBase::GetControl(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nControlCount ? m_apControls[nIndex] : nullptr;
}

CSprite* CMenuBase::GetPaneSprite() const {
  // The sprite is found by its serial each time and no pointer to it is kept, since the dynamic
  // manager owns it. Callers must expect null.
  return m_nPaneSerial && g_Kiv.m_pDynamicMgr ? g_Kiv.m_pDynamicMgr->GetSpriteBySerial(m_nPaneSerial) : nullptr;
}

CLogic* CMenuBase::GetPaneLogic() const {
  CSprite* p = GetPaneSprite();
  return p ? p->m_pLogic.get() : nullptr;
}

CImage* CMenuBase::GetPaneImage() const {
  CImageSet* pSet = FindSet(m_szPaneKey);
  // Image 1 is the working copy that controls are painted on and that the sprite shows. Image 0 is
  // the unpainted pane from which ClearPane restores it.
  return pSet ? pSet->GetImage(1) : nullptr;
}

CImage* CMenuBase::GetCleanPaneImage() const {
  CImageSet* pSet = FindSet(m_szPaneKey);
  return pSet ? pSet->GetImage(0) : nullptr;
}

CMenuControlSwatch* CMenuBase::FindSwatchAt(int x, int y) const {
  int px = 0, py = 0;
  // Controls are tested in pane coordinates, hence the conversion. Where swatches overlap, the one
  // added first is returned.
  if (!ScreenToPane(x, y, &px, &py)) return nullptr;
  for (int i = 0; i < m_nControlCount; ++i)
    if (m_apControls[i]->GetType() == MENUCTRL_SWATCH && m_apControls[i]->HitTest(px, py))
      return static_cast<CMenuControlSwatch*>(m_apControls[i]);
  return nullptr;
}

CMenuControlButton* CMenuBase::FindButton(int nCommand) const {
  for (int i = 0; i < m_nControlCount; ++i)
    if (m_apControls[i]->GetType() == MENUCTRL_BUTTON &&
        static_cast<CMenuControlButton*>(m_apControls[i])->GetCommandId() == nCommand)
      return static_cast<CMenuControlButton*>(m_apControls[i]);
  return nullptr;
}

int CMenuBase::GetPaneWidth() const {
  CImage* p = GetCleanPaneImage();
  return p ? p->m_nWidth : 0;
}

int CMenuBase::GetPaneHeight() const {
  CImage* p = GetCleanPaneImage();
  return p ? p->m_nHeight : 0;
}

bool CMenuBase::PaneToScreen(int px, int py, int* pX, int* pY) const {
  CImage* p = GetPaneImage();
  if (!p) return false;
  // The pane's hotspot lies at the menu's position. With the menu at 500 and a hotspot of 150,
  // pane column 20 is at 500 + 20 - 150 = 370 on the screen.
  if (pX) *pX = m_nX + px - p->m_nHotspotX;
  if (pY) *pY = m_nY + py - p->m_nHotspotY;
  return true;
}

bool CMenuBase::ScreenToPane(int x, int y, int* pPx, int* pPy) const {
  CImage* p = GetPaneImage();
  if (!p) return false;
  // The inverse of PaneToScreen: 370 gives 370 - 500 + 150 = 20 again. Without a pane picture the
  // outputs are left unset, so the result has to be checked.
  if (pPx) *pPx = x - m_nX + p->m_nHotspotX;
  if (pPy) *pPy = y - m_nY + p->m_nHotspotY;
  return true;
}

void CMenuBase::ClearPane() { CopyImage(GetPaneImage(), GetCleanPaneImage(), false, 0, 0); }

void CMenuBase::RedrawControls(bool bAll) {
  ClearPane();
  CImage* pPane = GetPaneImage();
  if (!pPane) return;
  // Controls with sprites of their own are painted in as well when bAll is set. Otherwise they are
  // left out, since their sprites show them.
  for (int i = 0; i < m_nControlCount; ++i)
    if (bAll || !m_apControls[i]->HasOwnSprite()) m_apControls[i]->Draw(pPane);
}

void CMenuBase::AttachPaneImage(CSprite* pSprite) {
  if (CImageSet* pSet = FindSet(m_szPaneKey)) pSprite->SetImageSet(pSet, 1);
}

void CMenuBase::SetTransitioning(bool bOn) {
  // PaneLogic repeats its calls step after step, so an unchanged value must return here and not
  // repaint the whole pane.
  if (bOn == m_bTransitioning) return;
  m_bTransitioning = bOn;
  if (bOn) {
    // While the pane zooms, the one picture has to carry everything, because the controls' own
    // sprites do not scale with it. They are therefore painted in first and then hidden.
    RedrawControls(true);
    HideControlSprites();
  } else {
    RedrawControls(false);
    // A closing menu keeps its control sprites hidden, or they would appear for a moment on a pane
    // that is going away.
    if (!m_bClosing) ShowControlSprites();
  }
}

bool CMenuBase::SetHoverImageSet(const char* pName) {
  m_pHoverSet = FindSet(pName);
  return m_pHoverSet != nullptr;
}

void CMenuBase::SetPaneKey(const char* pName) {
  // Stored in capitals and cut to the size of the key. A caller passing null gets an empty key.
  const std::string s = Upper(pName);
  SafeStrNCpy(m_szPaneKey, s.c_str(), sizeof m_szPaneKey);
}

bool CMenuBase::Place() {
  CImage* pPane = GetPaneImage();
  if (!pPane || !m_pPlot) return false;
  const int n = g_MenuMgr.GetOpenCount();
  const int W = pPane->m_nWidth, H = pPane->m_nHeight;
  const int px = m_pPlot->m_nX, py = m_pPlot->m_nY;
  // Half the pane's width plus 128 keeps the pane clear of the plot, and 32 more for each open
  // menu staggers them. A pane 300 wide with none open gives 278, so a plot at 700 puts the menu
  // at 422 and one at 400 puts it at 678.
  const int nOffset = 32 * n + W / 2 + 128;
  m_nX = px >= 620 || IsTutorialLevelPlayed() ? px - nOffset : px + nOffset;
  int y = py + 8 * n - 8;
  const int nTop = y - H / 2;
  // Keeps the pane between rows 45 and 735. A pane 400 high with its centre at 142 has its top at
  // -58, so the centre moves to 245 and the top to 45. If a pane is too high for both limits, the
  // upper one wins.
  if (nTop < 45) y = y - nTop + 45;
  else if (nTop + H > 735) y = y - (nTop + H) + 735;
  m_nY = y;
  // Open menus are 100 depths apart, which leaves room between two panes for the sprites of the
  // lower one.
  m_nDepth = 1000999 + 100 * n;
  return true;
}

CMenuControlButton* CMenuBase::AddButton(int x, int y, int nCommand, const char* pImageSet, bool bDisabled) {
  if (!pImageSet) return nullptr;
  return Adopt<CMenuControlButton>(*this, [&](CMenuControlButton& c) {
    return c.Init(this, x, y, nCommand, pImageSet, bDisabled);
  });
}

CMenuControlLabel* CMenuBase::AddLabel(const RECT& rect, const char* pKey, const CTextStyle* pStyle,
                                       const char* pValue) {
  if (!pStyle) return nullptr;
  return Adopt<CMenuControlLabel>(*this, [&](CMenuControlLabel& c) { return c.Init(this, rect, pKey, pStyle, pValue); });
}

CMenuControlSprite* CMenuBase::AddSprite(int x, int y, const char* pImageSet, int nFrame, const char* pLogic) {
  if (!pImageSet || !pLogic) return nullptr;
  return Adopt<CMenuControlSprite>(*this, [&](CMenuControlSprite& c) {
    return c.Init(this, x, y, pImageSet, nFrame, pLogic);
  });
}

CMenuControlImage* CMenuBase::AddImageByName(int x, int y, const char* pImageSet, int nFrame) {
  return AddImage(x, y, FindSet(pImageSet), nFrame);
}

CMenuControlImage* CMenuBase::AddImage(int x, int y, CImageSet* pSet, int nFrame) {
  return Adopt<CMenuControlImage>(*this, [&](CMenuControlImage& c) { return c.Init(this, x, y, pSet, nFrame); });
}

CMenuControlSwatch* CMenuBase::AddSwatchByName(int x, int y, const char* pImageSet, int nFrame, int nIndex,
                                               int nHitWidth) {
  return AddSwatch(x, y, FindSet(pImageSet), nFrame, nIndex, nHitWidth);
}

CMenuControlSwatch* CMenuBase::AddSwatch(int x, int y, CImageSet* pSet, int nFrame, int nIndex, int nHitWidth) {
  return Adopt<CMenuControlSwatch>(*this, [&](CMenuControlSwatch& c) {
    return c.Init(this, x, y, pSet, nFrame, nIndex, nHitWidth);
  });
}

CMenuControlSprite* CMenuBase::AddIcon(int x, int y, const char* pImageSet, int nFrame) {
  // Callers pass the position of the button the icon belongs to, and the shift sets the icon off
  // from the button's own point.
  return pImageSet ? AddSprite(x + 10, y + 8, pImageSet, nFrame, kControlSpriteLogic) : nullptr;
}

CMenuControlSprite* CMenuBase::AddNoMoneyIcon(int x, int y) { return AddIcon(x, y, "GAME_MENUS_ICONS_NOMONEY", 1); }
CMenuControlSprite* CMenuBase::AddCheckmarkIcon(int x, int y) { return AddIcon(x, y, "GAME_MENUS_ICONS_CHECKMARK", 1); }
CMenuControlSprite* CMenuBase::AddPadlockIcon(int x, int y) { return AddIcon(x, y, "GAME_MENUS_ICONS_PADLOCK", 1); }
CMenuControlSprite* CMenuBase::AddAdIcon(int x, int y, int nFrame) { return AddIcon(x, y, "GAME_MENUS_ICONS_ADS", nFrame); }
CMenuControlSprite* CMenuBase::AddEmployeeIcon(int x, int y, int nFrame) {
  return AddIcon(x, y, "GAME_MENUS_ICONS_EMPLOYEES", nFrame);
}
CMenuControlSprite* CMenuBase::AddAwayIcon(int x, int y, int nFrame) { return AddIcon(x, y, "GAME_MENUS_ICONS_AWAY", nFrame); }

CMenuControlSprite* CMenuBase::AddLevelIcon(int x, int y, int nLevel) {
  // The level number doubles as the frame number. In the tutorial and outside the career a fixed
  // frame takes its place.
  const bool bPlain = IsTutorialLevelPlayed() || g_nGameMode != GAMEMODE_CAREER;
  return AddIcon(x, y, "GAME_MENUS_ICONS_EXPERIENCE", bPlain ? kLevelIconOutsideCareer : nLevel);
}

bool CMenuBase::IsTutorialGated() { return GetTutorialMenuStep() != TUTORIALMENU_FREE && IsTutorialLevelPlayed(); }

bool CMenuBase::AddFrameButtons() {
  CImage* pPane = GetPaneImage();
  if (!pPane) return false;
  // Back makes sense just for a menu opened on top of another, so the bottom menu goes without it.
  const bool bBack = g_MenuMgr.GetOpenCount() > 0 && g_MenuMgr.GetBottomMenu() != this;
  const bool bClose = !m_bModal;
  const int k = 1 + (bBack ? 1 : 0) + (bClose ? 1 : 0);
  const int hx = pPane->m_nHotspotX;
  // The row is centred 5 left of the hotspot however many buttons there are: three stand at -45,
  // -5 and +35, two at -31 and +21, and a single one at -5.
  int x = k == 3 ? hx - 45 : k == 2 ? hx - 31 : hx - 5;
  const int nSpacing = k == 3 ? 40 : 52;
  const int y = pPane->m_nHeight - 47;
  const bool bDisabled = IsTutorialGated();
  bool bOk = true;
  struct {
    bool bShown;
    int nCommand;
    const char* pSet;
  } const kButtons[] = {{bBack, CMD_MENU_BACK, "GAME_MENUS_BUTTONS_BACK"},
                        {true, CMD_MENU_HELP, "GAME_MENUS_BUTTONS_HELP"},
                        {bClose, CMD_MENU_CLOSE, "GAME_MENUS_BUTTONS_CLOSE"}};
  for (const auto& b : kButtons) {
    if (!b.bShown) continue;
    // AddButton stands on the left so that it still runs after an earlier failure. The other way
    // round, one failed button would drop those after it.
    bOk = AddButton(x, y, b.nCommand, b.pSet, bDisabled) && bOk;
    x += nSpacing;
  }
  return bOk;
}

void CMenuBase::AddStateIcon(int x, int y, int nState, int nLevel) {
  // The range tests rely on the order of the constants: ads, then employees, then away up to
  // vacation. In those ranges the state itself is used as the frame number. A state that fits no
  // test gets no icon.
  if (nState == ITEMSTATE_NO_MONEY) AddNoMoneyIcon(x, y);
  else if (nState == ITEMSTATE_DONE) AddCheckmarkIcon(x, y);
  else if (nState == ITEMSTATE_LOCKED) AddLevelIcon(x, y, nLevel);
  else if (nState == ITEMSTATE_PADLOCK) AddPadlockIcon(x, y);
  else if (nState >= ITEMSTATE_AD_FIRST && nState < ITEMSTATE_EMPLOYEE_FIRST) AddAdIcon(x, y, nState);
  else if (nState >= ITEMSTATE_EMPLOYEE_FIRST && nState < ITEMSTATE_AWAY) AddEmployeeIcon(x, y, nState);
  else if (nState >= ITEMSTATE_AWAY && nState <= ITEMSTATE_VACATION) AddAwayIcon(x, y, nState);
}

bool CMenuBase::AddItemButton(int nCommand, const char* pItem, int x, int y, const RECT& label, int nCost,
                              bool bDisabled, int nState, int nLevel) {
  if (!pItem) return false;
  // The picture name takes the item in capitals and the label key takes it as written: Hire gives
  // GAME_MENUS_BUTTONS_HIRE and ZRS_Menu_Label_Hire.
  const std::string sButton = "GAME_MENUS_BUTTONS_" + Upper(pItem);
  const bool bButton = AddButton(x, y, nCommand, sButton.c_str(), bDisabled) != nullptr;
  const std::string sKey = std::string("ZRS_Menu_Label_") + pItem;
  char szCost[32] = {};
  // Costs below 1 count as none, and the label then gets no value to fill in.
  if (nCost >= 1) FormatMoney(szCost, sizeof szCost, nCost);
  const bool bLabel = AddLabel(label, sKey.c_str(), &g_MenuMgr.GetTextStyle(), nCost >= 1 ? szCost : nullptr) != nullptr;
  // An icon that could not be added does not alter the result, which stands for the button and the
  // label alone.
  AddStateIcon(x, y, nState, nLevel);
  return bButton && bLabel;
}

bool CMenuBase::AddIconButton(int nCommand, const char* pImageName, int x, int y, bool bDisabled, int nState) {
  if (!pImageName) return false;
  const bool bButton = AddButton(x, y, nCommand, Upper(pImageName).c_str(), bDisabled) != nullptr;
  // A locked item would need its level for the icon, and this call has none to pass, so it gets no
  // icon.
  if (nState != ITEMSTATE_LOCKED) AddStateIcon(x, y, nState, 0);
  return bButton;
}

bool CMenuBase::AddNumber(int nAmount, const char* pDigits, int x, int y, int nSpacing, int nAlign) {
  char szText[32];
  if (FormatMoney(szText, sizeof szText, nAmount) <= 0 || !szText[0]) return false;
  CImageSet* pSet = FindSet(pDigits);
  if (!pSet) return false;
  // Turns a character into a frame of the digit set. A character without a frame, or whose image
  // is missing, keeps the frame used before it, which is why the previous one is passed in.
  auto frameOf = [pSet](char c, int nPrevious) {
    int n = -1;
    if (c == ' ') n = 0;
    else if (c >= '0' && c <= '9') n = c - '0';
    else if (c == ',') n = 11;
    else if (c == '$') n = 12;
    if (n >= 0 && pSet->GetImage(n)) return n;
    return nPrevious;
  };
  auto advanceOf = [pSet, nSpacing](char c, int nFrame) {
    const bool bOwn = c == ' ' || (c >= '0' && c <= '9') || c == ',' || c == '$';
    // A character outside the known ones takes the width of frame 0, the zero, whatever frame is
    // drawn for it.
    CImage* pImage = pSet->GetImage(bOwn ? nFrame : 0);
    return nSpacing + (pImage ? pImage->m_nWidth : 0);
  };
  // The first pass only measures, because the starting point depends on the total width. The frame
  // is set back to 0 before the second pass so that both choose the same frames.
  int nTotal = 0, nFirst = 0, nFrame = 0;
  for (const char* p = szText; *p; ++p) {
    nFrame = frameOf(*p, nFrame);
    const int nAdvance = advanceOf(*p, nFrame);
    if (p == szText) nFirst = nAdvance;
    nTotal += nAdvance;
  }
  // Half the first advance is added because images are placed by a middle point. Five characters
  // of 12 at x = 100 start at 100 + 6 - 30 = 76 when centred, at 106 for alignment 2, and at 100
  // otherwise.
  int px = nAlign == 1 ? x + nFirst / 2 - nTotal / 2 : nAlign == 2 ? x + nFirst / 2 : x;
  nFrame = 0;
  bool bOk = true;
  for (const char* p = szText; *p; ++p) {
    nFrame = frameOf(*p, nFrame);
    const int nAdvance = advanceOf(*p, nFrame);
    if (*p == ',') {
      const bool bWide = nAdvance > 10;
      // A comma is drawn a little to the left and followed by extra space, both larger in wide
      // digit sets. An advance of 12 moves the pen by 16, an advance of 8 by 9.
      bOk = AddImage(px - (bWide ? 3 : 1), y, pSet, nFrame) && bOk;
      px += bWide ? 4 : 1;
    } else {
      bOk = AddImage(px, y, pSet, nFrame) && bOk;
    }
    px += nAdvance;
  }
  return bOk;
}

void CMenuBase::BuyShop(const char* pShopType) {
  if (!m_pPlot || !pShopType) return;
  CShopType* pType = g_ShopMgr.FindType(pShopType);
  if (!pType) pType = g_ShopMgr.GetRandomType();
  g_Player.SpendMoney(g_FeatureMgr.GetInt(pShopType, "Cost"));
  m_pPlot->ChangeShop(pType);
  PlayGameShopsOpen();
  // Comes last because it closes this menu with the others. No member is used after it.
  g_MenuMgr.CloseAll(MENUSOUND_NONE);
}

bool CMenuBase::AddControl(CMenuControlBase* pControl) {
  // The menu owns the control only when this returns true. On false it still belongs to the
  // caller, and both Adopt and Load then delete it through their unique_ptr.
  if (!pControl || m_nControlCount >= kMaxControls) return false;
  m_apControls[m_nControlCount++] = pControl;
  return true;
}

bool CMenuBase::CreatePaneSprite() {
  if (!m_pPlot) return false;
  // Removes a sprite left from before, so that the menu has one pane at most.
  DestroyPaneSprite();
  CSprite* p = CreateLogicSprite(&g_Kiv, SPRITE_MENU_PANE, m_nX, m_nY, m_nDepth, kPaneLogic, 0);
  if (!p || !p->m_pLogic) return false;
  // Hidden until PaneLogic has given it the picture and begun the zoom. The owner must be set
  // before that logic first runs, as it deletes a sprite without one.
  p->m_nDrawFlags |= VISFLAG_HIDDEN;
  SetLogicPointer(p->m_pLogic.get(), LOGICFIELD_OWNER_LO, this);
  m_nPaneSerial = p->m_nSerial;
  return true;
}

void CMenuBase::DestroyPaneSprite() {
  if (CSprite* p = GetPaneSprite()) {
    // The sprite may outlive this call, so its link to the menu is cut first. If the logic runs
    // once more it finds no owner and does not touch a deleted menu.
    SetLogicPointer(p->m_pLogic.get(), LOGICFIELD_OWNER_LO, nullptr);
    KillSpriteBySerial(m_nPaneSerial, false);
  }
  m_nPaneSerial = 0;
}

void CMenuBase::HideControlSprites() {
  for (int i = 0; i < m_nControlCount; ++i) m_apControls[i]->HideSprite();
}

void CMenuBase::ShowControlSprites() {
  for (int i = 0; i < m_nControlCount; ++i) m_apControls[i]->ShowSprite();
}

bool CMenuBase::OnMouseDown(WPARAM nFlags, int x, int y) { return m_GuiList.OnLButtonDown(nFlags, x, y); }
bool CMenuBase::OnMouseUp(WPARAM nFlags, int x, int y) { return m_GuiList.OnLButtonUp(nFlags, x, y); }
bool CMenuBase::OnMouseMove(WPARAM nFlags, int x, int y) { return m_GuiList.OnMouseMove(nFlags, x, y); }

bool CMenuBase::OnCommand(int, int nId, LPARAM) {
  if (!IsMenuCommand(nId)) return false;
  // No button stays hovered or pressed.
  m_GuiList.OnMouseMove(0, 0, 0);
  m_GuiList.Update();
  // The hover is cleared before this point because going back or closing may take the menu out of
  // use.
  switch (nId) {
    case CMD_MENU_BACK:
      g_MenuMgr.Back();
      return true;
    case CMD_MENU_HELP:
      OpenHelpDialog(m_nHelpTopic);
      return true;
    case CMD_MENU_CLOSE:
      g_MenuMgr.CloseAll(MENUSOUND_CANCEL);
      return true;
    default:
      return false;
  }
}

void CMenuBase::UpdateGui() { m_GuiList.Update(); }

bool CMenuBase::Save(CSaveWriter& out) const {
  out.PutText(m_szPaneKey, kPaneKeySize);
  // Seven numbers in a fixed order that Load repeats, with the plot's column ahead of its row. A
  // menu without a plot writes -1 for both.
  for (int n : {m_nControlCount, m_bTransitioning ? 1 : 0, m_bClosing ? 1 : 0, m_bModal ? 1 : 0, m_nHelpTopic,
                m_pPlot ? int(m_pPlot->m_nColumn) : -1, m_pPlot ? int(m_pPlot->m_nRow) : -1})
    out.PutInt(n);
  // All the slots are written, used or not. A type of 0 marks an empty one and has no data after
  // it, so no control may use 0 as its type.
  for (int i = 0; i < kMaxControls; ++i) {
    const CMenuControlBase* p = i < m_nControlCount ? m_apControls[i] : nullptr;
    out.PutInt(p ? p->GetType() : 0);
    if (p) p->Save(out);
  }
  return out.IsOk();
}

bool CMenuBase::Load(CSaveReader& in) {
  // Lets go of whatever the menu held, as the values read below would otherwise overwrite controls
  // still owned.
  Release();
  char szKey[kPaneKeySize];
  in.GetText(szKey, sizeof szKey, kPaneKeySize);
  SetPaneKey(szKey);
  const int nCount = in.GetInt();
  m_bTransitioning = in.GetInt() != 0;
  m_bClosing = in.GetInt() != 0;
  m_bModal = in.GetInt() != 0;
  m_nHelpTopic = in.GetInt();
  const int nColumn = in.GetInt();
  const int nRow = in.GetInt();
  // Checked before anything is built from the numbers. The count serves just for this test, since
  // AddControl counts the controls again as they come in.
  if (!in.IsOk() || nCount < 0 || nCount > kMaxControls) return false;
  // Rows are 0 and 1, so the -1 of a menu without a plot gives null here. CreatePaneSprite then
  // refuses, and Load returns false.
  m_pPlot = nRow >= 0 && nRow <= 1 ? g_MapMgr.GetPlot(nRow, nColumn) : nullptr;
  m_GuiList.Init(g_hMainWnd, this);
  Place();
  for (int i = 0; i < kMaxControls; ++i) {
    const int nType = in.GetInt();
    if (!in.IsOk()) return false;
    if (nType == 0) continue;
    std::unique_ptr<CMenuControlBase> p(CreateMenuControl(nType));
    // Controls taken in before a failure stay with the menu, and its next Release or its
    // destructor deletes them. The one that failed is deleted by the unique_ptr.
    if (!p || !p->Load(in) || !AddControl(p.get())) return false;
    p.release();
  }
  return CreatePaneSprite();
}

// ---- logics -------------------------------------------------------------------------------------

int CMenuBase::PaneLogic(CDynamic* pDynamic) {
  if (!pDynamic || pDynamic->GetType() != KIVTYPE_SPRITE || !pDynamic->m_pLogic) return 1;
  CSprite* pSprite = static_cast<CSprite*>(pDynamic);
  CLogic* pLogic = pSprite->m_pLogic.get();
  CMenuBase* pMenu = OwnerOf(pLogic);
  // An owner of null is the sign left by DestroyPaneSprite, and the sprite removes itself.
  if (!pMenu) {
    pSprite->m_nFlags |= DYNFLAG_DELETE;
    return 1;
  }
  // While the zoom runs the state is left alone. The zoom calls name the state that follows, so
  // the path is new, shown, zoomed, closed.
  if (UpdateSpriteTween(pSprite)) return 1;
  switch (pLogic->m_nState) {
    case MENUPANE_NEW:
      pMenu->AttachPaneImage(pSprite);
      pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
      // The controls have to be painted into the pane before the zoom starts, since the zoom shows
      // that picture alone.
      pMenu->SetTransitioning(true);
      StartSpriteZoomIn(pSprite, g_nGameClock, kZoomMs, MENUPANE_SHOWN);
      break;
    case MENUPANE_SHOWN:
      pMenu->SetTransitioning(false);
      // Closing is a flag on the menu that is looked at here, so a menu told to close while
      // zooming in first finishes opening and then zooms out.
      if (pMenu->IsClosing()) {
        pMenu->SetTransitioning(true);
        StartSpriteZoomOut(pSprite, g_nGameClock, kZoomMs, MENUPANE_ZOOMED);
      }
      break;
    case MENUPANE_ZOOMED:
      pMenu->SetTransitioning(false);
      // The flag is asked again after the zoom out. If the menu is no longer closing it returns to
      // the shown state, otherwise it ends as closed.
      pLogic->m_nState = pMenu->IsClosing() ? MENUPANE_CLOSED : MENUPANE_SHOWN;
      break;
    case MENUPANE_CLOSED:
      pMenu->SetTransitioning(false);
      pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
      break;
    default:
      break;
  }
  return 1;
}

int CMenuBase::ControlSpriteLogic(CDynamic* pDynamic) {
  if (!pDynamic || !pDynamic->m_pLogic) return 1;
  // Runs once to hide the new sprite and then does nothing more. From then on the menu's calls to
  // show and hide control sprites decide, and this logic must not undo them.
  if (pDynamic->m_pLogic->m_nState == 0) {
    static_cast<CVisual*>(pDynamic)->m_nDrawFlags |= VISFLAG_HIDDEN;
    pDynamic->m_pLogic->m_nState = 5;
  }
  return 1;
}

int CMenuBase::SwatchHoverLogic(CDynamic* pDynamic) {
  if (!pDynamic || pDynamic->GetType() != KIVTYPE_SPRITE || !pDynamic->m_pLogic) return 1;
  CSprite* pSprite = static_cast<CSprite*>(pDynamic);
  CLogic* pLogic = pSprite->m_pLogic.get();
  // Hidden at the start of each run and shown again just at the end, so any return in between
  // leaves no marker on the screen.
  pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
  CMenuBase* pMenu = g_MenuMgr.GetTopMenu();
  if (!pMenu || pMenu->IsTransitioning() || pMenu->IsClosing() || !pMenu->GetHoveredControl()) return 1;
  // The first step with a hovered control merely changes the state, so the marker appears one step
  // later.
  if (pLogic->m_nState == 0) {
    pLogic->m_nState = 5;
    return 1;
  }
  const CMenuControlBase* pHovered = pMenu->GetHoveredControl();
  // Swatches and images are the two kinds that the unchecked cast below may treat as an image with
  // a position.
  if (pHovered->GetType() != MENUCTRL_SWATCH && pHovered->GetType() != MENUCTRL_IMAGE) return 1;
  const auto* pImage = static_cast<const CMenuControlImage*>(pHovered);
  int x = 0, y = 0;
  // The control's position is in pane coordinates and the marker is a sprite on the screen, so it
  // has to be converted. A menu without a hover image set shows no marker.
  if (!pMenu->PaneToScreen(pImage->GetX(), pImage->GetY(), &x, &y) || !pMenu->GetHoverImageSet()) return 1;
  pSprite->m_nPosX = x;
  pSprite->m_nPosY = y;
  pSprite->SetImageSet(pMenu->GetHoverImageSet(), 2);
  pSprite->m_nDrawFlags &= ~VISFLAG_HIDDEN;
  return 1;
}
