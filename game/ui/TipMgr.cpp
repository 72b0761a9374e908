/*
 * Decides on each update whether the host should teach, hint or remind, and places the arrows that
 * go with his words. Update first moves or removes existing arrows, then RunTips tries the tip
 * sources in order of precedence until one takes the turn. Progress is kept in m_anSteps, where an
 * entry usually goes from 0 (not shown) through 1 (showing) to 2 (done), though some entries hold
 * a timer, an id or a flag instead. Tips meant to come once per profile are marked in
 * g_UserProfile.m_anTips. The arrows are found among the engine's sprites by their id, and what
 * each one points at is stored in its own logic record.
 */
#include "game/ui/TipMgr.h"

#include <algorithm>
#include <cstdio>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/LogicFields.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/Tween.h"
#include "game/shell/UserMgr.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/EventBase.h"
#include "game/sim/EventMgr.h"
#include "game/sim/GoalBase.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/Stats.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/MapRow.h"
#include "game/sim/PersonInst.h"
#include "game/sim/Player.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Plot.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/SimMgr.h"
#include "game/ui/MenuBase.h"
#include "game/ui/MenuControl.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/PhoneMgr.h"
#include "game/ui/PlayContext.h"
#include "game/ui/Talker.h"
#include "game/ui/WaldoMgr.h"
#include "gui/QelGuiCtrl.h"
#include "gui/QelGuiCtrlMgr.h"

CTipMgr g_TipMgr;

// The order in which the lessons run, which is not that of their numbers: 16, 19, 22, 25 deal with
// the floor, 17, 20, 23, 26 with the walls and 18, 21, 24, 27 with the sign. RunTutorial takes the
// first entry whose counter is below 2.
const int CTipMgr::kTutorialOrder[21] = {11, 12, 13, 14, 15, 16, 19, 22, 25, 17, 20, 23, 26, 18, 21, 24, 27, 28, 29, 30, 31};

namespace {

// The tip arrow logic's states (the shell's arrow logic).
enum : int { ARROW_WAITING = 12059, ARROW_SHOWN = 15, ARROW_LEAVING = 29 };
constexpr int kArrowFadeOutMs = 275;
// Also serves as a mark: Ready lets exactly this value through while the mall is frozen, so
// another idle time must not be set to 350 unless it should do the same.
constexpr int kTutorialIdleMs = 350;
constexpr int kLevel2IdleMs = 1000;
constexpr int kReadyIdleMs = 3000;
constexpr int kSlowIdleMs = 6000;

// Menu commands the tutorial points at.
enum : int {
  MENUCMD_FOODANDCANDY = 24015,
  MENUCMD_CANDY = 24073,
  MENUCMD_DECOR = 24010,
  MENUCMD_FLOORS = 24111,
  MENUCMD_WALLS = 24110,
  MENUCMD_SIGNS = 24114,
  MENUCMD_INVENTORY = 24009,
  MENUCMD_ADVERTISING = 24006,
  MENUCMD_STAFFING = 24005,
  MENUCMD_FLAIR = 24007,
  MENUCMD_CLOSESHOP = 24003,
};
constexpr int kNewShopMenu = 13;
constexpr int kShopMainMenu = 11;
// The goal timer's red part, where the timer lessons point.
constexpr int kGoalTimerX = 902;
constexpr int kGoalTimerY = 105;

// Passes only sprites that have a logic record, which is why the arrow code below can use m_pLogic
// without testing it.
CSprite* SpriteOf(CDynamic* p) {
  return p && p->GetType() == KIVTYPE_SPRITE && p->m_pLogic ? static_cast<CSprite*>(p) : nullptr;
}

// Builds a new list on each call, so callers can send arrows away while they loop, and there is no
// second list to keep in step. Arrows already marked for deletion are left out.
std::vector<CSprite*> Arrows() {
  std::vector<CSprite*> out;
  if (!g_Kiv.IsValid()) return out;
  for (CDynamic* p : g_Kiv.m_pDynamicMgr->GetList())
    if (CSprite* s = SpriteOf(p))
      if (s->m_nId == CTipMgr::kArrowSpriteId && !(s->m_nFlags & DYNFLAG_DELETE)) out.push_back(s);
  return out;
}

bool Leaving(const CSprite* p) {
  const int n = p->m_pLogic->m_nState;
  return n == ARROW_LEAVING || n == TWEENSTATE_FADE_OUT;
}

void SendAway(CSprite* p) {
  // An arrow already on its way out is left alone; a second call would start its fade again from
  // the beginning.
  if (Leaving(p)) return;
  // One still waiting to appear simply goes.
  if (p->m_pLogic->m_nState != ARROW_SHOWN && p->m_pLogic->m_nState != TWEENSTATE_FADE_IN) {
    p->m_nFlags |= DYNFLAG_DELETE;
    return;
  }
  StartSpriteFadeOut(p, g_nGameClock, kArrowFadeOutMs, ARROW_LEAVING, 0, 255);
}

int OpenMenus() { return g_MenuMgr.GetOpenCount(); }

// Lets code that runs on each update ask for an arrow without piling up copies. A fading arrow
// does not count, so a new one may be made while the old one goes.
bool HasArrowAtCommand(int nCommand) {
  for (CSprite* p : Arrows())
    if (!Leaving(p) && LogicInt(p->m_pLogic.get(), LOGICFIELD_ARROW_COMMAND) == nCommand) return true;
  return false;
}

bool TopMenuHasButton(int nCommand) {
  const CMenuBase* pTop = g_MenuMgr.GetTopMenu();
  return pTop && pTop->FindButton(nCommand);
}

bool PlotUsable(const CPlot& plot) { return !plot.IsLocked(); }

// Visits every plot and counts those for which the function returns true. Callers that only search
// for a best plot return false and ignore the count.
template <class F>
int ForEachPlot(F f) {
  int n = 0;
  for (int r = 0; r < g_MapMgr.GetRowCount(); ++r)
    if (CMapRow* pRow = g_MapMgr.GetRow(r))
      for (int c = 0; c < pRow->m_nPlotCount; ++c)
        if (f(pRow->m_aPlots[c])) ++n;
  return n;
}

// Purchases waiting at a register: the events' bubbles over the customers there.
int CountPurchaseEvents() {
  int n = 0;
  for (int i = 0; i < CEventMgr::kSlots; ++i)
    if (const CEventBase* p = g_EventMgr.GetEvent(i))
      if (p->IsPurchase() && !p->m_bDone) ++n;
  return n;
}

// The plot in row 0, column 1, at which the tutorial's plot lessons point. ArrowAtPlot accepts
// null, so a map without it just gets no arrow.
CPlot* TutorialPlot() { return g_MapMgr.GetPlot(0, 1); }

}  // namespace

// ---- life -------------------------------------------------------------------------------------

void CTipMgr::Reset() {
  m_nTipSet = 1;
  m_bArrowsOnTop = false;
  m_nInputArea = INPUTAREA_ALL;
  m_nLevelTime = 0;
  for (int& n : m_anReserved) n = 0;
  for (int& n : m_anSteps) n = 0;
  m_bRedNext = false;
  m_nDepthOverride = 0;
  m_bHostWasTalking = false;
  m_nPersonTip = 0;
}

void CTipMgr::Clear() {
  if (g_Kiv.IsValid()) KillSpritesById(kArrowSpriteId, false);
  Reset();
}

void CTipMgr::InitForPlay() {
  Clear();
  m_bArrowsOnTop = g_LevelMgr.IsTutorialLevel();
}

void CTipMgr::SetLevel(int nLevel) {
  m_nTipSet = nLevel;
  // Starting all entries at 0 for each level is what lets a number such as 90 stand for a
  // different tip on levels 6, 14 and 33.
  for (int& n : m_anSteps) n = 0;
  m_nInputArea = INPUTAREA_ALL;
  m_bArrowsOnTop = false;
  if (g_LevelMgr.IsTutorialLevel()) {
    m_bArrowsOnTop = true;
    // The tutorial starts with input closed; its first lesson opens the host's area.
    m_nInputArea = INPUTAREA_NONE;
  }
}

// A delayed change is queued and comes back here through the action handler with a delay of 0. An
// immediate change does not take back one that is still queued, so the queued area replaces it
// when its time comes.
void CTipMgr::SetInputArea(int nArea, int nDelay) {
  if (nDelay > 0) g_ActionMgr.Add(ACTION_TUTORIAL_INPUT_AREA, nArea, 0, nDelay);
  else m_nInputArea = nArea;
}

// The order matters. UpdateArrows compares the host with m_bHostWasTalking as the previous update
// left it, so that flag is refreshed last. RunTips comes after the sweep, so arrows made for a new
// line are not removed together with those of the line that has just ended.
void CTipMgr::Update() {
  m_nLevelTime = GetPlayGoalTime();
  UpdateArrows();
  RunTips();
  m_bHostWasTalking = g_Host.IsTalking();
}

