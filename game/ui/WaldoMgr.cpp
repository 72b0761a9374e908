/*
 * Runs the search for a wanted customer, with m_pWanted as the state everything else follows.
 * Update counts down to a pick, PickTarget chooses a person type, and OnFound or Expire ends the
 * wish and sets the wait for the next. The button and circle sprites are not told of these
 * changes: their logic functions look at m_pWanted on each run and fade in or out to match. The
 * bubble naming the wanted person is opened by a pick or a click on the button and closed by
 * Update or another click.
 */
#include "game/ui/WaldoMgr.h"

#include <cstdio>

#include "game/shell/GameHelpers.h"
#include "engine/core/QelUtil.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/UserMgr.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonInst.h"
#include "game/sim/PersonMgr.h"
#include "game/sim/PersonType.h"
#include "game/sim/PlayValues.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/SimMgr.h"
#include "game/sim/Stats.h"
#include "game/ui/CornerMgr.h"
#include "game/ui/PhoneMgr.h"
#include "game/ui/PlayContext.h"

CWaldoMgr g_WaldoMgr;

namespace {

constexpr const char* kFeature = "Waldo";
constexpr int kButtonX = 60;
constexpr int kButtonY = 730;
constexpr int kButtonDepth = 1000501;
constexpr int kCircleDepth = 1000500;
constexpr int kPromptTextMax = 120;
// The profile's tip value the first find raises (timed action 39).
constexpr int kTipWaldoFound = 3;

// Both sprites share these states but not quite their meaning: for the button WSTATE_FADE_OUT only
// starts a fade, while for the circle it is the fade that makes room for the corner portrait,
// ending in WSTATE_AWAY.
enum : int {
  WSTATE_NEW = 0,
  WSTATE_HIDDEN = 5,
  WSTATE_SHOWN = 15,
  WSTATE_FADE_IN = 12041,
  WSTATE_FADING_IN = 12042,
  WSTATE_AWAY = 12045,
  WSTATE_FADE_OUT = 12049,
  WSTATE_FADING_OUT = 12050,
  WSTATE_APPEAR = 12051,
};

// The button logic's fields of the logic record.
enum : int {
  // The pulse phase: 0 ready to pulse, 1 enlarge, 2 hold the larger size, 3 rest at normal size.
  WFIELD_PHASE = 25,
  WFIELD_COUNT,
  WFIELD_TIMER,
  WFIELD_OTHER,  // the serial of the other sprite of the pair
};

CSprite* SpriteOf(CDynamic* p) {
  return p && p->GetType() == KIVTYPE_SPRITE && p->m_pLogic ? static_cast<CSprite*>(p) : nullptr;
}

CImageSet* FindSet(const char* pName) {
  return g_Kiv.IsValid() && g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImageSet(pName) : nullptr;
}

// Fades over a window kept in the logic record: transparency from a to b.
void StartWindow(CLogic* pLogic, int nMs) {
  SetLogicTime(pLogic, LOGICFIELD_TIME1, g_nGameClock);
  SetLogicTime(pLogic, LOGICFIELD_TIME2, g_nGameClock + DWORD(nMs));
}
// A translucency of 255 is invisible and 0 opaque, so 255 to 0 fades in. True once the window is
// over: one of 400 ms started at 10000 ends at 10400. The signed difference keeps that test right
// when the clock wraps. The sprite is unhidden on each step, so after a fade-out the caller must
// hide it itself.
bool StepWindow(CSprite* p, CLogic* pLogic, int nFrom, int nTo) {
  const int a = int(LogicTime(pLogic, LOGICFIELD_TIME1)), b = int(LogicTime(pLogic, LOGICFIELD_TIME2));
  p->m_nTranslucency = InterpolateInt(a, b, nFrom, nTo, int(g_nGameClock));
  p->m_nDrawFlags = (p->m_nDrawFlags | VISFLAG_TRANSLUCENT) & ~VISFLAG_HIDDEN;
  return int32_t(g_nGameClock - DWORD(b)) >= 0;
}
void Hide(CSprite* p) { p->m_nDrawFlags |= VISFLAG_HIDDEN; }
void ShowOpaque(CSprite* p) { p->m_nDrawFlags &= ~(VISFLAG_HIDDEN | VISFLAG_TRANSLUCENT); }

bool WaldoBusyCorner() { return !g_CornerMgr.IsIdle(); }

}  // namespace

