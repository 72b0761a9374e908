/*
 * Turns a plane record of the world data into a scrollable tile map and fills it with sprites.
 * Create reads and checks the record, copies the tile map and makes the grids; LoadObjects then
 * walks the object list whose offset and count Create stored. Scrolling ends in Place, which
 * brings the position into the plane and derives the visible rectangle that WorldToScreen maps
 * points with. Visible and view rectangles include their right and bottom edges. Place leaves the
 * visible rectangle alone while there is no tile map, so Create sets the first scroll last.
 */
#include "engine/kiv/Plane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/LogicMgr.h"
#include "engine/kiv/Sprite.h"
#include "engine/core/QelLog.h"
#include "engine/kiv/WorldData.h"
#include "engine/kiv/WorldMgr.h"

namespace {

// Plane record fields.
constexpr size_t kOffSize = 0, kOffFlags = 8, kOffName = 16, kOffTileW = 88, kOffTileH = 92, kOffColumns = 96,
                 kOffRows = 100, kOffScrollX = 104, kOffScrollY = 108, kOffParallaxX = 112, kOffParallaxY = 116,
                 kOffTileSets = 124, kOffObjects = 128, kOffTileMap = 132, kOffSetNames = 136,
                 kOffObjectList = 140, kOffValue = 144;
// The name field runs from offset 16 to the tile width at 88, which is 72 bytes; 71 characters
// leave its last byte out.
constexpr size_t kMaxName = 71;

// Object record fields: the four names (logic prototype, sprite, image set, ani) follow the fixed
// part, each as long as its length field says.
constexpr size_t kObjTypeId = 0, kObjNameLengths = 4, kObjColumn = 20, kObjRow = 24, kObjDepth = 28,
                 kObjFrame = 32, kObjFlags = 36, kObjDrawFlags = 40, kObjCollision = 44, kObjClip = 92,
                 kObjCategory = 108, kObjMaskA = 112, kObjMaskB = 116, kObjGeneral = 120, kObjWait = 140,
                 kObjSkip = 144, kObjData = 148, kObjDataCount = 32, kObjFloatX = 276, kObjFloatY = 280,
                 kObjNames = 284;
// A longer name ends the object list in LoadObjects.
constexpr uint32_t kMaxObjectName = 127;

RECT ReadRect(const CWorldData& data, size_t nOffset) {
  int v[4] = {};
  for (int i = 0; i < 4; ++i) data.I32(nOffset + 4 * size_t(i), &v[i]);
  return RECT{v[0], v[1], v[2], v[3]};
}

bool Broken(const char* sWhy) {
  g_Log.Printf("CPlane::Create failed because %s\n", sWhy);
  return false;
}

// Callers compute in 64 bits and narrow here, so extreme rectangles or points saturate instead of
// overflowing.
int ClampToInt(long long v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int(v); }

// One axis of the scroll: the position brought into the plane, and the part of it in view.
void PlaceAxis(float& fScroll, int& nScroll, int nSize, bool bWrap, int nView, int nHalf, LONG& nLo, LONG& nHi) {
  // NaN or infinity would survive the steps below or make fmod return NaN, and converting NaN to
  // int is undefined.
  if (!std::isfinite(fScroll)) fScroll = 0;
  if (bWrap) {
    // fmod keeps the sign of its first argument: in a plane of 1000 pixels, -10 stays -10 and
    // becomes 990 by the addition below.
    fScroll = std::fmod(fScroll, float(nSize));
    if (fScroll < 0) fScroll += float(nSize);
    if (fScroll >= float(nSize)) fScroll = 0;  // rounding of a value just below 0
  } else {
    fScroll = std::fmin(std::fmax(fScroll, 0.f), float(nSize - 1));
  }
  nScroll = int(fScroll);
  // The scroll position is the view's centre. With size 1000, view 640 and scroll 100, the left
  // edge is -220: a wrapping plane gets 780 to 1419, past its own edge on purpose, and a plain one
  // gets 0 to 639.
  int nLeft = nScroll - nHalf;
  if (nLeft < 0) nLeft = bWrap ? nLeft + nSize : 0;
  int nRight = nLeft + nView - 1;
  if (!bWrap && nRight > nSize - 1) {
    // The view ends at the plane's edge.
    nRight = nSize - 1;
    // A plane narrower than the view ends up with a negative left edge: size 400 and view 640 give
    // -240 to 399, so the plane sits at the right of the view.
    nLeft = nRight - nView + 1;
  }
  nLo = nLeft;
  nHi = nRight;
}

// One axis of WorldToScreen.
int MapAxis(int nValue, int nSize, bool bWrap, LONG nLo, LONG nHi, LONG nViewLo) {
  // Wrapping shifts a point by one plane size at most, so it suits points less than one size
  // outside the plane. With size 1000 and 780 to 1419 in view, the point 50 counts as 1050 and
  // lands 270 pixels from the view's left edge.
  long long v = nValue;
  if (bWrap) {
    if (v < 0) v += nSize; else if (v >= nSize) v -= nSize;
    // The view wraps past the far edge: points at the plane's start lie beyond it.
    if (nHi >= nSize && v < nLo) v += nSize;
  }
  return ClampToInt(v - nLo + nViewLo);
}

}  // namespace

