/*
 * Runs the sequence after a won level as a small state machine, with sprites that follow it by
 * themselves. SetState stores a state and calls Begin, which makes that state's sprites and starts
 * its money moves or actions. Update then moves on by the clock, or once the banner is gone; only
 * the bonus dialog waits for OnContinue. Most of the sprite logics read the state of g_EndMgr and
 * fade out once theirs is past, so a change of state doesn't remove them itself. Sprites that
 * belong together are tied by serial number, not by pointer.
 */
#include "game/sim/EndMgr.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Sprite.h"
#include "engine/kiv/SpriteNum.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/TextStyle.h"
#include "game/shell/Tween.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayValues.h"
#include "game/sim/SimMgr.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"
#include "gui/QelGuiCtrlMgr.h"
#include "gui/QelGuiKivButtonCtrl.h"

CEndMgr g_EndMgr;

namespace {

// A higher depth lies further to the front: the stars fly behind the labels and the dialog, while
// the continue button and the bonus number sit one above the dialog.
constexpr int kDepth = 1000511;
constexpr int kStarDepth = 1000509;
constexpr int kBonusX = 532;
constexpr int kBonusY = 374;
constexpr DWORD kNumberFlags = NUMFLAG_MONEY | NUMFLAG_P_BEFORE | NUMFLAG_THOUSANDS | NUMFLAG_CENTRE;
constexpr const char* kDialogs = "GAME_END_BONUS_DIALOGS";
constexpr const char* kDialogsClean = "GAME_END_BONUS_DIALOGS_CLEAN";
constexpr const char* kNotFound = "LevelPassed text not found!!!";

// States of one sprite's logic, not of CEndMgr. END_SHOWN and END_GONE are handed to the fades and
// tweens as the state to enter when they finish.
enum : int {
  END_NEW = 0,
  END_SHOWN = 15,
  END_LEAVE = 16,
  END_GONE = 17,
  END_WAIT = 18,
};

// The end sprites' own values (the general slots belong to the tweens).
enum : int {
  ENDFIELD_FINAL = 0,   // star: it belongs to the last area page
  ENDFIELD_CHILD,       // the sprite it owns (a number)
  ENDFIELD_DUE,         // the next step's time
  ENDFIELD_EXTRA_A,     // the dialog's two phone sprites
  ENDFIELD_EXTRA_B,
};

CSprite* SpriteOf(CDynamic* p) { return p && p->GetType() == KIVTYPE_SPRITE ? static_cast<CSprite*>(p) : nullptr; }
// The signed difference keeps this right when the 32-bit clock wraps: with a due time of
// 0xFFFFFFF0 and a clock of 0x10 the difference is 32, so the time is reached.
bool Reached(DWORD nTime) { return int32_t(g_nGameClock - nTime) >= 0; }
// Only marks the sprite; the engine deletes it later, so a logic may still read its own data after
// this call.
void Remove(CSprite* p) { p->m_nFlags |= DYNFLAG_DELETE; }

// Sprites start hidden, so nothing shows before the logic has chosen a picture and begun its fade.
// The result is null when the sprite could not be made.
CSprite* Make(int nId, int x, int y, int nDepth, const char* pLogic) {
  CSprite* p = CreateLogicSprite(&g_Kiv, nId, x, y, nDepth, pLogic, 0);
  if (p) {
    p->m_nFlags |= DYNFLAG_NO_COLLIDE;
    p->m_nDrawFlags |= VISFLAG_HIDDEN;
  }
  return p;
}

// Looks the sprite up again on each call; the stored serial can outlive the sprite, which is why
// callers test for null.
CSprite* Owned(const CLogic* pLogic, int nField) {
  return g_Kiv.IsValid() ? g_Kiv.m_pDynamicMgr->GetSpriteBySerial(DWORD(pLogic->m_nData2[nField])) : nullptr;
}

// A label of the sequence: it fades in with its sound on its first frame, stays while bStay, then
// fades out with its sound and goes. Returns the state it was in.
struct SEndLabel {
  const char* pSet;
  int nFrame;
  int nInMs;
  int nOutMs;
  int (*pfnInSound)();
  int (*pfnOutSound)();
};

// Callers must return early while a tween runs, so this sees only the resting states. The returned
// state is the one before this step, which lets a caller recognise the first frame and set its own
// timer then.
int StepLabel(CSprite* p, CLogic* pLogic, const SEndLabel& label, bool bStay) {
  const int nState = pLogic->m_nState;
  if (nState == END_NEW) {
    p->SetImageSetByName(label.pSet, label.nFrame);
    StartSpriteFadeIn(p, g_nGameClock, label.nInMs, END_SHOWN, 0, 255);
    label.pfnInSound();
  } else if (nState == END_SHOWN && !bStay) {
    label.pfnOutSound();
    StartSpriteFadeOut(p, g_nGameClock, label.nOutMs, END_GONE, 0, 255);
  } else if (nState == END_GONE) {
    Remove(p);
  }
  return nState;
}

// A number sprite follows the hidden flag and translucency of the sprite that owns it.
void Follow(CSprite* pOwner, CSprite* pChild) {
  // The owner carries the fade because a number is drawn through child sprites; its translucency
  // has to be passed on to them.
  auto* pNumber = dynamic_cast<CSpriteNumBase*>(pChild);
  if (!pNumber) return;
  if (pOwner->m_nDrawFlags & VISFLAG_HIDDEN) pNumber->m_nDrawFlags |= VISFLAG_HIDDEN;
  else pNumber->m_nDrawFlags &= ~VISFLAG_HIDDEN;
  pNumber->SetChildrenTranslucent((pOwner->m_nDrawFlags & VISFLAG_TRANSLUCENT) != 0, pOwner->m_nTranslucency);
}

// Any tier other than 1 or 2 gets the red digits, in line with DialogTier, which falls back to 3.
const char* BonusNumbers(int nTier) {
  return nTier == 1 ? "GAME_END_NUMBERS_BONUS_GREEN" : nTier == 2 ? "GAME_END_NUMBERS_BONUS_YELLOW"
                                                                   : "GAME_END_NUMBERS_BONUS_RED";
}

// The button is looked up by its id each time, so no pointer is left behind once it has been
// removed.
CQelGuiCtrl* ContinueButton() { return g_PlayGuiCtrls.FindById(CMD_END_CONTINUE); }

void AddContinueButton() {
  // A button left from an earlier dialog goes first, so that FindById can't meet two with the same
  // id. Until Add has succeeded the unique_ptr owns the new one and frees it on each failing path;
  // after that the control list holds it.
  g_PlayGuiCtrls.RemoveById(CMD_END_CONTINUE);
  auto pButton = std::make_unique<CQelGuiKivButtonCtrl>();
  if (!g_Kiv.IsValid() ||
      !pButton->CreateByImageSetName(CMD_END_CONTINUE, 454, 565, kDepth + 1, CMD_END_CONTINUE, &g_Kiv,
                                     "GAME_GOALS_BONUS_BUTTONS_CONTINUE", GUICTRL_FADE_IN | GUICTRL_HOVER_TRACK) ||
      !g_PlayGuiCtrls.Add(pButton.get(), true)) {
    DebugLog("CEndMgr - the bonus dialog's continue button could not be made\n");
    return;
  }
  // It appears, and takes clicks, 1500 ms into the dialog.
  CQelGuiKivButtonCtrl* p = pButton.release();
  p->SetFlags(GUICTRL_DISABLED);
  if (CSprite* pSprite = p->GetSprite(); pSprite && pSprite->m_pLogic) pSprite->m_pLogic->m_nWait = 1500;
}

}  // namespace

