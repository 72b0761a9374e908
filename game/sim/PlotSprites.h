// The sprites that show a plot's shop (hover, register, sign, badges, flair, padlock) are bound to
// the plot by its row and column; that binding is what a saved game keeps of them.
#pragma once

#include <cstdint>

class CSaveReader;
class CSaveWriter;

class CPlotSprites {
 public:
  static constexpr int kSaveSize = 8;

  CPlotSprites() { Clear(); }
  // Refused for negative values.
  bool Init(int nRow, int nColumn);
  void Clear() { m_nRow = m_nColumn = -1; }
  void Release() { Clear(); }

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

  int32_t m_nRow;
  int32_t m_nColumn;
};
