// The goal timer's dial and its three tier markers: the dial pops in once the goals are set up,
// counts up to full, then shows the time left; each marker shows its tier's bonus and turns gray
// once the dial has passed its tier.
#include <algorithm>

#include "engine/kiv/DynamicMgr.h"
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
#include "game/shell/Tween.h"
#include "game/sim/EndMgr.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayValues.h"
#include "game/sim/SimMgr.h"

namespace {

constexpr int kDialX = 956;
constexpr int kDialY = 64;
constexpr int kDepth = 1000501;
constexpr int kLowTimeMs = 31500;
constexpr const char* kWhiteNumbers = "GAME_GOALS_TIMER_NUMBERS_WHITE";
constexpr const char* kGrayNumbers = "GAME_GOALS_TIMER_NUMBERS_GRAY";

// The dial goes through these in order and returns from DIAL_RUN to DIAL_WAIT when it leaves.
// DIAL_POPPED, and DIAL_WAIT on the way back, are handed to a tween as the state to follow it.
enum : int {
  DIAL_NEW = 0,
  DIAL_WAIT = 5,
  DIAL_APPEAR_DELAY = 6,
  DIAL_POPPED = 7,
  DIAL_COUNT_UP = 8,
  DIAL_STARTING = 9,
  DIAL_RUN = 15,
};

enum : int {
  TIER_NEW = 0,
  TIER_WAIT = 5,
  TIER_APPEARED = 6,
  TIER_SHOWN = 15,
};

// The dial's and the markers' own values (the general slots belong to the tweens).
enum : int {
  TIMERFIELD_DUE = 0,      // dial: when the next step is due
  TIMERFIELD_END,          // dial: the count-up's end
  TIMERFIELD_SOUNDED,      // dial: the count-up sound played
  TIMERFIELD_PULSE,        // dial: the pulse's start (0: none)
  TIMERFIELD_TIER,         // dial: the tier last shown; marker: its tier
  TIMERFIELD_NUMBER,       // marker: the number sprite's serial
  TIMERFIELD_PASSED,       // marker: the dial has passed its tier
};

CSprite* SpriteOf(CDynamic* p) { return p && p->GetType() == KIVTYPE_SPRITE ? static_cast<CSprite*>(p) : nullptr; }
// The signed difference keeps the test right when the clock wraps: a time of 0xFFFFFFF0 seen at
// clock 5 gives 21, so it is reached. It holds for times less than 2^31 ms away.
bool Reached(DWORD nTime) { return int32_t(g_nGameClock - nTime) >= 0; }

CSprite* Dial() { return g_Kiv.IsValid() ? g_Kiv.m_pDynamicMgr->GetSpriteById(SPRITE_GOAL_TIMER) : nullptr; }

int DialState() {
  const CSprite* p = Dial();
  return p && p->m_pLogic ? p->m_pLogic->m_nState : -1;
}

// The frame of the time left: 1 full, 121 empty.
int DialFrame(int nTimer) {
  // The lower bound of 1 keeps the range from being empty when the level time is 0.
  const int nFull = std::max(1, CGoalMgr::GetFullTime());
  // With a full time of 300000, 200000 left gives frame 41, the last of tier 1, and 150000 gives
  // frame 61, in tier 2.
  return InterpolateInt(0, nFull, CGoalMgr::kTimerFrames, 1, nTimer);
}

void SetDialFrame(CSprite* p, int nFrame) {
  if (p->m_pImageSet) p->SetFrame(nFrame);
  else if (g_Kiv.m_pImageMgr->GetImageSet(CGoalMgr::kTimerSet)) p->SetImageSetByName(CGoalMgr::kTimerSet, nFrame);
  else p->m_nFrame = nFrame;  // the tier is read from the frame even without the pictures
}

void Opaque(CSprite* p) { p->m_nDrawFlags &= ~(VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT); }

}  // namespace

