/*
 * Keeps the goals of the level in play in a packed array, with the tip at each index bound to the
 * goal at the same index, and places their panels side by side. StartLevel empties the list, so
 * goals are added after it, and LoadTriggers and LayoutPanels work on the goals already there. In
 * career play Update measures the goals, reveals those whose trigger is done, drains the goal
 * timer and follows the cursor. The timer and the dial sprite feed each other: the dial's frame is
 * drawn from the timer, and GetBonusTier reads that frame back to choose the drain rate and the
 * bonus. Save and Load write and read one fixed sequence.
 */
#include "game/sim/GoalMgr.h"

#include <algorithm>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Sprite.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/Logics.h"
#include "game/shell/SpriteHelpers.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayValues.h"
#include "game/sim/SimMgr.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"
#include "platform/QelKeys.h"

CGoalMgr g_GoalMgr;

namespace {

constexpr int kPanelFirstX = 340;
constexpr int kPanelGap = 35;
constexpr int kPanelHiddenY = 844;
constexpr int kPanelShownY = 744;
constexpr int kPanelGoneY = 918;
constexpr int kPanelStep = 750;
constexpr int kPanelSlideMs = 1000;
constexpr int kPanelMoveMs = 500;
constexpr int kTipDueAfter = 650;
constexpr int kArrowY = 675;

// The high bit tells that the button is down at this moment; the mask drops the other bits, which
// do not say so.
bool LeftButtonHeld() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

}  // namespace

CGoalMgr::CGoalMgr() {
  m_nGoalCount = 0;
  ClearGoals();
  m_nPanelCursor = 0;
  m_bBlocked = m_bForceComplete = false;
  m_nBonusDialogState = m_nBonusAmount = m_nBonusTier = 0;
  m_nGoalTimer = m_nGoalTime = 0;
  m_bTimerHold = m_bTimerStarted = m_bTimedOut = false;
}

CGoalMgr::~CGoalMgr() = default;

// A level time of 100 gives 300000 ms. Update drains the middle third of the dial twice as fast
// and the last third three times as fast, so that timer lasts about 100 + 50 + 33 seconds, not
// 300.
int CGoalMgr::GetFullTime() { return g_LevelMgr.GetLevelTimeSecs() * 3000; }

void CGoalMgr::ClearGoals() {
  // Tips go first because they were bound to raw pointers into m_apGoals, which the next loop
  // destroys.
  for (CGoalTip& tip : m_aTips) tip.Release();
  for (auto& p : m_apGoals) {
    if (p) p->Clear();
    p.reset();
  }
  m_nGoalCount = 0;
  m_nHovered = m_nTipped = -1;
  m_nHoverTime = 0;
}

void CGoalMgr::StartLevel() {
  ClearGoals();
  CreateTimer();
  m_nGoalTimer = GetFullTime();
  m_nGoalTime = 0;
  m_bTimedOut = false;
  m_bForceComplete = false;
  m_nBonusAmount = m_nBonusTier = 0;
}

std::unique_ptr<CGoalBase> CGoalMgr::CreateGoal(int nType) {
  switch (nType) {
    case GOAL_NONE: return std::make_unique<CGoalNone>();
    case GOAL_MONEY: return std::make_unique<CGoalMoney>();
    case GOAL_SALES: return std::make_unique<CGoalSales>();
    case GOAL_SHOPS: return std::make_unique<CGoalShops>();
    case GOAL_DECOR: return std::make_unique<CGoalDecor>();
    case GOAL_INVENTORY: return std::make_unique<CGoalInventory>();
    case GOAL_FLAIR: return std::make_unique<CGoalFlair>();
    case GOAL_FLAIRITEM: return std::make_unique<CGoalFlairItem>();
    case GOAL_RATING: return std::make_unique<CGoalRating>();
    case GOAL_AD: return std::make_unique<CGoalAd>();
    case GOAL_EMPLOYEE: return std::make_unique<CGoalEmployee>();
    case GOAL_SUPER: return std::make_unique<CGoalSuper>();
    default: return nullptr;
  }
}

