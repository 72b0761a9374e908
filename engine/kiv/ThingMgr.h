// Thing grids: a rectangle of the world cut into cells of 2^a x 2^b pixels, each cell an engine
// list of the things placed in it, so that only things near the view need be looked at.
#pragma once

#include <vector>

#include "engine/core/BaseList.h"
#include "platform/QelTypes.h"

// A thing in a grid: the list node and the world position that chose its cell.
class CThing : public CVirtBaseListItem {
 public:
  int m_nX = 0;
  int m_nY = 0;
};

class CThingMgr {
 public:
  // At most this many cells per grid (a grid over a larger rectangle is refused).
  static constexpr size_t kMaxCells = size_t(1) << 21;

  // The exponent of the power of two at or below n (n < 1 counts as 1).
  static int ShiftOf(int n);

  CThingMgr() = default;
  virtual ~CThingMgr() = default;
  CThingMgr(const CThingMgr&) = delete;
  CThingMgr& operator=(const CThingMgr&) = delete;

  // The rectangle left, top, width x height cut into cells of the given size, each rounded down to
  // a power of two. False (and no grid) for an empty rectangle or one of more than kMaxCells cells.
  bool Create(int nLeft, int nTop, int nWidth, int nHeight, int nCellWidth, int nCellHeight);
  // Puts a thing at the head of the list of the cell holding its position; false (not linked)
  // when the position lies outside the grid.
  bool Insert(CThing* pThing);
  // Unlinks every thing; the number there were.
  virtual int Clear();

  // The list of one cell; null outside the grid.
  const CBaseList* GetCell(int nColumn, int nRow) const;
  // The cell of a world position; false outside the grid.
  bool CellOf(int x, int y, int* pColumn, int* pRow) const;
  int GetColumns() const { return m_nColumns; }
  int GetRows() const { return m_nRows; }
  int GetCellWidth() const { return 1 << m_nShiftX; }
  int GetCellHeight() const { return 1 << m_nShiftY; }
  int GetCount() const { return m_nCount; }

 protected:
  // Unlinks every thing, handing each to pOnUnlinked when given; the number there were.
  int UnlinkAll(void (*pOnUnlinked)(CThing*));

 private:
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nShiftX = 0;
  int m_nShiftY = 0;
  int m_nColumns = 0;
  int m_nRows = 0;
  int m_nCount = 0;
  // Allocated with the first thing, so that empty grids over large planes cost nothing.
  std::vector<CBaseList> m_Cells;
};

// The grid of a plane's world objects: each thing names its sprite by serial number, and the grid
// owns its things.
class CObjMgr : public CThingMgr {
 public:
  class CObj : public CThing {
   public:
    DWORD m_nSerial = 0;
  };

  ~CObjMgr() override { CObjMgr::Clear(); }
  // A new thing for the sprite of that serial at x, y; false when the position lies outside.
  bool AddObject(DWORD nSerial, int x, int y);
  // Unlinks and deletes every thing; the number there were.
  int Clear() override;
};
