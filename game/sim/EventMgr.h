// The running events of the mall, at most 32: started by the customers at the registers and by
// the payroll, restock and leave timers, updated every frame, resolved by clicks, and saved.
#pragma once

#include <memory>

#include "game/sim/EventBase.h"
#include "game/sim/ShopEvents.h"

class CEventMgr : public IShopEvents {
 public:
  static constexpr int kSlots = 32;
  static constexpr int kTimerDue = 35000;
  static constexpr int kCoolDown = 10000;
  static constexpr int kLevelStartCoolDown = 8000;

  CEventMgr() { Reset(); }
  ~CEventMgr() override;

  // Count 0, every slot free, cursor and timers 0 (the cool-down stays).
  void Reset();
  // The icons go, every event is deleted, then Reset.
  void ClearAll();
  // Null for a type outside 1..9.
  static std::unique_ptr<CEventBase> CreateEvent(int nType);

  // Refused for no shop, a shop without id, a full table or a shop that has an event already.
  CEventBase* StartShopEvent(CShop* pShop, int nType);
  // Acts on the event unless it is done; true for any event.
  bool Complete(CEventBase* pEvent);
  // The first bubble under the point is resolved; false while the mall is frozen.
  bool OnClick(int x, int y);
  // A plot clicked: its shop's event, else its employee's, else a clicked customer's is resolved.
  bool OnPlotClick(CPlot* pPlot) override;
  int CompleteCustomerEventsAtPlot(const CPlot* pPlot);
  void Update();

  CEventBase* FindByPerson(const CPersonInst* pPerson) const;
  CEventBase* FindByShop(const CShop* pShop) const;
  CEventBase* FindBySerial(int nSerial) const;
  CEventBase* FindCustomerEventAtPlot(const CPlot* pPlot) const;
  bool HasCustomerEventAtPlot(const CPlot* pPlot) const { return FindCustomerEventAtPlot(pPlot) != nullptr; }
  CEventBase* FindByShopEmployee(const CShop* pShop) const;
  bool HasEmployeeEvent(const CShop* pShop) const { return FindByShopEmployee(pShop) != nullptr; }
  CEventBase* FindOldestOfType(int nType) const;
  CEventBase* GetEvent(int nSlot) const { return nSlot >= 0 && nSlot < kSlots ? m_apEvents[nSlot].get() : nullptr; }
  int GetCount() const { return m_nCount; }

  // The leave type an employee asks for (0 none); also the developer key's.
  int PickLeaveType(const CPersonInst* pEmployee) const;
  CShop* PickPayrollShop() const;
  CShop* PickRestockShop() const;
  CPersonInst* PickVacationEmployee() const;

  // The request the employee-request menu answers.
  int GetRequestedLeaveType() const { return m_nRequestedLeave; }
  void SetRequestedLeaveType(int nType) { m_nRequestedLeave = nType; }

  int GetCoolDown() const { return m_nCoolDown; }
  void SetCoolDown(int nMs) { m_nCoolDown = nMs; }
  int m_nPayrollTimer;
  int m_nRestockTimer;
  int m_nVacationTimer;

  bool Save(CSaveWriter& out) const;
  // Both tags checked, types and counts held to their ranges; a refused body leaves no events.
  bool Load(CSaveReader& in);

  // IShopEvents: what the mall asks.
  // Refused for no person, a full table or a person that has an event already.
  bool StartPersonEvent(CPersonInst* pPerson, int nType, bool bAutomatic) override;
  int GetPersonEventType(const CPersonInst* pPerson) const override;
  bool HasShopEvent(const CShop* pShop) const override { return FindByShop(pShop) != nullptr; }
  bool IsEmployeeOnLeaveRequest(const CShop* pShop) const override;
  void RemovePersonEvent(const CPersonInst* pPerson) override;
  void RemoveShopEvent(const CShop* pShop) override;

  // The event sprites' logics given to the registry and a running engine.
  static bool RegisterLogics();

 private:
  bool Place(std::unique_ptr<CEventBase> pEvent);
  void StartTimedEvents();

  int m_nCount;
  std::unique_ptr<CEventBase> m_apEvents[kSlots];
  int m_nCursor;
  int m_nCoolDown = 0;
  int m_nRequestedLeave = 0;
};

extern CEventMgr g_EventMgr;
