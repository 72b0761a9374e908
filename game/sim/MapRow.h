// One row of the mall map: up to four plots and the walking path in front of them.
#pragma once

#include <cstdint>

#include "game/sim/MapPath.h"
#include "game/sim/Plot.h"

class CQelInfo;
class CSaveReader;
class CSaveWriter;

class CMapRow {
 public:
  static constexpr int kPlots = 4;
  static constexpr int kSaveSize = 8 + kPlots * CPlot::kSaveSize + CMapPath::kSaveSize;

  CMapRow() { Release(); }
  void Release();
  // Row nRow of a plot file: its path section (required) and its plots in column order up to
  // the first that fails. False when the path or every plot is missing; pFile names the file in
  // the problem lines.
  bool Load(const CQelInfo& info, int nRow, const char* pFile);
  bool IsUsed() const { return m_nIndex >= 0; }

  bool Save(CSaveWriter& out) const;
  // An index outside -1..1 or a plot count outside 0..4 refuses the load.
  bool Load(CSaveReader& in);

  int32_t m_nIndex;  // -1 when empty
  int32_t m_nPlotCount;
  CPlot m_aPlots[kPlots];
  CMapPath m_Path;
};