// The host's idle time goes back to 0 with each line, so the idle time asked for is also the least
// gap between tips: kReadyIdleMs keeps them more than three seconds apart.
bool CTipMgr::Ready(int nIdleMs) const {
  // The tutorial's lessons go on while its menus hold the mall still.
  const bool bFrozenOk = nIdleMs == kTutorialIdleMs;
  return !g_Host.IsTalking() && g_Host.GetIdleTime() > nIdleMs && (bFrozenOk || !IsMallFrozen());
}

bool CTipMgr::Say(const char* pTalkId, int nDelay, bool bHold, int nButtonKind, int nButtonId) {
  return g_Host.Say(pTalkId, nDelay, bHold, nButtonKind, nButtonId);
}

// Ends a shown tip: the host's line, its arrows and its turn. A negative area leaves the input as
// it is; a negative step moves the counter on by one, so a tip at 1 becomes 2. All arrows go, so
// an arrow for what comes next has to be made after this call.
void CTipMgr::Close(int nEntry, int nArea, int nStep) {
  if (nArea >= 0) SetInputArea(nArea, 0);
  g_Host.Hurry();
  HideTipArrows();
  SetStep(nEntry, nStep >= 0 ? nStep : GetStep(nEntry) + 1);
}

void CTipMgr::CancelShownTips() {
  g_Host.Hurry();
  HideTipArrows();
  // Touches only reminders that are showing. Those still at 0 are left and can come later in the
  // level.
  for (int nEntry : {45, 46, 47, 48, 49, 50, 51, 52})
    if (GetStep(nEntry) == 1) SetStep(nEntry, 2);
}

bool CTipMgr::IsGoalLessonActive() const { return m_nTipSet == 2 && (GetStep(42) == 1 || GetStep(43) == 1); }

// ---- the dispatcher ----------------------------------------------------------------------------

void CTipMgr::RunTips() {
  // Sets the precedence. Outside the tutorial the global reminders come first, the sandbox has its
  // own tips, and in a career the feature tips come before the level's script. A tip that returns
  // true has taken the turn, and what stands below it is not run.
  if (g_nPlaySub != 2) return;
  if (!g_LevelMgr.IsTutorialLevel() && RunGlobalReminders()) return;
  if (g_nGameMode == GAMEMODE_SANDBOX) {
    RunSandboxTips();
    return;
  }
  if (RunFeatureTips() || g_nGameMode != GAMEMODE_CAREER) return;
  RunLevelScript();
}

// ---- the tutorial ----------------------------------------------------------------------------

void CTipMgr::RunTutorial() {
  // The walls' and the sign's lessons point on at the swatch button once the decor menu is up.
  for (int nEntry : {20, 21}) {
    // For entries 20 and 21 a counter of 2 already lets the loop below pass on to the next lesson,
    // while this part still watches the menus and takes them to 3.
    if (GetStep(nEntry) != 2) continue;
    if (OpenMenus() > 2) {
      SetInputArea(INPUTAREA_MENUS, 0);
      SetStep(nEntry, 3);
    } else if (OpenMenus() == 2) {
      const int nCommand = nEntry == 20 ? MENUCMD_WALLS : MENUCMD_SIGNS;
      // Tried again on each update until it works: ArrowAtMenuButton makes nothing while the
      // button is hidden or not in the top menu.
      if (!HasArrowAtCommand(nCommand)) ArrowAtMenuButton(nCommand, 3, false, 250);
    }
  }
  // Only the first unfinished lesson runs, so each one can rely on all those before it in the
  // table being done.
  for (int nStep : kTutorialOrder) {
    if (GetStep(nStep) >= 2) continue;
    RunTutorialStep(nStep);
    return;
  }
}

// Each lesson has two halves. With its counter at 0 it speaks, opens an input area and places
// arrows; at 1 it waits for what the player should do, mostly read from the number of open menus,
// and then closes itself.
bool CTipMgr::RunTutorialStep(int nStep) {
  const bool bReady = Ready(kTutorialIdleMs);
  const int nState = GetStep(nStep);
  CPlot* pPlot = TutorialPlot();
  // Speaks and moves the counter to 1 together. If the host is not ready or refuses the line, the
  // counter stays at 0 and the lesson is tried again on the next update. The line is held, so it
  // stays until the lesson closes or the player hurries the host.
  auto Start = [&](const char* pTalk, int nDelay, int nKind, int nButton) {
    if (!bReady) return false;
    if (pTalk && !Say(pTalk, nDelay, true, nKind, nButton)) return false;
    SetStep(nStep, 1);
    return true;
  };
  auto HostDone = [&] { return !g_Host.IsTalking(); };
  switch (nStep) {
    case 11:
      if (nState == 0) {
        if (int(g_nLevelTime) <= 2500 || !Say("Tut_Intro", 0, true, 2, CMD_HOST_CONTINUE)) return false;
        SetStep(nStep, 1);
        // Keeps him on screen between the lessons; later lines then also start without the lead
        // SayLine gives a host who has to appear.
        g_Host.SetKeepVisible(true);
        SetInputArea(INPUTAREA_HOST, 750);
        SetDepthOverride(0);
        // Help for a player who does not press the button grows in steps: it is set blinking after
        // 5 seconds and gets an arrow after 15.
        ArrowAtGuiControl(CMD_HOST_CONTINUE, 8, false, 15000);
        g_ActionMgr.Add(ACTION_BLINK_CONTROL, CMD_HOST_CONTINUE, 9000, 5000);
      } else if (HostDone()) {
        Close(nStep, INPUTAREA_NONE);
      }
      return true;
    case 12:
    case 15:
      // The two lessons differ in their talk and timing. Step 15 speaks 1.5 seconds late, so its
      // arrow and its input area are both set a second later than those of step 12. Opening any
      // menu ends either one.
      if (nState == 0) {
        if (!Start(nStep == 12 ? "Tut_ClickEmptyShop" : "Tut_CandyShopOpened", nStep == 12 ? 0 : 1500, 0, 0))
          return false;
        HideTipArrows();
        SetInputArea(INPUTAREA_PLOTS, nStep == 12 ? 750 : 1750);
        ArrowAtPlot(pPlot, false, nStep == 12 ? 250 : 1250, false);
      } else if (OpenMenus() > 0) {
        Close(nStep, INPUTAREA_NONE);
      }
      return true;
    case 13:
    case 14:
    case 16:
    case 19: {
      static const struct {
        int nStep;
        const char* pTalk;
        int nCommand;
        int nDirection;
        int nDelay;
        int nArea;  // the area's delay
      } kRows[] = {{13, "Tut_ClickCategory", MENUCMD_FOODANDCANDY, 3, 250, 750},
                   {14, "Tut_ClickCandy", MENUCMD_CANDY, 3, 250, 0},
                   {16, "Tut_ClickDecorFirst", MENUCMD_DECOR, 3, 250, 0},
                   {19, "Tut_ClickFloors", MENUCMD_FLOORS, 3, 250, 0}};
      for (const auto& r : kRows) {
        if (r.nStep != nStep) continue;
        if (nState == 0) {
          if (!Start(r.pTalk, 0, 0, 0)) return false;
          SetInputArea(INPUTAREA_MENUS, r.nArea);
          ArrowAtMenuButton(r.nCommand, r.nDirection, false, r.nDelay);
        } else {
          const int n = OpenMenus();
          // The end is read from how deep the menus are stacked. Steps 13 and 16 wait for a second
          // menu and step 19 for a third, while step 14 ends when all menus have closed.
          const bool bEnd = nStep == 14 ? n < 1 : nStep == 19 ? n > 2 : n > 1;
          if (bEnd) Close(nStep, INPUTAREA_NONE);
        }
      }
      return true;
    }
    case 22:
      if (nState == 0) {
        if (!Start("Tut_PickFloorSwatch", 0, 0, 0)) return false;
        SetInputArea(INPUTAREA_MENUS, 750);
        ShowArrow(148, 156, 3, false, 1250, 1.0f);
        ShowArrow(148, 343, 6, false, 1250, 1.0f);
        ShowArrow(148, 532, 9, false, 1250, 1.0f);
      } else if (OpenMenus() < 1) {
        Close(nStep, INPUTAREA_NONE);
      }
      return true;
    case 25:
    case 26:
    case 27:
    case 30: {
      const char* pTalk = nStep == 25   ? "Tut_FloorsUpgraded"
                          : nStep == 26 ? "Tut_WallsUpgraded"
                          : nStep == 27 ? "Tut_SignUpgraded"
                                        : "Tut_PurchaseCompleted";
      if (nState == 0) {
        if (!Start(pTalk, 0, 2, CMD_HOST_CLOSE)) return false;
        if (nStep != 30) SetInputArea(INPUTAREA_HOST, 750);
        // Colours only the next arrow made, so the one at the result is red and the one at the
        // close button, made after it, is not.
        RaiseRedFlag();
        if (nStep == 30) ShowArrow(452, 48, 9, false, 1000, 1.0f);
        else ShowArrow(413, 227, 3, false, 1000, 1.0f);
        ArrowAtGuiControl(CMD_HOST_CLOSE, 8, false, 10000);
      } else if (HostDone()) {
        Close(nStep, INPUTAREA_NONE, 2);
      }
      return true;
    }
    case 17:
    case 18:
      if (nState == 0) {
        if (!Start(nStep == 17 ? "Tut_ClickDecorSecond" : "Tut_ClickDecorThird", 0, 0, 0)) return false;
        SetInputArea(INPUTAREA_PLOTS, 750);
        ArrowAtPlot(pPlot, false, 1250, false);
      } else if (OpenMenus() > 0) {
        HideTipArrows();
        // Input stays open for the menus, because the next lesson, 20 or 21, goes on in the menu
        // that has just been opened.
        SetInputArea(INPUTAREA_MENUS, 0);
        g_Host.Hurry();
        SetStep(nStep, 2);
      }
      return true;
    case 20:
    case 21:
      if (nState == 0) {
        if (!Start(nStep == 20 ? "Tut_PickWalls" : "Tut_PickSign", 0, 0, 0)) return false;
        SetInputArea(INPUTAREA_MENUS, 0);
        ArrowAtMenuButton(MENUCMD_DECOR, 3, false, 250);
      } else if (OpenMenus() > 1) {
        // The line goes on: it holds until the swatch is picked. The arrow at the swatch button
        // comes once the decor menu has zoomed in (below).
        SetInputArea(INPUTAREA_MENUS, 0);
        SetStep(nStep, 2);
      }
      return true;
    case 23:
    case 24:
      if (nState == 0) {
        // These steps have no talk of their own and so do not wait for Ready: the held line of
        // step 20 or 21 is still up. It is ended here by Close, once all menus are closed.
        SetInputArea(INPUTAREA_MENUS, 0);
        SetStep(nStep, 1);
      } else if (OpenMenus() < 1) {
        Close(nStep, INPUTAREA_NONE);
      }
      return true;
    case 28:
      if (nState == 0) {
        if (!Start("Tut_MallOpen", 0, 0, 0)) return false;
        // Customers are sent two seconds into the line. The lesson then needs both a purchase
        // waiting and 7.5 seconds of the line shown, so a quick first sale does not cut the text
        // short.
        g_ActionMgr.Add(ACTION_TUTORIAL_CUSTOMERS, 0, 0, 2000);
      } else if (CountPurchaseEvents() > 0 && g_Host.GetLineAge() > 7500) {
        Close(nStep, INPUTAREA_NONE);
      }
      return true;
    case 29:
      if (nState == 0) {
        if (!Start("Tut_CustomerPurchase", 0, 0, 0)) return false;
        SetInputArea(INPUTAREA_CORNERS, 0);
        // The arrow has a fixed place on the screen and does not follow a customer. The lesson
        // ends when no purchase is waiting any more.
        ShowArrow(505, 303, 6, false, 1750, 1.0f);
      } else if (CountPurchaseEvents() == 0) {
        Close(nStep, INPUTAREA_NONE, 2);
      }
      return true;
    case 31:
      if (nState == 0) {
        if (!Start("Tut_Done", 0, 2, CMD_HOST_CLOSE)) return false;
        SetInputArea(INPUTAREA_HOST, 0);
        ArrowAtGuiControl(CMD_HOST_CLOSE, 8, false, 10000);
      } else if (HostDone()) {
        g_ActionMgr.Add(ACTION_TUTORIAL_SKIPPED, 0, 0, 1000);
        Close(nStep, INPUTAREA_ALL, 2);
      }
      return true;
    default:
      // A step the table does not hold is passed over.
      DebugLog("CTipMgr - the tutorial has no step %i; it is passed over\n", nStep);
      SetStep(nStep, 2);
      return false;
  }
}

