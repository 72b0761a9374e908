// The mall area on screen: up to two rows of up to four plots, a walking path per row and the
// area's background picture. The map loads an area's layout from its plot file, draws the plots
// onto the background, finds the plot under the mouse, opens the shop menus when a plot is
// clicked, answers the goals', events' and tips' questions about the shops, and hands out the
// ids that shops and events carry.
#pragma once

#include <cstdint>

#include "game/sim/MapBackground.h"
#include "game/sim/MapRow.h"
#include "platform/QelTypes.h"

class CPersonInst;
class CRegisterQueue;
class CSaveReader;
class CSaveWriter;
class CShop;
class CShopType;

enum : int {
  MENU_PLOT_SHOP = 11,
  MENU_PLOT_EMPTY = 13,
  // The input area of the plots in the tutorial's lessons.
  INPUTAREA_PLOTS = 2,
  SPRITE_PRICE_FLOAT = 5006,
  SPRITE_GLITTER = 1701,
};

class CMapMgr {
 public:
  static constexpr int kRows = 2;
  static constexpr int kFirstId = 20000;
  static constexpr int kSaveSize = 72 + kRows * CMapRow::kSaveSize;

  CMapMgr() { Clear(); }
  // The plot file (an item of "MAPS_PLOTS") and the background picture of an area; row 0 is
  // required, row 1 optional. False when the file, row 0 or the picture is missing.
  bool LoadArea(const char* pPlotsName, const char* pBackgroundName);
  void Term();
  void Clear();
  void Update();
  // True when the click was taken.
  bool OnClick(WPARAM nFlags, int x, int y);
  // The mouse in game coordinates, for the plot under the cursor.
  void SetMousePos(int x, int y) {
    m_nMouseX = x;
    m_nMouseY = y;
  }
  int GetMouseX() const { return m_nMouseX; }
  int GetMouseY() const { return m_nMouseY; }

  int GetRowCount() const { return m_nRowCount; }
  CMapRow* GetRow(int nRow) { return nRow >= 0 && nRow < m_nRowCount ? &m_aRows[nRow] : nullptr; }
  CPlot* GetFirstPlot();
  CPlot* GetNextPlot();
  CPlot* GetPlot(int nRow, int nColumn);
  CPlot* PlotAt(int x, int y);
  CPlot* GetPlotUnderCursor() const { return m_pPlotUnderCursor; }
  void ClearPlotUnderCursor() { m_pPlotUnderCursor = nullptr; }
  CShop* FindShopById(int nId);
  // The first shop of that kind, names compared ignoring case.
  CShop* FindShopByTypeName(const char* pName);
  // The shop of the first plot in map order (row 0, then row 1) whose shop is of that kind.
  CShop* FindFirstShopOfType(int nTypeId);
  CPlot* FindPlotOfShop(const CShop* pShop);
  CPlot* FindPlotOfQueue(const CRegisterQueue* pQueue);
  // The first open shop on the customer's row whose checkout line starts within 24 pixels of it
  // (measured along the diagonal, x + y); while the mall is frozen only for customers sent to a
  // shop and big spenders.
  CPlot* FindPlotForPerson(const CPersonInst* pPerson);
  // The plot whose checkout line holds the customer.
  CPlot* FindPlotOfQueuedPerson(const CPersonInst* pPerson);
  int NextId() { return m_nNextId++; }

  // Counts over all plots; a type id is the shop type's ID, 0 for any.
  int CountShops();
  int CountShopsOfType(int nTypeId);
  int CountDecoratedShops(int nTypeId);
  int CountStockedShops(int nTypeId);
  int CountShopsWithAllFlair(int nTypeId);
  int CountSuperShops(int nTypeId);
  int CountShopsWithRating(const CShopType* pType, int nMinimum);
  int CountShopsWithEmployee(const CShopType* pType, int nKind);
  int CountFlairItem(int n);

  // The shop open longest with at least nMinTime ms open (on equal times the later plot).
  CShop* FindOldestUndecoratedShop(int nMinTime);
  CShop* FindOldestShopMissingFloor(int nMinTime);
  CShop* FindOldestShopMissingWalls(int nMinTime);
  CShop* FindOldestShopMissingSigns(int nMinTime);
  CShop* FindOldestShopWithoutInventory(int nMinTime);
  CShop* FindOldestShopMissingFront(int nMinTime);
  CShop* FindOldestShopMissingBack(int nMinTime);
  CShop* FindShopWithShortestAd();

  // Rating + amount for each open shop (timed action 9), the first after nDelay ms and each next
  // one nStep ms later.
  void QueueRatingChanges(int nAmount, int nDelay, int nStep);
  void ResetShopLevelTallies();
  void ResetCheckoutLines();
  void StopAds();
  // Each shop whose employee is away gets it back, then every shop with an employee hires that
  // kind again (the people exist again after loading).
  void RestoreEmployees();
  // The shops' timers of the employee, the stock and the time on duty start again.
  void ResetShopTimers();

  // Every plot's picture rebuilt where marked, then all drawn onto the clean background.
  void DrawAll();

  bool Save(CSaveWriter& out) const;
  // Nothing changes when the body is refused; the background must load.
  bool Load(CSaveReader& in);

 private:
  // Every used plot in map order, without the iteration cursor (safe inside other walks).
  template <class Fn>
  void ForEachPlot(Fn fn);
  template <class Test>
  CShop* FindOldest(int nMinTime, Test test);
  template <class Test>
  int Count(Test test);
  void RedrawPlot(CPlot& plot);

  CMapRow m_aRows[kRows];
  int m_nRowCount;
  CMapBackground m_Background;
  CPlot* m_pPlotUnderCursor;
  int m_nIterRow;
  int m_nIterPlot;
  int m_nNextId;
  int m_nMouseX = -1;
  int m_nMouseY = -1;
};

extern CMapMgr g_MapMgr;
