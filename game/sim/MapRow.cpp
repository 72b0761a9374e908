/*
 * Fills one map row from a plot file or a saved game and writes it back. Loading a plot file first
 * empties the row, then needs a valid path, then adds plots until one is missing or faulty, so the
 * used plots are always the first m_nPlotCount entries. A row that ends up without plots is
 * released again.
 */
#include "game/sim/MapRow.h"

#include <cstdio>

#include "engine/core/QelInfo.h"
#include "engine/core/QelUtil.h"
#include "game/sim/InfoCheck.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopMgr.h"

void CMapRow::Release() {
  for (CPlot& p : m_aPlots) p.Release();
  m_Path.Clear();
  m_nIndex = -1;
  m_nPlotCount = 0;
}

bool CMapRow::Load(const CQelInfo& info, int nRow, const char* pFile) {
  Release();
  char sSection[32];
  std::snprintf(sSection, sizeof sSection, "Row%i Path", nRow);
  const CQelInfoEntry* pPath = info.FindEntry(sSection, nullptr, nullptr);
  if (!pPath) {
    // Plots with no path before them would have no customers: the row is left out, and said so.
    char sPlot[32];
    std::snprintf(sPlot, sizeof sPlot, "Row%i Plot0", nRow);
    if (const CQelInfoEntry* pPlot = info.FindEntry(sPlot, nullptr, nullptr))
      CInfoCheck(pFile, sPlot, pPlot).Problem(nullptr, "the row has no \"%s\" section and is left out", sSection);
    return false;
  }
  CInfoCheck path(pFile, sSection, pPath);
  const int nHeight = path.Int("Height", 0, 2, 768, true);
  const int nUpperLeft = path.Int("yUpperLeft", -1, 0, 767, true);
  const int nUpperRight = path.Int("yUpperRight", -1, 0, 767, true);
  if (path.GetProblems() || !m_Path.Set(nUpperLeft, nUpperRight, nHeight)) {
    path.Problem(nullptr, "the row has no path and is left out");
    return false;
  }
  // Set only after the path is accepted, so a row refused above still counts as unused.
  m_nIndex = nRow;
  for (int nColumn = 0; nColumn < kPlots; ++nColumn) {
    std::snprintf(sSection, sizeof sSection, "Row%i Plot%i", nRow, nColumn);
    const CQelInfoEntry* pEntry = info.FindEntry(sSection, nullptr, nullptr);
    // Columns must follow each other without a gap: with Plot0 and Plot2 in the file, only Plot0
    // is loaded.
    if (!pEntry) break;
    CInfoCheck plot(pFile, sSection, pEntry);
    const int x = plot.Int("xMap", 0, 0, 1023, true);
    const int y = plot.Int("yMap", 0, 0, 767, true);
    const char* pShop = plot.Text("Shop", true);
    CShopType* pType = nullptr;
    bool bKnown = pShop && CompareTrimmed(pShop, "EMPTY", true) == 0;
    // pType stays null for "EMPTY", which is how an empty plot is told from one that starts with a
    // shop.
    if (pShop && !bKnown) bKnown = (pType = g_ShopMgr.FindType(pShop)) != nullptr;
    if (pShop && !bKnown) plot.Problem("Shop", "\"%s\" is no shop kind", pShop);
    if (plot.GetProblems() || (!x && !y)) {
      if (!plot.GetProblems()) plot.Problem(nullptr, "xMap and yMap are both 0");
      plot.Problem(nullptr, "the row ends before this plot");
      break;
    }
    m_aPlots[nColumn].Init(nRow, nColumn, x, y, pType);
    ++m_nPlotCount;
  }
  if (!m_nPlotCount) {
    Release();
    return false;
  }
  return true;
}

bool CMapRow::Save(CSaveWriter& out) const {
  out.PutInt(m_nIndex);
  out.PutInt(m_nPlotCount);
  // All four plots are written whatever the count, which keeps the record at a fixed size.
  for (const CPlot& p : m_aPlots) p.Save(out);
  m_Path.Save(out);
  return out.IsOk();
}

bool CMapRow::Load(CSaveReader& in) {
  const int nIndex = in.GetInt();
  const int nCount = in.GetInt();
  // The header is checked before the row is touched. A failure in a later plot or in the path
  // leaves the row partly overwritten.
  if (!in.IsOk() || nIndex < -1 || nIndex > 1 || nCount < 0 || nCount > kPlots) {
    in.Fail();
    return false;
  }
  m_nIndex = nIndex;
  m_nPlotCount = nCount;
  for (CPlot& p : m_aPlots)
    if (!p.Load(in)) return false;
  return m_Path.Load(in);
}