CWaldoMgr::CWaldoMgr() : m_pWanted(nullptr), m_nWantedTime(0), m_nCountdown(0), m_nCircleFrame(0), m_nFinds(0) {}

// The countdown is left at 0, which Update takes as time to pick, so Start sets its own delay
// afterwards.
void CWaldoMgr::Clear() {
  KillSprites();
  m_Bubble.Release();
  m_pWanted = nullptr;
  m_nWantedTime = m_nCountdown = m_nCircleFrame = m_nFinds = 0;
}

bool CWaldoMgr::Start() {
  Clear();
  m_nCountdown = kFirstPickMs;
  // Made before the return so that a failed bubble does not stop the sprites from being created;
  // success still needs both.
  const bool bBubble = m_Bubble.CreateFrames();
  return CreateSprites() && bBubble;
}

void CWaldoMgr::KillSprites() {
  KillSpritesById(SPRITE_WALDO_BUTTON, false);
  KillSpritesById(SPRITE_WALDO_CIRCLE, false);
}

bool CWaldoMgr::CreateSprites() {
  KillSprites();
  CSprite* pButton = CreateLogicSprite(&g_Kiv, SPRITE_WALDO_BUTTON, kButtonX, kButtonY, kButtonDepth,
                                       "WaldoButtonLogic", 0);
  CSprite* pCircle = CreateLogicSprite(&g_Kiv, SPRITE_WALDO_CIRCLE, kButtonX, kButtonY, kCircleDepth,
                                       "WaldoButtonCircleLogic", 0);
  if (!pButton || !pCircle) return false;
  LogicInt(pButton->m_pLogic.get(), WFIELD_OTHER) = int(pCircle->m_nSerial);
  LogicInt(pCircle->m_pLogic.get(), WFIELD_OTHER) = int(pButton->m_nSerial);
  return true;
}

// The type is compared, not the person, so anyone of the wanted type counts.
bool CWaldoMgr::IsTarget(const CPersonInst* pPerson) const { return m_pWanted && pPerson && pPerson->m_pType == m_pWanted; }

void CWaldoMgr::Update() {
  // This part comes before the frozen check, so the bubble can close while the mall stands still.
  if (m_Bubble.IsShowing()) {
    const int nShown = m_Bubble.GetShownTime();
    const int nPhone = g_PhoneMgr.GetState();
    const bool bAway = nShown > kPromptMaxMs || g_CornerMgr.GetState() != CORNERSTATE_EMPTY ||
                       nPhone == PHONESTATE_ANSWERED || nPhone == PHONESTATE_TALKING || IsPlayGoalTipShown();
    // Other events close the bubble only after its first second: a call being answered at 600 ms
    // leaves it up until 1000 ms. A click on an opaque pixel of it works at once.
    if (nShown >= kPromptMinMs && bAway) m_Bubble.Dismiss();
    else if (g_bLeftClickSeen && SpritePixelOpaque(m_Bubble.GetDisplaySprite(), g_MapMgr.GetMouseX(), g_MapMgr.GetMouseY()))
      m_Bubble.Dismiss();
  }
  if (IsMallFrozen()) return;
  if (m_pWanted) {
    m_nWantedTime += int(g_nFrameDelta);
    // Replaces a wanted person who has left. The pending check keeps this from queueing another
    // spawn on each frame until the person arrives.
    if (!g_SimMgr.HasPersonOfType(m_pWanted) && g_SimMgr.GetPendingSpawns() <= 0) g_SimMgr.QueueSpawn();
    // A showing bubble holds off the expiry but not the clock, so an overdue wish ends on the
    // first unfrozen update after the bubble closes.
    if (m_nWantedTime > kWishMs && !m_Bubble.IsShowing()) {
      Expire();
      return;
    }
  }
  if (g_FeatureMgr.IsUnlocked(kFeature)) {
    // Stops at 0 instead of going negative: 10 ms left and a 16 ms frame give 0. After a
    // successful pick it stays at 0 and PickTarget refuses while the wish lasts; the end of the
    // wish sets a new wait.
    m_nCountdown = m_nCountdown > int(g_nFrameDelta) ? m_nCountdown - int(g_nFrameDelta) : 0;
    if (m_nCountdown == 0) PickTarget();
  }
}

