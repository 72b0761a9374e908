// The events that ask for the player's attention: a customer waiting to pay at a register (plain,
// gift-wrapped, by check or angry), a shop that needs restocking or its payroll paid, and an
// employee asking for a vacation, sick leave or a conference. Each shows a bubble with an icon
// over its person or shop and a countdown ring; the player's click (or a senior enough employee)
// resolves it, else it runs out with a penalty.
#pragma once

#include <cstdint>

#include "platform/QelTypes.h"

class CDynamic;
class CPersonInst;
class CPlot;
class CSaveReader;
class CSaveWriter;
class CShop;
class CSprite;

enum : int {
  EVENT_NONE = 0,
  EVENT_PURCHASE = 1,
  EVENT_GIFTWRAP = 2,
  EVENT_CHECKBOOK = 3,
  EVENT_ANGRY = 4,
  EVENT_RESTOCK = 5,
  EVENT_PAYROLL = 6,
  EVENT_VACATION = 7,
  EVENT_SICK = 8,
  EVENT_CONFERENCE = 9,
  EVENT_TYPE_LIMIT = 10,
};

enum : int {
  SPRITE_EVENT_BUBBLE = 5201,
  SPRITE_EVENT_ICON = 5203,
  SPRITE_EVENT_ICON_JUMP = 5204,
  SPRITE_EVENT_TIMER = 5205,
  SPRITE_EVENT_PRICE = 5206,
};

class CEventBase {
 public:
  // Person, shop id, automatic, duration, countdown, bubble, done, elapsed, serial.
  static constexpr int kSaveFields = 9;

  CEventBase() { CEventBase::Init(); }
  virtual ~CEventBase();
  CEventBase(const CEventBase&) = delete;
  CEventBase& operator=(const CEventBase&) = delete;

  // A person's event (purchases and leave requests); false for no person or no bubble.
  virtual bool StartForPerson(int nPerson, bool bAutomatic);
  // A shop's event (restock, payroll).
  virtual bool StartForShop(int nShopId);
  // The bubble and price sprites go, then Init.
  virtual void Clear();
  virtual void Init();
  // The frame's countdown.
  virtual void Update();
  virtual int GetType() const = 0;
  virtual int GetRatingPenalty() const { return 0; }
  virtual bool HitTest(int x, int y) const;
  // Resolved (clicked or by the employee); run out without an action.
  virtual void Act() = 0;
  virtual void Expire() = 0;
  virtual void StartIconJump(int nRepeat);
  virtual bool Save(CSaveWriter& out) const;
  virtual bool Load(CSaveReader& in);
  virtual bool CreateIcon();
  virtual void KillIcon();
  virtual void AssignSerial();

  // Null when the person's slot is -1 or free.
  CPersonInst* GetPerson() const;
  // The shop by id; null for a person event or a shop that is gone.
  CShop* GetShop() const;
  // The shop the event is about: its own, the register's for a customer, the employer's for an
  // employee.
  CShop* GetEventShop() const;
  CPlot* GetEventPlot() const;
  // The payroll's wage or the restock's cost (at least 25); 0 for the other types.
  int GetPrice() const;
  bool IsShopEvent() const { return GetType() == EVENT_RESTOCK || GetType() == EVENT_PAYROLL; }
  bool IsPurchase() const { return GetType() >= EVENT_PURCHASE && GetType() <= EVENT_ANGRY; }
  bool IsLeaveRequest() const { return GetType() >= EVENT_VACATION && GetType() <= EVENT_CONFERENCE; }
  CSprite* GetBubble() const;
  // The bubble and its icons placed at once (the event in its slot), so a click in the frame it
  // appears finds it.
  void PlaceBubble();
  // The price number under a shop event's bubble, in green while the money covers the price.
  bool CreatePriceSprite();

  // The bubble, icon, countdown ring and jumping icon.
  static int MainLogic(CDynamic* pDynamic);
  static int IconLogic(CDynamic* pDynamic);
  static int TimerLogic(CDynamic* pDynamic);
  static int IconJumpLogic(CDynamic* pDynamic);

  int32_t m_nPerson;
  int32_t m_nShopId;
  bool m_bAutomatic;
  int32_t m_nDuration;
  int32_t m_nCountdown;
  DWORD m_nBubble;
  bool m_bDone;
  int32_t m_nElapsed;
  int32_t m_nSerial;
  DWORD m_nPriceSprite;  // not saved
};

class CEventPurchase : public CEventBase {
 public:
  int GetType() const override { return EVENT_PURCHASE; }
  int GetRatingPenalty() const override { return 1; }
  void Act() override;
  void Expire() override;
};

class CEventGiftwrap : public CEventPurchase {
 public:
  int GetType() const override { return EVENT_GIFTWRAP; }
};

class CEventCheckbook : public CEventPurchase {
 public:
  int GetType() const override { return EVENT_CHECKBOOK; }
  int GetRatingPenalty() const override { return 2; }
};

class CEventAngry : public CEventPurchase {
 public:
  int GetType() const override { return EVENT_ANGRY; }
  int GetRatingPenalty() const override { return 3; }
};

class CEventRestock : public CEventBase {
 public:
  int GetType() const override { return EVENT_RESTOCK; }
  void Act() override;
  void Expire() override;
};

class CEventPayroll : public CEventBase {
 public:
  int GetType() const override { return EVENT_PAYROLL; }
  void Act() override;
  void Expire() override;
};

class CEventVacation : public CEventBase {
 public:
  int GetType() const override { return EVENT_VACATION; }
  void Act() override;
  void Expire() override;
};

class CEventSick : public CEventVacation {
 public:
  int GetType() const override { return EVENT_SICK; }
};

class CEventConference : public CEventVacation {
 public:
  int GetType() const override { return EVENT_CONFERENCE; }
};
