// The end of a level won: falling stars, the "finished" banner, the level's money counted into
// the bank, then the contract person's bonus dialog, whose continue button leads to the next
// level.
#pragma once

#include "platform/QelTypes.h"

class CDynamic;
class CSaveReader;
class CSaveWriter;

enum : int {
  ENDSTATE_IDLE = 0,
  ENDSTATE_STARS = 1,
  ENDSTATE_BANNER = 2,
  ENDSTATE_EARNINGS = 3,
  ENDSTATE_BONUS = 4,
  ENDSTATE_LEAVING = 5,
  SPRITE_END_STAR = 6303,
  SPRITE_END_BANNER = 6304,
  SPRITE_END_EARNINGS_LABEL = 6305,
  SPRITE_END_EARNINGS = 6306,
  SPRITE_END_EARNINGS_CONTROL = 6307,
  SPRITE_END_BONUS_DIALOG = 6308,
  SPRITE_END_BONUS = 6309,
  SPRITE_END_PHONE_COMM = 6104,
  SPRITE_END_PHONE_BARS = 6105,
  // The bonus dialog's continue button (its id and command).
  CMD_END_CONTINUE = 45295,
};

class CEndMgr {
 public:
  static constexpr int kSaveSize = 16;

  CEndMgr() { Reset(); }
  // Nothing when unchanged; else stored, its time restarted and the state begun.
  void SetState(int nState);
  int GetState() const { return m_nState; }
  int GetTimeInState() const { return m_nTimeInState; }
  void Update();
  void KillSprites();
  void Reset();
  // The dialog's picture again (after the device was restored) while the dialog shows.
  bool RedrawBonusDialog();
  // The continue button: from the bonus dialog to leaving.
  bool OnContinue();

  bool Save(CSaveWriter& out) const;
  // A state outside 0..5 refuses the record.
  bool Load(CSaveReader& in);

  // nCount stars that fly out from the middle of the screen, each after a random delay; those of
  // the last area page keep coming while the page shows.
  static void AddStars(int nCount, int nDelayLow, int nDelayHigh, bool bFinalPage);
  // The bonus dialog's picture for the tier: the level-passed line and the contract person.
  static bool ComposeBonusDialog(int nTier);
  // The tier the dialog shows: the one taken when the level was won, 3 when none was.
  static int DialogTier();

  static int StarLogic(CDynamic* pDynamic);
  static int FinishedLogic(CDynamic* pDynamic);
  static int EarningsLabelLogic(CDynamic* pDynamic);
  static int EarningsNumberLogic(CDynamic* pDynamic);
  static int BonusDialogLogic(CDynamic* pDynamic);
  static int PhoneCommLogic(CDynamic* pDynamic);
  static int PhoneBarsLogic(CDynamic* pDynamic);
  static bool RegisterLogics();

 private:
  void Begin(int nState);

  int m_nState;
  int m_nTimeInState;
  int m_nWait;
  DWORD m_nDueTime;
  DWORD m_nEarnings;  // the earnings number's serial; not saved
};

extern CEndMgr g_EndMgr;