void CWaldoMgr::Expire() {
  m_pWanted = nullptr;
  m_nWantedTime = 0;
  m_nCountdown = kNextPickMs;
  PlayGameWaldoExpire();
}

// The refusals at the top leave the countdown alone, so a pick that is due is tried again on the
// next frame. Failed draws cost a second's wait instead.
bool CWaldoMgr::PickTarget() {
  if (m_pWanted || WaldoBusyCorner()) return false;
  if (GetPlayGoalCount() > 0 && GetPlayGoalBonusTier() == 3) return false;
  CPersonType* pFound = nullptr;
  if (PercentChance(66)) {
    // Someone walking now, the only one of their type in the mall.
    for (int i = 0; i < kDraws && !pFound; ++i) {
      // A count of exactly 1 means the player has a single right person to find. Random draws may
      // miss such a person even when there is one, hence up to 32 tries.
      const CPersonInst* p = g_SimMgr.FindRandomInState(PERSONSTATE_WALK);
      if (p && p->m_pType && !p->m_pType->IsBigSpender() && g_SimMgr.CountOfType(p->m_pType) == 1) pFound = p->m_pType;
    }
  } else {
    // Someone not in the mall, who is sent in.
    CPersonGroup& group = g_PersonMgr.GetGroup(PERSONGROUP_CUSTOMERS);
    for (int i = 0; i < kDraws && !pFound; ++i) {
      CPersonType* p = group.GetRandomType();
      if (p && !p->IsBigSpender() && !g_SimMgr.HasPersonOfType(p)) pFound = p;
    }
    if (pFound) {
      m_pWanted = pFound;  // the spawn below takes the wanted type
      if (g_SimMgr.GetPendingSpawns() <= 0) g_SimMgr.QueueSpawn();
      // Keeps the person from walking in at once: a spawn countdown of 1500 ms becomes something
      // between 3500 and 9500 ms.
      if (g_SimMgr.GetSpawnCountdown() < 2000)
        g_SimMgr.SetSpawnCountdown(g_SimMgr.GetSpawnCountdown() + RandomRange(2000, 8000));
    }
  }
  if (!pFound) {
    m_nCountdown += kRetryMs;
    return false;
  }
  // The button takes its portrait from the type's image set, so the images are loaded as part of
  // the pick.
  pFound->LoadImages();
  m_pWanted = pFound;
  m_nWantedTime = 0;
  // The circle is drawn once per wish and remembered, so that OnFound can hand the same one to the
  // corner portrait. Without the image set the former frame stays.
  if (CImageSet* pSet = FindSet(kCircleSet)) m_nCircleFrame = RandomRange(pSet->m_nLowest, pSet->m_nHighest);
  // The prompt opens by itself only in career levels below 22 or a sandbox with fewer than 250
  // sales. Otherwise the player has to click the button for it.
  if ((g_nGameMode == GAMEMODE_CAREER && g_nCurrentLevel < 22) ||
      (g_nGameMode == GAMEMODE_SANDBOX && g_GameStats.Get(STAT_SALES) < 250))
    ShowPrompt(700);
  return true;
}

// Does nothing without a wish or while the bubble is already up. If the text cannot be found, the
// buffer is emptied so that no unset characters are shown.
void CWaldoMgr::ShowPrompt(int nDelay) {
  if (m_Bubble.IsShowing() || !m_pWanted) return;
  char sText[kPromptTextMax + 1];
  if (!GetLocalizedText(m_pWanted->IsFemale() ? "ZRS_FIND_WALDO_FEMALE" : "ZRS_FIND_WALDO_MALE", sText, sizeof sText,
                        nullptr))
    sText[0] = 0;
  // Goal tips are hidden only when the bubble really opened. Update treats a shown goal tip as a
  // reason to close the bubble, so leaving one up would cut the prompt to a second.
  if (m_Bubble.Show(sText, nDelay, BUBBLESTYLE_FADE, 0, 0)) HidePlayGoalTips();
}