// Sets the state directly, without Begin, and leaves sprites alone; KillSprites is the call that
// clears the screen.
void CEndMgr::Reset() {
  m_nState = ENDSTATE_IDLE;
  m_nTimeInState = 0;
  m_nWait = 0;
  m_nDueTime = 0;
  m_nEarnings = 0;
}

void CEndMgr::SetState(int nState) {
  if (nState == m_nState) return;
  m_nState = nState;
  // The time restarts before Begin, so each state's limits in Update count from its own start.
  m_nTimeInState = 0;
  Begin(nState);
}

void CEndMgr::Begin(int nState) {
  RegisterLogics();
  const bool bEngine = g_Kiv.IsValid();
  switch (nState) {
    case ENDSTATE_STARS:
      // Twelve stars start spread over the first two seconds. Each one that ends its flight is
      // replaced in StarLogic, so the shower keeps its size until the bonus dialog begins.
      AddStars(12, 0, 2000, false);
      PlayGameEndStarsStart();
      break;
    case ENDSTATE_BANNER:
      if (bEngine) Make(SPRITE_END_BANNER, 512, 344, kDepth, "EndFinishedLogic");
      break;
    case ENDSTATE_EARNINGS: {
      // Both amounts are read before the animations below start to change them; their sum is the
      // bank's final value. With 300 in hand and 1000 banked, the money runs to 0 and the bank to
      // 1300.
      const int64_t nMoney = g_Player.GetMoney(), nBanked = g_Player.GetBanked();
      if (bEngine) {
        // The 64-bit amount is passed as its low and high 32-bit halves. The number starts at the
        // old bank balance, and Update feeds it the moving one.
        CSpriteNum64* pNumber = CreateSpriteNum64(&g_Kiv, SPRITE_END_EARNINGS, DWORD(uint64_t(nBanked)),
                                                  LONG(uint64_t(nBanked) >> 32), "GAME_END_NUMBERS_EARNINGS", 512,
                                                  420, kDepth, 14, 1, kNumberFlags);
        if (pNumber) {
          pNumber->m_nDrawFlags |= VISFLAG_HIDDEN;
          m_nEarnings = pNumber->m_nSerial;
        }
        Make(SPRITE_END_EARNINGS_LABEL, 512, 324, kDepth, "EndEarningsLabelLogic");
        // This sprite gets no picture of its own: it only runs the fade that the number copies,
        // and it removes the number at the end.
        if (CSprite* p = Make(SPRITE_END_EARNINGS_CONTROL, 512, 449, kDepth, "EndEarningsNumberLogic"))
          p->m_pLogic->m_nData2[ENDFIELD_CHILD] = int(m_nEarnings);
      }
      g_Player.AnimateMoney(0, 1000, 1000);
      g_Player.AnimateBanked(nMoney + nBanked, 1000, 1000);
      m_nDueTime = g_nGameClock + 3500;
      break;
    }
    case ENDSTATE_BONUS:
      // The picture is composed before the dialog sprite exists, so the dialog can't appear with
      // the text of an earlier level.
      ComposeBonusDialog(DialogTier());
      if (bEngine) {
        if (CSprite* p = Make(SPRITE_END_BONUS_DIALOG, kBonusX, kBonusY, kDepth, "EndBonusDialogLogic"))
          p->m_pLogic->m_nWait = 500;
        AddContinueButton();
      }
      g_ActionMgr.Add(ACTION_COUNT_UP_BONUS, 1500, 0, 1500);
      break;
    case ENDSTATE_LEAVING:
      g_ActionMgr.Add(ACTION_NEXT_LEVEL, 0, 0, 500);
      // The simulation is held for longer than the 1000 ms this state lasts, so play doesn't go on
      // while the next level is being brought in.
      g_SimMgr.FreezeFor(2000);
      m_nDueTime = g_nGameClock + 1000;
      break;
    default:
      break;
  }
}

