/*
 * Sorts things into a grid of cells by world position. Create sets the rectangle and cell size,
 * Insert turns a thing's position into a cell and links it there, and GetCell hands out one cell's
 * list. CObjMgr adds ownership: it allocates things in AddObject and deletes them in Clear.
 */
#include "engine/kiv/ThingMgr.h"

// For 250 the loop stops at 7, as 128 fits and 256 does not; the bound of 30 keeps the shift
// inside an int.
int CThingMgr::ShiftOf(int n) {
  int nShift = 0;
  while (nShift < 30 && (2 << nShift) <= n) ++nShift;
  return nShift;
}

bool CThingMgr::Create(int nLeft, int nTop, int nWidth, int nHeight, int nCellWidth, int nCellHeight) {
  Clear();
  m_Cells.clear();
  m_nColumns = m_nRows = 0;
  if (nWidth <= 0 || nHeight <= 0) return false;
  m_nShiftX = ShiftOf(nCellWidth);
  m_nShiftY = ShiftOf(nCellHeight);
  // The extra column keeps the far edge inside: width 256 in cells of 128 gives 3 columns, so
  // offset 256 still lands in column 2.
  const int nColumns = (nWidth >> m_nShiftX) + 1;
  const int nRows = (nHeight >> m_nShiftY) + 1;
  if (size_t(nColumns) * size_t(nRows) > kMaxCells) return false;
  m_nLeft = nLeft;
  m_nTop = nTop;
  m_nColumns = nColumns;
  m_nRows = nRows;
  return true;
}

bool CThingMgr::CellOf(int x, int y, int* pColumn, int* pRow) const {
  // Widened to 64 bits, since the difference of two ints can overflow.
  const long long dx = (long long)x - m_nLeft, dy = (long long)y - m_nTop;
  if (dx < 0 || dy < 0) return false;
  const long long c = dx >> m_nShiftX, r = dy >> m_nShiftY;
  if (c >= m_nColumns || r >= m_nRows) return false;
  *pColumn = int(c);
  *pRow = int(r);
  return true;
}

bool CThingMgr::Insert(CThing* pThing) {
  int c = 0, r = 0;
  if (!pThing || !CellOf(pThing->m_nX, pThing->m_nY, &c, &r)) return false;
  if (m_Cells.empty()) m_Cells.resize(size_t(m_nColumns) * size_t(m_nRows));
  m_Cells[size_t(r) * size_t(m_nColumns) + size_t(c)].AddHead(pThing);
  ++m_nCount;
  return true;
}

const CBaseList* CThingMgr::GetCell(int nColumn, int nRow) const {
  if (nColumn < 0 || nRow < 0 || nColumn >= m_nColumns || nRow >= m_nRows) return nullptr;
  static const CBaseList s_Empty;
  if (m_Cells.empty()) return &s_Empty;
  return &m_Cells[size_t(nRow) * size_t(m_nColumns) + size_t(nColumn)];
}

int CThingMgr::UnlinkAll(void (*pOnUnlinked)(CThing*)) {
  const int nCount = m_nCount;
  for (CBaseList& cell : m_Cells) {
    while (CBaseListItem* p = cell.GetFirst()) {
      // Unlinked before the callback, which may delete the thing.
      cell.Remove(p);
      if (pOnUnlinked) pOnUnlinked(static_cast<CThing*>(p));
    }
  }
  m_nCount = 0;
  return nCount;
}

int CThingMgr::Clear() { return UnlinkAll(nullptr); }

bool CObjMgr::AddObject(DWORD nSerial, int x, int y) {
  CObj* p = new CObj;
  p->m_nSerial = nSerial;
  p->m_nX = x;
  p->m_nY = y;
  if (Insert(p)) return true;
  delete p;
  return false;
}

int CObjMgr::Clear() {
  return UnlinkAll([](CThing* p) { delete p; });
}