void CPlane::Free() {
  // Also run at the start of Create, so a plane can be built again over an old one.
  ResetThings();
  m_TileMap.clear();
  m_RowOffsets.clear();
  m_TileSets.clear();
  m_nColumns = m_nRows = m_nWidth = m_nHeight = 0;
  m_nObjectCount = m_nObjectOffset = 0;
}

// Splits the list at bytes below '0', which takes in zero bytes, blanks, commas, dots and hyphens;
// none of these can be part of a name. "AB, CD" gives the two names AB and CD. Reading stops at
// the end of the data, at kMaxNameList bytes or at the count, whichever comes first.
void CPlane::ReadTileSets(const CWorldData& data, uint32_t nOffset, uint32_t nCount) {
  CImageMgr* pImages = m_pOwner ? m_pOwner->m_pImageMgr : nullptr;
  const BYTE* p = data.Bytes();
  size_t nAt = nOffset;
  const size_t nEnd = std::min<size_t>(data.Size(), size_t(nOffset) + kMaxNameList);
  nCount = std::min(nCount, kMaxTileSets);
  for (uint32_t i = 0; i < nCount && nAt < nEnd; ++i) {
    while (nAt < nEnd && p[nAt] < '0') ++nAt;
    const size_t nStart = nAt;
    while (nAt < nEnd && p[nAt] >= '0') ++nAt;
    if (nAt == nStart) break;
    const std::string sName(reinterpret_cast<const char*>(p) + nStart, nAt - nStart);
    // A null entry is kept, so later sets hold their position in the list.
    m_TileSets.push_back(pImages ? pImages->GetImageSet(sName.c_str()) : nullptr);
  }
}