// ---- later levels ------------------------------------------------------------------------------

bool CTipMgr::RunLevel2() {
  // A player who skipped the tutorial gets none of the three lessons below, only the reminders
  // after them.
  const bool bTaught = !g_Player.IsTutorialSkipped();
  // "Phone": the first contract call is answered by the player.
  if (bTaught && GetStep(41) < 2) {
    const bool bRinging = g_PhoneMgr.GetState() == PHONESTATE_RINGING;
    if (GetStep(41) == 0 && bRinging) {
      SetInputArea(INPUTAREA_NONE, 0);
      // Closes all input at once and opens the phone's area 1.5 seconds later.
      SetInputArea(INPUTAREA_PHONE, 1500);
      SetStep(41, 1);
    }
    // On this level kRememberedEntry first serves as a flag that the phone line has been said, so
    // it is not repeated while the phone rings. It is set back to 0 below, because reminders keep
    // shop ids and event serials in the same slot.
    if (GetStep(41) == 1 && bRinging && !g_Host.IsTalking() && GetStep(kRememberedEntry) == 0 &&
        Ready(kLevel2IdleMs) && Say("Phone", 1000, true, 0, 0)) {
      SetStep(kRememberedEntry, 1);
      ShowArrow(993, 646, 2, false, 2500, 1.0f);
    }
    if (GetStep(41) == 1 && !bRinging) {
      SetStep(kRememberedEntry, 0);
      Close(41, INPUTAREA_ALL);
    }
    // Until the first call has been dealt with, the other tips of this level do not run.
    if (GetStep(41) < 2) return true;
  }
  if (bTaught && RunGoalLesson(42, "Goals")) return true;
  if (bTaught && RunGoalLesson(43, "BonusTimer")) return true;
  if (RunOpenShopReminder(53, "Remind_OpenFirstShop", 0, 15000)) return true;
  // The wait depends on whether the first reminder was needed: 40 seconds into the level if it was
  // shown, 30 if not.
  if (RunOpenShopReminder(54, "Remind_OpenSecondShop", 1, GetStep(53) >= 2 ? 40000 : 30000)) return true;
  if (RunCheckGoalsReminder(80000, false, MENUCMD_DECOR)) return true;
  return RunShopMenuReminder();
}

bool CTipMgr::RunCheckGoalsReminder(int nAfterMs, bool bAtUnstocked, int nCommand) {
  const int nState = GetStep(55);
  if (nState >= 2) return false;
  if (nState == 0) {
    // Only the last goal of the level is left, and it is the first one.
    int nUnmet = 0;
    for (int i = 0; i < g_GoalMgr.GetGoalCount(); ++i)
      if (const CGoalBase* p = g_GoalMgr.GetGoal(i); p && !p->IsMet()) ++nUnmet;
    const CGoalBase* pFirst = g_GoalMgr.GetGoal(0);
    // Exactly one unmet goal, and the first goal not met, together mean that the first goal is the
    // one left over.
    if (nUnmet != 1 || !pFirst || pFirst->IsMet() || m_nLevelTime <= nAfterMs || !Ready(kLevel2IdleMs))
      return false;
    if (!Say("Remind_CheckGoals", 1000, true, 1, CMD_HOST_CLOSE)) return false;
    if (bAtUnstocked)
      ArrowsAtUnstockedShops(false, 1750, true);
    else
      ArrowsAtUndecoratedShops(false, 1750, true);
    g_GoalMgr.PointAtUnmetGoals(1750, 0);
    SetStep(55, 1);
    return true;
  }
  const CMenuBase* pTop = g_MenuMgr.GetTopMenu();
  if (pTop && pTop->GetType() == kShopMainMenu) {
    // Close comes first because it sends every arrow away, the new one included if it were already
    // there. The new arrow is made with the dismiss flag, so it also stays when the hurried line
    // ends a moment later.
    Close(55, -1, 2);
    // The shop's menu is open: a shop still short of stock is shown the way on.
    const CPlot* pPlot = g_MenuMgr.GetOwnerPlot();
    if (pPlot && pPlot->HasShop() && !pPlot->m_Shop.IsFullyStocked() && !HasArrowAtCommand(nCommand))
      ArrowAtMenuButton(nCommand, 3, true, 250);
  } else if (!g_Host.IsTalking()) {
    Close(55, -1, 2);
  }
  return true;
}

