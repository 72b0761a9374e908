/*
 * Implements the items a menu draws into its pane: buttons, labels, sprites, plain images and
 * swatches. Init, or Load for a saved record, ties an item to its menu through m_pMenu and stores
 * its place in pane coordinates; Draw and HitTest work in those same coordinates. Buttons and
 * sprites also have a live counterpart on screen, placed through the menu's PaneToScreen, created
 * hidden and toggled by ShowSprite and HideSprite. Items reach that counterpart by command id or
 * sprite serial at each use, not by a stored pointer, so the menu and that key must stay set while
 * it is needed.
 */
#include "game/ui/MenuControl.h"

#include <cstring>
#include <memory>

#include "engine/core/QelLocalizedText.h"
#include "engine/core/QelNamedVars.h"
#include "engine/core/QelString.h"
#include "engine/core/QelStringFormatter.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/sim/SaveCursor.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/TextCut.h"
#include "gui/QelGuiKivButtonCtrl.h"

namespace {

CImageSet* FindSet(const char* pName) { return g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImageSet(pName) : nullptr; }

// The frame's rectangle placed with its hot spot at (x, y), its right edge moved by nExtra.
bool InFrame(const CImage* pImage, int x, int y, int px, int py, int nExtra) {
  if (!pImage) return false;
  const int l = x - pImage->m_nHotspotX, t = y - pImage->m_nHotspotY;
  // Both edges count as inside. With x = 100, a hot spot of 10 and a width of 40, l is 90 and px
  // hits from 90 to 129; nExtra = 25 stretches that to 154. The bottom edge never moves.
  return px >= l && py >= t && px <= l + pImage->m_nWidth - 1 + nExtra && py <= t + pImage->m_nHeight - 1;
}

}  // namespace

// ---- base ---------------------------------------------------------------------------------------

bool CMenuControlBase::Attach(CMenuBase* pMenu) {
  if (!pMenu) return false;
  m_pMenu = pMenu;
  return true;
}

// A pointer means nothing in a record, so the menu is written as its index in the manager and
// looked up again by Load.
bool CMenuControlBase::Save(CSaveWriter& out) const { return out.PutInt(g_MenuMgr.IndexOf(m_pMenu)); }

bool CMenuControlBase::Load(CSaveReader& in) {
  m_pMenu = g_MenuMgr.GetMenu(in.GetInt());
  return in.IsOk();
}

// ---- button -------------------------------------------------------------------------------------

bool CMenuControlButton::Init(CMenuBase* pMenu, int x, int y, int nCommand, const char* pImageSet, bool bDisabled) {
  // Clears the item before the checks, so a refused Init leaves it empty and not half filled with
  // earlier values.
  Release();
  if (!pImageSet || !Attach(pMenu)) return false;
  m_nX = x;
  m_nY = y;
  m_nCommand = nCommand;
  m_bDisabled = bDisabled;
  SafeStrNCpy(m_szImageSet, pImageSet, sizeof m_szImageSet);
  return MakeGuiButton();
}

// Shared by Init and Load, and relies on the position, command, set name and disabled flag being
// filled in already. The command doubles as the control's id, which is how GetGuiButton finds it
// again, so two buttons of one menu should not share a command.
bool CMenuControlButton::MakeGuiButton() {
  int sx = 0, sy = 0;
  if (!m_pMenu || !m_pMenu->PaneToScreen(m_nX, m_nY, &sx, &sy)) return false;
  auto pButton = std::make_unique<CQelGuiKivButtonCtrl>();
  DWORD nFlags = GUICTRL_KEEP_HOVER | GUICTRL_HOVER_TRACK | GUICTRL_SPRITE_HIDDEN;
  if (m_bDisabled) nFlags |= GUICTRL_DISABLED;
  // Add is tried only once the control has been created. On either failure the unique_ptr still
  // holds the control and deletes it on return.
  if (!pButton->CreateByImageSetName(m_nCommand, sx, sy, m_pMenu->GetZ() + 20, m_nCommand, &g_Kiv, m_szImageSet,
                                     nFlags) ||
      !m_pMenu->GetGuiList().Add(pButton.get(), true)) {
    DebugLog("CMenuControlButton::Init() - the button %s could not be made\n", m_szImageSet);
    return false;
  }
  pButton->m_Kiv.ApplyHidden(pButton->m_nFlags);
  // The menu's list has accepted the control by now, so the unique_ptr must let go or the list
  // would keep a deleted control.
  pButton.release();
  return true;
}

