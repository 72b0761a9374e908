/*
 * Reads tile-property records and answers what value a cell holds. CreateOfKind makes the class
 * for the number KindAt reads, and Init then fills it from the same offset. The searches in the
 * four directions share Walk, which asks the virtual Get and so does not depend on how a kind
 * stores its values.
 */
#include "engine/kiv/Trop.h"

#include "engine/core/QelLog.h"
#include "engine/kiv/WorldData.h"

// The read's result can be ignored because I32 stores 0 on failure, and CreateOfKind answers 0
// with null.
int CBaseTrop::KindAt(const CWorldData& data, size_t nOffset) {
  int nKind = 0;
  data.I32(nOffset, &nKind);
  return nKind;
}

CBaseTrop* CBaseTrop::CreateOfKind(int nKind) {
  switch (nKind) {
    case TROP_SINGLE: return new CSingleTrop;
    case TROP_DOUBLE: return new CDoubleTrop;
    case TROP_MASK: return new CMaskTrop;
    default: return nullptr;
  }
}

bool CBaseTrop::ReadSize(const CWorldData& data, size_t nOffset) {
  // Zeroed first, so that after a refused size Inside rejects every cell.
  m_nWidth = m_nHeight = 0;
  int w = 0, h = 0;
  if (!data.I32(nOffset + 8, &w) || !data.I32(nOffset + 12, &h) || w < 1 || h < 1 || w > kMaxSide ||
      h > kMaxSide)
    return false;
  m_nWidth = w;
  m_nHeight = h;
  return true;
}

// Steps one cell at a time, beginning beside the start cell, which is never itself a match. In a
// row of 5 5 7, the next different value to the right of x 0 is 7 at x 2. A start outside the map
// finds nothing, and the outputs are written only on a find.
int CBaseTrop::Walk(int x, int y, int dx, int dy, bool bDifferent, int nValue, int* pAt, int* pValue) const {
  if (!Inside(x, y)) return 0;
  const int nStart = Get(x, y);
  for (x += dx, y += dy; Inside(x, y); x += dx, y += dy) {
    const int v = Get(x, y);
    if (bDifferent ? v != nStart : v == nValue) {
      // A walk moves along one axis, so a zero dx means y is the coordinate that changed.
      if (pAt) *pAt = dx ? x : y;
      if (pValue) *pValue = v;
      return 1;
    }
  }
  return 0;
}

int CBaseTrop::NextDifferentLeft(int x, int y, int* pX, int* pValue) const { return Walk(x, y, -1, 0, true, 0, pX, pValue); }
int CBaseTrop::NextValueLeft(int x, int y, int nValue, int* pX) const { return Walk(x, y, -1, 0, false, nValue, pX, nullptr); }
int CBaseTrop::NextDifferentUp(int x, int y, int* pY, int* pValue) const { return Walk(x, y, 0, -1, true, 0, pY, pValue); }
int CBaseTrop::NextValueUp(int x, int y, int nValue, int* pY) const { return Walk(x, y, 0, -1, false, nValue, pY, nullptr); }
int CBaseTrop::NextDifferentRight(int x, int y, int* pX, int* pValue) const { return Walk(x, y, 1, 0, true, 0, pX, pValue); }
int CBaseTrop::NextValueRight(int x, int y, int nValue, int* pX) const { return Walk(x, y, 1, 0, false, nValue, pX, nullptr); }
int CBaseTrop::NextDifferentDown(int x, int y, int* pY, int* pValue) const { return Walk(x, y, 0, 1, true, 0, pY, pValue); }
int CBaseTrop::NextValueDown(int x, int y, int nValue, int* pY) const { return Walk(x, y, 0, 1, false, nValue, pY, nullptr); }

bool CSingleTrop::Init(const CWorldData& data, size_t nOffset) {
  return data.Has(nOffset, RecordSize()) && ReadSize(data, nOffset) && data.I32(nOffset + 16, &m_nValue);
}

bool CDoubleTrop::Init(const CWorldData& data, size_t nOffset) {
  if (!data.Has(nOffset, RecordSize()) || !ReadSize(data, nOffset)) return false;
  int l = 0, t = 0, r = 0, b = 0;
  // Has covered all 40 bytes, so these reads cannot fail.
  data.I32(nOffset + 16, &m_nOutside);
  data.I32(nOffset + 20, &m_nInside);
  data.I32(nOffset + 24, &l);
  data.I32(nOffset + 28, &t);
  data.I32(nOffset + 32, &r);
  data.I32(nOffset + 36, &b);
  m_Rect = RECT{l, t, r, b};
  return true;
}

int CDoubleTrop::Get(int x, int y) const {
  if (!Inside(x, y)) return 0;
  const bool bIn = x >= m_Rect.left && x <= m_Rect.right && y >= m_Rect.top && y <= m_Rect.bottom;
  return bIn ? m_nInside : m_nOutside;
}

bool CMaskTrop::Init(const CWorldData& data, size_t nOffset) {
  m_Cells.clear();
  if (!ReadSize(data, nOffset)) return false;
  // Rows are addressed by shifting: the width must be a power of two.
  if ((m_nWidth & (m_nWidth - 1)) != 0) {
    g_Log.Printf("CMaskTrop::Init failed because the width %d is not a power of two\n", m_nWidth);
    return false;
  }
  const size_t nCells = size_t(m_nWidth) * size_t(m_nHeight);
  if (nCells > kMaxCells || !data.Has(nOffset + 16, nCells)) {
    g_Log.Printf("CMaskTrop::Init failed because %d x %d cells do not fit in the data\n", m_nWidth, m_nHeight);
    return false;
  }
  // Width 64 gives shift 6, so row y starts at y * 64.
  m_nRowShift = 0;
  while ((1 << m_nRowShift) < m_nWidth) ++m_nRowShift;
  // RecordSize counts these cells, so it gives the record's full length only once they are stored.
  m_Cells.assign(data.Bytes() + nOffset + 16, data.Bytes() + nOffset + 16 + nCells);
  return true;
}