bool CGoalMgr::ConfigureGoal(CGoalBase* pGoal, int nType, int nData1, int nData2, int nData3, int) {
  if (!pGoal || nType < 0 || nType > GOAL_SUPER) return false;
  if (nType == GOAL_NONE) return true;
  // For types that take two values the third is replaced by 0, so a stray value in the level data
  // does not reach Set. The fourth value is ignored for all types.
  const bool bThree = nType >= GOAL_FLAIRITEM && nType <= GOAL_EMPLOYEE;
  return pGoal->Set(nData1, nData2, bThree ? nData3 : 0);
}

bool CGoalMgr::AppendGoal(std::unique_ptr<CGoalBase> pGoal) {
  // The goal is taken by value, so a refused one is destroyed here and the caller does not get it
  // back.
  if (!pGoal || m_nGoalCount >= kMaxGoals) return false;
  m_apGoals[m_nGoalCount] = std::move(pGoal);
  m_aTips[m_nGoalCount].Bind(m_nGoalCount, m_apGoals[m_nGoalCount].get());
  ++m_nGoalCount;
  return true;
}

bool CGoalMgr::AddGoal(int nType, int nData1, int nData2, int nData3, int nData4) {
  // Tested before the count, so an empty goal entry succeeds even when five goals are already
  // there.
  if (nType == GOAL_NONE) return true;
  if (m_nGoalCount >= kMaxGoals) return false;
  std::unique_ptr<CGoalBase> pGoal = CreateGoal(nType);
  if (!pGoal || !ConfigureGoal(pGoal.get(), nType, nData1, nData2, nData3, nData4)) {
    DebugLog("CGoalMgr::AddGoal() - a goal of type %i (%i, %i, %i) is left out\n", nType, nData1, nData2, nData3);
    if (pGoal) pGoal->Clear();
    return false;
  }
  return AppendGoal(std::move(pGoal));
}

void CGoalMgr::RebindTips() {
  // A tip holds both an index and a goal pointer, so every change of places makes the old bindings
  // stale. The hovered and tipped indexes are dropped too, as they may now mean another goal.
  for (CGoalTip& tip : m_aTips) tip.Release();
  for (int i = 0; i < m_nGoalCount; ++i) m_aTips[i].Bind(i, m_apGoals[i].get());
  m_nHovered = m_nTipped = -1;
}

bool CGoalMgr::SetGoalType(int nIndex, int nType) {
  // An index equal to the count adds a goal: with three goals, 3 is accepted and 4 is not. With
  // five goals, 5 fails on kMaxGoals. The type range also guarantees that CreateGoal returns an
  // object, which the code below uses without a null test.
  if (nIndex < 0 || nIndex > m_nGoalCount || nIndex >= kMaxGoals || nType < GOAL_MONEY || nType > GOAL_SUPER)
    return false;
  std::unique_ptr<CGoalBase> pGoal = CreateGoal(nType);
  // The panel takes the number of the place the goal stands at.
  const int nCount = m_nGoalCount;
  m_nGoalCount = nIndex;
  const bool bOk = ConfigureGoal(pGoal.get(), nType, 0, 0, 0, 0);
  // Put back before the result is looked at, so a refused goal leaves the count as it was.
  m_nGoalCount = nCount;
  if (!bOk) {
    pGoal->Clear();
    return false;
  }
  // Slots at or past the count hold null, so an empty slot here means the goal is appended and the
  // count must grow.
  if (CGoalBase* pOld = m_apGoals[nIndex].get()) {
    const bool bConcealed = pOld->IsConcealed();
    const int nReveal = pOld->GetRevealTimer();
    if (std::unique_ptr<CGoalBase> pTrigger = pOld->TakeTrigger()) {
      pGoal->AttachTrigger(std::move(pTrigger), nReveal);
      // Set after the trigger is attached, since attaching conceals the goal; a goal already
      // revealed thus stays revealed.
      pGoal->SetConcealed(bConcealed);
    }
    pOld->Clear();
  } else {
    ++m_nGoalCount;
  }
  m_apGoals[nIndex] = std::move(pGoal);
  RebindTips();
  return true;
}

