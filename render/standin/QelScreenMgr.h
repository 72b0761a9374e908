// Stand-in: the display surface, drawing the game area into memory (nearest texel, alpha blend).
#pragma once

#include <cmath>
#include <vector>

#include "QelD3DMgr.h"

struct D3DXVECTOR3 {
  float x, y, z;
};

struct CQelScreenMgrInit {
  CQelD3DMgr* m_pD3DMgr = nullptr;
  int m_nWorkSizeX = 0, m_nWorkSizeY = 0;
  int m_nOutputSizeX = 0, m_nOutputSizeY = 0;
  CQelD3DTexture* m_pBorderTexture = nullptr;
  RECT* m_pFrameRegion = nullptr;
  RECT* m_pGameRect = nullptr;
  DWORD m_nFlags = 0;
  void Set(CQelD3DMgr* pMgr, int w, int h, int ow, int oh, CQelD3DTexture* pBorder, const RECT*, const RECT*,
           DWORD nFlags) {
    m_pD3DMgr = pMgr;
    m_nWorkSizeX = w;
    m_nWorkSizeY = h;
    m_nOutputSizeX = ow;
    m_nOutputSizeY = oh;
    m_pBorderTexture = pBorder;
    m_nFlags = nFlags;
  }
};

class CQelScreenMgr {
 public:
  ~CQelScreenMgr() { Term(); }
  bool InitFromRecord(const CQelScreenMgrInit* p) {
    if (!p || s_bFailInit || !p->m_pD3DMgr || p->m_nWorkSizeX < 1 || p->m_nWorkSizeY < 1) return false;
    m_pD3DMgr = p->m_pD3DMgr;
    m_nW = p->m_nWorkSizeX;
    m_nH = p->m_nWorkSizeY;
    m_Frame.assign(size_t(m_nW) * m_nH, 0xFF000000);
    m_bInitialised = true;
    return true;
  }
  void Term() { m_bInitialised = false; }
  bool IsInitialized() const { return m_bInitialised; }
  bool BeginFrame(bool = false) {
    if (m_bInFrame) return false;
    m_bInFrame = true;
    SetViewportToGameArea(true);
    return true;
  }
  void EndFrame() { m_bInFrame = false; }
  RECT GetGameRect() const { return RECT{0, 0, m_nW - 1, m_nH - 1}; }
  bool SetViewport(int x, int y, int w, int h, bool = true) {
    if (!m_bInFrame) return false;
    m_View = RECT{x, y, x + w, y + h};
    return true;
  }
  bool SetViewportToGameArea(bool bProj = true) { return SetViewport(0, 0, m_nW, m_nH, bProj); }
  bool DrawTextureEx(CQelD3DTexture* pTex, float x, float y, float sx, float sy, float fRot,
                     const D3DXVECTOR3* pCentre, DWORD nColour, const RECT* = nullptr) {
    if (!m_bInFrame || !pTex || !pTex->Exists() || sx == 0 || sy == 0) return false;
    const float cx = pCentre ? pCentre->x : 0, cy = pCentre ? pCentre->y : 0;
    const float c = std::cos(fRot), s = std::sin(fRot);
    const int tw = pTex->GetXSizeInt(), th = pTex->GetYSizeInt();
    for (int py = std::max<int>(0, m_View.top); py < std::min<int>(m_nH, m_View.bottom); ++py)
      for (int px = std::max<int>(0, m_View.left); px < std::min<int>(m_nW, m_View.right); ++px) {
        // pixel centre back to texel space: undo translate, rotate, scale
        const float dx = px + 0.5f - x, dy = py + 0.5f - y;
        const float u = (c * dx + s * dy) / sx + cx, v = (-s * dx + c * dy) / sy + cy;
        if (u < 0 || v < 0 || u >= tw || v >= th) continue;
        const DWORD t = pTex->GetPixel(int(u), int(v));
        const DWORD a = ((t >> 24) * (nColour >> 24)) / 255;
        DWORD& d = m_Frame[size_t(py) * m_nW + px];
        DWORD out = 0xFF000000;
        for (int sh = 0; sh < 24; sh += 8) {
          const DWORD tc = ((t >> sh) & 0xFF) * ((nColour >> sh) & 0xFF) / 255;
          out |= ((tc * a + ((d >> sh) & 0xFF) * (255 - a)) / 255) << sh;
        }
        d = out;
      }
    return true;
  }
  // Read back of the game area (test use).
  DWORD GetFramePixel(int x, int y) const { return m_Frame[size_t(y) * m_nW + x]; }
  void ClearFrame(DWORD c) { m_Frame.assign(m_Frame.size(), c); }
  int GetWorkWidth() const { return m_nW; }
  int GetWorkHeight() const { return m_nH; }

  static inline bool s_bFailInit = false;

 private:
  bool m_bInitialised = false, m_bInFrame = false;
  CQelD3DMgr* m_pD3DMgr = nullptr;
  int m_nW = 0, m_nH = 0;
  RECT m_View{0, 0, 0, 0};
  std::vector<DWORD> m_Frame;
};