// The type is copied first because the wish is cleared before the rewards are finished.
bool CWaldoMgr::OnFound() {
  if (!m_pWanted) return false;
  CPersonType* pType = m_pWanted;
  g_CornerMgr.Request(CORNER_CUSTOMER, pType, "WaldoFound", true, m_nCircleFrame);
  // The action takes the person's index in the sim manager. If nobody of the type is found there,
  // the heart is left out and the find still counts.
  if (CPersonInst* p = g_SimMgr.FindByType(pType)) g_ActionMgr.Add(ACTION_HEART_ICON, g_SimMgr.IndexOf(p), 0, 250);
  m_pWanted = nullptr;
  m_nWantedTime = 0;
  m_nCountdown = kNextPickMs;
  // On the career level given by the feature's own "Level" value the next pick comes after 45 s
  // instead of 90 s.
  if (g_nGameMode == GAMEMODE_CAREER && g_nCurrentLevel == g_FeatureMgr.GetInt(kFeature, "Level"))
    m_nCountdown = kNextPickMs / 2;
  g_ActionMgr.Add(ACTION_QUEUE_RATING_UPS, 1, 0, 1000);
  PlayGameWaldoFound();
  ++m_nFinds;
  // A tip value that is already raised is left alone, so later finds do not queue this again.
  if (g_nGameMode == GAMEMODE_CAREER && g_UserProfile.m_anTips[kTipWaldoFound] == 0)
    g_ActionMgr.Add(ACTION_RAISE_TIP_VALUE, kTipWaldoFound, 0, 15000);
  return true;
}

// The type is stored by name, since a pointer means nothing in a later session. Load reads the
// fields in this same order, with the bubble last.
bool CWaldoMgr::Save(CSaveWriter& out) const {
  out.PutText(m_pWanted ? m_pWanted->GetName() : "", CPersonType::kNameSize);
  for (int n : {m_nWantedTime, m_nCountdown, m_nCircleFrame, m_nFinds}) out.PutInt(n);
  m_Bubble.Save(out);
  return out.IsOk();
}

bool CWaldoMgr::Load(CSaveReader& in) {
  Clear();
  char sName[CPersonType::kNameSize + 1];
  in.GetText(sName, sizeof sName, CPersonType::kNameSize);
  // The initializers in one declaration run from left to right, so these reads follow the order in
  // which Save wrote the values.
  const int nTime = in.GetCounter(), nCountdown = in.GetCounter(), nCircle = in.GetInt(), nFinds = in.GetCounter();
  // A broken record leaves the manager cleared, not half loaded, and marks the reader as failed
  // for its other users.
  if (!in.IsOk() || !m_Bubble.Load(in)) {
    in.Fail();
    Clear();
    return false;
  }
  m_pWanted = g_PersonMgr.FindType(sName);
  // A wish for a type the catalog no longer has is dropped; the next pick comes as after a find.
  if (sName[0] && !m_pWanted) DebugLog("CWaldoMgr::Load() - the wanted person type \"%s\" is unknown\n", sName);
  if (m_pWanted) m_pWanted->LoadImages();
  // Without a wanted type there is no wish to time, so the saved time is dropped.
  m_nWantedTime = m_pWanted && nTime > 0 ? nTime : 0;
  m_nCountdown = nCountdown;
  if (sName[0] && !m_pWanted) m_nCountdown = kNextPickMs;
  m_nCircleFrame = nCircle;
  m_nFinds = nFinds;
  // The new sprites start hidden and find the restored wish through m_pWanted on their first runs.
  CreateSprites();
  return true;
}

// ---- the button ---------------------------------------------------------------------------

