// The goals of a level: each knows what it measures (one shop kind or the whole mall area), its
// target, whether it is met, the text of its tip, and owns its panel on the play screen. A goal
// may carry a trigger goal: until the trigger is met (and its reveal time has passed) the goal is
// concealed: no panel, tip, click or sound, and it does not count as met.
#pragma once

#include <memory>
#include <string>

#include "game/sim/GoalDisplay.h"
#include "platform/QelTypes.h"

class CSaveReader;
class CSaveWriter;

enum : int {
  GOAL_NONE = 0,
  GOAL_MONEY = 1,
  GOAL_SALES = 2,
  GOAL_SHOPS = 3,
  GOAL_DECOR = 4,
  GOAL_INVENTORY = 5,
  GOAL_FLAIR = 6,
  GOAL_FLAIRITEM = 7,
  GOAL_RATING = 8,
  GOAL_AD = 9,
  GOAL_EMPLOYEE = 10,
  GOAL_SUPER = 11,
  GOAL_TYPE_LIMIT = 12,
};

// The level-goals editor's control ids: a goal page's control of base id 2101..2122 (page 1's
// ids) on page nPage 1..5, or, with bTrigger, the matching control of the page's trigger goal
// (bases 2102..2108 and 2120..2122). 0 for a page or base that has none.
int GoalEditorId(int nPage, int nBase, bool bTrigger);

enum : int {
  GOALED_DATA1 = 2103,
  GOALED_DATA1_LABEL = 2104,
  GOALED_DATA2 = 2105,
  GOALED_DATA2_LABEL = 2106,
  GOALED_DATA3 = 2107,
  GOALED_DATA3_LABEL = 2108,
  GOALED_HIDDEN_COMBO = 2120,
  GOALED_SHOP = 2121,
  GOALED_KIND = 2122,
};

class CGoalBase {
 public:
  static constexpr int kTipSize = 128;

  CGoalBase() { CGoalBase::Reset(); }
  virtual ~CGoalBase();
  CGoalBase(const CGoalBase&) = delete;
  CGoalBase& operator=(const CGoalBase&) = delete;

  // The trigger goal deleted, the panel released, then Reset.
  virtual void Clear();
  // The record zeroed: flags, trigger, reveal timers, target, shop kind and kind; last value -1.
  virtual void Reset();
  virtual int GetType() const = 0;
  bool IsMet() const { return m_bMet; }
  // Redraws the panel with the value, the target and the met flag.
  virtual void RefreshDisplay();
  // The tip text into the 128-byte buffer; false for a null buffer or a goal without a tip.
  virtual bool GetTipText(char* pBuffer) const;
  // Evaluates the goal (and, quietly, an unmet trigger goal); true when the met flag changed.
  virtual bool Update(bool bSoundAllowed);
  void UpdateDisplay() { m_Display.Update(); }
  virtual int GetValue() const { return 0; }
  int GetTarget() const { return m_nTarget; }
  int GetDisplayWidth() const { return m_Display.GetWidth(); }
  int GetDisplayX() const { return m_Display.GetX(); }
  int GetDisplayY() const { return m_Display.GetY(); }
  // The target, the shop kind's ID and the kind (each left alone when the goal has none).
  void GetParams(int* pTarget, int* pShop, int* pKind) const;
  bool CheckMet() const { return GetValue() >= GetTarget(); }
  // Configures the goal: false for a negative datum or a kind outside its list. Goals of two
  // data ignore the third.
  virtual bool Set(int nData1, int nData2, int nData3);