bool CGoalMgr::SetTriggerType(int nIndex, int nType) {
  CGoalBase* pGoal = GetGoal(nIndex);
  std::unique_ptr<CGoalBase> pTrigger = CreateGoal(nType);
  // Whatever can fail is tested before the old trigger is detached, so a false result leaves the
  // goal with the trigger it had.
  if (!pGoal || !pTrigger || nType == GOAL_NONE || !ConfigureGoal(pTrigger.get(), nType, 0, 0, 0, 0)) return false;
  pTrigger->GetDisplay().KillSprite();
  // The reveal delay is read while the old trigger is still attached and handed on to the new one.
  const int nReveal = pGoal->GetRevealTimer();
  pGoal->DetachTrigger();
  pGoal->AttachTrigger(std::move(pTrigger), nReveal);
  return true;
}

bool CGoalMgr::RemoveGoalAt(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nGoalCount) return false;
  m_apGoals[nIndex]->Clear();
  // Closes the gap so the list stays packed. Removing the first of A, B, C moves B to 0 and C to
  // 1, and the count becomes 2 with slot 2 empty.
  for (int i = nIndex; i + 1 < m_nGoalCount; ++i) m_apGoals[i] = std::move(m_apGoals[i + 1]);
  m_apGoals[--m_nGoalCount].reset();
  RebindTips();
  return true;
}

void CGoalMgr::LoadTriggers() {
  if (g_nGameMode != GAMEMODE_CAREER) return;
  for (int i = 0; i < m_nGoalCount; ++i) {
    SLevelTrigger t;
    if (!g_LevelMgr.GetTrigger(i, &t)) continue;
    std::unique_ptr<CGoalBase> pTrigger = CreateGoal(t.nType);
    if (!pTrigger || !ConfigureGoal(pTrigger.get(), t.nType, t.anData[0], t.anData[1], t.anData[2], t.anData[3])) {
      DebugLog("CGoalMgr::LoadTriggers() - the trigger goal of goal %i is left out\n", i + 1);
      // The goal itself stays in the list without a trigger, and the remaining goals still get
      // theirs.
      continue;
    }
    // A trigger goal is measured but never shown.
    pTrigger->GetDisplay().KillSprite();
    m_apGoals[i]->AttachTrigger(std::move(pTrigger), t.nRevealTimer);
  }
}

void CGoalMgr::RefreshAllPanels() {
  // The loop runs on a member, so m_nPanelCursor holds the place of the panel being refreshed
  // during the call and is 0 again afterwards.
  for (m_nPanelCursor = 0; m_nPanelCursor < m_nGoalCount; ++m_nPanelCursor)
    m_apGoals[m_nPanelCursor]->RefreshDisplay();
  m_nPanelCursor = 0;
}

// Only the goals shown take places, in list order: a concealed goal before a shown one leaves no
// gap and gets no tip.
void CGoalMgr::PlacePanels(DWORD nStart, bool bSlideIn) {
  int x = kPanelFirstX, n = 0;
  for (int i = 0; i < m_nGoalCount; ++i) {
    CGoalBase& goal = *m_apGoals[i];
    if (goal.IsConcealed()) continue;
    CGoalDisplay& panel = goal.GetDisplay();
    // A panel without a place enters from below even when the others only move, which is how a
    // newly revealed goal arrives.
    if (bSlideIn || panel.GetX() == CGoalDisplay::kUnplaced) {
      // n counts only the goals shown, so the starts are 0, 750 and 1500 ms after nStart without a
      // pause for a concealed goal. Each tip is due 650 ms after its own panel starts, and carries
      // the goal index i, not n.
      const DWORD t = bSlideIn ? nStart + DWORD(kPanelStep * n) : nStart;
      panel.SetPos(x, kPanelHiddenY);
      panel.SlideTo(t, t + kPanelSlideMs, x, kPanelShownY);
      g_ActionMgr.Add(ACTION_GOAL_TIP, i, 0, 0, t + kTipDueAfter, 0);
    } else if (panel.GetX() != x || panel.IsSliding()) {
      panel.SlideTo(nStart, nStart + kPanelMoveMs, x, kPanelShownY);
    }
    panel.Update();
    // The next place depends on the width of this panel: a width of 150 puts the second panel at
    // 340 + 150 + 35 = 525.
    x += goal.GetDisplayWidth() + kPanelGap;
    ++n;
  }
}