// Leaves the GUI control in the menu's list. Since Reset also clears the command, the item can no
// longer find that control afterwards.
void CMenuControlButton::Release() { Reset(); }

void CMenuControlButton::Reset() {
  CMenuControlBase::Reset();
  m_nX = m_nY = m_nCommand = 0;
  std::memset(m_szImageSet, 0, sizeof m_szImageSet);
  m_bDisabled = false;
}

CQelGuiKivButtonCtrl* CMenuControlButton::GetGuiButton() const {
  if (!m_pMenu) return nullptr;
  // Yields null both when the id is not in the list and when it belongs to another kind of
  // control, so callers must check.
  return dynamic_cast<CQelGuiKivButtonCtrl*>(m_pMenu->GetGuiList().FindById(m_nCommand));
}

CSprite* CMenuControlButton::GetSprite() const {
  CQelGuiKivButtonCtrl* p = GetGuiButton();
  return p ? p->GetSprite() : nullptr;
}

bool CMenuControlButton::Draw(CImage* pPane) {
  CImageSet* pSet = FindSet(m_szImageSet);
  // Frame 3 is the disabled look, frame 1 the normal one. The picture goes one pixel up and left
  // of the stored position: a button at (50, 30) is drawn at (49, 29).
  CImage* pImage = pSet ? pSet->GetImage(m_bDisabled ? 3 : 1) : nullptr;
  return pPane && pImage && BlitImageAtHotspot(pPane, pImage, m_nX - 1, m_nY - 1);
}

bool CMenuControlButton::HitTest(int x, int y) const {
  CImageSet* pSet = FindSet(m_szImageSet);
  // Measures frame 1 whatever the state, so disabling a button does not change its hit area.
  return InFrame(pSet ? pSet->GetImage(1) : nullptr, m_nX, m_nY, x, y, 0);
}

void CMenuControlButton::HideSprite() {
  if (CQelGuiKivButtonCtrl* p = GetGuiButton()) {
    // Changing the flag alone is not enough: ApplyHidden has to follow to carry it over to the
    // button's picture.
    p->m_nFlags |= GUICTRL_SPRITE_HIDDEN;
    p->m_Kiv.ApplyHidden(p->m_nFlags);
  }
}

void CMenuControlButton::ShowSprite() {
  if (CQelGuiKivButtonCtrl* p = GetGuiButton()) {
    p->m_nFlags &= ~GUICTRL_SPRITE_HIDDEN;
    p->m_Kiv.ApplyHidden(p->m_nFlags);
  }
}

bool CMenuControlButton::Save(CSaveWriter& out) const {
  CMenuControlBase::Save(out);
  out.PutInt(m_nX);
  out.PutInt(m_nY);
  out.PutInt(m_nCommand);
  out.PutText(m_szImageSet, kNameSize);
  return out.PutInt(m_bDisabled ? 1 : 0);
}

bool CMenuControlButton::Load(CSaveReader& in) {
  Reset();
  if (!CMenuControlBase::Load(in)) return false;
  m_nX = in.GetInt();
  m_nY = in.GetInt();
  m_nCommand = in.GetInt();
  in.GetText(m_szImageSet, sizeof m_szImageSet, kNameSize);
  m_bDisabled = in.GetInt() != 0;
  // The reads are checked together here, before anything is built from them. A record without a
  // menu still loads, but gets no GUI button.
  return in.IsOk() && (!m_pMenu || MakeGuiButton());
}

// ---- label --------------------------------------------------------------------------------------

