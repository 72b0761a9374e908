// The goals of the level being played: up to five goals from the level file, each with its tip,
// optional trigger goals that hide a goal until they are met, the goal timer whose dial shows how
// quickly the goals are being met, and the contract bonus that the dial's tier chooses. The play
// state steps it every frame, offers it clicks, asks it whether the level is won and ends the
// level through it.
#pragma once

#include <memory>

#include "game/sim/GoalBase.h"
#include "game/sim/GoalTip.h"
#include "platform/QelTypes.h"

class CDynamic;
class CSaveReader;
class CSaveWriter;

enum : int {
  SPRITE_GOAL_TIMER = 6002,
  SPRITE_GOAL_TIER1 = 6003,
  SPRITE_GOAL_TIER2 = 6004,
  SPRITE_GOAL_TIER3 = 6005,
  SPRITE_GOAL_TIER_NUMBER = 6006,
  // The play state's command for a goal timer that ran out.
  CMD_GOAL_TIME_OUT = 45297,
};

class CGoalMgr {
 public:
  static constexpr int kMaxGoals = 5;
  static constexpr int kTimerFrames = 121;
  static constexpr int kLayoutExtraMs = 4000;
  static constexpr int kHoverMs = 351;
  static constexpr const char* kTimerSet = "GAME_GOALS_TIMER";
  static constexpr const char* kTimerLogic = "GoalTimerLogic";
  static constexpr const char* kTierLogic = "GoalTimerNumberLogic";

  CGoalMgr();
  ~CGoalMgr();

  // Goals cleared, the timer sprites made, the goal timer at the level's full time.
  void StartLevel();
  // The goals and their tips let go (level start, loading, leaving play).
  void ClearGoals();
  // Type 0 adds nothing and succeeds; an unknown type, bad data or a sixth goal fails.
  bool AddGoal(int nType, int nData1, int nData2, int nData3, int nData4);
  // The goal object of a type 0..11; null for any other.
  static std::unique_ptr<CGoalBase> CreateGoal(int nType);
  // Types 7..10 take three data, the others two; false for a null goal or a type above 11.
  static bool ConfigureGoal(CGoalBase* pGoal, int nType, int nData1, int nData2, int nData3, int nData4);
  bool AppendGoal(std::unique_ptr<CGoalBase> pGoal);
  // The level-goals editor's changes. SetGoalType puts a new goal of type 1..11 with zero data
  // at nIndex (0..count; at count one goal more), taking over the old goal's trigger goal and
  // concealed state; false, nothing changed, when the goal cannot be configured.
  bool SetGoalType(int nIndex, int nType);
  // A new trigger goal of the type with zero data for goal nIndex, which becomes concealed.
  bool SetTriggerType(int nIndex, int nType);
  // The goal deleted and the later ones moved down one place.
  bool RemoveGoalAt(int nIndex);

  // Career only: each goal's trigger goal from the level (by its place among the goals added).
  void LoadTriggers();

  // Panels of the goals shown slide in from below, their tips queued one after the other.
  void LayoutPanels(DWORD nStart);
  void SlideOutPanels(DWORD nStart);
  void RefreshAllPanels();
  // Panels not yet placed slide in, the others move to their places (after goals were edited).
  void PlaceChangedPanels(DWORD nStart) { PlacePanels(nStart, false); }

  void Update();
  // True when the click was taken.
  bool OnClick(int x, int y);

  bool AreAllGoalsMet() const;
  int CountMet() const;
  int CountUnconcealed() const;
  bool HasGoalOfType(int nType) const;
  bool IsAnyDisplayMoving() const;
  bool IsAnyTipShown() const;
  bool ShowTip(int nIndex);
  bool ShowTipForGoal(CGoalBase* pGoal);
  // Timed action 29 for each unmet goal whose tip is not shown, the first due then, each next a
  // step later.
  void ShowUnmetTips(DWORD nFirstDue, int nStep);
  void HideAllTips();
  void PointAtAllGoals(int nDelay, int nStep);
  void PointAtUnmetGoals(int nDelay, int nStep);
  void PointAtGoal(int nIndex, int nDelay);

  // 1 green, 2 yellow, 3 red from the dial's frame; 0 without the dial or once time ran out.
  int GetBonusTier() const;
  // The level is won: the tier and its bonus are kept for the end of the level.
  void TakeBonus();
  void TakeTime(int nMs);
  void CreateTimer();
  void KillTimer();

  int GetGoalCount() const { return m_nGoalCount; }
  CGoalBase* GetGoal(int nIndex) const {
    return nIndex >= 0 && nIndex < m_nGoalCount ? m_apGoals[nIndex].get() : nullptr;
  }
  const CGoalTip& GetTip(int nIndex) const { return m_aTips[nIndex]; }
  int GetGoalTimer() const { return m_nGoalTimer; }
  void SetGoalTimer(int nMs) { m_nGoalTimer = nMs < 0 ? 0 : nMs; }
  int GetGoalTime() const { return m_nGoalTime; }
  void SetGoalTime(int nMs) { m_nGoalTime = nMs < 0 ? 0 : nMs; }
  // The goal timer's whole length, LevelTimeSecs x 3000 ms.
  static int GetFullTime();
  bool IsTimedOut() const { return m_bTimedOut; }
  bool IsTimerHeld() const { return m_bTimerHold; }
  void SetTimerHold(bool b) { m_bTimerHold = b; }
  bool IsTimerStarted() const { return m_bTimerStarted; }
  void SetForceComplete(bool b) { m_bForceComplete = b; }
  bool IsForceComplete() const { return m_bForceComplete; }
  void SetBlocked(bool b) { m_bBlocked = b; }
  int GetBonusAmount() const { return m_nBonusAmount; }
  int GetTakenTier() const { return m_nBonusTier; }
  int GetBonusDialogState() const { return m_nBonusDialogState; }
  int GetHoveredGoal() const { return m_nHovered; }

  bool Save(CSaveWriter& out) const;
  // Clears the goals first; a goal count outside 0..5, an unknown goal type or a tip of a goal
  // that does not exist refuses the load.
  bool Load(CSaveReader& in);

  // The dial and its tier markers.
  static int TimerLogic(CDynamic* pDynamic);
  static int TierLogic(CDynamic* pDynamic);
  static bool RegisterLogics();

 private:
  void UpdateHover();
  // Each goal's tip bound again to the goal at its place.
  void RebindTips();
  void UpdateReveals();
  // The panels of the goals shown, at their places in list order; nStart > 0 slides each from
  // below, else those already up move along to their new places.
  void PlacePanels(DWORD nStart, bool bSlideIn);

  std::unique_ptr<CGoalBase> m_apGoals[kMaxGoals];
  CGoalTip m_aTips[kMaxGoals];
  int m_nGoalCount;
  int m_nPanelCursor;
  bool m_bBlocked;
  bool m_bForceComplete;
  int m_nHovered;
  int m_nTipped;
  int m_nHoverTime;
  int m_nBonusDialogState;
  int m_nBonusAmount;
  int m_nBonusTier;
  int m_nGoalTimer;
  bool m_bTimerHold;
  bool m_bTimerStarted;
  bool m_bTimedOut;
  int m_nGoalTime;
};

extern CGoalMgr g_GoalMgr;
