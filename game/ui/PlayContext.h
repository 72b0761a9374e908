// What the presentation reads of the play screen around it: whether a play screen runs (the
// bubbles' buttons live in its GUI controls), whether it is restoring a saved game or setting up
// an area (bubbles and hosts then appear at once, without their effects), and whether the level
// played is the tutorial.
#pragma once

bool IsPlayScreenRunning();
bool IsPlayScreenLoading();
bool IsTutorialLevelPlayed();

// The play screen reports itself here while it runs; tests drive these too.
void SetPlayScreenRunning(bool bRunning);
void SetPlayScreenLoading(bool bLoading);

// The mall stands still: the sim manager's freeze (a menu, a page, a call) or a dialog's.
bool IsMallFrozen();
// The goal panels' tips are hidden before another presenter speaks.
void HidePlayGoalTips();

// What the presentation asks of the goal manager: how many goals the level has, whether a goal
// of a type is among them, the goal time (the level's time on a level without goals), the goal
// timer's bonus tier (3 the red one), whether a goal panel is moving or a goal tip is shown.
int GetPlayGoalCount();
bool HasPlayGoalOfType(int nType);
int GetPlayGoalTime();
int GetPlayGoalBonusTier();
bool IsPlayGoalDisplayMoving();
bool IsPlayGoalTipShown();