std::string CMenuControlLabel::ComposeText(const char* pKey, const char* pValue) {
  char szText[kTextSize];
  std::string sText;
  if (!GetLocalizedText(pKey, szText, sizeof szText, nullptr)) {
    // A key the texts lack, or one whose text is empty (then the key shows).
    sText = g_Info.FindEntry("string", "ID", pKey, true) ? pKey : kMissing;
  } else {
    sText = szText;
  }
  if (pValue) {
    // The value takes the first "%s" literally; no other "%" of the text is read as a format.
    const size_t n = sText.find("%s");
    // Plain replacement, not printf: "Cost: %s" with the value "5%" gives "Cost: 5%". A text
    // holding both placeholders has only its first "%s" filled, as "{$add}" is tried only when
    // there is no "%s".
    if (n != std::string::npos) {
      sText.replace(n, 2, pValue);
    } else if (sText.find("{$add}") != std::string::npos) {
      CQelNamedVars vars;
      CQelString sValue(pValue);
      vars.AddString("add", &sValue);
      char szOut[kTextSize];
      // If formatting fails, the text stays as it was, placeholder included.
      if (FormatLocalizedTextFrom(sText.c_str(), &vars, szOut, sizeof szOut, &g_QelStringFormatter)) sText = szOut;
    }
  }
  // Caps the text at kTextSize - 1 bytes, which leaves room for the terminator in a buffer of
  // kTextSize.
  return sText.substr(0, Utf8CutLength(sText.c_str(), kTextSize - 1));
}

bool CMenuControlLabel::Init(CMenuBase* pMenu, const RECT& rect, const char* pKey, const CTextStyle* pStyle,
                             const char* pValue) {
  Release();
  if (!pKey || !pStyle || !Attach(pMenu)) return false;
  m_Rect = rect;
  m_Style = *pStyle;
  // The text is composed once and stored, so a changed value needs a new Init. The style is copied
  // too, and the caller's need not outlive this call.
  const std::string sText = ComposeText(pKey, pValue);
  SafeStrNCpy(m_szText, sText.c_str(), sizeof m_szText);
  return true;
}

void CMenuControlLabel::Reset() {
  CMenuControlBase::Reset();
  m_Rect = RECT{0, 0, 0, 0};
  std::memset(m_szText, 0, sizeof m_szText);
  std::memset(&m_Style, 0, sizeof m_Style);
}

bool CMenuControlLabel::Draw(CImage* pPane) { return pPane && DrawTextOnImage(pPane, m_szText, &m_Rect, &m_Style); }

bool CMenuControlLabel::HitTest(int x, int y) const { return PointInRect(x, y, &m_Rect); }

bool CMenuControlLabel::Save(CSaveWriter& out) const {
  CMenuControlBase::Save(out);
  for (int n : {int(m_Rect.left), int(m_Rect.top), int(m_Rect.right), int(m_Rect.bottom)}) out.PutInt(n);
  out.PutText(m_szText, kTextSize);
  // The style is written as raw bytes, so any change to the layout of CTextStyle changes the
  // record.
  return out.PutBytes(&m_Style, sizeof m_Style);
}

bool CMenuControlLabel::Load(CSaveReader& in) {
  Reset();
  if (!CMenuControlBase::Load(in)) return false;
  m_Rect.left = in.GetInt();
  m_Rect.top = in.GetInt();
  m_Rect.right = in.GetInt();
  m_Rect.bottom = in.GetInt();
  in.GetText(m_szText, sizeof m_szText, kTextSize);
  in.GetBytes(&m_Style, sizeof m_Style);
  // Raw bytes from a record need not end in a zero, so the font name is terminated by force before
  // it is used as a string.
  m_Style.sFontName[sizeof m_Style.sFontName - 1] = 0;
  return in.IsOk();
}

// ---- sprite -------------------------------------------------------------------------------------