int CWaldoMgr::WaldoButtonLogic(CDynamic* pDynamic) {
  // Two small machines run here: the state decides whether the portrait shows, and the phase at
  // the end makes it pulse. A return from the first skips the pulse for that run.
  CSprite* p = SpriteOf(pDynamic);
  if (!p) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  CPersonType* pWanted = g_WaldoMgr.m_pWanted;
  // These are references into the logic record, so what is written to them lasts until the next
  // run.
  int& nPhase = LogicInt(pLogic, WFIELD_PHASE);
  int& nCount = LogicInt(pLogic, WFIELD_COUNT);
  int& nTimer = LogicInt(pLogic, WFIELD_TIMER);
  auto Scale = [p](float f) { p->m_fScaleX = p->m_fScaleY = f; };
  switch (pLogic->m_nState) {
    case WSTATE_NEW:
      Hide(p);
      pLogic->m_nState = WSTATE_HIDDEN;
      [[fallthrough]];
    case WSTATE_HIDDEN:
      nPhase = nCount = 0;
      Scale(1.0f);
      if (pWanted) pLogic->m_nState = WSTATE_APPEAR;
      else Hide(p);
      break;
    case WSTATE_APPEAR:
      // The wish may have ended since the last run, so it is checked again before the type is
      // used.
      if (!pWanted) {
        pLogic->m_nState = WSTATE_HIDDEN;
        break;
      }
      if (pWanted->GetImageSet() && pWanted->GetImageSet()->GetImage(kPortraitFrame))
        p->SetImageSet(pWanted->GetImageSet(), kPortraitFrame);
      nPhase = nCount = 0;
      Scale(1.0f);
      // While the screen loads, the portrait skips its fade and sound. The nested call handles the
      // shown state in this same run and goes no deeper, as that state does not call back.
      if (IsPlayScreenLoading()) {
        pLogic->m_nState = WSTATE_SHOWN;
        return WaldoButtonLogic(pDynamic);
      }
      pLogic->m_nState = WSTATE_FADE_IN;
      break;
    case WSTATE_FADE_IN:
      StartWindow(pLogic, 400);
      PlayGameWaldoAppear();
      pLogic->m_nState = WSTATE_FADING_IN;
      [[fallthrough]];
    case WSTATE_FADING_IN:
      if (StepWindow(p, pLogic, 255, 0)) {
        ShowOpaque(p);
        // Starting in the rest phase gives two quiet seconds before the first pulse.
        nPhase = 3;
        nTimer = 2000;
        pLogic->m_nState = WSTATE_SHOWN;
      }
      break;
    case WSTATE_SHOWN:
      if (!pWanted) {
        pLogic->m_nState = WSTATE_FADE_OUT;
        break;
      }
      // Clicks count only with the corner idle and the mall running. They toggle the bubble: one
      // opens the prompt, the next closes it.
      if (g_CornerMgr.IsIdle() && !IsMallFrozen() && g_bLeftClickSeen && SpriteHitTest(p, g_MapMgr.GetMouseX(), g_MapMgr.GetMouseY())) {
        if (g_WaldoMgr.m_Bubble.IsShowing()) {
          g_WaldoMgr.m_Bubble.Dismiss();
        } else {
          PlayGameWaldoClick();
          g_WaldoMgr.ShowPrompt(0);
        }
        return 1;
      }
      ShowOpaque(p);
      // Pulses begin only in this state, so none starts during a fade. The phase set here is acted
      // on further down in the same run.
      if (nPhase == 0 && !IsMallFrozen()) {
        PlayGameWaldoPulse();
        nPhase = 1;
      }
      break;
    case WSTATE_FADE_OUT:
      // Stops a pulse midway, so the portrait does not fade out at its larger size.
      nPhase = 0;
      Scale(1.0f);
      StartWindow(pLogic, 500);
      pLogic->m_nState = WSTATE_FADING_OUT;
      [[fallthrough]];
    case WSTATE_FADING_OUT:
      if (StepWindow(p, pLogic, 0, 255)) {
        Hide(p);
        p->m_nDrawFlags &= ~VISFLAG_TRANSLUCENT;
        pLogic->m_nState = WSTATE_HIDDEN;
      }
      break;
    default:
      break;
  }
  // Three pulses, then 25 s of rest.
  switch (nPhase) {
    // Each pulse holds the larger size for 175 ms and then rests 375 ms. After the third the rest
    // is 25000 ms, so a full round takes about 3 x 175 + 2 x 375 + 25000 = 26275 ms.
    case 1:
      Scale(1.075f);
      nTimer = 175;
      nPhase = 2;
      break;
    case 2:
      if (UpdateCountdown(&nTimer, 0)) {
        ++nCount;
        Scale(1.0f);
        nTimer = 375;
        nPhase = 3;
        if (nCount >= 3) {
          nTimer = 25000;
          nCount = 0;
        }
      }
      break;
    case 3:
      // A frozen mall holds the rest, while a pulse already under way still returns to normal
      // size.
      if (!IsMallFrozen() && UpdateCountdown(&nTimer, 0)) nPhase = 0;
      break;
    default:
      break;
  }
  return 1;
}