// Goes through 0 (waiting to speak), 1 (speaking), 2 (waiting for quiet) and 3 (done). It returns
// true in all but the last, so on level 2 the goal lesson holds back the timer lesson and both
// hold back the reminders. Without goals it does nothing.
bool CTipMgr::RunGoalLesson(int nEntry, const char* pTalk) {
  const int nState = GetStep(nEntry);
  if (nState >= 3 || g_GoalMgr.GetGoalCount() == 0) return false;
  const bool bTimer = nEntry == 43;
  switch (nState) {
    case 0:
      // The timer lesson waits until the goal timer has started, the goal lesson until the goal
      // displays have stopped moving, as the arrows point at them.
      if (bTimer ? !g_GoalMgr.IsTimerStarted() : g_GoalMgr.IsAnyDisplayMoving()) return true;
      if (!Ready(kLevel2IdleMs) || !Say(pTalk, 1000, false, 2, CMD_HOST_CLOSE)) return true;
      SetStep(nEntry, 1);
      if (bTimer) {
        RaiseRedFlag();
        ShowArrow(kGoalTimerX, kGoalTimerY, 9, false, 1000, 1.0f);
      }
      // Applies to the next arrow only, so it stands directly before the one at the close button
      // and after the red one at the timer.
      SetDepthOverride(kArrowDepth);
      ArrowAtGuiControl(CMD_HOST_CLOSE, 8, false, 15000);
      if (!bTimer) g_GoalMgr.PointAtAllGoals(750, 0);
      return true;
    case 1:
      if (g_Host.IsTalking()) {
        // This line is not held, but a long reading time is cut off here after 25 seconds.
        if (g_Host.GetLineAge() > 25000) g_Host.Hurry();
        return true;
      }
      SetInputArea(INPUTAREA_ALL, 0);
      HideTipArrows();
      SetStep(nEntry, 2);
      return true;
    default:
      // Once the host is quiet again the timer runs and the goals' tips go.
      if (!Ready(kLevel2IdleMs)) return true;
      g_GoalMgr.SetTimerHold(false);
      g_GoalMgr.HideAllTips();
      SetStep(nEntry, 3);
      return true;
  }
}

// Fires only while the number of shops is exactly nShops, so entry 53 speaks at 0 shops after 15
// seconds and entry 54 at 1 shop. With another count the entry stays at 0. It ends when the
// new-shop menu is on top or the host has stopped.
bool CTipMgr::RunOpenShopReminder(int nEntry, const char* pTalk, int nShops, int nAfterMs) {
  const int nState = GetStep(nEntry);
  if (nState >= 2) return false;
  if (nState == 0) {
    if (g_MapMgr.CountShops() != nShops || m_nLevelTime <= nAfterMs || !Ready(kReadyIdleMs)) return false;
    if (!Say(pTalk, 0, true, 1, CMD_HOST_CLOSE)) return false;
    ArrowsAtEmptyPlots(false, 750, true);
    SetStep(nEntry, 1);
    return true;
  }
  const CMenuBase* pTop = g_MenuMgr.GetTopMenu();
  if ((pTop && pTop->GetType() == kNewShopMenu) || !g_Host.IsTalking()) Close(nEntry, -1, 2);
  return true;
}

bool CTipMgr::RunShopMenuReminder() {
  const int nState = GetStep(56);
  if (nState >= 2) return false;
  // Once a menu has been opened on this count the reminder is not needed: it then either does not
  // start or, if it is showing, is closed.
  const bool bOpened = g_MenuMgr.GetOpeningCount() > 0;
  if (nState == 0) {
    if (m_nLevelTime <= 40000 || bOpened || !Ready(kReadyIdleMs)) return false;
    if (!Say("Remind_ShopMenu", 0, true, 1, CMD_HOST_CLOSE)) return false;
    ArrowsAtUnstockedShops(false, 500, true);
    ArrowsAtEmptyPlots(false, 500, true);
    SetStep(56, 1);
    return true;
  }
  if (bOpened || !g_Host.IsTalking()) Close(56, -1, 2);
  return true;
}

// ---- the level scripts of later levels ---------------------------------------------------------

void CTipMgr::RunLevelScript() {
  // Within a level the calls are chained so that a reminder which takes the turn keeps the next
  // ones quiet. Menu hints stand outside most chains, because they place an arrow without using
  // the host.
  switch (m_nTipSet) {
    case 1:
      if (g_LevelMgr.IsTutorialLevel()) RunTutorial();
      break;
    case 2:
      RunLevel2();
      break;
    case 3:
      if (!RunInventoryReminders() && !RunGoalTimerReminder()) RunCheckGoalsReminder(60000, true, MENUCMD_INVENTORY);
      RunMenuHint(MENUCMD_INVENTORY, [](const CShop& s) { return !s.IsFullyStocked(); });
      break;
    case 4:
      if (RunGoalTimerReminder()) break;
      if (!RunOpenShopReminder(57, "Remind_OpenThirdShop", 2, 20000)) RunInventoryReminders();
      break;
    case 5:
      RunLevel5();
      break;
    case 6:
      RunLevel6();
      break;
    case 7:
      RunGoalTimerReminder();
      break;
    case 8:
      // The level's hint points at the staffing button for a shop without lights.
      RunMenuHint(MENUCMD_STAFFING, [](const CShop& s) { return !s.HasFlairItem(FLAIR_LIGHTS); });
      RunGoalTimerReminder();
      break;
    case 11:
      RunLevel11();
      break;
    case 14:
      RunLevel14();
      break;
    case 33:
      RunSuperShopTip();
      break;
    default:
      break;
  }
}

// Shows one arrow in a shop's main menu if the shop on that plot lacks what the level is about.
// Setting kMenuHintEntry back to 0 arms it again, which several level scripts do after a spoken
// tip.
bool CTipMgr::RunMenuHint(int nCommand, bool (*pfnWants)(const CShop&)) {
  if (GetStep(kMenuHintEntry) != 0) return false;
  const CMenuBase* pTop = g_MenuMgr.GetTopMenu();
  const CPlot* pPlot = g_MenuMgr.GetOwnerPlot();
  if (!pTop || pTop->GetType() != kShopMainMenu || !pPlot || !pPlot->HasShop() || !pfnWants(pPlot->m_Shop)) return false;
  // The entry is marked only when an arrow was really made, so a button that is still hidden is
  // tried again on the next update.
  if (!ArrowAtMenuButton(nCommand, 3, true, 250)) return false;
  SetStep(kMenuHintEntry, 1);
  return true;
}

bool CTipMgr::RunGoalTimerReminder() {
  if (GetStep(62) != 0 || GetPlayGoalCount() == 0 || GetPlayGoalTime() < 5000 || !Ready(kReadyIdleMs) ||
      GetPlayGoalBonusTier() != 3)
    return false;
  if (!Say("Remind_GoalTimer", 1500, false, 1, CMD_HOST_CONTINUE)) return false;
  RaiseRedFlag();
  ShowArrow(kGoalTimerX, kGoalTimerY, 9, false, 1000, 1.0f);
  g_GoalMgr.ShowUnmetTips(2000, 0);
  g_GoalMgr.PointAtUnmetGoals(2300, 0);
  // Goes straight to 2: the line is not held and there is nothing to watch for, so this returns
  // true only in the update in which it speaks.
  SetStep(62, 2);
  return true;
}

namespace {
// Adds up eight neighbouring counters that start at STAT_ADS, so the result is 0 until one of them
// has counted an ad.
int AdsRunInGame() {
  int n = 0;
  for (int k = 0; k < 8; ++k) n += g_GameStats.Get(STAT_ADS + k);
  return n;
}
}  // namespace

void CTipMgr::RunLevel5() {
  if (!RunInventoryReminders()) RunGoalTimerReminder();
  RunMenuHint(MENUCMD_ADVERTISING, [](const CShop& s) { return !s.IsAdRunning(); });
  const bool bAdRun = AdsRunInGame() > 0;
  // "Remind_RunAd": no ad yet in this game half a minute into the level.
  if (GetStep(58) == 0 && !bAdRun && m_nLevelTime > 30000 && Ready(kReadyIdleMs) &&
      Say("Remind_RunAd", 0, true, 1, CMD_HOST_CLOSE)) {
    // Arms the menu hint again, so a player who follows the arrows to a shop finds one at the
    // advertising button too.
    SetStep(kMenuHintEntry, 0);
    ArrowsAtShops(false, 750, true);
    SetStep(58, 1);
    return;
  }
  if (GetStep(58) == 1) {
    if (bAdRun || !g_Host.IsTalking()) Close(58, -1, 2);
    return;
  }
  // "Info_FirstAd": two seconds of the running mall after the first ad, at the ad that ends first.
  if (GetStep(63) != 0 || !bAdRun) return;
  // This entry is a clock in milliseconds, not a step. It stands still while the mall is frozen,
  // and because it lies among the steps it is saved with them.
  int& nSince = m_anSteps[kFirstAdTimerEntry];
  if (!IsMallFrozen()) nSince += int(g_nFrameDelta);
  if (nSince <= 2000 || !Ready(kReadyIdleMs)) return;
  const CPlot* pBest = nullptr;
  ForEachPlot([&](CPlot& plot) {
    if (plot.HasShop() && plot.m_Shop.IsAdRunning() && (!pBest || plot.m_Shop.m_nAdTime < pBest->m_Shop.m_nAdTime))
      pBest = &plot;
    return false;
  });
  if (!pBest || !Say("Info_FirstAd", 0, false, 1, CMD_HOST_CLOSE)) return;
  ShowArrow(pBest->m_nX + 97, pBest->m_nY - 100, 3, true, 750, 1.0f);
  SetStep(63, 2);
}

