/*
 * Holds the table that ties logic names to callbacks, and the general-purpose callbacks
 * themselves. AddLogics registers the rows that have a callback, and CreateLogicSprite makes a
 * sprite that runs one by name. A callback is a small state machine: state 0 sets the sprite up,
 * later states compare the game clock with times kept in the sprite's logic record, and the end is
 * a delete flag. Creators fill in the record's fields after making the sprite, so what a field
 * means depends on the logic that reads it.
 */
#include "game/shell/Logics.h"

#include <string>

#include "engine/core/QelFuncBaseTXY.h"
#include "engine/core/QelLog.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/LogicFields.h"
#include "game/shell/LogoState.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/TitleState.h"
#include "game/shell/Tween.h"
#include "platform/QelCursor.h"
#include "platform/QelWindow.h"

// Null means there is no play screen: no input is seen and Playing is false, so the popup hints
// start to fade out once they have finished appearing.
const SPlayScreenInput* g_pPlayScreenInput = nullptr;

namespace {

// Every logic name of the game in registration order, with the callbacks of the shell; the
// other rows are filled by the layers that own them.
SLogicRow s_Registry[] = {
    {"AniCycle", AniCycleLogic},
    {"DoNothing", DoNothingLogic},
    {"FadeInDoNothing", FadeInDoNothingLogic},
    {"AniCycleRemove", AniCycleRemoveLogic},
    {"DoNothingRemove", DoNothingRemoveLogic},
    {"AlphaCycle", AlphaCycleLogic},
    {"FlyingObjectLogic", FlyingObjectLogic},
    {"DirectFlyingObjectLogic", DirectFlyingObjectLogic},
    {"PopupHintLogic", PopupHintLogic},
    {"PopupStaticHintLogic", PopupStaticHintLogic},
    {"PopupCursorHintLogic", PopupCursorHintLogic},
    {"AniAlphaForwardLogic", AniAlphaForwardLogic},
    {"AniAlphaForwardCustomLogic", AniAlphaForwardCustomLogic},
    {"FadeInOutSignLogic", FadeInOutSignLogic},
    {"AttentionFlashLogic", AttentionFlashLogic},
    {"AttentionContinueFlashLogic", AttentionContinueFlashLogic},
    {"FlashLogic", FlashLogic},
    {"TileFadeInLogic", TileFadeInLogic},
    {"GenericQelFuncBaseTXYLogic", GenericQelFuncBaseTXYLogic},
    {"AlphaTrailLogic", AlphaTrailLogic},
    {"LogoBallLogic", LogoBallLogic},
    {"LogoStarLogic", LogoStarLogic},
    {"LogoUrlLogic", LogoUrlLogic},
    {"ShopHoverLogic", nullptr},
    {"ShopRegisterLogic", nullptr},
    {"ShopSignLogic", nullptr},
    {"ShopEmptyLogic", nullptr},
    {"ShopRatingLogic", nullptr},
    {"ShopPurchasePriceFloat", nullptr},
    {"ShopBlunderLogic", DoNothingLogic},
    {"ShopSuperLogic", nullptr},
    {"ShopAdLogic", nullptr},
    {"ShopGlitterLogic", nullptr},
    {"ShopLightsLogic", nullptr},
    {"ShopBillboardLogic", nullptr},
    {"ShopAudioLogic", nullptr},
    {"ShopLockedLogic", nullptr},
    {"ShopRatingUpLogic", nullptr},
    {"ShopRatingDownLogic", nullptr},
    {"PersonInstLogic", nullptr},
    {"PersonInstHoverLogic", nullptr},
    {"PersonInstShadowLogic", nullptr},
    {"PersonInstIconJumpLogic", nullptr},
    {"PersonInstIconFollowLogic", nullptr},
    {"PersonInstEmployeeAwayStooge", nullptr},
    {"EventMainLogic", nullptr},
    {"EventIconLogic", nullptr},
    {"EventTimerLogic", nullptr},
    {"EventIconJumpLogic", nullptr},
    {"EventPoofSignLogic", nullptr},
    {"EventPoofInventoryLogic", nullptr},
    {"EventQuitSignLogic", nullptr},
    {"TopBarLogoLogic", nullptr},
    {"TopBarMoneyLogic", nullptr},
    {"TopBarLevelLogic", nullptr},
    {"WaldoButtonLogic", nullptr},
    {"WaldoButtonCircleLogic", nullptr},
    {"CornerPersonLogic", nullptr},
    {"CornerPersonBlinkLogic", nullptr},
    {"CornerCircleLogic", nullptr},
    {"MenuPaneLogic", nullptr},
    {"MenuControlSpriteLogic", nullptr},
    {"MenuFadeLogic", DoNothingLogic},
    {"MenuSwatchControlHoverLogic", nullptr},
    {"BubbleDisplayLogic", nullptr},
    {"SimDarkenLogic", nullptr},
    {"FeatureDialogLogic", nullptr},
    {"FeatureHostLogic", nullptr},
    {"FeatureItemLogic", nullptr},
    {"GoalDisplayLogic", nullptr},
    {"GoalTimerLogic", nullptr},
    {"GoalTimerNumberLogic", nullptr},
    {"GoalBonusDialogLogic", nullptr},
    {"GoalBonusGraphicLogic", nullptr},
    {"GoalBonusHeaderLogic", nullptr},
    {"GoalBonusMoneyLogic", nullptr},
    {"PhoneDeviceLogic", nullptr},
    {"PhoneCharacterLogic", nullptr},
    {"PhoneNameLogic", nullptr},
    {"PhoneCommLogic", nullptr},
    {"PhoneBarsLogic", nullptr},
    {"TalkerLogic", nullptr},
    {"TalkerBlinkLogic", nullptr},
    {"TipArrowLogic", TipArrowLogic},
    {"DialogBaseLogic", DialogBaseLogic},
    {"DialogDarkenLogic", DialogDarkenLogic},
    {"EndStarLogic", nullptr},
    {"EndFinishedLogic", nullptr},
    {"EndEarningsLabelLogic", nullptr},
    {"EndEarningsNumberLogic", nullptr},
    {"EndBonusDialogLogic", nullptr},
    {"EndPhoneCommLogic", nullptr},
    {"EndPhoneBarsLogic", nullptr},
    {"RetryDialogLogic", nullptr},
    {"TitleShelfLogic", TitleShelfLogic},
    {"TitleStarLogic", TitleStarLogic},
    {"TitleLogoLogic", TitleLogoLogic},
    {"TitleShopLogic", TitleShopLogic},
    {"MallAreaFadeInLogic", nullptr},
    {"MallHostLogic", nullptr},
    {"MallHostBlinkLogic", nullptr},
    {"MallHostBubbleLogic", nullptr},
    {"MallAreaHighlightLogic", nullptr},
    {"IntroHostLogic", nullptr},
    {"IntroHostBlinkLogic", nullptr},
    {"IntroHostBubbleLogic", nullptr},
    {"IntroCloudLogic", nullptr},
};
constexpr int kRegistryCount = int(sizeof s_Registry / sizeof s_Registry[0]);
// Adding or dropping a row without changing this number stops the build.
static_assert(kRegistryCount == 107, "the registry holds every logic name of the game");

// The bottom edge past which a flying sprite is gone.
constexpr int kFlightFloorY = 818;

// Checks the type before the cast; for null or another kind of object the callbacks get null and
// return at once.
CSprite* SpriteOf(CDynamic* p) { return p && p->GetType() == KIVTYPE_SPRITE ? static_cast<CSprite*>(p) : nullptr; }

// Times in this file are compared with the game clock, not with timeGetTime.
DWORD Now() { return g_nGameClock; }
DWORD Time(const CLogic* pLogic, int nField) { return LogicTime(pLogic, nField); }
void SetTime(CLogic* pLogic, int nField, DWORD n) { SetLogicTime(pLogic, nField, n); }
// Runs from nFrom at time a to nTo at time b; passing a larger nFrom than nTo makes the value
// fall.
int Interp(DWORD a, DWORD b, int nFrom, int nTo) { return InterpolateInt(int(a), int(b), nFrom, nTo, int(Now())); }
bool Flag(const CLogic* pLogic, int nBit) { return (LogicInt(pLogic, LOGICFIELD_FLIGHT) & nBit) != 0; }

void Hide(CSprite* p) { p->m_nDrawFlags |= VISFLAG_HIDDEN; }
void Show(CSprite* p) { p->m_nDrawFlags &= ~VISFLAG_HIDDEN; }
void NoCollide(CSprite* p) { p->m_nFlags |= DYNFLAG_NO_COLLIDE; }
// Only sets a flag, so the sprite and its logic record can still be used for the rest of the step,
// as the flights do when they post their command after it.
void Remove(CSprite* p) { p->m_nFlags |= DYNFLAG_DELETE; }
// The value is transparency: 0 is solid and 255 invisible. A fade in therefore runs from 255 to 0
// and a fade out from 0 to 255. The call also clears the hidden flag, so a sprite hidden in state
// 0 appears with its first fade step.
void Translucent(CSprite* p, int nTransparency) {
  p->m_nTranslucency = nTransparency;
  p->m_nDrawFlags |= VISFLAG_TRANSLUCENT;
  Show(p);
}
void Opaque(CSprite* p) {
  p->m_nDrawFlags &= ~VISFLAG_TRANSLUCENT;
  Show(p);
}
void MoveTo(CSprite* p, int x, int y) {
  p->m_nPosX = x;
  p->m_nPosY = y;
}

void PostFlightCommand(const CLogic* pLogic) {
  const int nCommand = LogicInt(pLogic, LOGICFIELD_COMMAND);
  // The command is queued, so its handler does not run in the middle of a logic's step.
  if (nCommand > 0 && g_hMainWnd)
    PostMessageA(g_hMainWnd, WM_COMMAND, WPARAM(nCommand), LPARAM(LogicInt(pLogic, LOGICFIELD_COMMAND_PARAM)));
}

CQelFuncBaseTXY* Motion(const CLogic* pLogic) { return LogicPointer<CQelFuncBaseTXY>(pLogic, LOGICFIELD_MOTION_LO); }
// Clears only the stored address; deleting the object is up to the caller and has to come first.
void ForgetMotion(CLogic* pLogic) { SetLogicPointer(pLogic, LOGICFIELD_MOTION_LO, nullptr); }

// The sprite's set's frame between its first and last over the logic's window; false without a set.
bool FramesOverWindow(CSprite* p, const CLogic* pLogic, bool bBackward) {
  if (!p->m_pImageSet || !p->m_pImageSet->HasFrames()) return false;
  const int nFirst = p->m_pImageSet->m_nLowest, nLast = p->m_pImageSet->m_nHighest;
  p->SetFrame(Interp(Time(pLogic, LOGICFIELD_TIME1), Time(pLogic, LOGICFIELD_TIME2), bBackward ? nLast : nFirst,
                     bBackward ? nFirst : nLast));
  return true;
}

// Ticks the ani player; true once an ani that ran has stopped.
bool AniFinished(CSprite* p, CLogic* pLogic) {
  p->TickAni();
  if (!p->m_AniProg.m_pAni) return false;
  // Remembers that the ani was seen running. Without this bit, an ani that is still stopped
  // because it has not begun would count as finished, and its sprite would be removed at once.
  if (!p->m_AniProg.m_bStopped) LogicInt(pLogic, LOGICFIELD_FLIGHT) |= LOGICFLAG_ANI_STARTED;
  return Flag(pLogic, LOGICFLAG_ANI_STARTED) && p->m_AniProg.m_bStopped;
}

void BindDefaultAni(CSprite* p) {
  // An ani chosen by the creator is kept; the default is only for sprites that came without one.
  if (!p->m_AniProg.m_pAni) p->SetAni("GAME_CYCLE100", 0);
}

// A window of the default length from now when the creator left either end at 0.
void DefaultWindow(CLogic* pLogic, DWORD nLength) {
  // One missing end replaces both. With time 1 at 5000, time 2 at 0, a clock of 8000 and a length
  // of 750, the window becomes 8000 to 8750 and the 5000 is dropped.
  if (Time(pLogic, LOGICFIELD_TIME1) && Time(pLogic, LOGICFIELD_TIME2)) return;
  SetTime(pLogic, LOGICFIELD_TIME1, Now());
  SetTime(pLogic, LOGICFIELD_TIME2, Now() + nLength);
}

// The four switches choose which kinds of input count for the calling logic; one match is enough.
bool PlayInputSeen(bool bLeft, bool bRight, bool bKey, bool bControl) {
  const SPlayScreenInput* p = g_pPlayScreenInput;
  return p && ((bLeft && p->bLeftClickSeen) || (bRight && p->bRightClickSeen) || (bKey && p->bKeySeen) ||
               (bControl && p->bTakenByControl));
}
bool Playing() { return g_pPlayScreenInput && g_pPlayScreenInput->nSubState == 2; }

// The fade of a hint between times 3 and 4; true at its end.
bool HintFade(CSprite* p, const CLogic* pLogic, int nFrom, int nTo) {
  // Times 3 and 4 hold the current fade only, so time 1 can keep the hint's latest end while fades
  // come and go.
  const DWORD t3 = Time(pLogic, LOGICFIELD_TIME3), t4 = Time(pLogic, LOGICFIELD_TIME4);
  Translucent(p, Interp(t3, t4, nFrom, nTo));
  return Now() >= t4;
}

void BeginHintFade(CLogic* pLogic, DWORD nLength, int nState) {
  SetTime(pLogic, LOGICFIELD_TIME3, Now());
  SetTime(pLogic, LOGICFIELD_TIME4, Now() + nLength);
  // Window and state are set together; a fade state entered without a new window would use the old
  // times and end at once.
  pLogic->m_nState = nState;
}

// A fade over the window of times 1 and 2 (from the first frame for the default length when the
// creator left either at 0); true on the frame it reaches the window's end.
bool FadeOverWindow(CSprite* p, CLogic* pLogic, DWORD nDefaultMs, bool bHideFirst, int nFrom, int nTo) {
  // State 0 sets up, 5 waits for the window to open and 15 fades. The first two return without
  // drawing a fade step, so fading starts on the third call at the earliest. State 15 has no way
  // out and keeps returning true after the end, so the caller must remove the sprite when it gets
  // true.
  switch (pLogic->m_nState) {
    case 0:
      if (bHideFirst) Hide(p);
      NoCollide(p);
      pLogic->m_nState = 5;
      DefaultWindow(pLogic, nDefaultMs);
      return false;
    case 5:
      if (Now() >= Time(pLogic, LOGICFIELD_TIME1)) pLogic->m_nState = 15;
      return false;
    case 15: {
      const DWORD t2 = Time(pLogic, LOGICFIELD_TIME2);
      Translucent(p, Interp(Time(pLogic, LOGICFIELD_TIME1), t2, nFrom, nTo));
      return Now() >= t2;
    }
    default:
      return false;
  }
}

// A new hint: hidden at first, gone at the latest after its life, fading in from now.
void StartHint(CSprite* p, CLogic* pLogic, DWORD nLifeMs, DWORD nFadeMs) {
  Hide(p);
  NoCollide(p);
  // The life counts from creation and includes the fade in.
  SetTime(pLogic, LOGICFIELD_TIME1, Now() + nLifeMs);
  // State 20001 is set here, and the popup logics go straight on to their switch, so the first
  // fade step, at full transparency, runs in the same call.
  BeginHintFade(pLogic, nFadeMs, 20001);
}

// The blinking attention logics: hidden and shown phases of the lengths in times 1 and 2,
// counted in game frame deltas in time 3.
void FlashPhases(CSprite* p, CLogic* pLogic) {
  // Times 1 to 3 are plain millisecond counts here, not clock times, hence the access as ints.
  int& nTimer = LogicInt(pLogic, LOGICFIELD_TIME3);
  if (pLogic->m_nState == 20004) {
    Hide(p);
    nTimer += int(g_nFrameDelta);
    if (nTimer >= LogicInt(pLogic, LOGICFIELD_TIME1)) {
      pLogic->m_nState = 20003;
      // What runs over a phase is dropped, so phases last whole frames: at 16 ms a frame, a 750 ms
      // phase takes 47 frames, or 752 ms.
      nTimer = 0;
    }
  } else if (pLogic->m_nState == 20003) {
    Show(p);
    nTimer += int(g_nFrameDelta);
    if (nTimer >= LogicInt(pLogic, LOGICFIELD_TIME2)) {
      pLogic->m_nState = 20004;
      nTimer = 0;
    }
  }
}

// A blink of the hidden and shown lengths, starting hidden or shown.
int Flash(CDynamic* pDynamic, int nHiddenMs, int nShownMs, bool bStartHidden) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) {
    if (bStartHidden) Hide(p);
    NoCollide(p);
    LogicInt(pLogic, LOGICFIELD_TIME1) = nHiddenMs;
    LogicInt(pLogic, LOGICFIELD_TIME2) = nShownMs;
    LogicInt(pLogic, LOGICFIELD_TIME3) = 0;
    // Setup is followed by FlashPhases in the same call, so the first frame already counts towards
    // the first phase.
    pLogic->m_nState = bStartHidden ? 20004 : 20003;
  }
  FlashPhases(p, pLogic);
  return 1;
}

}  // namespace