void CEndMgr::Update() {
  m_nTimeInState += int(g_nFrameDelta);
  // While a wait is left, no state can change, though the time in the state has already been
  // counted above.
  if (m_nWait > 0) {
    m_nWait = std::max(0, m_nWait - int(g_nFrameDelta));
    return;
  }
  switch (m_nState) {
    case ENDSTATE_STARS:
      if (m_nTimeInState > 1000) SetState(ENDSTATE_BANNER);
      break;
    case ENDSTATE_BANNER:
      // The banner's own logic sets the length of this state: the state ends when the sprite has
      // faded out and is gone.
      if (!HasSpriteWithId(SPRITE_END_BANNER)) SetState(ENDSTATE_EARNINGS);
      break;
    case ENDSTATE_EARNINGS:
      // The serial is 0 after a load, and the number may already be gone; the cast then gives null
      // and only the display is skipped, not the change of state below.
      if (auto* p = dynamic_cast<CSpriteNum64*>(g_Kiv.IsValid() ? g_Kiv.m_pDynamicMgr->GetSpriteBySerial(m_nEarnings)
                                                                 : nullptr))
        p->SetValue(g_Player.GetBanked());
      if (int32_t(g_nGameClock - m_nDueTime) > 0) SetState(ENDSTATE_BONUS);
      break;
    case ENDSTATE_BONUS:
      // Runs on every update from 1500 ms on, but acts only on a disabled button. One that is
      // already fading out stays disabled, so it can't be clicked again.
      if (m_nTimeInState >= 1500)
        if (CQelGuiCtrl* p = ContinueButton(); p && p->HasFlag(GUICTRL_DISABLED) && !p->HasFlag(GUICTRL_FADE_OUT))
          p->ClearFlags(GUICTRL_DISABLED);
      break;
    case ENDSTATE_LEAVING:
      if (m_nTimeInState > 1000) SetState(ENDSTATE_IDLE);
      break;
    default:
      break;
  }
}