void CTipMgr::RunLevel6() {
  // "Help_Soldout": a shop sells out so the player meets the restock sign, unless the mall's own
  // shop events came first.
  if (GetStep(kSoldOutEntry) == 0 && m_nLevelTime > 15000 && CountPurchaseEvents() == 0 && Ready(kReadyIdleMs)) {
    CShop* pShop = g_EventMgr.PickRestockShop();
    // If the event manager offers no shop, the first with stock in the front row's columns 1, 0
    // and 2 is taken, in that order.
    for (int nColumn : {1, 0, 2}) {
      if (pShop) break;
      CPlot* pPlot = g_MapMgr.GetPlot(0, nColumn);
      if (pPlot && pPlot->HasShop() && pPlot->m_Shop.HasInventory()) pShop = &pPlot->m_Shop;
    }
    // The host must have taken the line before the shop is sold out; if he refuses, nothing in the
    // shop changes and it is tried again.
    if (pShop && Say("Help_Soldout", 1500, false, 1, CMD_HOST_CLOSE)) {
      g_EventMgr.SetCoolDown(7000);
      pShop->SoldOut(750);
      g_EventMgr.m_nRestockTimer = 0;
      ArrowAtPlot(pShop->GetPlot(), true, 2250, true);
      SetStep(kSoldOutEntry, 2);
      return;
    }
  }
  // "Help_RatingGoal": the first goal is still open after 45 s.
  const CGoalBase* pFirst = g_GoalMgr.GetGoal(0);
  if (GetStep(90) == 0 && pFirst && !pFirst->IsMet() && m_nLevelTime > 45000 && Ready(kReadyIdleMs) &&
      Say("Help_RatingGoal", 1500, false, 1, CMD_HOST_CLOSE)) {
    g_ActionMgr.Add(ACTION_GOAL_TIP, 0, 0, 2000);
    g_GoalMgr.PointAtGoal(0, 2300);
    SetStep(kMenuHintEntry, 0);
    SetStep(90, 2);
    return;
  }
  // This hint waits for the rating tip above, which also arms it again. It wants a shop that has
  // no ad running and is rated below 18.
  if (GetStep(90) >= 2)
    RunMenuHint(MENUCMD_ADVERTISING, [](const CShop& s) { return !s.IsAdRunning() && s.m_nRating < 18; });
  if (!RunInventoryReminders()) RunGoalTimerReminder();
}

void CTipMgr::RunLevel11() {
  auto NoLights = [](const CShop& s) { return !s.HasFlairItem(FLAIR_LIGHTS); };
  // Half a minute in, with still no lights anywhere, the hint comes once more.
  if (GetStep(kHintAgainEntry) == 0 && m_nLevelTime > 30000 && GetStep(kMenuHintEntry) != 0 &&
      ForEachPlot([](CPlot& p) { return p.HasShop() && p.m_Shop.HasFlairItem(FLAIR_LIGHTS); }) == 0) {
    SetStep(kHintAgainEntry, 1);
    SetStep(kMenuHintEntry, 0);
  }
  RunMenuHint(MENUCMD_FLAIR, NoLights);
}

void CTipMgr::RunLevel14() {
  // Four shops and none of the kind the level wants: close one to make room.
  constexpr int kWantedType = 8;
  const bool bCrowded = g_MapMgr.CountShops() == 4 && g_MapMgr.CountShopsOfType(kWantedType) == 0;
  for (int nEntry : {90, 91}) {
    if (GetStep(nEntry) != 1) continue;
    // A shown lesson ends when the wanted shop exists, when three or fewer shops are left, or when
    // the host has stopped. While one is showing, the return below keeps the other from starting.
    if (g_MapMgr.CountShopsOfType(kWantedType) > 0 || g_MapMgr.CountShops() <= 3 || !g_Host.IsTalking()) {
      Close(nEntry, -1, 2);
      SetStep(kMenuHintEntry, 0);
    }
    return;
  }
  const bool bFirst = GetStep(90) == 0 && m_nLevelTime > 12000;
  // The first lesson is due from 12 seconds on, so as long as its entry is 0 it also wins at 130
  // seconds. The extra one can therefore come only after the first has been shown.
  const bool bExtra = !bFirst && GetStep(91) == 0 && m_nLevelTime > 130000;
  if (bCrowded && (bFirst || bExtra) && Ready(kReadyIdleMs) &&
      Say(bFirst ? "Help_CloseShop" : "Help_CloseShopExtra", 0, false, 1, CMD_HOST_CLOSE)) {
    SetStep(bFirst ? 90 : 91, 1);
    return;
  }
  // The close-shop hint waits for the lesson.
  if (GetStep(90) >= 2) RunMenuHint(MENUCMD_CLOSESHOP, [](const CShop&) { return true; });
}

void CTipMgr::RunSuperShopTip() {
  // Speaks once, later than 110 seconds into the level and only while there is no more than one
  // super shop.
  if (GetStep(90) != 0 || !Ready(kReadyIdleMs) || GetPlayGoalTime() < 5000 || m_nLevelTime <= 110000 ||
      g_MapMgr.CountSuperShops(0) > 1)
    return;
  if (!Say("Help_SuperShop", 500, false, 1, CMD_HOST_CLOSE)) return;
  g_GoalMgr.ShowTip(0);
  SetStep(90, 2);
}


bool CTipMgr::RunInventoryReminders() {
  static const struct {
    int nEntry;
    const char* pTalk;
    int nOpenMs;
    bool bNeedsBack;
    bool bNeedsFront;
  } kRows[] = {{50, "Remind_InventoryAll", 55000, true, true},
               {51, "Remind_InventoryFront", 90000, false, true},
               {52, "Remind_InventoryBack", 80000, true, false}};
  for (const auto& r : kRows) {
    const int nState = GetStep(r.nEntry);
    if (nState >= 2) continue;
    // The three rows exclude each other. Back 0 and front 0 matches entry 50 alone; back 0 with
    // front 3 matches entry 52, and front 0 with back 3 matches entry 51.
    auto Lacks = [&r](const CShop& s) {
      const bool bBack = s.m_nBackStock == 0, bFront = s.m_nFrontStock == 0;
      if (r.bNeedsBack && r.bNeedsFront) return bBack && bFront;
      return r.bNeedsBack ? bBack && !bFront : bFront && !bBack;
    };
    if (nState == 1) {
      const CShop* pShop = g_MapMgr.FindShopById(GetStep(kRememberedEntry));
      if (!pShop || !Lacks(*pShop) || !g_Host.IsTalking()) Close(r.nEntry, -1, 2);
      return true;
    }
    if (!Ready(kSlowIdleMs) || GetPlayGoalTime() < 5000 || g_Player.GetMoney() <= 200 || m_nLevelTime <= 60000)
      return false;
    if (PointAtLackingShop(r.nEntry, r.pTalk, r.nOpenMs, Lacks)) return true;
  }
  return false;
}

bool CTipMgr::RunGlobalReminders() {
  if (GetPlayGoalTime() < 5000) return false;
  if (GetStep(kLostSaleTimerEntry) > 0 || g_UserProfile.m_anTips[CAREERTIP_LOST_SALE] == 1) {
    // The lost-sale reminder, while it shows, closes when the host stops or after 15 s.
    int& nTimer = m_anSteps[kLostSaleTimerEntry];
    // The entry doubles as timer and flag. RemindLostSale starts it at 1 because 0 means that no
    // reminder is showing; each update adds the frame time until the host stops or 15 seconds have
    // passed.
    if (nTimer > 0) {
      nTimer += int(g_nFrameDelta);
      if (!g_Host.IsTalking() || nTimer > 15000) {
        nTimer = 0;
        HideTipArrows();
      }
    }
  }
  if (RunCheckoutReminder() || RunDecorReminders()) return true;
  return RunPayrollReminder();
}