void CGoalMgr::CreateTimer() {
  RegisterLogics();
  // An existing dial is kept together with its state, so StartLevel and Load can both call this
  // without making a second one.
  if (!g_Kiv.IsValid() || Dial()) return;
  CSprite* pDial = CreateLogicSprite(&g_Kiv, SPRITE_GOAL_TIMER, 960, 100, kDepth, kTimerLogic, 0);
  if (!pDial) return;
  pDial->m_nFlags |= DYNFLAG_NO_COLLIDE;
  for (int nTier = 1; nTier <= 3; ++nTier) {
    CSprite* pMarker =
        CreateLogicSprite(&g_Kiv, SPRITE_GOAL_TIER1 + nTier - 1, kDialX, kDialY, kDepth + 1, kTierLogic, 0);
    if (!pMarker || !pMarker->m_pLogic) continue;
    pMarker->m_nFlags |= DYNFLAG_NO_COLLIDE;
    pMarker->m_nDrawFlags |= VISFLAG_HIDDEN;
    // Written at creation because the marker's logic has no other way to know which tier it stands
    // for.
    pMarker->m_pLogic->m_nData2[TIMERFIELD_TIER] = nTier;
  }
}

int CGoalMgr::TimerLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  // While a tween runs the states below stand still; they go on from the state the tween was
  // given.
  if (!pLogic || UpdateSpriteTween(p)) return 1;
  int* pData = pLogic->m_nData2;
  CGoalMgr& mgr = g_GoalMgr;
  const bool bGoals = mgr.m_nGoalCount > 0;
  switch (pLogic->m_nState) {
    case DIAL_NEW:
      p->m_nPosX = kDialX;
      p->m_nPosY = kDialY;
      SetDialFrame(p, kTimerFrames);
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      pLogic->m_nState = DIAL_WAIT;
      if (g_bPlayLoading && bGoals && !mgr.m_bTimerHold) {
        // A loaded game's dial skips its way in, so its timer runs now even when the game was
        // saved before the count-up ended.
        SetDialFrame(p, DialFrame(mgr.m_nGoalTimer));
        pData[TIMERFIELD_TIER] = mgr.GetBonusTier();
        Opaque(p);
        mgr.m_bTimerStarted = true;
        pLogic->m_nState = DIAL_RUN;
      }
      break;
    case DIAL_WAIT: {
      p->m_fScaleX = p->m_fScaleY = 1.0f;
      SetDialFrame(p, kTimerFrames);
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      const int nPhone = PresentationPhoneState();
      // The dial stays hidden until there are unmet goals, nothing holds the timer and the phone
      // state is 1 or lower. It comes back here after leaving, so the same sprite serves the next
      // set of goals.
      if (bGoals && !mgr.AreAllGoalsMet() && !mgr.m_bTimerHold && nPhone <= 1) {
        pData[TIMERFIELD_DUE] = int(g_nGameClock + 700);
        pLogic->m_nState = DIAL_APPEAR_DELAY;
      }
      break;
    }
    case DIAL_APPEAR_DELAY:
      if (!Reached(DWORD(pData[TIMERFIELD_DUE]))) break;
      // Clears translucency left by an earlier fade-out; the hidden flag goes straight back on, so
      // the dial does not show before the pop-in takes over.
      Opaque(p);
      p->m_nDrawFlags |= VISFLAG_HIDDEN;
      StartSpritePopIn(p, g_nGameClock, 400, DIAL_POPPED);
      PlayGameGoalsTimerAppear();
      break;
    case DIAL_POPPED:
      SetDialFrame(p, kTimerFrames);
      pData[TIMERFIELD_DUE] = int(g_nGameClock + 500);
      // The count-up begins 500 ms after the pop-in and takes 1000 ms; halfway through, at 1000
      // ms, the dial shows frame 61.
      pData[TIMERFIELD_END] = int(g_nGameClock + 1500);
      pData[TIMERFIELD_SOUNDED] = 0;
      pLogic->m_nState = DIAL_COUNT_UP;
      break;
    case DIAL_COUNT_UP: {
      const DWORD nStart = DWORD(pData[TIMERFIELD_DUE]), nEnd = DWORD(pData[TIMERFIELD_END]);
      if (!Reached(nStart)) break;
      if (!pData[TIMERFIELD_SOUNDED]) {
        pData[TIMERFIELD_SOUNDED] = 1;
        PlayGameGoalsTimerCountUp();
      }
      if (!Reached(nEnd)) {
        SetDialFrame(p, InterpolateInt(0, int(nEnd - nStart), kTimerFrames, 1, int(g_nGameClock - nStart)));
        break;
      }
      SetDialFrame(p, 1);
      // The goal timer starts here and not earlier, so the dial's way in costs no time. Frame 1 is
      // set first because the drain rate is read from the frame.
      mgr.m_bTimerStarted = true;
      PlayGameGoalsTimerStart();
      pData[TIMERFIELD_DUE] = int(g_nGameClock + 500);
      pLogic->m_nState = DIAL_STARTING;
      break;
    }
    case DIAL_STARTING:
      if (!Reached(DWORD(pData[TIMERFIELD_DUE]))) break;
      // Noting the tier now keeps the first DIAL_RUN step from taking it for a change and pulsing.
      pData[TIMERFIELD_TIER] = mgr.GetBonusTier();
      pData[TIMERFIELD_PULSE] = 0;
      pLogic->m_nState = DIAL_RUN;
      break;
    case DIAL_RUN: {
      // The dial leaves once the level is won and its bonus dialog is done, or when the goals are
      // gone (a retry, an area page).
      if (!bGoals || (mgr.AreAllGoalsMet() && g_EndMgr.GetState() > 4)) {
        // Stops the drain at once, although the dial stays for another second before it fades.
        mgr.m_bTimerStarted = false;
        StartSpriteFadeOut(p, g_nGameClock + 1000, 350, DIAL_WAIT, 0, 255);
        break;
      }
      // The frame must be set before GetBonusTier below, which reads the tier from it.
      SetDialFrame(p, DialFrame(mgr.m_nGoalTimer));
      const int nTier = mgr.GetBonusTier();
      const bool bFrozen = g_SimMgr.IsFrozen();
      DWORD nPulse = DWORD(pData[TIMERFIELD_PULSE]);
      // A pulse lasts 1000 ms, of which the dial is enlarged for the first 175. No new one starts
      // in that time, so with little time left it beats about once a second.
      const bool bPulsing = nPulse && !Reached(nPulse + 1000);
      if (!bFrozen) {
        if (nTier != pData[TIMERFIELD_TIER] && !bPulsing) {
          nPulse = g_nGameClock;
        } else if (mgr.m_nGoalTimer > 0 && mgr.m_nGoalTimer <= kLowTimeMs && !bPulsing) {
          // The value passed rises as time runs out: 50 at 31500 ms, 75 at 16300 and 100 at 1100.
          PlayGameGoalsLowPulseTick(InterpolateInt(1100, kLowTimeMs, 100, 50, mgr.m_nGoalTimer));
          nPulse = g_nGameClock;
        }
      }
      // Stored even while a pulse runs or the game is frozen, so a tier change at such a moment
      // starts no pulse later.
      pData[TIMERFIELD_TIER] = nTier;
      pData[TIMERFIELD_PULSE] = int(nPulse);
      const bool bGrown = nPulse && !Reached(nPulse + 175);
      p->m_fScaleX = p->m_fScaleY = bGrown ? 1.03f : 1.0f;
      break;
    }
    default:
      break;
  }
  return 1;
}

