// Stand-in for the display surface until it lands: direct mode only (the game area is the back
// buffer), drawing through the Direct3D manager; the last frame can be read back for tests.
#pragma once

#include <vector>

#include "QelD3D9.h"
#include "QelD3DMgr.h"
#include "QelD3DX.h"

struct CQelScreenMgrInit {
  CQelD3DMgr* m_pD3DMgr = nullptr;
  int m_nWorkSizeX = 0, m_nWorkSizeY = 0;
  int m_nOutputSizeX = 0, m_nOutputSizeY = 0;
  CQelD3DTexture* m_pBorderTexture = nullptr;
  const RECT* m_pFrameRegion = nullptr;
  const RECT* m_pGameRect = nullptr;
  DWORD m_nFlags = 0;
  void Set(CQelD3DMgr* pMgr, int w, int h, int ow, int oh, CQelD3DTexture* pBorder, const RECT* pFrame,
           const RECT* pGame, DWORD nFlags) {
    m_pD3DMgr = pMgr;
    m_nWorkSizeX = w;
    m_nWorkSizeY = h;
    m_nOutputSizeX = ow;
    m_nOutputSizeY = oh;
    m_pBorderTexture = pBorder;
    m_pFrameRegion = pFrame;
    m_pGameRect = pGame;
    m_nFlags = nFlags;
  }
};

class CQelScreenMgr {
 public:
  // Direct mode needs equal work and output sizes of at least 1; otherwise this fails and leaves
  // the current state alone. The manager is borrowed, so it must outlive the frames drawn here.
  // Frames are kept for read-back only when the manager has a device.
  bool InitFromRecord(const CQelScreenMgrInit* p) {
    if (!p || !p->m_pD3DMgr || p->m_nWorkSizeX < 1 || p->m_nWorkSizeY < 1 || p->m_nOutputSizeX < 1 ||
        p->m_nOutputSizeY < 1 || p->m_nWorkSizeX != p->m_nOutputSizeX || p->m_nWorkSizeY != p->m_nOutputSizeY)
      return false;
    m_pD3DMgr = p->m_pD3DMgr;
    m_nW = p->m_nWorkSizeX;
    m_nH = p->m_nWorkSizeY;
    if (m_pD3DMgr->GetDevice()) QelD3DTest::KeepPresentedFrames(m_pD3DMgr->GetDevice(), true);
    m_bInitialised = true;
    return true;
  }
  void Term() { m_bInitialised = false; }
  bool BeginFrame(bool = false) {
    if (m_bInFrame || !m_bInitialised) return false;
    // m_bClearNext is used up by one frame: it starts true, so the first frame is cleared, and
    // later ones only after ClearFrame.
    m_pD3DMgr->BeginFrame(m_bClearNext, nullptr);
    m_bClearNext = false;
    // Must be set before SetViewportToGameArea, because SetViewport refuses to work outside a
    // frame.
    m_bInFrame = true;
    SetViewportToGameArea(true);
    return true;
  }
  void EndFrame() {
    if (!m_bInFrame) return;
    m_bInFrame = false;
    m_pD3DMgr->EndFrame();
    int w = 0, h = 0;
    // The read-back follows the manager's EndFrame, as it fetches the last presented frame. If it
    // fails or the width is not m_nW, m_Frame is emptied, since GetFramePixel uses m_nW as the row
    // length.
    if (!QelD3DTest::ReadLastPresented(m_pD3DMgr->GetDevice(), &m_Frame, &w, &h) || w != m_nW) m_Frame.clear();
  }
  bool SetViewport(int x, int y, int w, int h, bool bProj = true) {
    if (!m_bInFrame) return false;
    const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    // The right and bottom edges are cut to the game area: at m_nW 640, x 600 with w 100 leaves w
    // 40.
    if (x0 + w > m_nW) w = m_nW - x0;
    if (y0 + h > m_nH) h = m_nH - y0;
    return m_pD3DMgr->SetViewport(x0, y0, w, h, bProj);
  }
  bool SetViewportToGameArea(bool bProj = true) { return SetViewport(0, 0, m_nW, m_nH, bProj); }
  bool DrawTextureEx(CQelD3DTexture* pTex, float x, float y, float sx, float sy, float fRot,
                     const D3DXVECTOR3* pCentre, DWORD nColour, const RECT* pSrc = nullptr) {
    if (!m_bInFrame) return false;
    m_pD3DMgr->DrawSpriteEx(pTex, x, y, sx, sy, fRot, pCentre, nColour, pSrc);
    return true;
  }
  // Test read-back of the last frame shown (opaque black when there is none).
  DWORD GetFramePixel(int x, int y) const {
    // x and y must lie inside the frame, since only an empty frame is caught. The OR makes the
    // result opaque whatever alpha was read back.
    return m_Frame.empty() ? 0xFF000000u : m_Frame[size_t(y) * m_nW + x] | 0xFF000000u;
  }
  // The next frame starts cleared to opaque black.
  void ClearFrame(DWORD) { m_bClearNext = true; }

 private:
  bool m_bInitialised = false, m_bInFrame = false, m_bClearNext = true;
  CQelD3DMgr* m_pD3DMgr = nullptr;
  int m_nW = 0, m_nH = 0;
  std::vector<uint32_t> m_Frame;
};
