// What the shops and the people ask of the shop events (the bubbles over customers at a register,
// over shops that need restocking or paying, and over employees asking for leave). The event
// manager answers and installs itself here; while none is installed there are no events, and a
// customer at a register pays at once (CSimMgr::CompletePurchase).
#pragma once

class CPersonInst;
class CPlot;
class CShop;

class IShopEvents {
 public:
  virtual ~IShopEvents() = default;
  // Starts the purchase event of that type (1 plain, 2 gift wrap, 3 check, 4 angry) for the
  // customer at a register; false when it cannot start.
  virtual bool StartPersonEvent(CPersonInst* pPerson, int nType, bool bAutomatic) = 0;
  // The type of the person's event, 0 when it has none.
  virtual int GetPersonEventType(const CPersonInst* pPerson) const = 0;
  // The shop has an event of its own (restock, payroll).
  virtual bool HasShopEvent(const CShop* pShop) const = 0;
  // The shop's employee has asked for leave and the request is still open.
  virtual bool IsEmployeeOnLeaveRequest(const CShop* pShop) const = 0;
  // The events of a person leaving the mall, or of a shop released, go without acting.
  virtual void RemovePersonEvent(const CPersonInst* pPerson) = 0;
  virtual void RemoveShopEvent(const CShop* pShop) = 0;
  // A click on the plot resolves one of its events; false when it has none to resolve (the
  // plot's menu opens instead).
  virtual bool OnPlotClick(CPlot*) { return false; }
};

// The events the mall reports to, not owned; null while there are none.
void SetShopEvents(IShopEvents* pEvents);
IShopEvents* GetShopEvents();
