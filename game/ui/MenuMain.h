// The menus of a shop opened by clicking its plot: the main menu and the sub-menus it opens
// (decor, inventory, advertising, staffing, flair and the close-shop confirmation). Each item
// shows its price and state; choosing one pays and acts on the plot's shop.
#pragma once

#include "game/ui/MenuBase.h"

// The state of an item by the rules most items share, in this order: not unlocked (disabled,
// level icon), the player's money below the cost (disabled, no-money icon), done (enabled or
// disabled as the menu says, checkmark), else available.
struct SMenuItemState {
  int nState = ITEMSTATE_AVAILABLE;
  bool bDisabled = false;
  int nLevel = 0;
};
SMenuItemState MenuItemState(const char* pFeature, int nCost, bool bDone, bool bDoneDisabled);

class CMenuMain : public CMenuBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
};

class CMenuDecor : public CMenuBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
};

class CMenuInventory : public CMenuBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
};

class CMenuAdvertising : public CMenuBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
};

class CMenuStaffing : public CMenuBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
};

class CMenuFlair : public CMenuBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
};

class CMenuCloseShopConfirm : public CMenuBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
  // What closing the shop gives back: half its kind's "Cost" (200 when it has none), rounded
  // down to a multiple of 5.
  static int Refund(const CShop* pShop);
};