void CGoalMgr::LayoutPanels(DWORD nStart) {
  HideAllTips();
  PlacePanels(nStart, true);
  // A timer at zero, whether never set or run out, is filled again before the extra time is added;
  // one that still has time left keeps it and gains the 4000 ms on top.
  if (m_nGoalTimer == 0) {
    m_nGoalTimer = GetFullTime();
    m_nGoalTime = 0;
  }
  m_nGoalTimer += kLayoutExtraMs;
  const int nLevel = g_LevelMgr.GetLevel();
  if ((nLevel == 2 && g_Player.IsTutorialSkipped()) || (nLevel >= 3 && nLevel <= 5))
    g_ActionMgr.Add(ACTION_POINT_AT_GOALS, 0, 0, 2750);
}

void CGoalMgr::SlideOutPanels(DWORD nStart) {
  HideAllTips();
  for (int i = 0; i < m_nGoalCount; ++i) {
    CGoalDisplay& panel = m_apGoals[i]->GetDisplay();
    // X is kept, so the panels drop straight down. With three goals the slides start at 0, 350 and
    // 700 ms and the last ends at 1500 ms.
    panel.SlideTo(nStart, nStart + 800, panel.GetX(), kPanelGoneY);
    nStart += 350;
  }
}

void CGoalMgr::UpdateReveals() {
  // The flag gathers the result of the whole pass, so the reveal timers of all goals advance and
  // goals revealed in the same frame are placed together.
  bool bRevealed = false;
  for (int i = 0; i < m_nGoalCount; ++i)
    if (m_apGoals[i]->UpdateReveal(int(g_nFrameDelta))) bRevealed = true;
  if (bRevealed) {
    // The panels shown make room in list order; the goal revealed slides in from below.
    for (int i = 0; i < m_nGoalCount; ++i) m_apGoals[i]->RefreshDisplay();
    PlacePanels(g_nGameClock, false);
  }
}

bool CGoalMgr::AreAllGoalsMet() const {
  // The order of these tests matters: an empty list is not a won level, and blocking wins over the
  // forced completion below.
  if (m_nGoalCount == 0 || m_bBlocked) return false;
  if (m_bForceComplete) return true;
  // A goal still hidden by its trigger is not met yet: its trigger goal comes first.
  for (int i = 0; i < m_nGoalCount; ++i)
    if (!m_apGoals[i]->IsMet() || m_apGoals[i]->IsConcealed()) return false;
  return true;
}

int CGoalMgr::CountMet() const {
  int n = 0;
  // Concealed goals count here as well, so this can equal the goal count while AreAllGoalsMet is
  // still false.
  for (int i = 0; i < m_nGoalCount; ++i)
    if (m_apGoals[i]->IsMet()) ++n;
  return n;
}

int CGoalMgr::CountUnconcealed() const {
  int n = 0;
  for (int i = 0; i < m_nGoalCount; ++i)
    if (!m_apGoals[i]->IsConcealed()) ++n;
  return n;
}

bool CGoalMgr::HasGoalOfType(int nType) const {
  for (int i = 0; i < m_nGoalCount; ++i)
    if (m_apGoals[i]->GetType() == nType) return true;
  return false;
}

bool CGoalMgr::IsAnyDisplayMoving() const {
  for (int i = 0; i < m_nGoalCount; ++i)
    if (m_apGoals[i]->GetDisplay().IsSliding()) return true;
  return false;
}

bool CGoalMgr::IsAnyTipShown() const {
  for (int i = 0; i < m_nGoalCount; ++i)
    if (m_aTips[i].IsShown()) return true;
  return false;
}

bool CGoalMgr::ShowTip(int nIndex) {
  CGoalBase* pGoal = GetGoal(nIndex);
  // A concealed goal shows no tip, whoever asks.
  if (!pGoal || pGoal->IsConcealed()) return false;
  return m_aTips[nIndex].Show();
}