int CGoalMgr::TierLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  CLogic* pLogic = p ? p->m_pLogic.get() : nullptr;
  if (!pLogic) return 1;
  int* pData = pLogic->m_nData2;
  const int nTier = std::clamp(pData[TIMERFIELD_TIER], 1, 3);
  CSprite* pDial = Dial();
  // Markers end with their dial: each deletes itself and its number, so removing the dial is
  // enough.
  if (!pDial) {
    p->m_nFlags |= DYNFLAG_DELETE;
    KillSpriteBySerial(DWORD(pData[TIMERFIELD_NUMBER]), false);
    return 1;
  }
  static const int kOffsets[3][2] = {{-32, -2}, {0, 38}, {32, -2}};
  // Places are relative to the dial: with it at 956, 64 the markers stand at 924, 62, then 956,
  // 102, then 988, 62.
  p->m_nPosX = pDial->m_nPosX + kOffsets[nTier - 1][0];
  p->m_nPosY = pDial->m_nPosY + kOffsets[nTier - 1][1];
  // The number is looked up by serial in each step and no pointer is kept, so a number deleted
  // elsewhere turns up as null.
  auto* pNumber = dynamic_cast<CSpriteNum*>(g_Kiv.m_pDynamicMgr->GetSpriteBySerial(DWORD(pData[TIMERFIELD_NUMBER])));
  if (!UpdateSpriteTween(p)) {
    const int nDial = DialState();
    switch (pLogic->m_nState) {
      case TIER_NEW:
        if (!pNumber) {
          pNumber = CreateSpriteNum(&g_Kiv, SPRITE_GOAL_TIER_NUMBER, 0, kWhiteNumbers, p->m_nPosX, p->m_nPosY,
                                    p->m_nDepth + 1, 6, -1, NUMFLAG_MONEY | NUMFLAG_P_BEFORE | NUMFLAG_THOUSANDS |
                                                               NUMFLAG_CENTRE);
          if (pNumber) pData[TIMERFIELD_NUMBER] = int(pNumber->m_nSerial);
        }
        p->m_nDrawFlags |= VISFLAG_HIDDEN;
        pLogic->m_nState = TIER_WAIT;
        break;
      case TIER_WAIT:
        p->m_nDrawFlags |= VISFLAG_HIDDEN;
        // Clearing the flag and setting the white digits again below undoes the gray of the last
        // run, as the markers are used again when the dial returns.
        pData[TIMERFIELD_PASSED] = 0;
        if (nDial != DIAL_RUN) break;
        if (pNumber) {
          pNumber->SetValue(g_LevelMgr.GetBonus(nTier));
          if (CImageSet* pSet = g_Kiv.m_pImageMgr->GetImageSet(kWhiteNumbers)) pNumber->SetImageSet(pSet, pSet->m_nLowest);
        }
        // The markers appear from the last tier to the first: tier 3 after 100 ms, tier 2 after
        // 500 and tier 1 after 900.
        StartSpriteFadeIn(p, g_nGameClock + DWORD(nTier == 1 ? 900 : nTier == 2 ? 500 : 100), 150, TIER_APPEARED,
                          0, 255);
        break;
      case TIER_APPEARED:
        PlayGameGoalsTimerBonusAppear(nTier);
        pLogic->m_nState = TIER_SHOWN;
        break;
      case TIER_SHOWN: {
        if (nDial != DIAL_RUN) {
          StartSpriteFadeOut(p, g_nGameClock + 250, 250, TIER_WAIT, 0, 255);
          break;
        }
        const int nCurrent = g_GoalMgr.GetBonusTier();
        // When the dial enters tier 2, marker 1 turns gray. At tier 0, time run out, marker 3
        // turns gray too, which the first comparison alone would not do. The flag makes sound and
        // change happen once.
        if (!pData[TIMERFIELD_PASSED] && (nTier < nCurrent || nCurrent == 0)) {
          pData[TIMERFIELD_PASSED] = 1;
          PlayGameGoalsTimerSectionChange();
          if (pNumber)
            if (CImageSet* pSet = g_Kiv.m_pImageMgr->GetImageSet(kGrayNumbers)) pNumber->SetImageSet(pSet, pSet->m_nLowest);
        }
        break;
      }
      default:
        break;
    }
  }
  // Outside the tween test above, so the number also follows while its marker fades.
  if (pNumber) {
    // The number follows its marker's place, hidden flag and translucency.
    pNumber->m_nPosX = p->m_nPosX;
    pNumber->m_nPosY = p->m_nPosY;
    const bool bHidden = (p->m_nDrawFlags & VISFLAG_HIDDEN) != 0;
    if (bHidden) pNumber->m_nDrawFlags |= VISFLAG_HIDDEN;
    else pNumber->m_nDrawFlags &= ~VISFLAG_HIDDEN;
    const bool bTranslucent = (p->m_nDrawFlags & VISFLAG_TRANSLUCENT) != 0;
    pNumber->SetChildrenTranslucent(bTranslucent, p->m_nTranslucency);
  }
  return 1;
}

bool CGoalMgr::RegisterLogics() {
  // The table is static because its rows are handed over by address. The goal panels' logic is
  // registered here too, not only those of the timer.
  static const SLogicRow kRows[] = {
      {kTimerLogic, TimerLogic}, {kTierLogic, TierLogic}, {CGoalDisplay::kLogicName, CGoalDisplay::DisplayLogic}};
  return AddLogicRows(&g_Kiv, kRows, int(sizeof kRows / sizeof kRows[0]));
}