bool CEndMgr::OnContinue() {
  // A second click finds the state already at leaving and is refused, so the next level is
  // requested only once.
  if (m_nState != ENDSTATE_BONUS) return false;
  SetState(ENDSTATE_LEAVING);
  return true;
}

void CEndMgr::KillSprites() {
  // Relies on the ids from star to bonus number being consecutive, 6303 to 6309. The phone sprites
  // lie outside that range and need their own lines, as would any new id.
  for (int nId = SPRITE_END_STAR; nId <= SPRITE_END_BONUS; ++nId) KillSpritesById(nId, false);
  KillSpritesById(SPRITE_END_PHONE_COMM, false);
  KillSpritesById(SPRITE_END_PHONE_BARS, false);
  g_PlayGuiCtrls.RemoveById(CMD_END_CONTINUE);
  m_nEarnings = 0;
}

bool CEndMgr::RedrawBonusDialog() { return m_nState == ENDSTATE_BONUS && ComposeBonusDialog(DialogTier()); }

int CEndMgr::DialogTier() {
  const int nTier = g_GoalMgr.GetTakenTier();
  return nTier >= 1 && nTier <= 3 ? nTier : 3;
}

// Draws into the shared image of the dialog's set, which the dialog sprite shows as frame nTier.
// Returns false without an engine or when either picture is missing or can't be copied.
bool CEndMgr::ComposeBonusDialog(int nTier) {
  if (!g_Kiv.IsValid()) return false;
  CImage* pDialog = g_Kiv.m_pImageMgr->GetImage(kDialogs, nTier);
  CImage* pClean = g_Kiv.m_pImageMgr->GetImage(kDialogsClean, nTier);
  // Starting from the clean copy each time removes the former line and portrait; otherwise a
  // redraw would print over them.
  if (!pDialog || !pClean || !CopyImageWhole(pDialog, pClean, true, true)) return false;
  char sLine[1023] = {};
  IPlayPresentation* pView = GetPlayPresentation();
  // A missing view, a failed call and an empty line all end in the fixed text, so there is
  // something to draw in each case.
  if (!pView || !pView->GetLevelPassedLine(sLine, sizeof sLine) || !sLine[0]) SafeStrNCpy(sLine, kNotFound, sizeof sLine);
  CTextStyle style{};
  SafeStrNCpy(style.sFontName, "Primary", sizeof style.sFontName);
  style.nSizeY = 1400;
  style.nOpacity = 255;
  style.nShadowOpacity = 128;
  style.nFlags = 2048;
  const RECT rect{114, 93, 468, 209};
  DrawTextOnImageFit(pDialog, sLine, &rect, &style, 50, 600);
  const int nPerson = g_LevelMgr.GetContractPerson();
  // On level 14 the portrait is picture 6, but the name below still follows the contract person.
  // Both are pasted at the same point, and a missing one is left out without failing the dialog.
  const int nPicture = g_LevelMgr.GetLevel() == 14 ? 6 : nPerson;
  if (CImage* p = g_Kiv.m_pImageMgr->GetImage("GAME_PHONE_CHARACTERS", nPicture)) PasteImageAtHotspot(pDialog, p, 627, 162);
  if (CImage* p = g_Kiv.m_pImageMgr->GetImage("GAME_PHONE_CHARACTERS_NAME", nPerson))
    PasteImageAtHotspot(pDialog, p, 627, 162);
  return true;
}