bool CGoalMgr::ShowTipForGoal(CGoalBase* pGoal) {
  if (!pGoal || pGoal->IsConcealed()) return false;
  for (int i = 0; i < m_nGoalCount; ++i) {
    if (m_apGoals[i].get() != pGoal) continue;
    // A tip already up counts as success before the corner is dismissed, so hovering on over the
    // same panel disturbs nothing.
    if (m_aTips[i].IsShown()) return true;
    if (IPlayPresentation* p = GetPlayPresentation()) p->DismissCorner();
    m_nTipped = i;
    return m_aTips[i].Show();
  }
  return false;
}

void CGoalMgr::ShowUnmetTips(DWORD nFirstDue, int nStep) {
  for (int i = 0; i < m_nGoalCount; ++i) {
    // Skipped goals use up no step: with a first due time of 1000, a step of 500 and goals 0 and 2
    // unmet, their tips are due at 1000 and 1500.
    if (m_aTips[i].IsShown() || m_apGoals[i]->IsMet()) continue;
    g_ActionMgr.Add(ACTION_GOAL_TIP, i, 0, 0, nFirstDue, 0);
    nFirstDue += DWORD(nStep);
  }
}

void CGoalMgr::HideAllTips() {
  for (CGoalTip& tip : m_aTips) tip.Hide();
  m_nHoverTime = 0;
  m_nHovered = m_nTipped = -1;
}

void CGoalMgr::PointAtAllGoals(int nDelay, int nStep) {
  IPlayPresentation* p = GetPlayPresentation();
  // Without a presentation the loop does not start. A concealed goal adds no delay, so the arrows
  // follow one another evenly.
  for (int i = 0; p && i < m_nGoalCount; ++i) {
    if (m_apGoals[i]->IsConcealed()) continue;
    p->PointArrowAt(m_apGoals[i]->GetDisplayX() - 76, kArrowY, nDelay, false);
    nDelay += nStep;
  }
}

void CGoalMgr::PointAtUnmetGoals(int nDelay, int nStep) {
  IPlayPresentation* p = GetPlayPresentation();
  for (int i = 0; p && i < m_nGoalCount; ++i) {
    if (m_apGoals[i]->IsConcealed() || m_apGoals[i]->IsMet()) continue;
    p->PointArrowAt(m_apGoals[i]->GetDisplayX() - 76, kArrowY, nDelay, false);
    nDelay += nStep;
  }
}

void CGoalMgr::PointAtGoal(int nIndex, int nDelay) {
  CGoalBase* pGoal = GetGoal(nIndex);
  if (IPlayPresentation* p = GetPlayPresentation(); p && pGoal && !pGoal->IsConcealed())
    p->PointArrowAt(pGoal->GetDisplayX() - 76, kArrowY, nDelay, true);
}

void CGoalMgr::Update() {
  if (g_nGameMode != GAMEMODE_CAREER || g_nPlaySub != 2) return;
  // Under an open menu the goals and the timer stand still, while tips and hovering go on.
  if (PresentationMenuOpen()) {
    UpdateHover();
    return;
  }
  // Once the level counts as won, goals are no longer measured and only their panels are updated.
  if (AreAllGoalsMet()) {
    for (int i = 0; i < m_nGoalCount; ++i) m_apGoals[i]->UpdateDisplay();
  } else {
    for (int i = 0; i < m_nGoalCount; ++i) m_apGoals[i]->Update(true);
    UpdateReveals();
  }
  // The timer runs once its dial has started (not while the dial waits hidden or is held for a
  // lesson), and not while the mall stands still or the host has the stage.
  if (m_nGoalCount > 0 && m_bTimerStarted && !g_SimMgr.IsFrozen() && !PresentationHostBusy() && !m_bTimedOut) {
    const int nTier = GetBonusTier();
    // Tier 2 doubles the drain and tier 3 triples it: a 20 ms frame takes 20, 40 or 60 ms off the
    // timer. Tier 0, without a dial, drains at the plain rate.
    const int nDrain = int(g_nFrameDelta) * (nTier >= 2 ? nTier : 1);
    m_nGoalTimer = std::max(0, m_nGoalTimer - nDrain);
    if (m_nGoalTimer == 0 && !AreAllGoalsMet()) {
      g_ActionMgr.Add(ACTION_POST_COMMAND, CMD_GOAL_TIME_OUT, 0, 500);
      // The flag closes this whole block from the next frame on, so the command is posted once.
      m_bTimedOut = true;
    }
    // Elapsed time is counted at the plain rate, whatever the tier.
    m_nGoalTime += int(g_nFrameDelta);
  }
  UpdateHover();
}

