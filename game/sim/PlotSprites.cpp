#include "game/sim/PlotSprites.h"

#include "game/sim/SaveCursor.h"

bool CPlotSprites::Init(int nRow, int nColumn) {
  if (nRow < 0 || nColumn < 0) return false;
  m_nRow = nRow;
  m_nColumn = nColumn;
  return true;
}

bool CPlotSprites::Save(CSaveWriter& out) const {
  out.PutInt(m_nRow);
  out.PutInt(m_nColumn);
  return out.IsOk();
}

bool CPlotSprites::Load(CSaveReader& in) {
  const int nRow = in.GetInt();
  const int nColumn = in.GetInt();
  if (!in.IsOk()) return false;
  if (!Init(nRow, nColumn)) Clear();
  return true;
}