void CEndMgr::AddStars(int nCount, int nDelayLow, int nDelayHigh, bool bFinalPage) {
  if (!g_Kiv.IsValid()) return;
  // The area page can ask for stars without any state having begun, so the logics are registered
  // here too.
  RegisterLogics();
  for (int i = 0; i < nCount; ++i) {
    CSprite* p = Make(SPRITE_END_STAR, 512, 384, kStarDepth, "EndStarLogic");
    if (!p) continue;
    // Each star draws its own delay. A star that could not be made is passed over and the rest
    // still come.
    p->m_pLogic->m_nWait = RandomRange(nDelayLow, nDelayHigh);
    p->m_pLogic->m_nData2[ENDFIELD_FINAL] = bFinalPage ? 1 : 0;
  }
}

bool CEndMgr::Save(CSaveWriter& out) const {
  // Four 32-bit values make up the 16 bytes of kSaveSize; Load must read them in this order.
  for (int n : {m_nState, m_nTimeInState, m_nWait, int(m_nDueTime)}) out.PutInt(n);
  return out.IsOk();
}

bool CEndMgr::Load(CSaveReader& in) {
  int an[4];
  // All four values go to a local array first, so a short or refused record leaves the members as
  // they were.
  for (int& n : an) n = in.GetInt();
  if (!in.IsOk()) return false;
  if (an[0] < ENDSTATE_IDLE || an[0] > ENDSTATE_LEAVING) {
    DebugLog("CEndMgr::Load() - end state %i is refused\n", an[0]);
    in.Fail();
    return false;
  }
  // The state is set without Begin, so loading neither moves the money a second time nor makes
  // sprites.
  m_nState = an[0];
  m_nTimeInState = std::max(0, an[1]);
  m_nWait = std::max(0, an[2]);
  // The due time was saved as a signed value and gets its bits back here: 3000000000 is stored as
  // -1294967296 and returns as 3000000000.
  m_nDueTime = DWORD(an[3]);
  m_nEarnings = 0;
  return true;
}

// The sprites of the sequence.

int CEndMgr::StarLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  // While the flight is running the tween does all the work; the states below are seen only before
  // and after it.
  if (!pLogic || UpdateSpriteTween(p)) return 1;
  switch (pLogic->m_nState) {
    case END_NEW: {
      p->SetImageSetByName("GAME_END_STARS", RandomRange(1, 6));
      const int x0 = RandomRange(412, 612), y0 = RandomRange(334, 434);
      // Out of the box on the side it started: a star left of the middle leaves to the left.
      const int x1 = x0 < 512 ? RandomRange(-100, 312) : RandomRange(712, 1124);
      // The vertical side is chosen apart from the horizontal one. A start at 450, 400 leads to an
      // x of -100 to 312 and a y of 484 to 868; a start exactly on the middle goes right or down.
      const int y1 = y0 < 384 ? RandomRange(-100, 284) : RandomRange(484, 868);
      // Between 1.5 and 2.5 times pi, about three quarters of a turn to one and a quarter, in
      // either direction.
      const float fTurn = float(RandomRange(150, 250)) / 100.0f * 3.1415f * (PercentChance(50) ? 1.0f : -1.0f);
      CTweenParams params{RandomRange(64, 128), 255, 0.01f, float(RandomRange(50, 125)) / 100.0f, 0.0f, fTurn,
                          x0, x1, y0, y1};
      p->m_nPosX = x0;
      p->m_nPosY = y0;
      p->m_fScaleX = p->m_fScaleY = 0.01f;
      StartSpriteTween(p, g_nGameClock, RandomRange(1000, 2000), END_GONE, params);
      break;
    }
    case END_GONE: {
      Remove(p);
      // A finished star makes one successor and hands on its page mark. Ordinary stars stop when
      // the bonus dialog begins, marked ones when the area page closes; those still in flight
      // finish first.
      const bool bFinal = pLogic->m_nData2[ENDFIELD_FINAL] != 0;
      const int nState = g_EndMgr.GetState();
      if ((nState >= ENDSTATE_STARS && nState <= ENDSTATE_EARNINGS) || (bFinal && g_FeatureMgr.IsPageShown()))
        AddStars(1, 125, 500, bFinal);
      break;
    }
    default:
      break;
  }
  return 1;
}