bool CPlane::Create(CWorldMgr* pWorld, const CWorldData& data, size_t nRecord, size_t nMaxCells) {
  Free();
  uint32_t nSize = 0;
  // This one check covers the fixed-offset reads from the record below, whose results are not
  // tested one by one.
  if (!data.Has(nRecord, kRecordSize)) return Broken("its record does not fit in the data");
  data.U32(nRecord + kOffSize, &nSize);
  if (nSize != kRecordSize) return Broken("its record size is not 160");

  uint32_t nSets = 0, nSetNames = 0, nTileMap = 0;
  data.U32(nRecord + kOffTileSets, &nSets);
  data.U32(nRecord + kOffSetNames, &nSetNames);
  // Has to come before the tile size, which may be taken from the first tile set.
  if (nSets) ReadTileSets(data, nSetNames, nSets);

  data.U32(nRecord + kOffFlags, &m_nFlags);
  m_sName = data.Text(nRecord + kOffName, kMaxName);
  data.I32(nRecord + kOffParallaxX, &m_nParallaxPercentX);
  data.I32(nRecord + kOffParallaxY, &m_nParallaxPercentY);
  m_fParallaxX = float(m_nParallaxPercentX) / 100.f;
  m_fParallaxY = float(m_nParallaxPercentY) / 100.f;
  data.I32(nRecord + kOffColumns, &m_nColumns);
  data.I32(nRecord + kOffRows, &m_nRows);
  data.I32(nRecord + kOffTileW, &m_nTileWidth);
  data.I32(nRecord + kOffTileH, &m_nTileHeight);
  // The lowest frame of the first tile set then replaces the size read from the record.
  if (m_nFlags & PLANEFLAG_TILE_SIZE_FROM_IMAGE) {
    CImageSet* pSet = m_TileSets.empty() ? nullptr : m_TileSets[0];
    const CImage* pImage = pSet ? pSet->GetImage(pSet->m_nLowest) : nullptr;
    if (!pImage) return Broken("its tile size comes from a tile set that has no image");
    m_nTileWidth = pImage->m_nWidth;
    m_nTileHeight = pImage->m_nHeight;
  }
  data.I32(nRecord + kOffValue, &m_nValue);
  data.U32(nRecord + kOffObjects, &m_nObjectCount);
  data.U32(nRecord + kOffObjectList, &m_nObjectOffset);

  // The products are taken in 64 bits, so huge counts cannot overflow past the test. With 64-pixel
  // tiles, 1024 columns give 65536 pixels and pass, while 1025 are refused. The int products below
  // rely on this limit.
  if (m_nColumns < 1 || m_nRows < 1 || m_nTileWidth < 1 || m_nTileHeight < 1 ||
      int64_t(m_nColumns) * m_nTileWidth > kMaxPixels || int64_t(m_nRows) * m_nTileHeight > kMaxPixels)
    return Broken("its size is out of range");
  m_nWidth = m_nColumns * m_nTileWidth;
  m_nHeight = m_nRows * m_nTileHeight;
  m_nShiftX = CThingMgr::ShiftOf(m_nTileWidth);
  m_nShiftY = CThingMgr::ShiftOf(m_nTileHeight);

  data.U32(nRecord + kOffTileMap, &nTileMap);
  const size_t nCells = size_t(m_nColumns) * size_t(m_nRows);
  // Both tests come before the resize, so a broken record cannot cause a huge allocation.
  if (nCells > nMaxCells) return Broken("the world's tile maps are too large");
  if (!data.Has(nTileMap, uint64_t(nCells) * 4)) return Broken("its tile map does not fit in the data");
  m_TileMap.resize(nCells);
  for (size_t i = 0; i < nCells; ++i) data.U32(nTileMap + i * 4, &m_TileMap[i]);
  m_RowOffsets.resize(size_t(m_nRows));
  // The index of each row's first cell, which GetTile adds the column to.
  for (int r = 0; r < m_nRows; ++r) m_RowOffsets[size_t(r)] = r * m_nColumns;

  for (int i = 0; i < kGrids; ++i) {
    const CWorldMgr::CGridSize& g = pWorld->GetGridSize(i);
    if (!m_Grids[i].Create(0, 0, m_nWidth, m_nHeight, g.m_nCellWidth, g.m_nCellHeight))
      return Broken("its thing grids cannot be made");
  }

  int x = 0, y = 0;
  data.I32(nRecord + kOffScrollX, &x);
  data.I32(nRecord + kOffScrollY, &y);
  // The view must be known before SetScroll, because Place centres it on the scroll position.
  // Flags, parallax and plane size are used there as well and are set by now.
  m_ViewRect = pWorld->GetViewRect();
  SetScroll(float(x), float(y));
  return true;
}

