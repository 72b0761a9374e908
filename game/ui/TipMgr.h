// Tips, the tutorial and reminders. The host teaches the game while it is played: in the first
// level he walks the player through opening and decorating a shop and a first sale, allowing
// clicks only where the lesson wants them; later levels have lessons of their own, and
// everywhere he reminds a player who seems stuck. Lessons are the host's lines, mostly with
// arrows that point at what to click. Each lesson's step counter lets it run once: 0 not given,
// 1 showing, 2 or more done.
#pragma once

#include <functional>

#include "game/ui/Talker.h"
#include "platform/QelTypes.h"

class CEventBase;
class CPersonInst;
class CPlot;
class CShop;
class CSaveReader;
class CSaveWriter;
class CSprite;

// The parts of the play screen a click may be offered to.
enum : int {
  INPUTAREA_ALL = 0,
  INPUTAREA_NONE = 1,
  INPUTAREA_MENUS = 3,
  INPUTAREA_CORNERS = 4,
  INPUTAREA_PEOPLE = 5,
  INPUTAREA_PHONE = 7,
  INPUTAREA_HOST = 8,
  INPUTAREA_GOALS = 9,
};

// The once-per-career tips, by their place in the player's tip values.
enum : int {
  CAREERTIP_LOST_SALE = 0,
  CAREERTIP_PAYROLL = 1,
  CAREERTIP_WALDO_SPOTTED = 2,
  CAREERTIP_WALDO_FOUND = 3,
  CAREERTIP_BIG_SPENDER = 4,
  CAREERTIP_BIG_SPENDER_DONE = 5,
  CAREERTIP_SANDBOX_INFO = 6,
  CAREERTIP_MALL_DIRECTORY = 7,
  CAREERTIP_BIG_SPENDER_CLICKED = 8,
};

class CTipMgr {
 public:
  static constexpr int kSteps = 100;
  static constexpr int kArrowSpriteId = 3201;
  static constexpr int kArrowDepth = 1000998;
  static constexpr int kArrowTopDepth = 1005999;
  // Entries of the step array that hold values, not steps.
  static constexpr int kRememberedEntry = 96;
  static constexpr int kLostSaleTimerEntry = 89;
  static constexpr int kFirstAdTimerEntry = 81;
  // The sell-out lesson of its level, which the shop events raise too.
  static constexpr int kSoldOutEntry = 44;
  // A level's menu hint (0 armed, 1 given), and whether it was armed a second time.
  static constexpr int kMenuHintEntry = 61;
  static constexpr int kHintAgainEntry = 92;
  // The payroll reminder shows.
  static constexpr int kPayrollEntry = 93;
  // The tutorial's steps, in the order it runs them.
  static const int kTutorialOrder[21];

  CTipMgr() { Reset(); }
  void Reset();
  void Clear();
  void InitForPlay();
  void SetLevel(int nLevel);
  void Update();
  void RunTips();

  bool IsInputAllowed(int nArea) const { return m_nInputArea == INPUTAREA_ALL || m_nInputArea == nArea; }
  void SetInputArea(int nArea, int nDelay);
  int GetInputArea() const { return m_nInputArea; }
  void CancelShownTips();
  void RemindLostSale(CPersonInst* pCustomer);
  // A shop event started: on its level the sell-out lesson counts it as given.
  void OnShopEventStarted();
  // The level-2 lesson on the goals ("Goals", "BonusTimer") is running.
  bool IsGoalLessonActive() const;

  // Arrows; each returns the arrow's sprite (null when none was made).
  CSprite* ShowArrow(int x, int y, int nDirection, bool bDismiss, int nDelay, float fScale);
  CSprite* ArrowAtPlot(const CPlot* pPlot, bool bDismiss, int nDelay, bool bRaised);
  int ArrowsAtEmptyPlots(bool bDismiss, int nDelay, bool bRaised);
  int ArrowsAtShops(bool bDismiss, int nDelay, bool bRaised);
  int ArrowsAtUndecoratedShops(bool bDismiss, int nDelay, bool bRaised);
  int ArrowsAtUnstockedShops(bool bDismiss, int nDelay, bool bRaised);
  CSprite* ArrowAtGuiControl(int nControlId, int nDirection, bool bDismiss, int nDelay);
  CSprite* ArrowAtMenuButton(int nCommand, int nDirection, bool bDismiss, int nDelay);
  CSprite* ArrowAtSim(const CPersonInst* pPerson, bool bDismiss, int nDelay, int dx, int dy);
  void HideTipArrows();
  // A red arrow points down at (x, y) after the delay; a click sends it away always, or only when
  // it came while a call was being taken (else it goes when the host stops).
  CSprite* PointRedArrowAt(int x, int y, int nDelay, bool bDismissAlways);
  // The next arrow is red; the next arrow's depth is this one (both once).
  void RaiseRedFlag() { m_bRedNext = true; }
  void SetDepthOverride(int nDepth) { m_nDepthOverride = nDepth; }
  // The arrow's point for a target point by direction, for an arrow picture of hot spot (hx, hy).
  static POINT ArrowPlace(int x, int y, int nDirection, int hx, int hy);