  // The goal's controls on page nPage (1..5) of the level-goals editor, or those of the page's
  // trigger goal: the target edit and the shop and kind lists the class uses. False for a page
  // outside 1..5.
  virtual bool FillEditorPage(HWND hDlg, int nPage, bool bTrigger) const;
  // Takes the page's values back. False (the goal unchanged, the reason in *pProblem) for a page
  // outside 1..5 or a value the level file could not hold.
  virtual bool ReadEditorPage(HWND hDlg, int nPage, bool bTrigger, std::string* pProblem);
  // Set again with new data, keeping the trigger goal, the concealed flag and the reveal timers.
  bool Reconfigure(int nData1, int nData2, int nData3);
  // The trigger goal deleted and the concealed flag cleared.
  void DetachTrigger();
  // The reveal timer and its start value.
  void SetRevealTimer(int nMs);
  std::unique_ptr<CGoalBase> TakeTrigger();
  void SetConcealed(bool bConcealed) { m_bConcealed = bConcealed; }

  bool Save(CSaveWriter& out) const;
  // A trigger goal of an unknown type, a shop kind or kind out of range, or a bad panel record
  // refuses the load.
  bool Load(CSaveReader& in);

  CGoalDisplay& GetDisplay() { return m_Display; }
  const CGoalDisplay& GetDisplay() const { return m_Display; }
  bool IsConcealed() const { return m_bConcealed; }
  CGoalBase* GetTrigger() const { return m_pTrigger.get(); }
  // Attaches the trigger goal (the goal is concealed); a reveal time above 0 is kept as both
  // reveal timers.
  void AttachTrigger(std::unique_ptr<CGoalBase> pTrigger, int nRevealMs);
  // While concealed: once the trigger goal is met the reveal timer counts down by the frame's
  // time; true in the frame the goal is revealed (concealed flag cleared).
  bool UpdateReveal(int nFrameMs);
  int GetRevealTimer() const { return m_nRevealTimer; }
  int GetShopTypeId() const { return m_nShopTypeId; }
  int GetKind() const { return m_nKind; }

 protected:
  // How many data of its own the class keeps: 0, 1 (the shop kind) or 2 (shop kind and kind).
  virtual int GetOwnDataCount() const { return 0; }
  // Whether the kind (after its default) is one the class knows.
  virtual bool IsKnownKind(int) const { return true; }
  // The set-up every class shares: refuses negative data, clears the goal, stores the target
  // (nDefault for 0) and the shop kind, and sets up the panel with the icon of the table.
  bool SetCommon(int nData1, int nData2, int nDefaultTarget, const char* pIconSet, int nIconFrame, bool bMoney);
  // The mini icon naming the shop kind, for a goal on one shop kind.
  void SetMiniIcon(const char* pSet, int nFrame) { m_Display.SetMiniIcon(pSet, nFrame); }
  // The tip of the key ZRS_GOAL_TIP_<stem>_SHOP or _MALL (with _SINGULAR where the class has
  // that form), filled with the target, the shop kind's name and the variable given.
  bool FormatTip(char* pBuffer, const char* pStem, bool bMallSingular, int nShopSingular, const char* pVar,
                 const char* pVarText) const;
  // The shop of the first plot whose shop is of the goal's kind; null when none.
  class CShop* FirstShop() const;
  // The goal's shop kind, null for the area or a kind no catalog has.
  const class CShopType* ShopType() const;
  bool IsAreaGoal() const { return m_nShopTypeId == 0; }

  int m_nShopTypeId;
  int m_nKind;

 private:
  bool m_bMet;
  bool m_bConcealed;
  std::unique_ptr<CGoalBase> m_pTrigger;
  int m_nRevealTimer;
  int m_nRevealStart;
  int m_nTarget;
  CGoalDisplay m_Display;
  int m_nLastValue;
};

class CGoalNone : public CGoalBase {
 public:
  int GetType() const override { return GOAL_NONE; }
  void RefreshDisplay() override {}
  bool GetTipText(char*) const override { return false; }
  bool Set(int, int, int) override { return true; }
};

// The goals on one shop kind or the whole area (Data2, the kind's ID or 0).
class CGoalShopBase : public CGoalBase {
 protected:
  int GetOwnDataCount() const override { return 1; }
};

