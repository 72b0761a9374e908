// The find-the-customer search: once its feature is unlocked the game now and then wants one
// particular customer found in the crowd. The wanted customer's portrait shows on a button at
// the bottom left, a bubble may say whom to look for, one person of that type is kept walking in
// the mall, and a click on that person is rewarded; an unfulfilled wish expires after a minute.
#pragma once

#include "game/ui/BubbleMgr.h"

class CDynamic;
class CPersonInst;
class CPersonType;
class CSaveReader;
class CSaveWriter;

enum : int {
  SPRITE_WALDO_BUTTON = 5401,
  SPRITE_WALDO_CIRCLE = 5402,
};

class CWaldoMgr {
 public:
  static constexpr int kFirstPickMs = 30000;
  static constexpr int kRetryMs = 1000;
  static constexpr int kWishMs = 60000;
  static constexpr int kNextPickMs = 90000;
  static constexpr int kPromptMaxMs = 12000;
  static constexpr int kPromptMinMs = 1000;
  static constexpr int kDraws = 32;
  static constexpr int kPortraitFrame = 12;
  static constexpr const char* kCircleSet = "GAME_PEOPLE_CIRCLES_SMALL";

  CWaldoMgr();
  void Clear();
  // Area, level and retry set-up: cleared, the first pick 30 s away, the bubble and the sprites.
  bool Start();
  void Update();
  bool IsTarget(const CPersonInst* pPerson) const;
  // The sim manager's report of a click on the wanted person; false when nothing is wanted.
  bool OnFound();
  bool PickTarget();
  void Expire();
  void ShowPrompt(int nDelay);
  bool CreateSprites();
  void KillSprites();

  CPersonType* GetWantedType() const { return m_pWanted; }
  int GetWantedTime() const { return m_nWantedTime; }
  int GetCountdown() const { return m_nCountdown; }
  void SetCountdown(int nMs) { m_nCountdown = nMs; }
  int GetCircleFrame() const { return m_nCircleFrame; }
  int GetFinds() const { return m_nFinds; }
  CWaldoBubbleMgr& GetBubble() { return m_Bubble; }

  bool Save(CSaveWriter& out) const;
  // Cleared first; false for a broken record. A wanted type the catalog lacks is dropped.
  bool Load(CSaveReader& in);

  static int WaldoButtonLogic(CDynamic* pDynamic);
  static int WaldoButtonCircleLogic(CDynamic* pDynamic);

 private:
  CPersonType* m_pWanted;
  int m_nWantedTime;
  int m_nCountdown;
  int m_nCircleFrame;
  CWaldoBubbleMgr m_Bubble;
  int m_nFinds;
};

extern CWaldoMgr g_WaldoMgr;