int CEndMgr::FinishedLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic || UpdateSpriteTween(p)) return 1;
  static const SEndLabel kLabel{"GAME_END_FINISHED", 2, 100, 500, PlayGameEndFinishedHit, PlayGameEndFinishedFadeOut};
  int& nDue = pLogic->m_nData2[ENDFIELD_DUE];
  // Shown for a second and a half once faded in.
  if (StepLabel(p, pLogic, kLabel, !Reached(DWORD(nDue))) == END_NEW) nDue = int(g_nGameClock + 100 + 1500);
  return 1;
}

int CEndMgr::EarningsLabelLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic || UpdateSpriteTween(p)) return 1;
  static const SEndLabel kLabel{"GAME_END_EARNINGS", 1, 500, 300, PlayGameEndEarningsFadeIn, PlayGameEndEarningsFadeOut};
  // Has no timer of its own: the label stays exactly as long as the earnings state does.
  StepLabel(p, pLogic, kLabel, g_EndMgr.GetState() == ENDSTATE_EARNINGS);
  return 1;
}

int CEndMgr::EarningsNumberLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  // Doesn't return early during a tween as the label logics do, because the number must copy the
  // fade on every frame of it.
  if (!UpdateSpriteTween(p)) {
    switch (pLogic->m_nState) {
      case END_NEW:
        StartSpriteFadeIn(p, g_nGameClock, 300, END_SHOWN, 0, 255);
        break;
      case END_SHOWN:
        if (g_EndMgr.GetState() != ENDSTATE_EARNINGS) StartSpriteFadeOut(p, g_nGameClock, 300, END_GONE, 0, 255);
        break;
      case END_GONE:
        // The number has no logic here that would end it, so its owner has to take it along.
        if (CSprite* pNumber = Owned(pLogic, ENDFIELD_CHILD)) Remove(pNumber);
        Remove(p);
        return 1;
      default:
        break;
    }
  }
  if (CSprite* pNumber = Owned(pLogic, ENDFIELD_CHILD)) Follow(p, pNumber);
  return 1;
}

int CEndMgr::BonusDialogLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  // Asked for anew on each frame, but used only in the first state, for the picture, the digits
  // and the sound.
  const int nTier = DialogTier();
  if (!UpdateSpriteTween(p)) {
    switch (pLogic->m_nState) {
      case END_NEW: {
        p->SetImageSetByName(kDialogs, nTier);
        // The phone sprites are not removed with the dialog; they watch the end state and leave by
        // themselves.
        if (CSprite* pComm = Make(SPRITE_END_PHONE_COMM, 823, 192, p->m_nDepth + 1, "EndPhoneCommLogic"))
          pLogic->m_nData2[ENDFIELD_EXTRA_A] = int(pComm->m_nSerial);
        if (CSprite* pBars = Make(SPRITE_END_PHONE_BARS, 771, 175, p->m_nDepth + 1, "EndPhoneBarsLogic"))
          pLogic->m_nData2[ENDFIELD_EXTRA_B] = int(pBars->m_nSerial);
        // The number is placed relative to the dialog: with the dialog at 532, 374 it stands at
        // 452, 479.
        const int64_t nBonus = g_GoalMgr.GetBonusAmount();
        if (CSpriteNum64* pNumber = CreateSpriteNum64(&g_Kiv, SPRITE_END_BONUS, DWORD(uint64_t(nBonus)),
                                                      LONG(uint64_t(nBonus) >> 32), BonusNumbers(nTier),
                                                      p->m_nPosX - 80, p->m_nPosY + 105, p->m_nDepth + 1, 9, 1,
                                                      kNumberFlags))
          pLogic->m_nData2[ENDFIELD_CHILD] = int(pNumber->m_nSerial);
        StartSpriteFadeIn(p, g_nGameClock, 400, END_SHOWN, 0, 255);
        PlayGameGoalsBonus(nTier);
        break;
      }
      case END_SHOWN:
        if (g_EndMgr.GetState() == ENDSTATE_BONUS) break;
        // Reached once the continue button has moved the state on. The button is disabled at once
        // but removed only when the fade is over, so it takes no clicks while the dialog
        // disappears.
        StartSpriteFadeOut(p, g_nGameClock, 450, END_GONE, 0, 255);
        PlayGameDialogsClose();
        if (CQelGuiCtrl* pButton = ContinueButton()) pButton->SetFlags(GUICTRL_DISABLED);
        break;
      case END_GONE:
        if (CSprite* pNumber = Owned(pLogic, ENDFIELD_CHILD)) Remove(pNumber);
        g_PlayGuiCtrls.RemoveById(CMD_END_CONTINUE);
        Remove(p);
        return 1;
      default:
        break;
    }
  }
  if (CSprite* pNumber = Owned(pLogic, ENDFIELD_CHILD)) Follow(p, pNumber);
  return 1;
}