int GetLogicRegistryCount() { return kRegistryCount; }

const char* GetLogicRegistryName(int nIndex) {
  return nIndex >= 0 && nIndex < kRegistryCount ? s_Registry[nIndex].pName : nullptr;
}

// Puts callbacks into the table by name and returns how many of the given rows matched. Names are
// compared as text, and a later row with the same name wins. Unknown or null names are logged and
// skipped. This changes the table only; a logic manager learns of it through AddLogics or
// AddLogicRows.
int SetLogicCallbacks(const SLogicRow* pRows, int nCount) {
  int nTaken = 0;
  for (int i = 0; pRows && i < nCount; ++i) {
    bool bFound = false;
    for (SLogicRow& row : s_Registry) {
      if (!pRows[i].pName || std::string(row.pName) != pRows[i].pName) continue;
      row.pfnLogic = pRows[i].pfnLogic;
      bFound = true;
    }
    if (bFound) {
      ++nTaken;
    } else {
      g_Log.Printf("SetLogicCallbacks: \"%s\" is not a logic of the game\n", pRows[i].pName ? pRows[i].pName : "");
    }
  }
  return nTaken;
}

// Registers the rows that have a callback and returns how many the manager created. Rows without
// one are gathered into a single log line. Callbacks set in the table after this call are not
// picked up here; AddLogicRows covers that case.
int AddLogics(CKiv* pKiv) {
  if (!pKiv || !pKiv->m_pLogicMgr) return 0;
  int nAdded = 0;
  std::string sLeftOut;
  for (const SLogicRow& row : s_Registry) {
    if (!row.pfnLogic) {
      sLeftOut += sLeftOut.empty() ? row.pName : std::string(", ") + row.pName;
      continue;
    }
    if (pKiv->m_pLogicMgr->Create(row.pfnLogic, row.pName, 0)) ++nAdded;
  }
  if (!sLeftOut.empty())
    g_Log.Printf("Logics of screens not part of the game yet are not registered: %s\n", sLeftOut.c_str());
  return nAdded;
}