// Records vary in length, so each one is found from the end of the one before it. A record at 1000
// whose names are 4, 0, 3 and 0 bytes long is followed by one at 1000 + 284 + 7 = 1291.
int CPlane::LoadObjects(const CWorldData& data, int nMax) {
  CDynamicMgr* pSprites = m_pOwner ? m_pOwner->m_pDynamicMgr : nullptr;
  CLogicMgr* pLogics = m_pOwner ? m_pOwner->m_pLogicMgr : nullptr;
  if (!pSprites || !pLogics || !m_nObjectOffset) return 0;
  int nLoaded = 0;
  size_t nAt = m_nObjectOffset;
  for (uint32_t i = 0; i < m_nObjectCount; ++i) {
    if (nLoaded >= nMax) {
      g_Log.Printf("CPlane::LoadObjects stops because the world holds %d objects already\n", nMax);
      break;
    }
    if (!data.Has(nAt, kObjNames)) break;
    uint32_t nLen[4] = {};
    // Summed in 64 bits, so four huge lengths cannot wrap round to a small total.
    uint64_t nNames = 0;
    for (int k = 0; k < 4; ++k) {
      data.U32(nAt + kObjNameLengths + 4 * size_t(k), &nLen[k]);
      nNames += nLen[k];
    }
    if (nLen[0] > kMaxObjectName || nLen[1] > kMaxObjectName || nLen[2] > kMaxObjectName ||
        nLen[3] > kMaxObjectName || !data.Has(nAt + kObjNames, nNames))
      break;
    std::string sNames[4];
    size_t nName = nAt + kObjNames;
    for (int k = 0; k < 4; ++k) {
      sNames[k].assign(reinterpret_cast<const char*>(data.Bytes()) + nName, nLen[k]);
      nName += nLen[k];
    }
    int nId = 0, nColumn = -1, nRow = -1, nDepth = 0, nFrame = 0;
    DWORD nFlags = 0;
    data.I32(nAt + kObjTypeId, &nId);
    data.I32(nAt + kObjColumn, &nColumn);
    data.I32(nAt + kObjRow, &nRow);
    data.I32(nAt + kObjDepth, &nDepth);
    data.I32(nAt + kObjFrame, &nFrame);
    data.U32(nAt + kObjFlags, &nFlags);
    const CLogic* pProto = pLogics->GetLogic(sNames[0].c_str());
    // The column and row checks also stop loading on a plane that was freed, since its counts are
    // 0.
    if (nColumn < 0 || nRow < 0 || nColumn >= m_nColumns || nRow >= m_nRows || !pProto) break;
    const int x = nColumn * m_nTileWidth, y = nRow * m_nTileHeight;
    CSprite* pSprite =
        pSprites->CreateSpriteFromPrototype(nId, x, y, nDepth, pProto, nFlags | KIVOBJ_WORLD_RELATIVE);
    if (!pSprite) break;
    // Registered by serial, so that resetting the things deletes it should it not be listed.
    pSprites->RegisterSerial(pSprite);
    // The grids refer to the sprite by this serial, not by pointer.
    const DWORD nSerial = pSprite->m_nSerial;

    pSprite->m_sName = sNames[1];
    data.U32(nAt + kObjDrawFlags, &pSprite->m_nDrawFlags);
    for (int k = 0; k < 3; ++k) {
      const RECT r = ReadRect(data, nAt + kObjCollision + 16 * size_t(k));
      pSprite->m_Collision[k] = CDynamic::CollisionRect{r.left, r.top, r.right, r.bottom};
    }
    pSprite->m_ClipRect = ReadRect(data, nAt + kObjClip);
    data.U32(nAt + kObjCategory, &pSprite->m_nCategory);
    data.U32(nAt + kObjMaskA, &pSprite->m_nMaskA);
    data.U32(nAt + kObjMaskB, &pSprite->m_nMaskB);
    data.F32(nAt + kObjFloatX, &pSprite->m_fPosX);
    data.F32(nAt + kObjFloatY, &pSprite->m_fPosY);
    // These values go into the sprite's own logic, leaving the prototype as it was.
    if (CLogic* pLogic = pSprite->m_pLogic.get()) {
      for (int k = 0; k < 5; ++k) data.I32(nAt + kObjGeneral + 4 * size_t(k), &pLogic->m_nGeneral[k]);
      data.I32(nAt + kObjWait, &pLogic->m_nWait);
      data.I32(nAt + kObjSkip, &pLogic->m_nSkip);
      for (size_t k = 0; k < kObjDataCount; ++k) data.I32(nAt + kObjData + 4 * k, &pLogic->m_nData[k]);
    }
    if (!sNames[2].empty()) {
      // Frame -1 asks for the set's lowest frame.
      if (nFrame == -1)
        pSprite->SetImageSetFirstFrame(sNames[2].c_str());
      else
        pSprite->SetImageSetByName(sNames[2].c_str(), nFrame);
    }
    // The ani's name also names the sprite's sound.
    if (!sNames[3].empty()) {
      pSprite->SetAni(sNames[3].c_str(), 0);
      pSprite->SetSound(sNames[3].c_str());
    }

    // Bit 0 wins over bit 1: a prototype with both goes to grid 0.
    const int nGrid = (pProto->m_nFlags & 0x1) ? 0 : (pProto->m_nFlags & 0x2) ? 1 : 2;
    m_Grids[nGrid].AddObject(nSerial, x, y);
    ++nLoaded;
    nAt = nName;
  }
  return nLoaded;
}

