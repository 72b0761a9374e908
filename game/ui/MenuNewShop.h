// The new-shop menu of an empty plot lists the eight categories of shops; each category's menu
// lists its four kinds with their price and state, and choosing a kind buys it: the price is paid
// and the plot gets a shop of that kind.
#pragma once

#include "game/ui/MenuBase.h"

// One kind of a category menu.
struct SMenuShopKind {
  const char* pName;
  int nCommand;
};

// A category menu: its type, its pane and its four kinds, top to bottom.
class CMenuShopCategory : public CMenuBase {
 public:
  static constexpr int kKinds = 4;
  bool Init(CPlot* pPlot) override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
  virtual const char* GetPane() const = 0;
  virtual const SMenuShopKind* GetKinds() const = 0;
  // The state of a kind's item (and whether it is disabled), as the menu shows it.
  static int KindState(const char* pKind, bool* pDisabled);
};

#define VENDARO_MENU_CATEGORY(Class)                  \
  class Class : public CMenuShopCategory {            \
   public:                                            \
    int GetType() const override;                     \
    const char* GetPane() const override;             \
    const SMenuShopKind* GetKinds() const override;   \
  };
VENDARO_MENU_CATEGORY(CMenuApparel)
VENDARO_MENU_CATEGORY(CMenuEntertainment)
VENDARO_MENU_CATEGORY(CMenuHomeFurnishings)
VENDARO_MENU_CATEGORY(CMenuMusicAndElectronics)
VENDARO_MENU_CATEGORY(CMenuFoodAndCandy)
VENDARO_MENU_CATEGORY(CMenuSpecialty)
VENDARO_MENU_CATEGORY(CMenuRecreation)
VENDARO_MENU_CATEGORY(CMenuBooksAndGifts)
#undef VENDARO_MENU_CATEGORY

class CMenuNewShop : public CMenuBase {
 public:
  struct SCategory {
    int nCommand;
    const char* pItem;
    const char* pUnlockedWith;
    int nMenuType;
  };
  static constexpr int kCategories = 8;
  static const SCategory kTable[kCategories];

  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;
};
