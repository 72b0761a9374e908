// A goal's tip: the bubble that slides up over the goal's panel with the goal's text, shown by a
// hover, a click or a lesson, and gone again after five seconds unless the mouse rests on it.
#pragma once

#include <memory>

#include "game/sim/GoalBase.h"

class CSaveReader;
class CSaveWriter;
class IGoalTipBubble;

class CGoalTip {
 public:
  static constexpr int kDepth = 1000500;
  static constexpr int kY = 816;
  static constexpr int kShownMs = 5000;
  static constexpr int kLessonShownMs = 50000;
  static constexpr int kCooldownMs = 500;

  CGoalTip();
  ~CGoalTip();
  // The bubble let go and every field cleared.
  void Release();
  // The slot belongs to the goal from now: its bubble frame (tip number = index) and text.
  void Bind(int nIndex, CGoalBase* pGoal);
  // With a goal, not shown and no cool-down left: the bubble slides up over the panel.
  bool Show();
  void Hide();
  // Cool-down and shown time; the tip leaves after its time unless the mouse rests on it.
  void Update(int nFrameMs, bool bLongTip, bool bPhoneTalking);
  bool IsShown() const { return m_bShown; }
  // The point lies in the shown bubble's text area.
  bool HitTest(int x, int y) const;
  CGoalBase* GetGoal() const { return m_pGoal; }
  int GetIndex() const { return m_nIndex; }
  const char* GetText() const { return m_szText; }
  int GetCooldown() const { return m_nCooldown; }

  // The goal index, the text, the flags and times, then the bubble's own record.
  bool Save(CSaveWriter& out) const;
  // Binds the slot to the goal of the saved index among the nGoals given; an index outside them
  // refuses the load.
  bool Load(CSaveReader& in, CGoalBase* const* apGoals, int nGoals);

 private:
  CGoalBase* m_pGoal;
  int m_nIndex;
  char m_szText[CGoalBase::kTipSize];
  std::unique_ptr<IGoalTipBubble> m_pBubble;
  bool m_bShown;
  int m_nCooldown;
  int m_nShownTime;
};
