// Trops: tile-property layers of a world. Each maps a cell (x, y) of a width x height map to a
// value; the kinds differ in how they store it.
#pragma once

#include <vector>

#include "platform/QelTypes.h"

class CWorldData;

enum : int { TROP_SINGLE = 1, TROP_DOUBLE = 2, TROP_MASK = 3 };

class CBaseTrop {
 public:
  // Maps are at most this many cells wide and high (a search walks at most this far).
  static constexpr int kMaxSide = 1 << 16;

  CBaseTrop() = default;
  virtual ~CBaseTrop() = default;
  CBaseTrop(const CBaseTrop&) = delete;
  CBaseTrop& operator=(const CBaseTrop&) = delete;

  // The kind of trop a record holds (its first word), or 0 when the data ends first.
  static int KindAt(const CWorldData& data, size_t nOffset);
  // A new trop of that kind (null for an unknown kind).
  static CBaseTrop* CreateOfKind(int nKind);

  virtual int GetKind() const = 0;
  // Reads the record at nOffset; false when it is broken or does not fit in the data.
  virtual bool Init(const CWorldData& data, size_t nOffset) = 0;
  virtual void Reserved1() {}
  virtual void Reserved2() {}
  // The value of a cell; 0 outside the map.
  virtual int Get(int x, int y) const = 0;
  // Bytes the record takes in the file.
  virtual size_t RecordSize() const = 0;

  // From the cell (x, y), the next cell in a direction whose value differs from that cell's (its
  // x or y, and its value), or the next cell holding nValue (its x or y). 0 when there is none.
  virtual int NextDifferentLeft(int x, int y, int* pX, int* pValue) const;
  virtual int NextValueLeft(int x, int y, int nValue, int* pX) const;
  virtual int NextDifferentUp(int x, int y, int* pY, int* pValue) const;
  virtual int NextValueUp(int x, int y, int nValue, int* pY) const;
  virtual int NextDifferentRight(int x, int y, int* pX, int* pValue) const;
  virtual int NextValueRight(int x, int y, int nValue, int* pX) const;
  virtual int NextDifferentDown(int x, int y, int* pY, int* pValue) const;
  virtual int NextValueDown(int x, int y, int nValue, int* pY) const;

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }

 protected:
  // Reads the width and height at bytes 8 and 12 of the record; each from 1 to kMaxSide.
  bool ReadSize(const CWorldData& data, size_t nOffset);
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }

  int m_nWidth = 0;
  int m_nHeight = 0;

 private:
  // Walks from (x, y) by (dx, dy); with bDifferent the first cell whose value differs from the
  // start's, else the first holding nValue. Its coordinate along the walk goes to *pAt.
  int Walk(int x, int y, int dx, int dy, bool bDifferent, int nValue, int* pAt, int* pValue) const;
};

// One value for the whole map.
class CSingleTrop : public CBaseTrop {
 public:
  int GetKind() const override { return TROP_SINGLE; }
  bool Init(const CWorldData& data, size_t nOffset) override;
  int Get(int x, int y) const override { return Inside(x, y) ? m_nValue : 0; }
  size_t RecordSize() const override { return 20; }

 private:
  int m_nValue = 0;
};

// One value inside a rectangle (edges inclusive), another outside it.
class CDoubleTrop : public CBaseTrop {
 public:
  int GetKind() const override { return TROP_DOUBLE; }
  bool Init(const CWorldData& data, size_t nOffset) override;
  int Get(int x, int y) const override;
  size_t RecordSize() const override { return 40; }

 private:
  int m_nOutside = 0;
  int m_nInside = 0;
  RECT m_Rect{0, 0, -1, -1};
};

// One byte per cell, row by row; the width is a power of two, rows are width bytes apart.
class CMaskTrop : public CBaseTrop {
 public:
  // Cells in one mask at most (bounds the allocation before the record is read).
  static constexpr size_t kMaxCells = size_t(1) << 24;

  int GetKind() const override { return TROP_MASK; }
  bool Init(const CWorldData& data, size_t nOffset) override;
  int Get(int x, int y) const override {
    return Inside(x, y) ? m_Cells[(size_t(y) << m_nRowShift) + size_t(x)] : 0;
  }
  size_t RecordSize() const override { return 16 + m_Cells.size(); }
  int GetRowShift() const { return m_nRowShift; }

 private:
  int m_nRowShift = 0;
  std::vector<BYTE> m_Cells;
};
