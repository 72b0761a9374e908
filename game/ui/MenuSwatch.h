// The swatch menus: the player picks a look for the shop (walls, floor, sign, back and front
// stock) from a grid of swatches. Hovering a swatch shows it on the shop at once; clicking it
// buys it (charged only when it differs from what the shop had); leaving without a pick puts the
// shop back as it was.
#pragma once

#include "game/ui/MenuBase.h"

enum : int {
  CMD_MENU_SWATCH_PICK = 24801,
};

class CMenuSwatchBase : public CMenuBase {
 public:
  static constexpr const char* kPriceDigits = "GAME_MENUS_NUMBERS_GREEN";

  bool Init(CPlot* pPlot) override { return CMenuBase::Init(pPlot); }
  // The shop put back as it was when no pick was made.
  void Release() override;
  void Reset() override;
  bool OnMouseDown(WPARAM nFlags, int x, int y) override;
  bool OnMouseMove(WPARAM nFlags, int x, int y) override;
  bool OnCommand(int nCode, int nId, LPARAM lParam) override;

  virtual int GetCost() const = 0;
  virtual int GetRatingBonus() const = 0;
  // The shop shows the swatch of that index; false without a plot.
  virtual bool Preview(int nIndex) = 0;
  bool AddSwatchGrid(CImageSet* pSet, int nFirstFrame, int nFirstIndex, int x, int y, int dx, int dy, int nCount,
                     int nColumns, int nCurrent, int nHitWidth);
  bool AddSwatchLabels(const char* pPrefix, RECT rect, int dy, int nCount);
  void SetRestoreIndex(int n) { m_nRestoreIndex = n; }
  int GetRestoreIndex() const { return m_nRestoreIndex; }
  void SetOpeningValue(int n) { m_nOpeningValue = n; }
  int GetOpeningValue() const { return m_nOpeningValue; }

 protected:
  // The common steps of the kinds' Init up to their grid: pane, hover set, the base Init, help
  // topic; false without a shop type on the plot. Then the shop's value is remembered.
  bool BeginInit(CPlot* pPlot, const char* pPane, const char* pHover, int nHelpTopic, int nValue);
  // The price beside the grid.
  bool AddPrice(int y);

 private:
  int m_nRestoreIndex = -1;
  int m_nOpeningValue = 0;
};

class CMenuWalls : public CMenuSwatchBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  int GetCost() const override;
  int GetRatingBonus() const override { return 2; }
  bool Preview(int nIndex) override;
};

class CMenuFloors : public CMenuSwatchBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  int GetCost() const override;
  int GetRatingBonus() const override { return 1; }
  bool Preview(int nIndex) override;
};

class CMenuSigns : public CMenuSwatchBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  int GetCost() const override;
  int GetRatingBonus() const override { return 3; }
  bool Preview(int nIndex) override;
};

class CMenuInventoryBack : public CMenuSwatchBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  int GetCost() const override;
  int GetRatingBonus() const override { return 4; }
  bool Preview(int nIndex) override;
};

class CMenuInventoryFront : public CMenuSwatchBase {
 public:
  bool Init(CPlot* pPlot) override;
  int GetType() const override;
  int GetCost() const override;
  int GetRatingBonus() const override { return 5; }
  bool Preview(int nIndex) override;
};