int CWaldoMgr::WaldoButtonCircleLogic(CDynamic* pDynamic) {
  CSprite* p = SpriteOf(pDynamic);
  if (!p) return 1;
  CLogic* pLogic = p->m_pLogic.get();
  const bool bWanted = g_WaldoMgr.m_pWanted != nullptr;
  CImageSet* pSet = FindSet(kCircleSet);
  const int nCorner = g_CornerMgr.GetState();
  switch (pLogic->m_nState) {
    case WSTATE_NEW:
      Hide(p);
      if (pSet && pSet->GetImage(g_WaldoMgr.m_nCircleFrame)) p->SetImageSet(pSet, g_WaldoMgr.m_nCircleFrame);
      pLogic->m_nState = WSTATE_HIDDEN;
      [[fallthrough]];
    case WSTATE_HIDDEN:
      if (bWanted) pLogic->m_nState = WSTATE_APPEAR;
      else Hide(p);
      break;
    case WSTATE_APPEAR:
      // Set again for each wish, because a new pick may have drawn another circle since the sprite
      // was made.
      if (pSet && pSet->GetImage(g_WaldoMgr.m_nCircleFrame)) p->SetImageSet(pSet, g_WaldoMgr.m_nCircleFrame);
      if (IsPlayScreenLoading()) {
        // A game loaded while the corner portrait talks starts with the circle already out of its
        // way.
        pLogic->m_nState = nCorner == CORNERSTATE_TALKING ? WSTATE_AWAY : WSTATE_SHOWN;
        return WaldoButtonCircleLogic(pDynamic);
      }
      StartWindow(pLogic, 250);
      pLogic->m_nState = WSTATE_FADING_IN;
      break;
    case WSTATE_FADING_IN:
      if (StepWindow(p, pLogic, 255, 0)) {
        ShowOpaque(p);
        pLogic->m_nState = WSTATE_SHOWN;
      }
      break;
    case WSTATE_SHOWN:
      // Tested before the corner. A find ends the wish and also calls up the corner portrait, and
      // the circle should then go for good, not wait to return.
      if (!bWanted) {
        StartWindow(pLogic, 250);
        pLogic->m_nState = WSTATE_FADING_OUT;
        break;
      }
      ShowOpaque(p);
      // The corner portrait takes the corner while it talks.
      if (nCorner == CORNERSTATE_APPEARING) {
        StartWindow(pLogic, 300);
        pLogic->m_nState = WSTATE_FADE_OUT;
      }
      break;
    case WSTATE_FADE_OUT:  // fading out for the corner
      if (StepWindow(p, pLogic, 0, 255)) {
        Hide(p);
        pLogic->m_nState = WSTATE_AWAY;
      }
      break;
    case WSTATE_AWAY:
      // A leaving portrait already counts as gone, so the circle fades in while the portrait makes
      // its exit.
      if (nCorner != CORNERSTATE_EMPTY && nCorner != CORNERSTATE_LEAVING) {
        Hide(p);
      } else {
        StartWindow(pLogic, 300);
        pLogic->m_nState = WSTATE_FADING_IN;
      }
      break;
    case WSTATE_FADING_OUT:
      if (StepWindow(p, pLogic, 0, 255)) {
        Hide(p);
        // StepWindow turned translucency on. It is cleared once the sprite is hidden, so the next
        // wish starts from plain flags.
        p->m_nDrawFlags &= ~VISFLAG_TRANSLUCENT;
        pLogic->m_nState = WSTATE_HIDDEN;
      }
      break;
    default:
      break;
  }
  return 1;
}
