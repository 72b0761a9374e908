// CQelD3DTexture: the engine's one kind of texture, a single-level 32-bit
// Direct3D texture with processor-side editing of its locked memory (fills,
// masks, copies, blends, pixel reads) and, on demand, a render-to-surface
// object so frames can be drawn into it. Rectangles are inclusive (right and
// bottom belong to them); pixels are A, R, G, B from the high byte down.
#pragma once

#include "platform/QelD3D9.h"
#include "platform/QelD3DX.h"
#include "engine/core/QelLinkedList.h"

class CQelD3DMgr;
class CQelD3DTexture;

// A node of the manager's texture lists.
struct CQelD3DTextureNode : CQelLinkNode {
  CQelD3DTexture* pTexture = nullptr;
};

class CQelD3DTexture {
 public:
  explicit CQelD3DTexture(CQelD3DMgr* pMgr);
  ~CQelD3DTexture();
  CQelD3DTexture(const CQelD3DTexture&) = delete;
  CQelD3DTexture& operator=(const CQelD3DTexture&) = delete;

  bool Create(int nXSize, int nYSize, bool bHasAlpha, DWORD nUsage = 0, D3DFORMAT nTextureFormat = D3DFMT_A8R8G8B8,
              D3DPOOL nPool = D3DPOOL_MANAGED);
  bool Release();

  bool Exists() const { return m_pTex != nullptr; }
  int GetXSizeInt() const { return m_nXSize; }
  int GetYSizeInt() const { return m_nYSize; }
  float GetXSize() const { return m_fXSize; }
  float GetYSize() const { return m_fYSize; }
  bool HasAlpha() const { return m_bHasAlpha; }
  void SetHasAlpha(bool bHasAlpha) { m_bHasAlpha = bHasAlpha; }
  DWORD GetUsage() const { return m_nUsage; }
  D3DFORMAT GetFormat() const { return m_nFormat; }
  D3DPOOL GetPool() const { return m_nPool; }
  CQelD3DMgr* GetMgr() const { return m_pMgr; }
  IDirect3DTexture9* GetD3DTexture() const { return m_pTex; }

  bool GetSurfaceDesc(D3DSURFACE_DESC* pDesc);
  // pRect is inclusive; null locks the whole texture.
  bool LockRect(D3DLOCKED_RECT* pLocked, const RECT* pRect, DWORD nFlags);
  bool UnlockRect();
  // The pixel at (x, y); 0 when outside the texture or when the lock fails.
  DWORD GetPixel(int x, int y);

  // Normalises and clips one rectangle (null: the whole texture) to this
  // texture.
  bool CreateRect(const RECT* pRect, RECT* pOut);
  // Clips a source rectangle of pSrcTex and its destination at (x, y) to both
  // textures.
  bool CreateRects(CQelD3DTexture* pSrcTex, const RECT* pSrcRect, int x, int y, RECT* pOutSrc, RECT* pOutDest);

  bool FillRegion(DWORD nColor, DWORD nMask, const RECT* pRect);
  bool CreateMaskFromColors(const RECT* pRect);
  bool CopyRect(CQelD3DTexture* pSrcTex, const RECT* pSrcRect, int x, int y, DWORD nSrcMask = 0xFFFFFFFFu,
                DWORD nDestMask = 0xFFFFFFFFu);
  bool CombineMaskRect(CQelD3DTexture* pSrcTex, const RECT* pSrcRect, int x, int y);
  bool BlitRect(CQelD3DTexture* pSrcTex, const RECT* pSrcRect, int x, int y, DWORD nColor);

  ID3DXRenderToSurface* GetRenderToSurfaceInterface();
  // The render-to-surface object when one exists, without creating it.
  ID3DXRenderToSurface* PeekRenderToSurface() const { return m_pRenderToSurface; }

  // Called by the manager for default-pool textures around a device reset.
  void OnLostDevice();
  void OnResetDevice();
  // Called by a manager that goes away: the texture forgets it and its device
  // objects.
  void DetachFromMgr();

  CQelD3DTextureNode m_node;

 private:
  template <typename RowOp>
  bool ForEachRowPair(const char* pMethod, CQelD3DTexture* pSrcTex, const RECT* pSrcRect, int x, int y, RowOp op);
  template <typename RowOp>
  bool ForEachRow(const char* pMethod, const RECT* pRect, RowOp op);
  void Fail(const char* pMethod, const char* pReason);
  void DxError(const char* pCall, unsigned nLine, HRESULT hr);
  void ReleaseRenderToSurface();
  bool CreateD3DTexture();

  IDirect3DTexture9* m_pTex = nullptr;
  int m_nXSize = 0;
  int m_nYSize = 0;
  float m_fXSize = 0.0f;
  float m_fYSize = 0.0f;
  bool m_bHasAlpha = false;
  DWORD m_nUsage = 0;
  D3DFORMAT m_nFormat = D3DFMT_A8R8G8B8;
  D3DPOOL m_nPool = D3DPOOL_MANAGED;
  CQelD3DMgr* m_pMgr;
  ID3DXRenderToSurface* m_pRenderToSurface = nullptr;
};
