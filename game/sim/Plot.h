// One plot of the mall map: its place on the map, the shop standing on it with its checkout line
// and plot sprites, and a click lock. The plot builds its own picture (the empty plot with the
// shop's layers pasted on) for the map to draw onto the background.
#pragma once

#include <cstdint>

#include "game/sim/PlotSprites.h"
#include "game/sim/RegisterQueue.h"
#include "game/sim/Shop.h"

class CImage;
class CSaveReader;
class CSaveWriter;
class CShopType;

class CPlot {
 public:
  static constexpr int kSaveSize = 24 + CShop::kSaveSize + CRegisterQueue::kSaveSize + CPlotSprites::kSaveSize;

  CPlot() { Release(); }
  void Release();
  bool IsUsed() const { return m_nColumn >= 0; }
  // Stores the place, puts the shop type (or none) on it and binds the plot sprites.
  bool Init(int nRow, int nColumn, int x, int y, CShopType* pType);
  // The shop reset for the type (a fresh id), its line anchored at the plot, redraw marked.
  void SetShop(CShopType* pType);
  // A plot holding a shop is emptied at once and gets the new type 2500 ms later (when it is
  // still empty then); an empty one gets it at once. Nothing when the type is already there.
  void ChangeShop(CShopType* pType);

  bool HitTest(int x, int y) const;
  // Rebuilds the plot's picture in "GAME_PLOTS_ROW<row>".
  bool Render();
  // The plot's picture, null when missing.
  CImage* GetImage() const;

  bool HasShop() const { return m_Shop.HasType(); }
  bool IsLocked() const { return m_Shop.m_bLocked; }
  void SetLocked(bool b) { m_Shop.m_bLocked = b; }

  bool Save(CSaveWriter& out) const;
  bool Load(CSaveReader& in);

  int32_t m_nColumn;  // -1 when empty
  int32_t m_nRow;
  int32_t m_nX;
  int32_t m_nY;
  bool m_bFlag;
  int32_t m_nClickLock;  // ms during which clicks are ignored
  CShop m_Shop;
  CRegisterQueue m_Queue;
  CPlotSprites m_Sprites;
};