void CGoalMgr::UpdateHover() {
  const bool bLongTip = g_LevelMgr.GetLevel() == 2 && GetPlayPresentation() &&
                        GetPlayPresentation()->IsGoalLessonActive();
  const bool bPhoneTalking = PresentationPhoneState() == 3;
  // Tips are stepped before the early returns below, so they go on running when the cursor is over
  // no panel.
  for (CGoalTip& tip : m_aTips) tip.Update(int(g_nFrameDelta), bLongTip, bPhoneTalking);
  int nOver = -1;
  for (int i = 0; i < m_nGoalCount && nOver < 0; ++i) {
    const CGoalBase& goal = *m_apGoals[i];
    if (!goal.IsConcealed() && !goal.GetDisplay().IsSliding() && goal.GetDisplay().HitTest(g_nCursorX, g_nCursorY))
      nOver = i;
  }
  if (nOver < 0) {
    m_nHovered = -1;
    m_nHoverTime = 0;
    return;
  }
  // While the button is held the hover time neither grows nor starts over.
  if (LeftButtonHeld()) return;
  if (nOver != m_nHovered) {
    m_nHovered = nOver;
    m_nHoverTime = 0;
    return;
  }
  m_nHoverTime += int(g_nFrameDelta);
  // With 20 ms frames the first frame over a panel only notes it, and the tip comes 18 frames
  // later, at 360 ms. The time then starts again from 0.
  if (m_nHoverTime >= kHoverMs) {
    ShowTipForGoal(m_apGoals[nOver].get());
    m_nHoverTime = 0;
  }
}

bool CGoalMgr::OnClick(int x, int y) {
  auto Takes = [&](int i) {
    const CGoalBase& goal = *m_apGoals[i];
    return !goal.IsConcealed() && !goal.GetDisplay().IsSliding();
  };
  // All tips are tried before any panel, so a tip lying over a neighbouring panel takes the click.
  for (int i = 0; i < m_nGoalCount; ++i)
    if (Takes(i) && m_aTips[i].HitTest(x, y)) return true;
  for (int i = 0; i < m_nGoalCount; ++i) {
    if (!Takes(i) || !m_apGoals[i]->GetDisplay().HitTest(x, y)) continue;
    m_nHovered = i;
    ShowTipForGoal(m_apGoals[i].get());
    // The click has shown the tip without the wait, so hovering starts its count afresh.
    m_nHoverTime = 0;
    return true;
  }
  return false;
}

int CGoalMgr::GetBonusTier() const {
  const CSprite* pDial = g_Kiv.IsValid() ? g_Kiv.m_pDynamicMgr->GetSpriteById(SPRITE_GOAL_TIMER) : nullptr;
  if (!pDial) return 0;
  const int nFrame = pDial->m_nFrame;
  if (nFrame <= 41) return 1;
  if (nFrame <= 82) return 2;
  if (nFrame <= 120) return 3;
  // Frame 121 is both the empty dial and the picture of a dial still waiting to appear, so the
  // timer decides: 3 while time is left, 0 when it is gone.
  return m_nGoalTimer > 0 ? 3 : 0;
}

void CGoalMgr::TakeBonus() {
  // Copied because the timer can go on draining after the win until the dial leaves, and a later
  // GetBonusTier could then give a worse tier.
  m_nBonusTier = GetBonusTier();
  m_nBonusAmount = g_LevelMgr.GetBonus(m_nBonusTier);
}