bool AddLogicRows(CKiv* pKiv, const SLogicRow* pRows, int nCount) {
  // The table is updated even when there is no engine yet, so a later AddLogics can still register
  // these rows.
  SetLogicCallbacks(pRows, nCount);
  if (!pKiv || !pKiv->IsValid() || !pRows) return false;
  // Names the manager already knows are passed over, so repeating the call does not create them
  // twice.
  for (int i = 0; i < nCount; ++i)
    if (pRows[i].pName && !pKiv->m_pLogicMgr->GetLogic(pRows[i].pName))
      pKiv->m_pLogicMgr->Create(pRows[i].pfnLogic, pRows[i].pName, 0);
  return true;
}

// Makes a sprite that runs the named logic, or returns null without a valid engine. An
// unregistered name is logged and replaced by "DoNothing", so the caller still gets a sprite, but
// one that stays until something else removes it. Logics that need times, a motion or flags rely
// on the caller to write them into the sprite's record before the first step.
CSprite* CreateLogicSprite(CKiv* pKiv, int nId, int x, int y, int nDepth, const char* pLogicName, DWORD nFlags) {
  if (!pKiv || !pKiv->IsValid()) return nullptr;
  const CLogic* pProto = pKiv->m_pLogicMgr->GetLogic(pLogicName);
  if (!pProto) {
    g_Log.Printf("Logic %s is not registered; sprite %i runs without one\n", pLogicName ? pLogicName : "(none)", nId);
    pProto = pKiv->m_pLogicMgr->GetLogic("DoNothing");
  }
  return pKiv->m_pDynamicMgr->CreateSpriteFromPrototype(nId, x, y, nDepth, pProto, nFlags);
}

