/*
 * Joins a push button to a sprite: the control holds the flags, centre and pressed state, and the
 * sprite shows them. Creation narrows from a set name to an image set to a sprite with a named
 * logic. Update chooses what is shown, while SpriteLogic follows the centre and runs the fades.
 * The two sides talk through the control's flags: fade requests go to the logic, and
 * GUICTRL_REMOVE comes back for the container to act on.
 */
#include "gui/QelGuiKivButtonCtrl.h"

#include <cstdint>

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "render/QelD3DTexture.h"
#include "engine/core/QelLog.h"
#include "engine/kiv/Sprite.h"

namespace {

// States of the button's sprite logic.
enum : int {
  // The only state that follows the centre and accepts fade requests.
  BUTTONLOGIC_FOLLOW = 1,
  BUTTONLOGIC_FADE_IN = 2,
  BUTTONLOGIC_FADE_OUT = 3,
  // Entered after a fade-out; SpriteLogic has no way out of it.
  BUTTONLOGIC_IDLE = 4,
};

// a up to t0, b from t1 on, linear between (times on the wrapping engine clock).
int Ramp(int a, int b, DWORD t0, DWORD t1, DWORD t) {
  // The signed difference survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32. It holds for
  // distances below 2^31.
  int32_t nSince = static_cast<int32_t>(t - t0);
  int32_t nSpan = static_cast<int32_t>(t1 - t0);
  if (nSince <= 0) return a;
  // Also catches a zero span, so the division below never sees 0.
  if (nSince >= nSpan) return b;
  // The 64-bit product cannot overflow. From 255 to 0 over 350, at 100: -25500 / 350 truncates to
  // -72, giving 183.
  return a + static_cast<int>(int64_t(nSince) * (b - a) / nSpan);
}

bool Reached(DWORD t, DWORD nEnd) { return static_cast<int32_t>(t - nEnd) >= 0; }

}  // namespace

bool CQelGuiKivButtonCtrl::CreateWithSprite(int nId, int x, int y, int nDepth, int nCommand, CKiv* pKiv,
                                            CImageSet* pSet, DWORD nFlags, const char* sLogic) {
  // Releases the sprite of an earlier creation, so a control can be created again.
  Term();
  RECT r;
  if (!CQelGuiKivSprite::CentredFrameRect(pKiv, pSet, x, y, "CQelGuiKivButtonCtrl::Create", nId, &r) ||
      !Create(nId, r.left, r.top, r.right, r.bottom, nCommand, 0, nFlags)) {
    return false;
  }
  m_Kiv.m_pKiv = pKiv;
  m_Kiv.m_pImageSet = pSet;
  m_Kiv.m_nFrame = GUIFRAME_NORMAL;
  // Create has already filled in the id and command, so a failure here has to be undone with Term.
  if (!m_Kiv.CreateSprite(this, x, y, nDepth, sLogic)) {
    Term();
    return false;
  }
  // Hidden from the start, so the opaque picture does not flash up before the logic begins the
  // fade.
  if (nFlags & GUICTRL_FADE_IN) m_Kiv.m_pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
  if (nFlags & GUICTRL_SPRITE_CLIP) m_Kiv.m_pSprite->m_nDrawFlags |= VISFLAG_CLIP_VIEWPORT;
  return true;
}

bool CQelGuiKivButtonCtrl::CreateWithImageSet(int nId, int x, int y, int nDepth, int nCommand, CKiv* pKiv,
                                              CImageSet* pSet, DWORD nFlags) {
  // The logic must be registered first, because the sprite is created with its name.
  if (!CQelGuiKivSprite::EnsureLogic(pKiv, kLogicName, &SpriteLogic)) {
    g_Log.Printf("CQelGuiKivButtonCtrl::CreateWithImageSet failed because %s cannot be registered!\n", kLogicName);
    return false;
  }
  return CreateWithSprite(nId, x, y, nDepth, nCommand, pKiv, pSet, nFlags, kLogicName);
}

bool CQelGuiKivButtonCtrl::CreateByImageSetName(int nId, int x, int y, int nDepth, int nCommand, CKiv* pKiv,
                                                const char* sSetName, DWORD nFlags) {
  CImageSet* pSet = CQelGuiKivSprite::FindImageSet(pKiv, sSetName, "CQelGuiKivButtonCtrl::CreateByImageSetName");
  return pSet && CreateWithImageSet(nId, x, y, nDepth, nCommand, pKiv, pSet, nFlags);
}

void CQelGuiKivButtonCtrl::Term() {
  m_Kiv.Release();
  // Reset leaves m_nFadeDelay and m_nFadeDuration alone, so custom fade times survive Term and a
  // new creation.
  Reset();
}

bool CQelGuiKivButtonCtrl::HitTest(int x, int y) {
  if (!(m_nFlags & GUICTRL_ALPHA_HIT)) return CQelGuiButtonCtrl::HitTest(x, y);
  CSprite* pSprite = m_Kiv.m_pSprite;
  CImage* pImage = m_Kiv.CurrentImage();
  if (!pSprite || !pImage || !pImage->m_pTexture) return CQelGuiButtonCtrl::HitTest(x, y);
  // The picture's left edge is the sprite position minus the hotspot: position 200, hotspot 30 and
  // x 175 give px 5.
  int px = x - (pSprite->m_nPosX - pImage->m_nHotspotX);
  int py = y - (pSprite->m_nPosY - pImage->m_nHotspotY);
  if (px < 0 || py < 0 || px >= pImage->m_nWidth || py >= pImage->m_nHeight) return false;
  // The top byte is alpha; only 0xFF counts as a hit, so soft edges miss.
  return (pImage->m_pTexture->GetPixel(px, py) >> 24) == 0xFF;
}

