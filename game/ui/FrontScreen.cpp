/*
 * Gives the front screens their button and mouse handling, a fade-in that runs to its end before
 * returning, a tip arrow and two small state machines for sprites. The class keeps its controls in
 * m_Ctrls and takes them down before the sprites they use. The free functions stand apart from it:
 * each call does one step and returns, and all progress is kept in the sprite and its logic
 * record, so one function can serve several sprites.
 */
#include "game/ui/FrontScreen.h"

#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/Logic.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/ScreenFade.h"
#include "game/shell/Tween.h"
#include "gui/QelGuiKivButtonCtrl.h"
#include "platform/QelKeys.h"
#include "platform/QelWindow.h"

namespace {

constexpr int kFadeMs = 750;
constexpr int kButtonDepth = 1000507;
constexpr int kTipArrowId = 3201;
constexpr int kTipArrowDepth = 1000508;
constexpr int kBlinkWaiting = 5;
constexpr int kBlinkShown = 15;
constexpr int kEntranceWaiting = 5;
constexpr int kEntranceIn = 12051;
constexpr int kEntranceShown = 15;

}  // namespace

CFrontScreen::~CFrontScreen() { m_Ctrls.RemoveAll(); }

// Goes further than Reset, which leaves the fixed manager's items in place. The controls go first
// here too, before the sprites are cleared.
void CFrontScreen::Term() {
  CBaseState::Term();
  m_Ctrls.RemoveAll();
  if (g_Kiv.IsValid()) {
    g_Kiv.m_pDynamicMgr->Clear();
    g_Kiv.m_pFixedMgr->DeleteAll();
  }
  Reset();
}

void CFrontScreen::Reset() {
  // The buttons let go of their sprites before the sprites go.
  m_Ctrls.RemoveAll();
  if (g_Kiv.IsValid()) g_Kiv.m_pDynamicMgr->Clear();
  CBaseState::Reset();
}

bool CFrontScreen::OnKeyDown(WPARAM nVirtKey, LPARAM) {
  if (nVirtKey != VK_ESCAPE) return false;
  // Posted, not sent, so the command is handled later from the message queue and not inside this
  // screen's own key handler. Escape counts as handled even without a window.
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, CMD_TITLE, 0);
  return true;
}

bool CFrontScreen::OnMouseMove(WPARAM nKeyFlags, int x, int y) {
  m_Ctrls.OnMouseMove(nKeyFlags, x, y);
  return true;
}

bool CFrontScreen::OnLButtonDown(WPARAM nKeyFlags, int x, int y) {
  m_Ctrls.OnLButtonDown(nKeyFlags, x, y);
  return true;
}

bool CFrontScreen::OnLButtonUp(WPARAM nKeyFlags, int x, int y) {
  m_Ctrls.OnLButtonUp(nKeyFlags, x, y);
  return true;
}

CQelGuiKivButtonCtrl* CFrontScreen::AddButton(int nId, int x, int y, const char* pSet, DWORD nFlags) {
  auto* pButton = new CQelGuiKivButtonCtrl;
  // Add is tried only after a successful create. If either fails the button is deleted here;
  // otherwise it stays with m_Ctrls.
  if (!pButton->CreateByImageSetName(nId, x, y, kButtonDepth, nId, &g_Kiv, pSet, nFlags) || !m_Ctrls.Add(pButton, true)) {
    delete pButton;
    DebugLog("The button %s could not be made\n", pSet);
    return nullptr;
  }
  pButton->SetOwnerWnd(g_hMainWnd);
  return pButton;
}

void CFrontScreen::FadeIn(const char* pFrameName) {
  BuildBackground();
  if (BeginScreenFade(kFadeMs, pFrameName)) {
    // Holds the caller until the fade is over and draws at least one frame. When no fade begins,
    // the frame is set directly and the screen is drawn once.
    do {
      DrawFrame(true);
    } while (StepScreenFade());
  } else {
    g_GameMgr.SetWidescreenFrame(pFrameName);
    DrawFrame(false);
  }
}