namespace {
// The global reminders' readiness: the host quiet for 3 s, the phone idle or ringing.
bool PhoneQuiet() { return g_PhoneMgr.GetState() <= PHONESTATE_RINGING; }

CEventBase* OldestPurchase() {
  CEventBase* pBest = nullptr;
  for (int i = 0; i < CEventMgr::kSlots; ++i) {
    CEventBase* p = g_EventMgr.GetEvent(i);
    // The oldest purchase is the one with the longest time elapsed; finished ones are passed over,
    // and with equal times the lower slot wins.
    if (p && p->IsPurchase() && !p->m_bDone && (!pBest || p->m_nElapsed > pBest->m_nElapsed)) pBest = p;
  }
  return pBest;
}
}  // namespace

bool CTipMgr::RunCheckoutReminder() {
  constexpr int kEntry = 45;
  const int nState = GetStep(kEntry);
  if (nState == 1) return HoldEventReminder(kEntry);
  if (nState != 0 || g_nCurrentLevel > 5 || !PhoneQuiet() || !Ready(kReadyIdleMs)) return false;
  CEventBase* pEvent = OldestPurchase();
  const CPersonInst* pCustomer = pEvent ? pEvent->GetPerson() : nullptr;
  // The line is tried last, after the customer is known and has waited more than 13 seconds, so
  // the host does not speak without something to point at.
  if (!pCustomer || pEvent->m_nElapsed <= 13000 || !Say("Remind_Checkout", 0, true, 1, CMD_HOST_CONTINUE))
    return false;
  ShowEventReminder(kEntry, *pEvent, pCustomer->m_nX - 50, pCustomer->m_nY - 130, 6);
  return true;
}

bool CTipMgr::RunPayrollReminder() {
  // The step entry tells whether the reminder is showing now, the profile mark below whether it
  // was ever given. The first must be asked first, since the mark is already set while the
  // reminder shows.
  if (GetStep(kPayrollEntry) == 1) return HoldEventReminder(kPayrollEntry);
  if (g_UserProfile.m_anTips[CAREERTIP_PAYROLL] != 0 || g_nCurrentArea != 2 || g_nCurrentLevel >= 50 ||
      !PhoneQuiet() || !Ready(kReadyIdleMs))
    return false;
  CEventBase* pEvent = g_EventMgr.FindOldestOfType(EVENT_PAYROLL);
  const CPlot* pPlot = pEvent ? pEvent->GetEventPlot() : nullptr;
  if (!pPlot || pEvent->m_nElapsed <= 10000 || !Say("Remind_Payroll", 0, true, 1, CMD_HOST_CONTINUE)) return false;
  g_UserProfile.m_anTips[CAREERTIP_PAYROLL] = 1;
  ShowEventReminder(kPayrollEntry, *pEvent, pPlot->m_nX - 48, pPlot->m_nY - 108, 3);
  return true;
}

void CTipMgr::ShowEventReminder(int nEntry, const CEventBase& event, int x, int y, int nDirection) {
  // Remembers the event's serial and not its slot or pointer, so HoldEventReminder can tell that
  // this very event is gone. The slot is shared with other reminders.
  SetStep(kRememberedEntry, event.m_nSerial);
  ShowArrow(x, y, nDirection, false, 500, 1.0f);
  // No input for a second while the arrow comes.
  SetInputArea(INPUTAREA_NONE, 0);
  SetInputArea(INPUTAREA_ALL, 1000);
  SetStep(nEntry, 1);
}

bool CTipMgr::HoldEventReminder(int nEntry) {
  // Ends with the event or with the host's line, whichever goes first. It returns true even in the
  // update that closes it, so no other tip starts in that same update.
  if (!g_EventMgr.FindBySerial(GetStep(kRememberedEntry)) || !g_Host.IsTalking()) Close(nEntry, -1, 2);
  return true;
}

bool CTipMgr::RunDecorReminders() {
  if (g_nCurrentArea != 1 || g_nCurrentLevel >= 50) return false;
  static const struct {
    int nEntry;
    const char* pTalk;
    int nMoney;
    int nLevelMs;
    int nOpenMs;
    int nPart;  // 0 all, 1 floor, 2 walls, 3 signs
  } kRows[] = {{46, "Remind_DecorAll", 300, 60000, 45000, 0},
               {47, "Remind_DecorFloor", 0, 65000, 30000, 1},
               {48, "Remind_DecorWalls", 0, 70000, 30000, 2},
               {49, "Remind_DecorSign", 400, 75000, 30000, 3}};
  auto Lacks = [](const CShop& s, int nPart) {
    switch (nPart) {
      case 1:
        return s.m_nFloor == 0;
      case 2:
        return s.m_nWalls == 0;
      case 3:
        return s.m_nSigns == 0;
      default:
        return !s.HasAnyDecor();
    }
  };
  for (const auto& r : kRows) {
    // Showing reminders are looked after in a loop of their own, before the tests below. Ready is
    // false while the host talks, so behind that test a reminder could not be closed when its shop
    // gets decorated.
    const int nState = GetStep(r.nEntry);
    if (nState == 1) {
      const CShop* pShop = g_MapMgr.FindShopById(GetStep(kRememberedEntry));
      if (!pShop || !Lacks(*pShop, r.nPart) || !g_Host.IsTalking()) Close(r.nEntry, -1, 2);
      return true;
    }
  }
  // Only on levels whose goals ask for decor.
  if (!HasPlayGoalOfType(GOAL_DECOR) || !Ready(kSlowIdleMs)) return false;
  for (const auto& r : kRows) {
    // Rows that do not apply are passed over and do not end the search. With 100 money at 66
    // seconds, the general row needs more than 300 and is skipped, but the floor row, with more
    // than 0 money and 65 seconds, is tried.
    if (GetStep(r.nEntry) != 0 || g_Player.GetMoney() <= r.nMoney || m_nLevelTime <= r.nLevelMs) continue;
    const int nPart = r.nPart;
    if (PointAtLackingShop(r.nEntry, r.pTalk, r.nOpenMs, [&](const CShop& s) { return Lacks(s, nPart); }))
      return true;
  }
  return false;
}

// Of the shops that lack something and have been open at least nOpenMs, the one open longest is
// chosen. Nothing is stored until the host has taken the line, so a refusal leaves the entry free
// for a later try.
bool CTipMgr::PointAtLackingShop(int nEntry, const char* pTalk, int nOpenMs,
                                 const std::function<bool(const CShop&)>& bLacks) {
  CPlot* pBest = nullptr;
  ForEachPlot([&](CPlot& plot) {
    if (plot.HasShop() && bLacks(plot.m_Shop) && plot.m_Shop.m_nTimeOpen >= nOpenMs &&
        (!pBest || plot.m_Shop.m_nTimeOpen > pBest->m_Shop.m_nTimeOpen))
      pBest = &plot;
    return false;
  });
  if (!pBest || !Say(pTalk, 0, true, 1, CMD_HOST_CONTINUE)) return false;
  // Kept as an id, because the shop may be closed while the reminder shows; a lookup that finds
  // nothing then ends it.
  SetStep(kRememberedEntry, pBest->m_Shop.GetId());
  ArrowAtPlot(pBest, false, 500, true);
  SetInputArea(INPUTAREA_NONE, 0);
  SetInputArea(INPUTAREA_ALL, 1000);
  SetStep(nEntry, 1);
  return true;
}

// Makes its own tests and does not use Ready: half a second of quiet is enough here, against three
// seconds for most reminders. Once it has spoken, the profile mark stops it for good.
void CTipMgr::RemindLostSale(CPersonInst* pCustomer) {
  if (!pCustomer || g_UserProfile.m_anTips[CAREERTIP_LOST_SALE] != 0) return;
  if (g_nGameMode == GAMEMODE_CAREER && g_nCurrentLevel > 10) return;
  if (g_Host.IsTalking() || g_Host.GetIdleTime() <= 500 || IsMallFrozen()) return;
  if (!Say("Remind_LostSale", 1000, true, 1, CMD_HOST_CONTINUE)) return;
  g_UserProfile.m_anTips[CAREERTIP_LOST_SALE] = 1;
  ArrowAtSim(pCustomer, false, 0, 0, 0);
  m_anSteps[kLostSaleTimerEntry] = 1;
}

void CTipMgr::OnShopEventStarted() {
  // On level 6 any count above 0 keeps the sold-out tip from showing.
  if (m_nTipSet == 6) SetStep(kSoldOutEntry, GetStep(kSoldOutEntry) + 1);
}

