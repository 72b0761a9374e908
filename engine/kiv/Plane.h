// A plane of a world: a tile map with its own scroll position, parallax and wrapping, the image
// sets its tiles come from, and the thing grids of the objects placed on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/kiv/KivObj.h"
#include "engine/kiv/ThingMgr.h"

class CImageSet;
class CWorldData;
class CWorldMgr;

enum : DWORD {
  PLANEFLAG_MAIN = 0x1,
  PLANEFLAG_WRAP_X = 0x4,
  PLANEFLAG_WRAP_Y = 0x8,
  PLANEFLAG_TILE_SIZE_FROM_IMAGE = 0x10,
};

class CPlane : public CKivObj {
 public:
  // A plane record's size in the file.
  static constexpr DWORD kRecordSize = 160;
  // Planes are at most this many pixels wide and high (bounds the grids made for them).
  static constexpr int kMaxPixels = 1 << 16;
  // Tile-set names a plane reads at most, and the longest name list it reads them from.
  static constexpr uint32_t kMaxTileSets = 1024;
  static constexpr uint32_t kMaxNameList = 64 * 1024;
  // The three thing grids: objects whose logic prototype has flag bit 0, bit 1, and the others.
  static constexpr int kGrids = 3;

  explicit CPlane(CKiv* pOwner) : CKivObj(pOwner, 0) {}
  ~CPlane() override { Free(); }
  int GetType() const override { return KIVTYPE_PLANE; }
  bool IsValid() const override { return !m_TileMap.empty(); }
  void Free() override;

  // Builds the plane from the record at nRecord of the world data: tile sets, size, tile map,
  // view, initial scroll. False (with a log line) for a broken record or a tile map of more than
  // nMaxCells cells. Objects are loaded apart.
  bool Create(CWorldMgr* pWorld, const CWorldData& data, size_t nRecord, size_t nMaxCells);
  // Creates the objects of the record's list (at most nMax) as world-relative sprites and puts
  // them in the grids. The number created; an invalid object ends the list.
  int LoadObjects(const CWorldData& data, int nMax);

  void SetScroll(float x, float y);
  // Takes a new view rectangle, keeping the scroll position.
  void SetView(const RECT& View);
  // A point of the plane to screen coordinates, in place.
  void WorldToScreen(int& x, int& y) const;
  // Empties the grids and deletes the objects the sprite manager no longer manages.
  void ResetThings();

  // The tile number of a cell; 0 outside the map.
  DWORD GetTile(int nColumn, int nRow) const;
  bool IsMain() const { return (m_nFlags & PLANEFLAG_MAIN) != 0; }
  const CObjMgr& GetGrid(int n) const { return m_Grids[n]; }

  float m_fScrollX = 0;  // the view's centre
  float m_fScrollY = 0;
  float m_fParallaxX = 1;
  float m_fParallaxY = 1;
  std::vector<DWORD> m_TileMap;
  std::vector<int> m_RowOffsets;
  int m_nColumns = 0;
  int m_nRows = 0;
  int m_nWidth = 0;  // pixels
  int m_nHeight = 0;
  int m_nTileWidth = 0;
  int m_nTileHeight = 0;
  RECT m_Visible{0, 0, -1, -1};  // the part of the plane in view, in pixels (may pass a wrapping edge)
  RECT m_ViewRect{0, 0, -1, -1};
  int m_nViewWidth = 0;
  int m_nViewHeight = 0;
  int m_nViewHalfWidth = 0;
  int m_nViewHalfHeight = 0;
  int m_nScrollX = 0;
  int m_nScrollY = 0;
  int m_nShiftX = 0;
  int m_nShiftY = 0;
  int m_nParallaxPercentX = 100;
  int m_nParallaxPercentY = 100;
  std::vector<CImageSet*> m_TileSets;
  CObjMgr m_Grids[kGrids];
  std::string m_sName;
  int m_nValue = 0;

 private:
  void ReadTileSets(const CWorldData& data, uint32_t nOffset, uint32_t nCount);
  // Brings the scroll position into the plane and works out the part of it in view.
  void Place();

  uint32_t m_nObjectCount = 0;
  uint32_t m_nObjectOffset = 0;
};