// Leaves the sprite as its creator set it up. It also fills table rows whose sprites need no
// behaviour of their own.
int DoNothingLogic(CDynamic*) { return 1; }

// Plays the sprite's ani for as long as the sprite lives. The first call only sets up; ticking
// starts with the second.
int AniCycleLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) {
    NoCollide(p);
    BindDefaultAni(p);
    pLogic->m_nState = 5;
  } else if (pLogic->m_nState == 5) {
    p->TickAni();
  }
  return 1;
}

// Plays an ani and removes the sprite when it stops or when time 1 is reached, whichever comes
// first. A time 1 of 0 means no time limit, so an ani that never stops then keeps its sprite
// alive.
int AniCycleRemoveLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) {
    BindDefaultAni(p);
    pLogic->m_nState = 5;
  } else if (pLogic->m_nState == 5) {
    Show(p);
    const bool bFinished = AniFinished(p, pLogic);
    const DWORD t1 = Time(pLogic, LOGICFIELD_TIME1);
    if ((t1 && Now() >= t1) || bFinished) Remove(p);
  }
  return 1;
}

// Waits hidden until time 1, fades in, then stays solid; state 5 has no step of its own.
int FadeInDoNothingLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) {
    Hide(p);
    // The creator gives time 2 as a length, which becomes an end time here: 10000 and 500 turn
    // into a window from 10000 to 10500. This must happen once only, which the state change
    // ensures.
    SetTime(pLogic, LOGICFIELD_TIME2, Time(pLogic, LOGICFIELD_TIME1) + Time(pLogic, LOGICFIELD_TIME2));
    pLogic->m_nState = 12042;
  } else if (pLogic->m_nState == 12042) {
    const DWORD t1 = Time(pLogic, LOGICFIELD_TIME1), t2 = Time(pLogic, LOGICFIELD_TIME2);
    if (Now() < t1) return 1;
    if (Now() < t2) {
      Translucent(p, Interp(t1, t2, 255, 0));
    } else {
      Opaque(p);
      pLogic->m_nState = 5;
    }
  }
  return 1;
}