// A negative amount takes nothing. Reaching 0 here posts no command; the next Update that runs the
// timer does.
void CGoalMgr::TakeTime(int nMs) { m_nGoalTimer = std::max(0, m_nGoalTimer - std::max(0, nMs)); }

void CGoalMgr::KillTimer() {
  // Relies on the dial, the three markers and the number sprites having consecutive ids, 6002 to
  // 6006.
  for (int nId = SPRITE_GOAL_TIMER; nId <= SPRITE_GOAL_TIER_NUMBER; ++nId) KillSpritesById(nId, false);
  // The next dial makes its way in before its timer runs.
  m_bTimerStarted = false;
}

bool CGoalMgr::Save(CSaveWriter& out) const {
  // These eleven values are read back by position into an[] in Load, so both lists must change
  // together. The timed-out flag is not among them.
  for (int n : {m_nGoalCount, m_nPanelCursor, m_bBlocked ? 1 : 0, m_bForceComplete ? 1 : 0, m_nBonusDialogState,
                m_nBonusAmount, m_nBonusTier, m_nGoalTimer, m_nGoalTime, m_bTimerHold ? 1 : 0,
                m_bTimerStarted ? 1 : 0})
    out.PutInt(n);
  for (int i = 0; i < m_nGoalCount; ++i) {
    out.PutInt(m_apGoals[i]->GetType());
    m_apGoals[i]->Save(out);
  }
  for (int i = 0; i < m_nGoalCount; ++i) m_aTips[i].Save(out);
  return out.IsOk();
}

bool CGoalMgr::Load(CSaveReader& in) {
  ClearGoals();
  int an[11];
  for (int& n : an) n = in.GetInt();
  if (!in.IsOk()) return false;
  // Only the goal count and the bonus tier are range-checked here; a negative timer or elapsed
  // time is raised to 0 further down.
  if (an[0] < 0 || an[0] > kMaxGoals || an[6] < 0 || an[6] > 3) {
    DebugLog("CGoalMgr::Load() - %i goals with bonus tier %i are refused\n", an[0], an[6]);
    in.Fail();
    return false;
  }
  for (int i = 0; i < an[0]; ++i) {
    const int nType = in.GetInt();
    std::unique_ptr<CGoalBase> pGoal = in.IsOk() ? CreateGoal(nType) : nullptr;
    if (!pGoal) {
      DebugLog("CGoalMgr::Load() - a goal of type %i is refused\n", nType);
      in.Fail();
      ClearGoals();
      return false;
    }
    if (!pGoal->Load(in)) {
      pGoal->Clear();
      ClearGoals();
      return false;
    }
    pGoal->Update(false);
    pGoal->RefreshDisplay();
    pGoal->UpdateDisplay();
    // The count grows goal by goal, so while a goal loads m_nGoalCount equals the place it will
    // take, as in SetGoalType.
    m_apGoals[m_nGoalCount++] = std::move(pGoal);
  }
  // Tips are read after all goals exist, since a tip may be given any goal of this list.
  CGoalBase* apGoals[kMaxGoals] = {};
  for (int i = 0; i < m_nGoalCount; ++i) apGoals[i] = m_apGoals[i].get();
  for (int i = 0; i < m_nGoalCount; ++i) {
    if (!m_aTips[i].Load(in, apGoals, m_nGoalCount)) {
      ClearGoals();
      return false;
    }
  }
  // The plain values are stored only after goals and tips have loaded, so a refused load leaves
  // the earlier ones in place, though the goals are gone.
  m_nPanelCursor = an[1];
  m_bBlocked = an[2] != 0;
  m_bForceComplete = an[3] != 0;
  m_nBonusDialogState = an[4];
  m_nBonusAmount = an[5];
  m_nBonusTier = an[6];
  m_nGoalTimer = std::max(0, an[7]);
  m_nGoalTime = std::max(0, an[8]);
  m_bTimerHold = an[9] != 0;
  m_bTimerStarted = an[10] != 0;
  // A game saved with the timer at 0 and goals unmet therefore posts the time-out command again
  // once the timer runs.
  m_bTimedOut = false;
  CreateTimer();
  return true;
}