// The main plane takes the position as it is. Others scale it by their parallax, so at 50 percent
// a position of 200 becomes 100.
void CPlane::SetScroll(float x, float y) {
  if (IsMain()) {
    m_fScrollX = x;
    m_fScrollY = y;
  } else {
    m_fScrollX = x * m_fParallaxX;
    m_fScrollY = y * m_fParallaxY;
  }
  Place();
}

void CPlane::SetView(const RECT& View) {
  m_ViewRect = View;
  Place();
}

void CPlane::Place() {
  // Edges are inclusive: 0 to 639 is 640 pixels wide, and the default rectangle of 0 to -1 is
  // empty.
  m_nViewWidth = ClampToInt((long long)m_ViewRect.right - m_ViewRect.left + 1);
  m_nViewHeight = ClampToInt((long long)m_ViewRect.bottom - m_ViewRect.top + 1);
  m_nViewHalfWidth = m_nViewWidth / 2;
  m_nViewHalfHeight = m_nViewHeight / 2;
  // Without a tile map the plane's size may be 0, which the wrapping in PlaceAxis cannot divide
  // by.
  if (!IsValid()) return;
  PlaceAxis(m_fScrollX, m_nScrollX, m_nWidth, (m_nFlags & PLANEFLAG_WRAP_X) != 0, m_nViewWidth, m_nViewHalfWidth,
            m_Visible.left, m_Visible.right);
  PlaceAxis(m_fScrollY, m_nScrollY, m_nHeight, (m_nFlags & PLANEFLAG_WRAP_Y) != 0, m_nViewHeight,
            m_nViewHalfHeight, m_Visible.top, m_Visible.bottom);
}

void CPlane::WorldToScreen(int& x, int& y) const {
  x = MapAxis(x, m_nWidth, (m_nFlags & PLANEFLAG_WRAP_X) != 0, m_Visible.left, m_Visible.right, m_ViewRect.left);
  y = MapAxis(y, m_nHeight, (m_nFlags & PLANEFLAG_WRAP_Y) != 0, m_Visible.top, m_Visible.bottom, m_ViewRect.top);
}

void CPlane::ResetThings() {
  for (CObjMgr& grid : m_Grids) grid.Clear();
  if (m_pOwner && m_pOwner->m_pDynamicMgr) m_pOwner->m_pDynamicMgr->PurgeUnlisted();
}

DWORD CPlane::GetTile(int nColumn, int nRow) const {
  if (nColumn < 0 || nRow < 0 || nColumn >= m_nColumns || nRow >= m_nRows) return 0;
  // In a map of 100 columns, column 5 of row 2 is cell 2 * 100 + 5 = 205.
  return m_TileMap[size_t(m_RowOffsets[size_t(nRow)]) + size_t(nColumn)];
}