// Removes the sprite once the clock reaches time 1. A time 1 left at 0 has already passed, so the
// sprite then goes on the second call.
int DoNothingRemoveLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) {
    NoCollide(p);
    pLogic->m_nState = 5;
  } else if (pLogic->m_nState == 5 && Now() >= Time(pLogic, LOGICFIELD_TIME1)) {
    Remove(p);
  }
  return 1;
}

// Fades out and in again without end, 750 ms each way. State 20002 raises the transparency and
// 20001 lowers it. The value is written directly, not through Translucent, so a sprite hidden by
// other code stays hidden.
int AlphaCycleLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  const int nState = pLogic->m_nState;
  if (nState == 0) {
    NoCollide(p);
    p->m_nDrawFlags |= VISFLAG_TRANSLUCENT;
    LogicInt(pLogic, LOGICFIELD_TIME3) = 750;
    SetTime(pLogic, LOGICFIELD_TIME1, Now());
    SetTime(pLogic, LOGICFIELD_TIME2, Now() + 750);
    pLogic->m_nState = 20002;
  } else if (nState == 20002 || nState == 20001) {
    const DWORD t1 = Time(pLogic, LOGICFIELD_TIME1), t2 = Time(pLogic, LOGICFIELD_TIME2);
    const int n = int(InterpolateUInt(t1, t2, 0, 255, Now()));
    p->m_nTranslucency = nState == 20002 ? n : 255 - n;
    if (Now() > t2) {
      // The next window starts from now, not from the old end, so a late frame does not shorten
      // the following fade.
      SetTime(pLogic, LOGICFIELD_TIME1, Now());
      SetTime(pLogic, LOGICFIELD_TIME2, Now() + Time(pLogic, LOGICFIELD_TIME3));
      pLogic->m_nState = nState == 20002 ? 20001 : 20002;
    }
  }
  return 1;
}

// Moves a sprite along its motion object. Without a motion nothing happens. The object always
// belongs to the sprite here, whatever the record's ownership bit says, so the creator must hand
// over one made with new and not share it.
int FlyingObjectLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  CQelFuncBaseTXY* pMotion = Motion(pLogic);
  if (!pMotion) return 1;
  if (pLogic->m_nState == 0) {
    pLogic->m_nState = 90007;
    LogicInt(pLogic, LOGICFIELD_TIME4) = 0;
    // Asks for a last call in the deleting state, which is where the motion object is freed.
    p->m_nFlags |= DYNFLAG_NOTIFY_DELETE;
  } else if (pLogic->m_nState == LOGICSTATE_DELETING) {
    delete pMotion;
    // With the address cleared, a further call stops at the null test above instead of deleting
    // twice.
    ForgetMotion(pLogic);
  } else if (pLogic->m_nState == 90007) {
    const bool bBackward = Flag(pLogic, LOGICFLAG_FRAMES_BACKWARD);
    if ((bBackward || Flag(pLogic, LOGICFLAG_FRAMES_FORWARD)) && !FramesOverWindow(p, pLogic, bBackward)) return 1;
    // Starting from the present position keeps the sprite in place if Eval leaves a coordinate
    // unset.
    int x = p->m_nPosX, y = p->m_nPosY;
    pMotion->Eval(int32_t(Now()), &x, &y);
    auto* pArc = dynamic_cast<CQelFuncSimpProjectile*>(pMotion);
    // Only this kind of motion has a duration, counted in seconds: with a start of 12.0 and a
    // duration of 1.5, a clock of 13600 gives 1.6 and ends the flight. Other motions go on until
    // the sprite drops past the floor, and that exit posts no command.
    if (pArc && double(Now()) / 1000.0 - pArc->GetStart() > pArc->GetDuration()) {
      Remove(p);
      PostFlightCommand(pLogic);
    } else {
      MoveTo(p, x, y);
      if (y > kFlightFloorY) Remove(p);
    }
    // Time 4 is the counter UpdateCountdown works on, not a clock time, which is why state 0
    // clears it.
    if (Flag(pLogic, LOGICFLAG_TRAIL) && UpdateCountdown(&LogicInt(pLogic, LOGICFIELD_TIME4), 25)) {
      CSprite* pTrail = CreateLogicSprite(p->m_pOwner, kTrailSpriteId, p->m_nPosX, p->m_nPosY, p->m_nDepth - 1,
                                          "AlphaTrailLogic", 0);
      if (pTrail && pTrail->m_pLogic) {
        pTrail->SetImageSet(p->m_pImageSet, p->m_nFrame);
        // Without these times the copy would get AlphaTrailLogic's default of 250 ms instead of
        // 300.
        SetTime(pTrail->m_pLogic.get(), LOGICFIELD_TIME1, Now());
        SetTime(pTrail->m_pLogic.get(), LOGICFIELD_TIME2, Now() + 300);
      }
    }
  }
  return 1;
}