// Serves both the Waldo and the big-spender tip. The people are searched anew on each call, so a
// tip that is showing lasts while anybody matching is in the mall and the host still talks.
bool CTipMgr::RunPersonTip(int nEntry, int nCareerTip, const char* pTalk, bool bWaldo) {
  const CPersonInst* pPerson = nullptr;
  for (int i = 0; i < CSimMgr::kSlots && !pPerson; ++i) {
    const CPersonInst* p = g_SimMgr.GetPerson(i);
    if (p && (bWaldo ? g_WaldoMgr.IsTarget(p) : p->IsBigSpender())) pPerson = p;
  }
  if (m_nPersonTip == nEntry) {
    if (!pPerson || !g_Host.IsTalking()) {
      m_nPersonTip = 0;
      HideTipArrows();
    }
    return true;
  }
  if (m_nPersonTip || g_UserProfile.m_anTips[nCareerTip] != 0 || g_nCurrentArea > 3 || g_nCurrentLevel >= 50)
    return false;
  // To start, the person must be walking and well inside the screen, at x 301 to 723, so that the
  // arrow does not begin at its edge.
  if (!pPerson || pPerson->m_nState != PERSONSTATE_WALK || pPerson->m_nX <= 300 || pPerson->m_nX >= 724 ||
      !Ready(kReadyIdleMs))
    return false;
  if (bWaldo && (g_WaldoMgr.GetWantedTime() <= 30000)) return false;
  if (!Say(pTalk, 0, true, 2, CMD_HOST_CONTINUE)) return false;
  g_UserProfile.m_anTips[nCareerTip] = 1;
  ArrowAtSim(pPerson, false, 500, 0, 0);
  m_nPersonTip = nEntry;
  return true;
}

bool CTipMgr::RunFeatureTips() {
  if (g_nGameMode != GAMEMODE_CAREER) return false;
  if (RunPersonTip(1, CAREERTIP_WALDO_SPOTTED, "Waldo_Spotted", true)) return true;
  // The mark has three values here: at 1 the line is still owed, and 2 is stored once the host has
  // taken it. A refused line leaves it at 1, to be tried again.
  if (g_UserProfile.m_anTips[CAREERTIP_WALDO_FOUND] == 1 && !g_Host.IsTalking() && g_Host.GetIdleTime() > 1000 &&
      !IsMallFrozen() && Say("Waldo_Found", 1500, false, 2, CMD_HOST_CONTINUE)) {
    g_UserProfile.m_anTips[CAREERTIP_WALDO_FOUND] = 2;
    return true;
  }
  return RunPersonTip(2, CAREERTIP_BIG_SPENDER, "BigSpender_Spotted", false);
}

bool CTipMgr::RunSandboxTips() {
  // The sandbox tips are marked in the profile, so neither comes back in a later game: the first
  // is due after 10 seconds of play, the second after 5 minutes.
  if (!Ready(kReadyIdleMs) || g_nLevelTime <= 2000) return false;
  if (g_UserProfile.m_anTips[CAREERTIP_SANDBOX_INFO] == 0 && g_nLevelTime > 10000 &&
      Say("Help_SandboxInfo", 0, false, 1, CMD_HOST_CLOSE)) {
    g_UserProfile.m_anTips[CAREERTIP_SANDBOX_INFO] = 1;
    return true;
  }
  if (g_UserProfile.m_anTips[CAREERTIP_MALL_DIRECTORY] == 0 && g_nLevelTime > 300000 &&
      Say("Remind_MallDirectory", 0, false, 1, CMD_HOST_CLOSE)) {
    g_UserProfile.m_anTips[CAREERTIP_MALL_DIRECTORY] = 1;
    RaiseRedFlag();
    ArrowAtGuiControl(45307, 2, true, 750);
    return true;
  }
  return false;
}

// ---- arrows ------------------------------------------------------------------------------------

POINT CTipMgr::ArrowPlace(int x, int y, int nDirection, int hx, int hy) {
  // Directions lie as on a number pad, 3 pointing down and to the right. The result is the
  // picture's centre, placed so that its tip passes the target by 4 pixels. For direction 3,
  // target (100, 200) and half sizes 20 and 30 give (84, 174), which puts the lower right corner
  // at (104, 204).
  switch (nDirection) {
    case 1:
      return {x + hx - 4, y - hy + 4};
    case 2:
      return {x, y - hy + 4};
    case 3:
      return {x - hx + 4, y - hy + 4};
    case 4:
      return {x + hx - 4, y};
    case 6:
      return {x - hx + 4, y};
    case 7:
      return {x + hx - 4, y + hy - 4};
    case 8:
      return {x, y + hy - 4};
    case 9:
      return {x - hx + 4, y + hy - 4};
    default:
      return {x, y};
  }
}

CSprite* CTipMgr::MakeArrow(int x, int y, int nDirection, bool bDismiss, int nDelay, float fScale) {
  if (!g_Kiv.IsValid() || nDirection < 1 || nDirection > 9) return nullptr;
  char sSet[48];
  std::snprintf(sSet, sizeof sSet, m_bRedNext ? "GAME_POPUPS_ARROWS_RED_DIR%i" : "GAME_POPUPS_ARROWS_DIR%i",
                nDirection);
  // Used up by this arrow even if its picture turns out to be missing, so the colour does not pass
  // to a later one.
  m_bRedNext = false;
  CImageSet* pSet = g_Kiv.m_pImageMgr->GetImageSet(sSet);
  CImage* pImage = pSet ? pSet->GetImage(1) : nullptr;
  if (!pImage) {
    DebugLog("CTipMgr - the arrow picture %s is missing\n", sSet);
    return nullptr;
  }
  const POINT at = ArrowPlace(x, y, nDirection, pImage->m_nWidth / 2, pImage->m_nHeight / 2);
  int nDepth = m_bArrowsOnTop ? kArrowTopDepth : kArrowDepth;
  // An override holds for one arrow. It must be set directly before the arrow it is meant for, or
  // the next arrow made anywhere takes it.
  if (m_nDepthOverride) {
    nDepth = m_nDepthOverride;
    m_nDepthOverride = 0;
  }
  CSprite* p = CreateLogicSprite(&g_Kiv, kArrowSpriteId, at.x, at.y, nDepth, "TipArrowLogic", 0);
  if (!p || !p->m_pLogic) return nullptr;
  p->SetImageSet(pSet, 1);
  p->m_fScaleX = p->m_fScaleY = fScale;
  CLogic* pLogic = p->m_pLogic.get();
  LogicInt(pLogic, LOGICFIELD_ARROW_DIRECTION) = nDirection;
  LogicInt(pLogic, LOGICFIELD_ARROW_DISMISS) = bDismiss ? 1 : 0;
  // Its first step sets its own wait; the delay comes on top.
  RunSpriteLogic(p);
  pLogic->m_nWait += nDelay;
  return p;
}

CSprite* CTipMgr::ShowArrow(int x, int y, int nDirection, bool bDismiss, int nDelay, float fScale) {
  return MakeArrow(x, y, nDirection, bDismiss, nDelay, fScale);
}

CSprite* CTipMgr::PointRedArrowAt(int x, int y, int nDelay, bool bDismissAlways) {
  RaiseRedFlag();
  // During a call the arrow gets the dismiss flag even if it was not asked for, so UpdateArrows
  // does not remove it when the host stops talking.
  const bool bCall = g_PhoneMgr.GetState() >= PHONESTATE_ANSWERED;
  return ShowArrow(x, y, 2, bDismissAlways || bCall, nDelay, 1.0f);
}

CSprite* CTipMgr::ArrowAtPlot(const CPlot* pPlot, bool bDismiss, int nDelay, bool bRaised) {
  if (!pPlot) return nullptr;
  if (bRaised) return ShowArrow(pPlot->m_nX - 35, pPlot->m_nY - 44, 3, bDismiss, nDelay, 1.0f);
  return ShowArrow(pPlot->m_nX, pPlot->m_nY - 24, 2, bDismiss, nDelay, 1.0f);
}

int CTipMgr::ArrowsAtEmptyPlots(bool bDismiss, int nDelay, bool bRaised) {
  return ForEachPlot([&](CPlot& p) {
    // ArrowAtPlot stands last in the test, so an arrow is made only for plots that match, and the
    // returned count is that of arrows really made. The three methods below work the same way.
    return PlotUsable(p) && !p.HasShop() && ArrowAtPlot(&p, bDismiss, nDelay, bRaised);
  });
}

int CTipMgr::ArrowsAtShops(bool bDismiss, int nDelay, bool bRaised) {
  return ForEachPlot([&](CPlot& p) { return p.HasShop() && ArrowAtPlot(&p, bDismiss, nDelay, bRaised); });
}

int CTipMgr::ArrowsAtUndecoratedShops(bool bDismiss, int nDelay, bool bRaised) {
  return ForEachPlot([&](CPlot& p) {
    return p.HasShop() && !p.m_Shop.IsFullyDecorated() && ArrowAtPlot(&p, bDismiss, nDelay, bRaised);
  });
}

