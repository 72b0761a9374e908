// The engine's world: tiled planes with parallax, tile-property layers (trops) and the objects
// placed on the planes. The engine core creates it for the screen size; a world file fills it.
#pragma once

#include <string>
#include <vector>

#include "engine/kiv/KivObj.h"

class CBaseTrop;
class CPlane;
class CRezItm;

class CWorldMgr : public CKivObj {
 public:
  // Header fields and limits of a world file.
  static constexpr DWORD kHeaderKept = 1524;      // header sizes must be below kHeaderKept + 1
  static constexpr DWORD kHeaderFields = 752;     // the header fields end here
  static constexpr DWORD kFlagCompressed = 0x2;   // the body after the header is zlib-compressed
  static constexpr DWORD kMaxData = 64u << 20;    // world data (header and body) at most this large
  // What one world holds at most (planes may share their tile maps and object lists in the file).
  static constexpr DWORD kMaxPlanes = 256;
  static constexpr size_t kMaxTileCells = size_t(1) << 24;
  static constexpr int kMaxObjects = 1 << 16;
  // Flag 0x4: set from the engine's flag 0x20.
  static constexpr DWORD kFlagFromEngine20 = 0x4;

  struct CGridSize {
    int m_nCellWidth, m_nCellHeight;
    int m_nAreaWidth, m_nAreaHeight;
  };

  explicit CWorldMgr(CKiv* pOwner);
  ~CWorldMgr() override;
  int GetType() const override { return KIVTYPE_WORLDMGR; }
  bool IsValid() const override { return m_ViewRect.left != LONG(0x80000000) && CKivObj::IsValid(); }
  // Planes, trops and the header go; the view stays.
  void Free() override { Clear(); }

  // Each sets the view and loads; on failure everything is freed again.
  virtual bool CreateFromMemory(const BYTE* pData, size_t nSize, const RECT& View);
  virtual bool CreateFromRezItem(CRezItm* pItem, const RECT& View);
  virtual bool CreateFromFile(const char* sPath, const RECT& View);
  // The planes take the new view at once.
  virtual void SetViewRect(const RECT& View);
  // The view rectangle 0, 0, width - 1, height - 1 and the default grid sizes; no planes.
  virtual bool Create(int nWidth, int nHeight);
  virtual bool LoadFromMemory(const BYTE* pData, size_t nSize);
  virtual bool LoadFromRezItem(CRezItm* pItem);
  virtual bool LoadFromFile(const char* sPath);
  virtual void Clear();

  // The current plane scrolls to (x, y); the others follow its integer scroll position.
  void ScrollTo(float x, float y);
  // World-relative visuals: a point of the current plane to view coordinates (no plane: as is).
  void MapToView(int& x, int& y) const;

  const RECT& GetViewRect() const { return m_ViewRect; }
  int GetPlaneCount() const { return int(m_Planes.size()); }
  CPlane* GetPlane(int n) const { return n >= 0 && n < GetPlaneCount() ? m_Planes[size_t(n)] : nullptr; }
  CPlane* GetCurrentPlane() const { return m_pCurrentPlane; }
  int GetCurrentPlaneIndex() const { return m_nCurrentPlane; }
  int GetTropCount() const { return int(m_Trops.size()); }
  CBaseTrop* GetTrop(int n) const { return n >= 0 && n < GetTropCount() ? m_Trops[size_t(n)] : nullptr; }
  const CGridSize& GetGridSize(int n) const { return m_Grids[n]; }
  const char* GetName() const { return m_sName.c_str(); }
  int GetValue() const { return m_nValue; }
  const std::vector<BYTE>& GetHeader() const { return m_Header; }

  // Two world settings that start at 64.
  int m_nValue64A = 64;
  int m_nValue64B = 64;

 private:
  bool Load(const BYTE* pData, size_t nSize);
  bool LoadTrops(const class CWorldData& data, uint32_t nOffset);

  RECT m_ViewRect{LONG(0x80000000), 0, 0, 0};
  std::vector<CPlane*> m_Planes;
  std::vector<CBaseTrop*> m_Trops;
  CPlane* m_pCurrentPlane = nullptr;
  int m_nCurrentPlane = -1;
  std::string m_sName;
  int m_nValue = 0;
  CGridSize m_Grids[3];
  std::vector<BYTE> m_Header;
};