// Flies in a straight line between the two stored points over times 1 and 2. State 0 goes straight
// on to the flight, so the sprite moves in its first call. No default window is supplied: the
// creator must set both times.
int DirectFlyingObjectLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) pLogic->m_nState = 90007;
  if (pLogic->m_nState != 90007) return 1;
  const DWORD t1 = Time(pLogic, LOGICFIELD_TIME1), t2 = Time(pLogic, LOGICFIELD_TIME2);
  MoveTo(p, Interp(t1, t2, LogicInt(pLogic, LOGICFIELD_FROM_X), LogicInt(pLogic, LOGICFIELD_TO_X)),
         Interp(t1, t2, LogicInt(pLogic, LOGICFIELD_FROM_Y), LogicInt(pLogic, LOGICFIELD_TO_Y)));
  if (Flag(pLogic, LOGICFLAG_FADE)) Translucent(p, Interp(t1, t2, 0, 255));
  if (Flag(pLogic, LOGICFLAG_ANIMATE_FRAMES) && !FramesOverWindow(p, pLogic, false)) return 1;
  if (Now() >= t2) {
    // Puts the sprite exactly on its target, however late the last frame came.
    MoveTo(p, LogicInt(pLogic, LOGICFIELD_TO_X), LogicInt(pLogic, LOGICFIELD_TO_Y));
    Remove(p);
    PostFlightCommand(pLogic);
  }
  return 1;
}

// Shows a hint that goes away on input, on leaving play or when its life is over. Made at clock
// 10000, it is solid at about 10750, heeds input after 11750, begins to leave by 26000 at the
// latest and is removed 350 ms later. Leaving play skips the one-second minimum.
int PopupHintLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) StartHint(p, pLogic, 16000, 750);
  switch (pLogic->m_nState) {
    case 20001:
      if (HintFade(p, pLogic, 255, 0)) {
        Opaque(p);
        SetTime(pLogic, LOGICFIELD_TIME2, Now() + 1000);
        pLogic->m_nState = 15;
      }
      break;
    case 15:
      if (!Playing() || Now() >= Time(pLogic, LOGICFIELD_TIME1) ||
          (Now() > Time(pLogic, LOGICFIELD_TIME2) && PlayInputSeen(true, true, true, true)))
        BeginHintFade(pLogic, 350, 20002);
      break;
    case 20002:
      if (HintFade(p, pLogic, 0, 255)) Remove(p);
      break;
    default:
      break;
  }
  return 1;
}

// Shows a hint that stays only while the cursor is over it, for 12 seconds at most. Leaving its
// area, a left click, a control taking the input or the end of play starts the fade out; keys and
// right clicks do not. These tests apply only in state 15, so the fade in always runs to its end.
int PopupStaticHintLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) StartHint(p, pLogic, 12000, 250);
  switch (pLogic->m_nState) {
    case 20001:
      if (HintFade(p, pLogic, 255, 0)) {
        Opaque(p);
        pLogic->m_nState = 15;
      }
      break;
    case 15:
      if (Now() >= Time(pLogic, LOGICFIELD_TIME1) || !Playing() ||
          !SpriteHitTestRect(p, g_nCursorX, g_nCursorY + 32, 16, 16) || PlayInputSeen(true, false, false, true))
        BeginHintFade(pLogic, 250, 20002);
      break;
    case 20002:
      if (HintFade(p, pLogic, 0, 255)) {
        // The faded hint is kept, fully transparent, for this wait; state 11 has no timer of its
        // own and removes it as soon as it runs.
        pLogic->m_nWait = 6000;
        pLogic->m_nState = 11;
      }
      break;
    case 11:
      Remove(p);
      break;
    default:
      break;
  }
  return 1;
}

