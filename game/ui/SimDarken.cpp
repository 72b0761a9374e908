/*
 * Runs the darkening sprite as a state machine: hidden, fading in, shown, fading out, hidden
 * again. The state lives in the sprite's logic, and the start and end of the current fade in its
 * two time fields. Image 1 is placed at a plot for open menus, and image 2 is enlarged over the
 * strip for a frozen mall. The image chosen at the start also decides which condition ends the
 * darkening.
 */
#include "game/ui/SimDarken.h"

#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/LogicFields.h"
#include "game/sim/Plot.h"
#include "game/sim/RetryMgr.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/PlayContext.h"
#include "game/ui/PhoneMgr.h"

namespace {

enum : int {
  DARK_NEW = 0,
  DARK_HIDDEN = 5,
  DARK_SHOWN = 15,
  DARK_FADE_IN = 12041,
  DARK_FADING_IN = 12042,
  DARK_FADE_OUT = 12049,
  DARK_FADING_OUT = 12050,
};

// Clips the sprite, which at 32-fold scale would otherwise spread over the bars.
const RECT kStrip = {0, 36, 1023, 740};
// Applies to one fade-out; 0 means the usual kDarkenFadeMs.
int s_nNextFadeOutMs = 0;

// Sets the translucency for the current moment of the fade and tells whether its end time is
// reached. 255 is the end at which the sprite gets hidden, kDarkenTransparency the darkest point.
bool Faded(CSprite* p, CLogic* pLogic, int nFrom, int nTo) {
  const int a = int(LogicTime(pLogic, LOGICFIELD_TIME1)), b = int(LogicTime(pLogic, LOGICFIELD_TIME2));
  p->m_nTranslucency = InterpolateInt(a, b, nFrom, nTo, int(g_nGameClock));
  p->m_nDrawFlags = (p->m_nDrawFlags | VISFLAG_TRANSLUCENT) & ~VISFLAG_HIDDEN;
  // The signed difference survives the clock's wrap: with an end time of 5 and a clock still at
  // 0xFFFFFFFE it is -7, so the fade goes on.
  return int32_t(g_nGameClock - DWORD(b)) >= 0;
}

void Window(CLogic* pLogic, int nMs) {
  SetLogicTime(pLogic, LOGICFIELD_TIME1, g_nGameClock);
  SetLogicTime(pLogic, LOGICFIELD_TIME2, g_nGameClock + DWORD(nMs));
}

// A closing bottom menu counts as gone, so the fade-out can run alongside the menu's closing.
bool BottomMenuClosing() {
  const CMenuBase* p = g_MenuMgr.GetBottomMenu();
  return p && p->IsClosing();
}

}  // namespace

void SetNextDarkenFadeOut(int nMs) { s_nNextFadeOutMs = nMs > 0 ? nMs : 0; }

int SimDarkenLogic(CDynamic* pDynamic) {
  if (!pDynamic || pDynamic->GetType() != KIVTYPE_SPRITE || !pDynamic->m_pLogic) return 1;
  CSprite* p = static_cast<CSprite*>(pDynamic);
  CLogic* pLogic = p->m_pLogic.get();
  const bool bMenus = g_MenuMgr.GetOpenCount() > 0;
  switch (pLogic->m_nState) {
    case DARK_NEW:
      p->SetImageSetByName("GAME_MENUS_FADES", 2);
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      p->m_ClipRect = kStrip;
      p->m_nPosX = 512;
      p->m_nPosY = 384;
      pLogic->m_nState = DARK_HIDDEN;
      break;
    case DARK_HIDDEN:
      // Open menus win over a frozen mall. While the bottom menu closes neither branch applies, so
      // no new darkening starts until the open count drops to 0.
      if (bMenus && !BottomMenuClosing()) {
        const CPlot* pPlot = g_MenuMgr.GetOwnerPlot();
        p->m_nPosX = pPlot ? pPlot->m_nX : 512;
        p->m_nPosY = pPlot ? pPlot->m_nY : 384;
        p->SetImageSetByName("GAME_MENUS_FADES", 1);
        // A frozen mall may have left the scale at 32, so it is set back here.
        p->m_fScaleX = p->m_fScaleY = 1.0f;
        pLogic->m_nState = DARK_FADE_IN;
      } else if (!bMenus && IsMallFrozen()) {
        p->m_nPosX = 512;
        p->m_nPosY = 384;
        p->SetImageSetByName("GAME_MENUS_FADES", 2);
        p->m_fScaleX = p->m_fScaleY = 32.0f;
        pLogic->m_nState = DARK_FADE_IN;
      }
      // Falling through starts the fade in this same call when one of the branches above chose it.
      if (pLogic->m_nState != DARK_FADE_IN) break;
      [[fallthrough]];
    case DARK_FADE_IN:
      Window(pLogic, IsPlayEndSequenceRunning() || g_RetryMgr.IsDialogShown() ? kDarkenSlowFadeMs : kDarkenFadeMs);
      pLogic->m_nState = DARK_FADING_IN;
      [[fallthrough]];
    case DARK_FADING_IN:
      if (Faded(p, pLogic, 255, kDarkenTransparency)) pLogic->m_nState = DARK_SHOWN;
      break;
    case DARK_SHOWN: {
      p->m_nTranslucency = kDarkenTransparency;
      p->m_nDrawFlags = (p->m_nDrawFlags | VISFLAG_TRANSLUCENT) & ~VISFLAG_HIDDEN;
      // Image 1 leaves with the menus, image 2 when the mall runs again; a menu opened during a
      // freeze therefore does not swap the image.
      const bool bLeave = p->m_nFrame == 1 ? !bMenus || BottomMenuClosing() : !IsMallFrozen();
      if (!bLeave) break;
      Window(pLogic, s_nNextFadeOutMs > 0 ? s_nNextFadeOutMs : kDarkenFadeMs);
      // Cleared once used, so that a slow fade-out does not carry over to the next one.
      s_nNextFadeOutMs = 0;
      pLogic->m_nState = DARK_FADING_OUT;
      [[fallthrough]];
    }
    case DARK_FADING_OUT:
      if (Faded(p, pLogic, kDarkenTransparency, 255)) {
        p->m_nDrawFlags = (p->m_nDrawFlags | VISFLAG_HIDDEN) & ~VISFLAG_TRANSLUCENT;
        pLogic->m_nWait = 500;
        pLogic->m_nState = DARK_HIDDEN;
      }
      break;
    default:
      break;
  }
  return 1;
}
