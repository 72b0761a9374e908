// Timed actions: deferred work of the play screen (a payout after a sale, a rating change after a
// sparkle, a phone call into a level) kept in a fixed table of 4096 slots that the play state
// steps once a frame. An action is a type code and three integer arguments with a due time on the
// game clock or a delay in ms; it runs once and frees its slot. The table is saved with the game,
// so the type codes and their arguments are part of the save format.
//
// The effects of the types whose managers live in this library are built in; a manager of the
// presentation (phone, tips, corner portraits, goal panels) installs the effects of its own types
// with SetHandler. A type without an effect does nothing and is freed.
#pragma once

#include <cstdint>

#include "platform/QelTypes.h"

class CActionMgr;
class CSaveReader;
class CSaveWriter;

enum : int {
  ACTION_POST_COMMAND = 1,
  ACTION_PLAY_SOUND = 2,
  ACTION_ADD_MONEY = 3,
  ACTION_HEART_ICON = 6,
  ACTION_BROKEN_HEART_ICON = 7,
  ACTION_SET_PLOT_SHOP = 8,
  ACTION_RATING_UP = 9,
  ACTION_RATING_DOWN = 10,
  ACTION_SHOP_RESERVED = 11,
  ACTION_CLOSE_FEATURE_PAGES = 12,
  ACTION_MENU_ZOOM_OUT_SOUND = 13,
  ACTION_POOF_FRONT = 14,
  ACTION_POOF_BACK = 15,
  ACTION_UPSET_EMPLOYEE = 16,
  ACTION_SEND_CUSTOMER = 17,
  ACTION_PHONE_CONTRACT = 18,
  ACTION_SETUP_GOALS = 19,
  ACTION_LEVEL_PAGES = 20,
  ACTION_QUEUE_RATING_UPS = 21,
  ACTION_NEXT_LEVEL = 22,
  ACTION_AREA_PAGE = 23,
  ACTION_TUTORIAL_INPUT_AREA = 24,
  ACTION_TUTORIAL_CUSTOMERS = 25,
  ACTION_TUTORIAL_SKIPPED = 26,
  ACTION_UNLOCK_AREA_PLOTS = 27,
  ACTION_GOAL_TIMER_RELEASE = 28,
  ACTION_GOAL_TIP = 29,
  ACTION_COUNT_AD = 30,
  ACTION_PHONE_OTHER = 31,
  ACTION_COUNT_UP_BONUS = 33,
  ACTION_END_SEQUENCE = 34,
  ACTION_DISMISS_CORNER = 35,
  ACTION_BLINK_CONTROL = 36,
  ACTION_POINT_AT_GOALS = 37,
  ACTION_RAISE_TIP_VALUE = 39,
  ACTION_EMPTY_PLOT_ARROWS = 40,
  ACTION_COUNT_UP_FINAL = 41,
  ACTION_TYPE_LIMIT = 42,  // types run 1..41
};

class CAction {
 public:
  CAction() { Clear(); }
  void Clear();
  bool IsFree() const { return m_nType == 0; }

  // Runs it when it is due (see the file comment); a due action frees its slot before its effect
  // runs, so an effect may queue into the slot it came from.
  void Update(CActionMgr& mgr);
  // The effect of the type; the slot is the caller's to free.
  void Execute(CActionMgr& mgr) const;

  int32_t m_nType;  // 0 = free slot
  int32_t m_nArg1;
  int32_t m_nArg2;
  int32_t m_nArg3;
  DWORD m_nDueTime;  // game clock ms; 0 = none
  int32_t m_nDelay;  // ms countdown; 0 = none
};

typedef void (*ActionHandlerFn)(const CAction& action, CActionMgr& mgr);

class CActionMgr {
 public:
  static constexpr int kSlots = 4096;
  static constexpr int kSaveSize = kSlots * 24;

  CActionMgr();
  // The first free slot gets the action; false (the action is dropped) when all are in use.
  bool Add(int nType, int nArg1, int nArg2, int nArg3, DWORD nDueTime, int nDelay);
  // With a delay only.
  bool Add(int nType, int nArg1, int nArg2, int nDelay) { return Add(nType, nArg1, nArg2, 0, 0, nDelay); }
  bool HasType(int nType) const;
  bool HasAction(int nType, int nArg1) const;
  // Frees every queued action of the type; how many.
  int RemoveType(int nType);
  void Update();
  void ClearAll();
  void Term() { ClearAll(); }
  bool Reset() {
    ClearAll();
    return true;
  }
  int CountQueued() const;
  const CAction& GetSlot(int nIndex) const { return m_aSlots[nIndex]; }

  // Installs the effect of a type that no built-in effect covers (null removes it); false for a
  // type outside 1..41.
  bool SetHandler(int nType, ActionHandlerFn pfnHandler);
  ActionHandlerFn GetHandler(int nType) const;

  bool Save(CSaveWriter& out) const;
  // Frees every slot, then reads the table.
  bool Load(CSaveReader& in);

 private:
  CAction m_aSlots[kSlots];
  ActionHandlerFn m_apfnHandlers[ACTION_TYPE_LIMIT];
};

extern CActionMgr g_ActionMgr;