  int GetStep(int nEntry) const { return nEntry >= 0 && nEntry < kSteps ? m_anSteps[nEntry] : 0; }
  void SetStep(int nEntry, int nValue) {
    if (nEntry >= 0 && nEntry < kSteps) m_anSteps[nEntry] = nValue;
  }
  int GetTipSet() const { return m_nTipSet; }
  bool AreArrowsOnTop() const { return m_bArrowsOnTop; }

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

  // The timed actions the tips own.
  static void InstallActions();

 private:
  // Readiness: the host quiet for the time and the mall not frozen.
  bool Ready(int nIdleMs) const;
  // A lesson's line; false when the host could not say it.
  bool Say(const char* pTalkId, int nDelay, bool bHold, int nButtonKind, int nButtonId);
  // Ends a lesson: the line hurried, the arrows away, the step raised (to nStep when given).
  void Close(int nEntry, int nArea, int nStep = -1);
  void RunTutorial();
  bool RunTutorialStep(int nStep);
  void RunLevelScript();
  bool RunLevel2();
  bool RunGoalLesson(int nEntry, const char* pTalk);
  bool RunOpenShopReminder(int nEntry, const char* pTalk, int nShops, int nAfterMs);
  // Once per level (until re-armed): with the shop's main menu up for a shop that wants it, an
  // arrow at the menu's button.
  bool RunMenuHint(int nCommand, bool (*pfnWants)(const CShop&));
  bool RunGoalTimerReminder();
  void RunLevel5();
  void RunLevel6();
  void RunLevel11();
  void RunLevel14();
  void RunSuperShopTip();
  bool RunCheckoutReminder();
  bool RunPayrollReminder();
  // A reminder about one waiting event: the host's line is said, the arrow at (x, y) shows and the
  // entry waits; it closes once the event is gone or the host stops.
  void ShowEventReminder(int nEntry, const CEventBase& event, int x, int y, int nDirection);
  bool HoldEventReminder(int nEntry);
  bool RunShopMenuReminder();
  // "Remind_CheckGoals": one goal left late in the level; ends at the shop's menu, pointing at
  // nCommand there for a shop short of stock.
  bool RunCheckGoalsReminder(int nAfterMs, bool bAtUnstocked, int nCommand);
  bool RunInventoryReminders();
  bool RunGlobalReminders();
  bool RunDecorReminders();
  // A shop reminder's first line: the host says it pointing at the shop open longest (at least
  // nOpenMs) of those bLacks picks, which the reminder then remembers. False when no shop is
  // picked or the host cannot say it.
  bool PointAtLackingShop(int nEntry, const char* pTalk, int nOpenMs, const std::function<bool(const CShop&)>& bLacks);
  bool RunFeatureTips();
  bool RunSandboxTips();
  bool RunPersonTip(int nEntry, int nCareerTip, const char* pTalk, bool bWaldo);
  void UpdateArrows();
  CSprite* MakeArrow(int x, int y, int nDirection, bool bDismiss, int nDelay, float fScale);

  int m_nTipSet;
  bool m_bArrowsOnTop;
  int m_anReserved[kSteps];
  int m_anSteps[kSteps];
  int m_nInputArea;
  int m_nLevelTime;
  // Not saved: the red flag, the depth override, whether the host talked last frame, and the
  // arrow's picture checked for each shown arrow.
  bool m_bRedNext;
  int m_nDepthOverride;
  bool m_bHostWasTalking;
  int m_nPersonTip;
};

extern CTipMgr g_TipMgr;
