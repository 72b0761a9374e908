/*
 * Keeps one plot of the map and turns its state into a picture and a clickable area. Changing a
 * shop goes through queued actions, while SetShop does the work itself: it resets the shop, sends
 * the line away and anchors a new one. The place must be stored before SetShop runs, because the
 * line takes its anchor from it. Render paints into the same image that GetImage returns. Load
 * fills temporary objects first and changes the plot only when they all pass.
 */
#include "game/sim/Plot.h"

#include <cstdio>

#include "engine/core/QelGeometry.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/SpriteHelpers.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/ShopMgr.h"
#include "render/QelD3DTexture.h"

namespace {

constexpr int kChangeDelay = 2500;

// The row chooses the image set and the column the frame: row 1, column 2 gives frame 2 of
// "GAME_PLOTS_ROW1".
CImage* PlotFrame(int nRow, int nColumn) {
  char sSet[32];
  std::snprintf(sSet, sizeof sSet, "GAME_PLOTS_ROW%i", nRow);
  return g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImage(sSet, nColumn) : nullptr;
}

// Only a fully opaque pixel counts; alpha 0xFE is already a miss. The bounds are tested before the
// texture is read.
bool OpaqueAt(CImage* pImage, int x, int y) {
  if (!pImage || !pImage->m_pTexture || x < 0 || y < 0 || x >= pImage->m_nWidth || y >= pImage->m_nHeight) return false;
  return (pImage->m_pTexture->GetPixel(x, y) >> 24) == 0xFF;
}

}  // namespace

// Also run by the constructor, so a new plot starts with column -1, which IsUsed reads as unused.
void CPlot::Release() {
  m_Shop.Release();
  m_Shop.m_bLocked = false;
  m_Queue.Clear();
  m_Sprites.Release();
  m_nColumn = m_nRow = -1;
  m_nX = m_nY = 0;
  m_bFlag = false;
  m_nClickLock = 0;
}

bool CPlot::Init(int nRow, int nColumn, int x, int y, CShopType* pType) {
  Release();
  m_nRow = nRow;
  m_nColumn = nColumn;
  m_nX = x;
  m_nY = y;
  SetShop(pType);
  m_Sprites.Init(nRow, nColumn);
  return true;
}

void CPlot::SetShop(CShopType* pType) {
  m_Shop.Reset(pType);
  // People must be sent off before Init, which wipes the spots and with them the ids needed to
  // find them.
  m_Queue.SendAway();
  m_Queue.Init(m_nX, m_nY);
}

void CPlot::ChangeShop(CShopType* pType) {
  if (m_Shop.GetType() == pType) return;
  if (pType) pType->LoadImages();
  // An index of -1 stands for no shop.
  const int nIndex = pType ? g_ShopMgr.IndexOf(pType) : -1;
  if (!HasShop()) {
    g_ActionMgr.Add(ACTION_SET_PLOT_SHOP, m_nRow, m_nColumn, nIndex, 0, 0);
    return;
  }
  g_ActionMgr.Add(ACTION_SET_PLOT_SHOP, m_nRow, m_nColumn, -1, 0, 0);
  // Closing needs nothing more: a second clearing could remove a shop bought in the meantime.
  if (pType) g_ActionMgr.Add(ACTION_SET_PLOT_SHOP, m_nRow, m_nColumn, nIndex, 0, kChangeDelay);
}

bool CPlot::HitTest(int x, int y) const {
  const int cx = m_nX, cy = m_nY;
  // This box encloses both the polygon and the sign area below, so most far points end here.
  if (x < cx - 130 || x > cx + 130 || y < cy - 120 || y > cy + 100) return false;
  if (g_Geometry.PointInPolygonV(x, y, 6, cx - 128, cy + 68, cx - 127, cy - 29, cx - 39, cy - 98, cx + 126, cy - 54,
                                 cx + 124, cy + 40, cx + 51, cy + 97))
    return true;
  // Outside the polygon only the sign can be hit, and only in the strip where it rises over the
  // polygon's sloping top edge.
  if (x < cx - 48 || x > cx + 126 || y < cy - 109 || y > cy - 50) return false;
  // The sign is drawn centred on the plot's point.
  CImage* pSign = m_Shop.GetSignImage();
  if (!pSign) return false;
  // With cx 500, hot spot 60 and offset 0 the image starts at 440, so x 510 tests its column 70.
  const int nLeft = cx - pSign->m_nHotspotX + pSign->m_nOffsetX;
  const int nTop = cy - pSign->m_nHotspotY + pSign->m_nOffsetY;
  return OpaqueAt(pSign, x - nLeft, y - nTop);
}

CImage* CPlot::GetImage() const { return IsUsed() ? PlotFrame(m_nRow, m_nColumn) : nullptr; }

bool CPlot::Render() {
  if (HasShop()) m_Shop.GetType()->LoadImages();
  CImage* pFrame = GetImage();
  CImage* pClean = g_Kiv.m_pImageMgr ? g_Kiv.m_pImageMgr->GetImage("GAME_PLOTS_CLEAN", 0) : nullptr;
  if (!pFrame || !pClean) return false;
  // Starting from the clean plot keeps the layers of an earlier shop from piling up.
  CopyImage(pFrame, pClean, true, 1, 1);
  if (!HasShop()) return true;
  // The layers by their hot spots: walls, floor, back stock, front stock. Each adds its own
  // opacity, so the walls show where the clean plot is see-through.
  struct SLayer {
    CImage* pImage;
    int x, y;
  } const layers[] = {{m_Shop.GetWallsImage(), 127, 85},
                      {m_Shop.GetFloorImage(), 129, 156},
                      {m_Shop.GetBackStockImage(), 127, 98},
                      {m_Shop.GetFrontStockImage(), 127, 98}};
  for (const SLayer& l : layers)
    if (l.pImage) BlitImageMaskedAtHotspot(pFrame, l.pImage, l.x, l.y);
  return true;
}

// The order must match Load. The six numbers written here are the 24 bytes in kSaveSize.
bool CPlot::Save(CSaveWriter& out) const {
  out.PutInt(m_nColumn);
  out.PutInt(m_nRow);
  out.PutInt(m_nX);
  out.PutInt(m_nY);
  out.PutInt(m_bFlag ? 1 : 0);
  out.PutInt(m_nClickLock);
  m_Shop.Save(out);
  m_Queue.Save(out);
  m_Sprites.Save(out);
  return out.IsOk();
}

bool CPlot::Load(CSaveReader& in) {
  const int nColumn = in.GetInt();
  const int nRow = in.GetInt();
  const int x = in.GetInt();
  const int y = in.GetInt();
  const bool bFlag = in.GetInt() != 0;
  const int nClickLock = in.GetInt();
  CShop shop;
  CRegisterQueue queue;
  CPlotSprites sprites;
  if (!shop.Load(in) || !queue.Load(in) || !sprites.Load(in)) return false;
  // The value -1 is let through for an unused plot; otherwise columns run 0 to 3 and rows 0 to 1.
  if (nColumn < -1 || nColumn > 3 || nRow < -1 || nRow > 1) {
    in.Fail();
    return false;
  }
  m_nColumn = nColumn;
  m_nRow = nRow;
  m_nX = x;
  m_nY = y;
  m_bFlag = bFlag;
  m_nClickLock = nClickLock < 0 ? 0 : nClickLock;
  m_Shop = shop;
  // The picture itself is not saved, so a plot in use is marked for drawing again.
  m_Shop.m_bRedraw = IsUsed();
  m_Queue = queue;
  m_Sprites = sprites;
  return true;
}