// Shows a hint that travels with the cursor, through its fades as well.
int PopupCursorHintLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  POINT pt{0, 0};
  GetCursorPos(&pt);
  // GetCursorPos gives screen coordinates, while sprites are placed in the window's own.
  ScreenToClient(g_hMainWnd, &pt);
  MoveTo(p, pt.x, pt.y - 32);
  if (pLogic->m_nState == 0) StartHint(p, pLogic, 16000, 750);
  switch (pLogic->m_nState) {
    case 20001:
      // This hint never becomes solid: it rests at a transparency of 48, and the fade out starts
      // from 48 too, so there is no jump in between.
      if (HintFade(p, pLogic, 255, 48)) pLogic->m_nState = 15;
      break;
    case 15:
      Translucent(p, 48);
      if (PlayInputSeen(true, true, true, true) || Now() >= Time(pLogic, LOGICFIELD_TIME1) || !Playing())
        BeginHintFade(pLogic, 250, 20002);
      break;
    case 20002:
      if (HintFade(p, pLogic, 48, 255)) Remove(p);
      break;
    default:
      break;
  }
  return 1;
}

// Fades a sprite out while its ani plays, over a window worked out from its image set: 75 ms a
// frame, so 8 frames take 600 ms. Without a usable set, 4 frames are assumed, which gives 300 ms.
int AniAlphaForwardLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) {
    Hide(p);
    NoCollide(p);
    const int nFrames = p->m_pImageSet && p->m_pImageSet->HasFrames() ? p->m_pImageSet->GetFrameCount() : 4;
    SetTime(pLogic, LOGICFIELD_TIME1, Now());
    SetTime(pLogic, LOGICFIELD_TIME2, Now() + DWORD(75 * nFrames));
    // Entering state 15 here makes the custom logic skip its own setup and draw the first step in
    // this same call.
    pLogic->m_nState = 15;
  }
  return AniAlphaForwardCustomLogic(pDynamic);
}

// Does the same with a window given by the creator. Both times must be set: with time 2 at 0 the
// sprite is removed in its first call. The end of the ani removes it early.
int AniAlphaForwardCustomLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  if (pLogic->m_nState == 0) {
    Hide(p);
    NoCollide(p);
    pLogic->m_nState = 15;
  }
  if (pLogic->m_nState != 15) return 1;
  if (AniFinished(p, pLogic)) {
    Remove(p);
    return 1;
  }
  const DWORD t1 = Time(pLogic, LOGICFIELD_TIME1), t2 = Time(pLogic, LOGICFIELD_TIME2);
  Translucent(p, Interp(t1, t2, 0, 255));
  if (Now() >= t2) Remove(p);
  return 1;
}

// Fades a sign in over times 1 and 2, holds it until a click or key, then fades it out over an
// equal length. There is no time limit, so it stays for good when no play screen reports input.
int FadeInOutSignLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  const DWORD t1 = Time(pLogic, LOGICFIELD_TIME1), t2 = Time(pLogic, LOGICFIELD_TIME2);
  switch (pLogic->m_nState) {
    case 0:
      Hide(p);
      NoCollide(p);
      // Saves the length before the times are reused: a window of 5000 to 5600 stores 600, and a
      // click at 9000 then fades out from 9000 to 9600.
      SetTime(pLogic, LOGICFIELD_TIME3, t2 - t1);
      pLogic->m_nState = 20001;
      break;
    case 20001:
      if (Now() < t1) break;
      Translucent(p, Interp(t1, t2, 255, 0));
      if (Now() >= t2) {
        Opaque(p);
        pLogic->m_nState = 15;
      }
      break;
    case 15:
      if (PlayInputSeen(true, true, true, false)) {
        // t1 and t2 were read at the top, so the new window takes effect with the next call.
        SetTime(pLogic, LOGICFIELD_TIME1, Now());
        SetTime(pLogic, LOGICFIELD_TIME2, Now() + Time(pLogic, LOGICFIELD_TIME3));
        pLogic->m_nState = 20002;
      }
      break;
    case 20002:
      Translucent(p, Interp(t1, t2, 0, 255));
      if (Now() >= t2) Remove(p);
      break;
    default:
      break;
  }
  return 1;
}

// Mostly hidden: 750 ms off, then 250 ms on, starting off.
int AttentionFlashLogic(CDynamic* pDynamic) { return Flash(pDynamic, 750, 250, true); }

// Mostly shown: 1250 ms on, then 250 ms off, starting on, so a full blink takes 1500 ms.
int AttentionContinueFlashLogic(CDynamic* pDynamic) { return Flash(pDynamic, 250, 1250, false); }

// Sets the blink flags once and does nothing more; unlike the attention logics it counts no phases
// itself.
int FlashLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic || p->m_pLogic->m_nState != 0) return 1;
  NoCollide(p);
  Show(p);
  p->m_nDrawFlags |= VISFLAG_BLINK | VISFLAG_BLINK_SHORT_HIDE;
  p->m_pLogic->m_nState = 5;
  return 1;
}

// Fades a picture in, for 750 ms unless the creator set both times, then replaces the sprite with
// a fixed tile at the same place. Without a picture or a fixed manager the sprite goes without
// leaving a tile.
int TileFadeInLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic || !FadeOverWindow(p, p->m_pLogic.get(), 750, true, 255, 0)) return 1;
  // Faded in: the picture becomes part of the background.
  if (p->m_pImage && p->m_pOwner && p->m_pOwner->m_pFixedMgr)
    p->m_pOwner->m_pFixedMgr->CreateTile(p->m_nPosX, p->m_nPosY, p->m_pImage, 0);
  Remove(p);
  return 1;
}

