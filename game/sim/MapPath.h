// The walking path of a row of plots: the band between an upper and a lower edge across the
// screen, extended off screen at both ends so that walkers enter and leave out of sight.
#pragma once

#include <cstdint>

class CSaveReader;
class CSaveWriter;

class CMapPath {
 public:
  static constexpr int kSaveSize = 36;
  // Where walkers enter and leave, off screen.
  static constexpr int kLeftEnd = -100;
  static constexpr int kRightEnd = 1124;

  CMapPath() { Clear(); }
  void Clear();
  // The band from (0, yUpperLeft) to (1023, yUpperRight), nHeight pixels high, extended to the
  // off-screen ends. False (and an empty path) for a height below 2.
  bool Set(int nUpperLeft, int nUpperRight, int nHeight);
  bool IsSet() const { return m_nUpperLeftX < m_nUpperRightX; }
  // The band's upper and lower y at x (on the edges' lines).
  void GetYRange(int x, int* pTop, int* pBottom) const;

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

  int32_t m_nUpperLeftX, m_nUpperLeftY, m_nUpperRightX, m_nUpperRightY;
  int32_t m_nLowerLeftX, m_nLowerLeftY, m_nLowerRightX, m_nLowerRightY;
  float m_fSlope;
};