class CGoalMoney : public CGoalShopBase {
 public:
  int GetType() const override { return GOAL_MONEY; }
  void RefreshDisplay() override;
  bool GetTipText(char* pBuffer) const override;
  int GetValue() const override;
  bool Set(int nData1, int nData2, int nData3) override;
};

class CGoalSales : public CGoalShopBase {
 public:
  int GetType() const override { return GOAL_SALES; }
  bool GetTipText(char* pBuffer) const override;
  int GetValue() const override;
  bool Set(int nData1, int nData2, int nData3) override;
};

class CGoalShops : public CGoalShopBase {
 public:
  int GetType() const override { return GOAL_SHOPS; }
  bool GetTipText(char* pBuffer) const override;
  int GetValue() const override;
  bool Set(int nData1, int nData2, int nData3) override;
};

class CGoalDecor : public CGoalShopBase {
 public:
  int GetType() const override { return GOAL_DECOR; }
  bool GetTipText(char* pBuffer) const override;
  int GetValue() const override;
  bool Set(int nData1, int nData2, int nData3) override;
};

class CGoalInventory : public CGoalShopBase {
 public:
  int GetType() const override { return GOAL_INVENTORY; }
  bool GetTipText(char* pBuffer) const override;
  int GetValue() const override;
  bool Set(int nData1, int nData2, int nData3) override;
};

class CGoalFlair : public CGoalShopBase {
 public:
  int GetType() const override { return GOAL_FLAIR; }
  bool GetTipText(char* pBuffer) const override;
  int GetValue() const override;
  bool Set(int nData1, int nData2, int nData3) override;
};

// Data3: the flair item, 1 lights, 2 billboard, 3 audio (0 becomes 1).
class CGoalFlairItem : public CGoalBase {
 public:
  int GetType() const override { return GOAL_FLAIRITEM; }
  bool GetTipText(char* pBuffer) const override;
  int GetValue() const override;
  bool Set(int nData1, int nData2, int nData3) override;

 protected:
  int GetOwnDataCount() const override { return 2; }
  bool IsKnownKind(int n) const override { return n >= 1 && n <= 3; }
};

// Data3: the rating a shop must reach (0 becomes 10).
class CGoalRating : public CGoalBase {
 public:
  int GetType() const override { return GOAL_RATING; }
  bool GetTipText(char* pBuffer) const override;
  int GetValue() const override;
  bool Set(int nData1, int nData2, int nData3) override;

 protected:
  int GetOwnDataCount() const override { return 2; }
};

// Data3: the ad kind, 0 any, 1 sale, 2 newspaper, 3 radio, 4 television.
class CGoalAd : public CGoalBase {
 public:
  int GetType() const override { return GOAL_AD; }
  bool GetTipText(char* pBuffer) const override;
  int GetValue() const override;
  bool Set(int nData1, int nData2, int nData3) override;

 protected:
  int GetOwnDataCount() const override { return 2; }
  bool IsKnownKind(int n) const override { return n >= 0 && n <= 4; }
};

// Data3: the employee kind, 0 any, 1 cashier, 2 assistant, 3 manager, 4 executive.
class CGoalEmployee : public CGoalBase {
 public:
  int GetType() const override { return GOAL_EMPLOYEE; }
  bool GetTipText(char* pBuffer) const override;
  int GetValue() const override;
  bool Set(int nData1, int nData2, int nData3) override;

 protected:
  int GetOwnDataCount() const override { return 2; }
  bool IsKnownKind(int n) const override { return n >= 0 && n <= 4; }
};

class CGoalSuper : public CGoalBase {
 public:
  int GetType() const override { return GOAL_SUPER; }
  bool GetTipText(char* pBuffer) const override;
  int GetValue() const override;
  bool Set(int nData1, int nData2, int nData3) override;

 protected:
  int GetOwnDataCount() const override { return 1; }
};