int CEndMgr::PhoneCommLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic || UpdateSpriteTween(p)) return 1;
  switch (pLogic->m_nState) {
    case END_NEW:
      p->SetImageSetByName("GAME_PHONE_COMMUNICATING", 1);
      p->SetAni("GAME_CYCLE200", 1);
      pLogic->m_nState = END_WAIT;
      break;
    case END_WAIT:
      // If the dialog has been left before this sprite was ever shown, it is still hidden and can
      // go without a fade.
      if (g_EndMgr.GetState() == ENDSTATE_BONUS) StartSpriteFadeIn(p, g_nGameClock, 1000, END_SHOWN, 0, 255);
      else Remove(p);
      break;
    case END_SHOWN:
      // The animation advances only at full display; during the fades the picture stands still.
      p->TickAni();
      if (g_EndMgr.GetState() != ENDSTATE_BONUS) StartSpriteFadeOut(p, g_nGameClock, 150, END_GONE, 0, 255);
      break;
    case END_GONE:
      Remove(p);
      break;
    default:
      break;
  }
  return 1;
}

// The bars show a random strength now and then while the call lasts (a first draw of the weakest
// is drawn again).
int CEndMgr::PhoneBarsLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic || UpdateSpriteTween(p)) return 1;
  int& nDue = pLogic->m_nData2[ENDFIELD_DUE];
  switch (pLogic->m_nState) {
    case END_NEW:
      p->SetImageSetByName("GAME_PHONE_BARS", 3);
      // The bars stay hidden until the first due time, 2 to 5 seconds after they were made.
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      nDue = int(g_nGameClock + DWORD(RandomRange(2000, 5000)));
      pLogic->m_nState = END_WAIT;
      break;
    case END_WAIT:
    case END_SHOWN:
      // Tested before the due time, so leaving the dialog doesn't wait for the next change of the
      // bars.
      if (g_EndMgr.GetState() != ENDSTATE_BONUS) {
        StartSpriteFadeOut(p, g_nGameClock, 150, END_GONE, 0, 255);
        break;
      }
      if (!Reached(DWORD(nDue))) break;
      {
        int nFrame = RandomRange(1, 4);
        // With even draws the weakest picture comes up once in 16 times, each of the others 5
        // times in 16.
        if (nFrame == 1) nFrame = RandomRange(1, 4);
        p->SetFrame(nFrame);
      }
      p->m_nDrawFlags &= ~(VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT);
      nDue = int(g_nGameClock + DWORD(RandomRange(2000, 5000)));
      pLogic->m_nState = END_SHOWN;
      break;
    case END_GONE:
      Remove(p);
      break;
    default:
      break;
  }
  return 1;
}

bool CEndMgr::RegisterLogics() {
  // The names must match those passed to Make, letter for letter. This runs at each state begun
  // and for each batch of stars, so registering again has to be harmless.
  static const SLogicRow kRows[] = {
      {"EndStarLogic", StarLogic},
      {"EndFinishedLogic", FinishedLogic},
      {"EndEarningsLabelLogic", EarningsLabelLogic},
      {"EndEarningsNumberLogic", EarningsNumberLogic},
      {"EndBonusDialogLogic", BonusDialogLogic},
      {"EndPhoneCommLogic", PhoneCommLogic},
      {"EndPhoneBarsLogic", PhoneBarsLogic},
  };
  return AddLogicRows(&g_Kiv, kRows, int(sizeof kRows / sizeof kRows[0]));
}