bool CMenuControlSprite::Init(CMenuBase* pMenu, int x, int y, const char* pImageSet, int nFrame, const char* pLogic) {
  Release();
  if (!pImageSet || !pLogic || !Attach(pMenu)) return false;
  m_nX = x;
  m_nY = y;
  m_nFrame = nFrame;
  SafeStrNCpy(m_szImageSet, pImageSet, sizeof m_szImageSet);
  SafeStrNCpy(m_szLogic, pLogic, sizeof m_szLogic);
  return MakeSprite();
}

bool CMenuControlSprite::MakeSprite() {
  // Kills an earlier sprite first, as overwriting its serial would leave it on screen with nothing
  // to reach it. Zeroing the serial then keeps the early returns below from leaving a stale one.
  if (m_nSerial) KillSpriteBySerial(m_nSerial, false);
  m_nSerial = 0;
  int sx = 0, sy = 0;
  if (!m_pMenu || !m_pMenu->PaneToScreen(m_nX, m_nY, &sx, &sy)) return false;
  // Derived from the menu each time, so a depth read by Load is replaced here.
  m_nDepth = m_pMenu->GetZ() + 20;
  CSprite* p = CreateLogicSprite(&g_Kiv, kSpriteId, sx, sy, m_nDepth, m_szLogic, 0);
  if (!p) return false;
  p->m_nDrawFlags |= VISFLAG_HIDDEN;
  // An unknown set is not a failure: the sprite exists without this picture and the method still
  // returns true.
  if (CImageSet* pSet = FindSet(m_szImageSet)) p->SetImageSet(pSet, m_nFrame);
  m_nSerial = p->m_nSerial;
  return true;
}

void CMenuControlSprite::Release() {
  // Must come before Reset, which zeroes the serial needed to kill the sprite. Calling Reset alone
  // would forget a live sprite.
  if (m_nSerial) KillSpriteBySerial(m_nSerial, false);
  Reset();
}

void CMenuControlSprite::Reset() {
  CMenuControlBase::Reset();
  m_nX = m_nY = m_nDepth = m_nFrame = 0;
  std::memset(m_szImageSet, 0, sizeof m_szImageSet);
  std::memset(m_szLogic, 0, sizeof m_szLogic);
  m_nSerial = 0;
}

CSprite* CMenuControlSprite::GetSprite() const {
  // Serial 0 means no sprite was made.
  return m_nSerial && g_Kiv.m_pDynamicMgr ? g_Kiv.m_pDynamicMgr->GetSpriteBySerial(m_nSerial) : nullptr;
}

CImage* CMenuControlSprite::GetImage() const {
  CImageSet* pSet = FindSet(m_szImageSet);
  return pSet ? pSet->GetImage(m_nFrame) : nullptr;
}

bool CMenuControlSprite::Draw(CImage* pPane) {
  CImage* pImage = GetImage();
  return pPane && pImage && BlitImageAtHotspot(pPane, pImage, m_nX, m_nY);
}

bool CMenuControlSprite::HitTest(int x, int y) const { return InFrame(GetImage(), m_nX, m_nY, x, y, 0); }

void CMenuControlSprite::HideSprite() {
  if (CSprite* p = GetSprite()) p->m_nDrawFlags |= VISFLAG_HIDDEN;
}

void CMenuControlSprite::ShowSprite() {
  if (CSprite* p = GetSprite()) p->m_nDrawFlags &= ~VISFLAG_HIDDEN;
}

bool CMenuControlSprite::Save(CSaveWriter& out) const {
  CMenuControlBase::Save(out);
  for (int n : {m_nX, m_nY, m_nDepth, m_nFrame}) out.PutInt(n);
  out.PutText(m_szImageSet, kNameSize);
  return out.PutText(m_szLogic, kLogicSize);
}

bool CMenuControlSprite::Load(CSaveReader& in) {
  // Release and not Reset, unlike the other items' Load, because a sprite from earlier use has to
  // be killed as well.
  Release();
  if (!CMenuControlBase::Load(in)) return false;
  m_nX = in.GetInt();
  m_nY = in.GetInt();
  m_nDepth = in.GetInt();
  m_nFrame = in.GetInt();
  in.GetText(m_szImageSet, sizeof m_szImageSet, kNameSize);
  in.GetText(m_szLogic, sizeof m_szLogic, kLogicSize);
  return in.IsOk() && (!m_pMenu || MakeSprite());
}

