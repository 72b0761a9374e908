// The menus a shop's events open as the plot's first menu, without a Close button: the payroll
// (pay the employee's wage or upset him), the restock (pay for fresh stock or let a display sell
// out) and an employee's request for leave (vacation, sick leave, a conference).
#pragma once

#include "game/ui/MenuBase.h"

enum : int {
  CMD_MENU_PAY = 24301,
  CMD_MENU_DONT_PAY = 24302,
  CMD_MENU_APPROVE = 24303,
  CMD_MENU_DISAPPROVE = 24304,
};

// A menu offering an amount: its number and the pay and don't-pay buttons.
class CMenuAmountBase : public CMenuBase {
 public:
  int GetAmount() const { return m_nAmount; }
  void Reset() override;

 protected:
  bool AddAmountAndButtons();
  int m_nAmount = 0;
};

class CMenuPayroll : public CMenuAmountBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
  // The wage asked: the employee's, at least 25.
  static int Amount(const CShop& shop);
};

class CMenuRestock : public CMenuAmountBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
  // The stocked displays' costs halved (halved again with a manager), at least 10.
  static int Amount(const CShop& shop);
};

class CMenuEmployeeRequest : public CMenuBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
  // The reason of the request the event opens the menu for: 7 vacation, 8 sick, 9 conference.
  static void SetRequestType(int nReason);
  static int GetRequestType();
};