int CTipMgr::ArrowsAtUnstockedShops(bool bDismiss, int nDelay, bool bRaised) {
  return ForEachPlot([&](CPlot& p) {
    return p.HasShop() && !p.m_Shop.IsFullyStocked() && ArrowAtPlot(&p, bDismiss, nDelay, bRaised);
  });
}

namespace {
// The point on a rectangle a direction's arrow aims at.
POINT PointOnRect(const RECT& r, int nDirection) {
  // Gives the edge or corner nearest to where the arrow will stand: direction 2 points down and so
  // aims at the middle of the top edge. Directions without a case aim at the centre.
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (nDirection) {
    case 1:
      return {r.right, r.top};
    case 2:
      return {cx, r.top};
    case 3:
      return {r.left, r.top};
    case 8:
      return {cx, r.bottom};
    default:
      return {cx, cy};
  }
}
}  // namespace

CSprite* CTipMgr::ArrowAtGuiControl(int nControlId, int nDirection, bool bDismiss, int nDelay) {
  const CQelGuiCtrl* pCtrl = g_PlayGuiCtrls.FindById(nControlId);
  if (!pCtrl) return nullptr;
  const POINT pt = PointOnRect(pCtrl->GetRect(), nDirection);
  CSprite* p = ShowArrow(pt.x, pt.y, nDirection, bDismiss, nDelay, 1.0f);
  // Ties the arrow to the control, so UpdateArrows can remove it when the control is gone.
  if (p) LogicInt(p->m_pLogic.get(), LOGICFIELD_ARROW_CONTROL) = nControlId;
  return p;
}

CSprite* CTipMgr::ArrowAtMenuButton(int nCommand, int nDirection, bool bDismiss, int nDelay) {
  const CMenuBase* pTop = g_MenuMgr.GetTopMenu();
  const CMenuControlButton* pButton = pTop ? pTop->FindButton(nCommand) : nullptr;
  const CSprite* pSprite = pButton ? pButton->GetSprite() : nullptr;
  // Null for a hidden button tells callers to try again later. The test comes before
  // SetDepthOverride, so a failed try leaves no override behind for another arrow.
  if (!pSprite || (pSprite->m_nDrawFlags & VISFLAG_HIDDEN)) return nullptr;
  const int x = pSprite->m_nPosX, y = pSprite->m_nPosY;
  const RECT box = {x - 28, y - 24, x + 28, y + 24};
  const POINT pt = PointOnRect(box, nDirection);
  SetDepthOverride(kArrowTopDepth);
  CSprite* p = ShowArrow(pt.x, pt.y, nDirection, bDismiss, nDelay, 1.0f);
  if (p) LogicInt(p->m_pLogic.get(), LOGICFIELD_ARROW_COMMAND) = nCommand;
  return p;
}

CSprite* CTipMgr::ArrowAtSim(const CPersonInst* pPerson, bool bDismiss, int nDelay, int dx, int dy) {
  if (!pPerson) return nullptr;
  CSprite* p = ShowArrow(pPerson->m_nX + dx - 20, pPerson->m_nY + dy - 65, 3, bDismiss, nDelay, 1.0f);
  if (p) {
    LogicInt(p->m_pLogic.get(), LOGICFIELD_ARROW_PERSON) = pPerson->m_nId;
    // Stores where the person stood when the arrow was made; UpdateArrows measures the walk from
    // there.
    LogicInt(p->m_pLogic.get(), LOGICFIELD_HOME_X) = pPerson->m_nX;
    LogicInt(p->m_pLogic.get(), LOGICFIELD_HOME_Y) = pPerson->m_nY;
  }
  return p;
}

void CTipMgr::HideTipArrows() {
  for (CSprite* p : Arrows()) SendAway(p);
}

void CTipMgr::UpdateArrows() {
  const bool bHostStopped = m_bHostWasTalking && !g_Host.IsTalking();
  for (CSprite* p : Arrows()) {
    if (Leaving(p)) continue;
    CLogic* pLogic = p->m_pLogic.get();
    const int nControl = LogicInt(pLogic, LOGICFIELD_ARROW_CONTROL);
    const int nCommand = LogicInt(pLogic, LOGICFIELD_ARROW_COMMAND);
    const int nPerson = LogicInt(pLogic, LOGICFIELD_ARROW_PERSON);
    // Arrows made without the dismiss flag belong to the host's line and go when it ends. Those
    // with it stay, unless what they point at disappears.
    bool bAway = bHostStopped && !LogicInt(pLogic, LOGICFIELD_ARROW_DISMISS);
    if (nControl && !g_PlayGuiCtrls.FindById(nControl)) bAway = true;
    // Only the top menu is asked, so opening another menu over the button also sends its arrow
    // away.
    if (nCommand && !TopMenuHasButton(nCommand)) bAway = true;
    if (nPerson) {
      // It walks with its person, and goes when the person has left.
      CPersonInst* pPerson = g_SimMgr.FindById(nPerson);
      if (!pPerson) {
        bAway = true;
      } else {
        // Moves by the distance walked since the last update, which keeps the arrow's offset: a
        // person going from x 400 to 403 takes an arrow at 380 to 383.
        p->m_nPosX += pPerson->m_nX - LogicInt(pLogic, LOGICFIELD_HOME_X);
        p->m_nPosY += pPerson->m_nY - LogicInt(pLogic, LOGICFIELD_HOME_Y);
        LogicInt(pLogic, LOGICFIELD_HOME_X) = pPerson->m_nX;
        LogicInt(pLogic, LOGICFIELD_HOME_Y) = pPerson->m_nY;
      }
    }
    if (bAway) SendAway(p);
  }
}

// ---- saving ------------------------------------------------------------------------------------

bool CTipMgr::Save(CSaveWriter& out) const {
  // Load reads in this order. Arrows, the level time, the pending colour and depth and the person
  // tip are not written; Load resets them, and Update sets the level time afresh.
  out.PutInt(m_nTipSet);
  out.PutInt(m_bArrowsOnTop ? 1 : 0);
  out.PutInt(m_nInputArea);
  for (int n : m_anReserved) out.PutInt(n);
  for (int n : m_anSteps) out.PutInt(n);
  return out.IsOk();
}

bool CTipMgr::Load(CSaveReader& in) {
  const int nSet = in.GetInt(), nTop = in.GetInt(), nArea = in.GetInt();
  // Everything is read into locals and checked first, so a refused record leaves the current tips
  // and arrows untouched.
  int anReserved[kSteps], anSteps[kSteps];
  for (int& n : anReserved) n = in.GetInt();
  for (int& n : anSteps) n = in.GetInt();
  if (!in.IsOk()) return false;
  // The tip set is a level; a step counter (or the timer, shop id or serial kept among them) is
  // never negative and stays where adding to it cannot overflow.
  if (nSet < 1 || nSet > CLevelMgr::kMaxLevel) {
    DebugLog("CTipMgr::Load() - the tip set %i is not a level; the tips are refused\n", nSet);
    in.Fail();
    return false;
  }
  for (int i = 0; i < kSteps; ++i)
    if (anSteps[i] < 0 || anSteps[i] > CSaveReader::kMaxCounter) {
      DebugLog("CTipMgr::Load() - step %i holds %i, outside 0..%i; the tips are refused\n", i, anSteps[i],
               CSaveReader::kMaxCounter);
      in.Fail();
      return false;
    }
  // Has to come before the assignments, since it resets the same members that are filled in below.
  Clear();
  m_nTipSet = nSet;
  m_bArrowsOnTop = nTop != 0;
  // An area the play screen does not have would lock every click out: it opens all of them.
  m_nInputArea = nArea >= INPUTAREA_ALL && nArea <= INPUTAREA_GOALS ? nArea : INPUTAREA_ALL;
  std::copy(std::begin(anReserved), std::end(anReserved), m_anReserved);
  std::copy(std::begin(anSteps), std::end(anSteps), m_anSteps);
  return true;
}

// ---- timed actions -----------------------------------------------------------------------------

void CTipMgr::InstallActions() {
  // Passes a delay of 0, so the change takes effect now; any other value would queue it again.
  g_ActionMgr.SetHandler(ACTION_TUTORIAL_INPUT_AREA,
                         [](const CAction& a, CActionMgr&) { g_TipMgr.SetInputArea(a.m_nArg1, 0); });
  g_ActionMgr.SetHandler(ACTION_BLINK_CONTROL, [](const CAction& a, CActionMgr&) {
    // Looked up when the time has come, because the control may have gone during the delay.
    if (CQelGuiCtrl* p = g_PlayGuiCtrls.FindById(a.m_nArg1)) p->StartBlink(a.m_nArg2, 333);
  });
  g_ActionMgr.SetHandler(ACTION_EMPTY_PLOT_ARROWS,
                         [](const CAction&, CActionMgr&) { g_TipMgr.ArrowsAtEmptyPlots(true, 0, true); });
}