void CFrontScreen::ShowTipArrow(int x, int y) {
  CSprite* p = CreateLogicSprite(&g_Kiv, kTipArrowId, x, y, kTipArrowDepth, "TipArrowLogic", 0);
  if (!p || !p->m_pLogic) return;
  p->m_nDrawFlags |= VISFLAG_HIDDEN;
  p->SetImageSetByName("GAME_POPUPS_ARROWS_RED_DIR4", 1);
  CLogic* pLogic = p->m_pLogic.get();
  LogicInt(pLogic, LOGICFIELD_ARROW_DIRECTION) = 4;
  LogicInt(pLogic, LOGICFIELD_ARROW_DISMISS) = 1;
  LogicInt(pLogic, LOGICFIELD_ARROW_CONTROL) = 0;
  LogicInt(pLogic, LOGICFIELD_ARROW_COMMAND) = 0;
  LogicInt(pLogic, LOGICFIELD_ARROW_PERSON) = 0;
}

CSprite* FrontSpriteOf(CDynamic* p) { return p && p->GetType() == KIVTYPE_SPRITE ? static_cast<CSprite*>(p) : nullptr; }

int FrontBlinkLogic(CDynamic* pDynamic, const char* pSet, int nWaitLo, int nWaitHi, int nBlinkLo, int nBlinkHi) {
  CSprite* p = FrontSpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  switch (pLogic->m_nState) {
    case 0:
      p->SetImageSetByName(pSet, 2);
      pLogic->m_nState = kBlinkWaiting;
      break;
    case kBlinkWaiting:
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      // The pause is left to m_nWait, which nothing here counts down; the length of the blink goes
      // into the timer that kBlinkShown runs. Both are drawn anew for each blink.
      pLogic->m_nWait = RandomRange(nWaitLo, nWaitHi);
      LogicInt(pLogic, LOGICFIELD_TIMER) = RandomRange(nBlinkLo, nBlinkHi);
      pLogic->m_nState = kBlinkShown;
      break;
    case kBlinkShown:
      if (UpdateCountdown(&LogicInt(pLogic, LOGICFIELD_TIMER), 0)) {
        p->m_nDrawFlags |= VISFLAG_HIDDEN;
        pLogic->m_nState = kBlinkWaiting;
      } else {
        p->m_nDrawFlags &= ~VISFLAG_HIDDEN;
      }
      break;
    default:
      break;
  }
  return 1;
}

CSprite* FrontEntranceStep(CDynamic* pDynamic, const SFrontEntrance& e) {
  CSprite* p = FrontSpriteOf(pDynamic);
  // While a tween runs the state is not looked at; otherwise kEntranceWaiting would start the
  // movement and the sound again on the next call.
  if (!p || !p->m_pLogic || UpdateSpriteTween(p)) return nullptr;
  CLogic* pLogic = p->m_pLogic.get();
  switch (pLogic->m_nState) {
    case 0:
      if (!e.bMove) p->m_nDrawFlags |= VISFLAG_HIDDEN;
      if (e.bHost) {
        p->m_nPosX = e.nX;
        p->m_nPosY = e.nY;
      }
      p->SetImageSetByName(e.pSet, 1);
      if (e.bHost) p->m_nDrawFlags |= VISFLAG_CLIP_VIEWPORT;
      pLogic->m_nWait = e.nWaitMs;
      pLogic->m_nState = kEntranceWaiting;
      break;
    case kEntranceWaiting:
      // This case does not change the state itself: kEntranceIn is handed to the tween, and the
      // last step waits for that value.
      if (e.bMove) StartSpriteMove(p, g_nGameClock, e.nInMs, kEntranceIn, p->m_nPosX, p->m_nPosY, e.nToX, e.nToY);
      else StartSpriteFadeIn(p, g_nGameClock, e.nInMs, kEntranceIn, 0, 255);
      PlaySoundEffect(e.pSound);
      break;
    case kEntranceIn:
      pLogic->m_nState = kEntranceShown;
      // The sprite is returned once, as the state has moved on to kEntranceShown. Later calls give
      // null again, just as they did before the arrival, so the caller's follow-up runs a single
      // time.
      return p;
    default:
      break;
  }
  return nullptr;
}