// ---- image and swatch ---------------------------------------------------------------------------

bool CMenuControlImage::Init(CMenuBase* pMenu, int x, int y, CImageSet* pSet, int nFrame) {
  Release();
  if (!pSet || !Attach(pMenu)) return false;
  m_nX = x;
  m_nY = y;
  // Keeps the caller's pointer without owning it, so the set must outlive its use here.
  m_pSet = pSet;
  m_nFrame = nFrame;
  return true;
}

void CMenuControlImage::Reset() {
  CMenuControlBase::Reset();
  m_nX = m_nY = m_nFrame = 0;
  m_pSet = nullptr;
}

CImage* CMenuControlImage::GetImage() const { return m_pSet ? m_pSet->GetImage(m_nFrame) : nullptr; }

bool CMenuControlImage::Draw(CImage* pPane) {
  CImage* pImage = GetImage();
  return pPane && pImage && BlitImageAtHotspot(pPane, pImage, m_nX, m_nY);
}

bool CMenuControlImage::HitFrame(int x, int y, int nExtra) const { return InFrame(GetImage(), m_nX, m_nY, x, y, nExtra); }

bool CMenuControlImage::HitTest(int x, int y) const { return HitFrame(x, y, 0); }

bool CMenuControlImage::Save(CSaveWriter& out) const {
  CMenuControlBase::Save(out);
  // The 0 fills the place where a sprite item writes its depth, giving both the same four
  // integers; Load reads it and drops it.
  for (int n : {m_nX, m_nY, 0, m_nFrame}) out.PutInt(n);
  return out.IsOk();
}

bool CMenuControlImage::Load(CSaveReader& in) {
  Reset();
  if (!CMenuControlBase::Load(in)) return false;
  m_nX = in.GetInt();
  m_nY = in.GetInt();
  in.GetInt();
  m_nFrame = in.GetInt();
  return in.IsOk();
}

bool CMenuControlSwatch::Init(CMenuBase* pMenu, int x, int y, CImageSet* pSet, int nFrame, int nSwatchIndex,
                              int nHitWidth) {
  // Runs first because it releases the item; the swatch's own fields are set afterwards so that
  // they survive.
  if (!CMenuControlImage::Init(pMenu, x, y, pSet, nFrame)) return false;
  m_nSwatchIndex = nSwatchIndex;
  m_nHitWidth = nHitWidth;
  return true;
}

void CMenuControlSwatch::Reset() {
  CMenuControlImage::Reset();
  m_nSwatchIndex = m_nHitWidth = 0;
}

// Widens the hit area to the right only: a 20 pixel frame with a hit width of 60 answers over 80
// pixels, while the drawn picture stays the same.
bool CMenuControlSwatch::HitTest(int x, int y) const { return HitFrame(x, y, m_nHitWidth); }

bool CMenuControlSwatch::Save(CSaveWriter& out) const {
  CMenuControlImage::Save(out);
  out.PutInt(m_nSwatchIndex);
  return out.PutInt(m_nHitWidth);
}

bool CMenuControlSwatch::Load(CSaveReader& in) {
  if (!CMenuControlImage::Load(in)) return false;
  m_nSwatchIndex = in.GetInt();
  m_nHitWidth = in.GetInt();
  return in.IsOk();
}

// Returns a blank item on the heap that the caller must delete and fill by Init or Load; an
// unknown type gives null.
CMenuControlBase* CreateMenuControl(int nType) {
  switch (nType) {
    case MENUCTRL_BUTTON:
      return new CMenuControlButton;
    case MENUCTRL_LABEL:
      return new CMenuControlLabel;
    case MENUCTRL_SPRITE:
      return new CMenuControlSprite;
    case MENUCTRL_IMAGE:
      return new CMenuControlImage;
    case MENUCTRL_SWATCH:
      return new CMenuControlSwatch;
    default:
      return nullptr;
  }
}