// Moves a sprite along any motion until time 1, then removes it and posts its command. The end
// comes from time 1, not from the motion, so the creator must set it; left at 0, it ends the
// flight on the second call.
int GenericQelFuncBaseTXYLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  CQelFuncBaseTXY* pMotion = Motion(pLogic);
  if (!pMotion) return 1;
  if (pLogic->m_nState == 0) {
    pLogic->m_nState = 90007;
    p->m_nFlags |= DYNFLAG_NOTIFY_DELETE;
  } else if (pLogic->m_nState == LOGICSTATE_DELETING) {
    // Without this bit the motion belongs to someone else, who must keep it alive for as long as
    // the sprite uses it.
    if (pLogic->m_nFlags & LOGIC_OWNS_MOTION) delete pMotion;
    ForgetMotion(pLogic);
  } else if (pLogic->m_nState == 90007) {
    if (Now() < Time(pLogic, LOGICFIELD_TIME1)) {
      int x = p->m_nPosX, y = p->m_nPosY;
      // When Eval returns false the sprite stays where it is.
      if (pMotion->Eval(int32_t(Now()), &x, &y)) MoveTo(p, x, y);
    } else {
      Remove(p);
      PostFlightCommand(pLogic);
    }
  }
  return 1;
}

// Fades a dropped copy out and removes it. The copy is not hidden during setup, so it is visible
// from its first frame.
int AlphaTrailLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (p && p->m_pLogic && FadeOverWindow(p, p->m_pLogic.get(), 250, false, 0, 255)) Remove(p);
  return 1;
}

namespace {

// A tip arrow's step for each keypad direction (5 and 0 stand still).
struct SArrowStep {
  // Screen y grows downwards, so a dy of 1 is a step down.
  int dx, dy;
};
// The index is the keypad digit: 2 gives {0, 1}, straight down, and 7 gives {-1, -1}, up and to
// the left.
const SArrowStep kArrowSteps[10] = {{0, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
const int kArrowShowDelayMs = 450;
const int kArrowFadeInMs = 350;
const int kArrowFadeOutMs = 275;
const int kArrowStepMs = 25;
// At 25 ms a step, the arrow moves 11 pixels in 275 ms and takes as long to come back.
const int kArrowStepsPerTurn = 11;
// Besides being set directly, two of these are handed to the fades as the state to go on with
// afterwards.
enum : int { kArrowWaiting = 12059, kArrowShown = 15, kArrowLeaving = 29 };

// A click this frame sends a dismiss-on-click arrow away. (The host, the people and the menus an
// arrow may wait on belong to the play screen.)
bool ArrowSeesClick() {
  return g_pPlayScreenInput && (g_pPlayScreenInput->bLeftClickSeen || g_pPlayScreenInput->bRightClickSeen);
}

// Moves the arrow to and fro along its direction. Steps follow elapsed time, not frames: with 10
// ms left over and a delta of 60, the timer reaches 70, two steps are made and 20 ms stay for the
// next call. After 22 steps the arrow is back where it began, so it does not drift. A direction
// outside 0 to 9 stands still, which also keeps the table index in range.
void BobArrow(CSprite* p, CLogic* pLogic) {
  const int nDirection = LogicInt(pLogic, LOGICFIELD_ARROW_DIRECTION);
  const SArrowStep step = nDirection >= 0 && nDirection <= 9 ? kArrowSteps[nDirection] : SArrowStep{0, 0};
  int& nTimer = LogicInt(pLogic, LOGICFIELD_TIMER);
  int& nSteps = LogicInt(pLogic, LOGICFIELD_ARROW_STEPS);
  int& nBack = LogicInt(pLogic, LOGICFIELD_COUNTER);
  for (nTimer += int(g_nFrameDelta); nTimer >= kArrowStepMs; nTimer -= kArrowStepMs) {
    const int nSign = nBack ? -1 : 1;
    p->m_nPosX += step.dx * nSign;
    p->m_nPosY += step.dy * nSign;
    if (++nSteps >= kArrowStepsPerTurn) {
      nSteps = 0;
      nBack = !nBack;
    }
  }
}

}  // namespace

// Shows a bobbing arrow: a wait, a fade in, the bob, and a fade out after a click if the arrow may
// be dismissed. While a fade runs, UpdateSpriteTween returns true and the states below are
// skipped, so the arrow neither bobs nor notices clicks during it. An arrow with a dismiss field
// of 0 is not removed here.
int TipArrowLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p || !p->m_pLogic || UpdateSpriteTween(p)) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  switch (pLogic->m_nState) {
    case 0:
      NoCollide(p);
      Hide(p);
      BindDefaultAni(p);
      // The waiting state starts the fade in as soon as it runs, so the 450 ms delay rests on this
      // field alone.
      pLogic->m_nWait = kArrowShowDelayMs;
      pLogic->m_nState = kArrowWaiting;
      break;
    case kArrowWaiting:
      StartSpriteFadeIn(p, Now(), kArrowFadeInMs, kArrowShown, 0, 255);
      break;
    case kArrowShown:
      p->TickAni();
      BobArrow(p, pLogic);
      if (LogicInt(pLogic, LOGICFIELD_ARROW_DISMISS) && ArrowSeesClick())
        StartSpriteFadeOut(p, Now(), kArrowFadeOutMs, kArrowLeaving, 0, 255);
      break;
    case kArrowLeaving:
      Remove(p);
      break;
    default:
      break;
  }
  return 1;
}