bool CQelGuiKivButtonCtrl::Update() {
  // Runs first, so ShowState sees the blink phase of this update.
  bool bResult = CQelGuiButtonCtrl::Update();
  m_Kiv.ShowState(this, m_bPressed, GUIFRAME_PRESSED, GUICTRL_HOVERED | GUICTRL_BLINK_ON);
  return bResult;
}

bool CQelGuiKivButtonCtrl::DrawTo(CImage* pImage, int x, int y) {
  // An extra update per frame does not speed up the blink, which goes by elapsed time.
  Update();
  return m_Kiv.DrawTo(pImage, x, y);
}

bool CQelGuiKivButtonCtrl::Notify(int nCode) {
  if (nCode == GUINOTIFY_HOVER) {
    if (!m_Kiv.m_pKiv) return false;
    if (m_nFlags & GUICTRL_KEEP_HOVER) m_Kiv.PlaySound("GAME_BUTTONGROW");
    return true;
  }
  return m_Kiv.PlaySound("GAME_BUTTONCLICK");
}

int CQelGuiKivButtonCtrl::SpriteLogic(CDynamic* pDynamic) {
  CQelGuiKivSprite* pKiv = nullptr;
  auto* pCtrl = dynamic_cast<CQelGuiKivButtonCtrl*>(CQelGuiKivSprite::LinkedCtrl(pDynamic, &pKiv));
  // The type check has to precede the static_cast below.
  if (!pCtrl || pDynamic->GetType() != KIVTYPE_SPRITE) return 1;
  CSprite* pSprite = static_cast<CSprite*>(pDynamic);
  CLogic* pLogic = pSprite->m_pLogic.get();
  if (pLogic->m_nState == LOGICSTATE_NEW) pLogic->m_nState = BUTTONLOGIC_FOLLOW;
  pKiv->ApplyHidden(pCtrl->m_nFlags);
  DWORD nNow = g_nKivTime;
  switch (pLogic->m_nState) {
    case BUTTONLOGIC_FOLLOW:
      pSprite->m_nPosX = pCtrl->m_nCentreX;
      pSprite->m_nPosY = pCtrl->m_nCentreY;
      // Fade-in is tested first; if both flags are set, the fade-out starts once the fade-in has
      // returned to this state.
      if (pCtrl->m_nFlags & GUICTRL_FADE_IN) {
        pCtrl->m_nFlags &= ~GUICTRL_FADE_IN;
        pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
        pKiv->m_nFadeStart = nNow;
        pKiv->m_nFadeEnd = nNow + pCtrl->m_nFadeDuration;
        pLogic->m_nState = BUTTONLOGIC_FADE_IN;
      } else if (pCtrl->m_nFlags & GUICTRL_FADE_OUT) {
        pCtrl->m_nFlags &= ~GUICTRL_FADE_OUT;
        // With the defaults, a request at 1000 starts fading at 1100 and ends at 1450; until 1100
        // Ramp returns 0 and the button stays opaque.
        pKiv->m_nFadeStart = nNow + pCtrl->m_nFadeDelay;
        pKiv->m_nFadeEnd = pKiv->m_nFadeStart + pCtrl->m_nFadeDuration;
        pLogic->m_nState = BUTTONLOGIC_FADE_OUT;
      }
      break;
    case BUTTONLOGIC_FADE_IN:
      if (!Reached(nNow, pKiv->m_nFadeEnd)) {
        pSprite->m_nTranslucency = Ramp(255, 0, pKiv->m_nFadeStart, pKiv->m_nFadeEnd, nNow);
        pSprite->m_nDrawFlags = (pSprite->m_nDrawFlags | VISFLAG_TRANSLUCENT) & ~VISFLAG_HIDDEN;
      } else {
        // Clears both flags, so the button ends up visible even if no call fell within the fade.
        pSprite->m_nDrawFlags &= ~(VISFLAG_TRANSLUCENT | VISFLAG_HIDDEN);
        pLogic->m_nState = BUTTONLOGIC_FOLLOW;
      }
      break;
    case BUTTONLOGIC_FADE_OUT:
      if (!Reached(nNow, pKiv->m_nFadeEnd)) {
        pSprite->m_nTranslucency = Ramp(0, 255, pKiv->m_nFadeStart, pKiv->m_nFadeEnd, nNow);
        pSprite->m_nDrawFlags |= VISFLAG_TRANSLUCENT;
      } else {
        // The logic only asks for removal; the container's Update carries it out.
        pCtrl->m_nFlags |= GUICTRL_REMOVE;
        pSprite->m_nDrawFlags |= VISFLAG_HIDDEN;
        pLogic->m_nState = BUTTONLOGIC_IDLE;
      }
      break;
    default:
      break;
  }
  return 1;
}
