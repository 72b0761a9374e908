// Stand-in: the Direct3D manager as far as the loaders and the engine call it.
#pragma once

#include <memory>

#include "QelD3DLoadMgr.h"
#include "QelD3DTexture.h"

class CRezItm;
class CQelLog;

class CQelD3DMgr {
 public:
  CQelD3DMgr() = default;
  ~CQelD3DMgr() { Term(); }
  bool Init(HWND hWnd, int nWidth, int nHeight, bool bFullScreen, int = 0) {
    // A second call fails and leaves the current size and loader alone until Term() has run.
    if (m_bInitialised || s_bFailInit) return false;
    m_hWnd = hWnd;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_bFullScreen = bFullScreen;
    m_pLoadMgr.reset(new CQelD3DLoadMgr(this));
    m_bInitialised = true;
    return true;
  }
  void Term() {
    // Resetting an empty pointer does nothing, so an explicit Term() followed by the destructor's
    // is fine. Size and window handle keep their last values.
    m_pLoadMgr.reset();
    m_bInitialised = false;
  }
  bool IsInitialized() const { return m_bInitialised; }
  bool IsFullScreen() const { return m_bFullScreen; }
  int GetBackBufferWidth() const { return m_nWidth; }
  int GetBackBufferHeight() const { return m_nHeight; }
  // A negative width or height keeps the current one, while zero is stored as given.
  bool Reset(bool bFullScreen, int nWidth, int nHeight) {
    m_bFullScreen = bFullScreen;
    if (nWidth >= 0) m_nWidth = nWidth;
    if (nHeight >= 0) m_nHeight = nHeight;
    ++m_nResets;
    return true;
  }
  // Works without Init(), unlike the Load functions, which return null while there is no load
  // manager. The manager stores no pointer to the result.
  CQelD3DTexture* CreateTexture(int nWidth, int nHeight, bool bHasAlpha, DWORD nUsage, D3DFORMAT nFormat,
                                D3DPOOL nPool) {
    auto* p = new CQelD3DTexture(this);
    if (!p->Create(nWidth, nHeight, bHasAlpha, nUsage, nFormat, nPool)) {
      delete p;
      return nullptr;
    }
    return p;
  }
  CQelD3DTexture* LoadTextureFromFile(const char* sFile, DWORD nUsage, D3DFORMAT nFormat, D3DPOOL nPool) {
    return m_pLoadMgr ? m_pLoadMgr->LoadTexture(sFile, 0, nUsage, nFormat, nPool) : nullptr;
  }
  CQelD3DTexture* LoadTextureFromRezItem(CRezItm* pItem, DWORD nUsage, D3DFORMAT nFormat, D3DPOOL nPool) {
    return m_pLoadMgr ? m_pLoadMgr->LoadTexture(pItem, 0, nUsage, nFormat, nPool) : nullptr;
  }
  CQelD3DTexture* LoadTextureFromData(const BYTE* pData, DWORD nSize, int nType, DWORD nUsage, D3DFORMAT nFormat,
                                      D3DPOOL nPool) {
    return m_pLoadMgr ? m_pLoadMgr->LoadTexture(pData, nSize, nType, nUsage, nFormat, nPool) : nullptr;
  }
  CQelD3DLoadMgr* GetLoadMgr() const { return m_pLoadMgr.get(); }

  // Test hooks of the stand-in.
  static inline bool s_bFailInit = false;
  // Shared by all managers and read at each Create(), so a change affects only textures created
  // afterwards.
  static inline bool s_bRoundToPow2 = false;
  int m_nResets = 0;

 private:
  bool m_bInitialised = false;
  bool m_bFullScreen = false;
  HWND m_hWnd = nullptr;
  int m_nWidth = 0, m_nHeight = 0;
  std::unique_ptr<CQelD3DLoadMgr> m_pLoadMgr;
};

inline bool CQelD3DTexture::Create(int nWidth, int nHeight, bool bHasAlpha, DWORD nUsage, D3DFORMAT nFormat,
                                   D3DPOOL nPool) {
  if (nWidth <= 0 || nHeight <= 0) return false;
  if (nFormat != D3DFMT_A8R8G8B8 && nFormat != D3DFMT_X8R8G8B8) return false;
  // Runs after the checks, so a rejected size or format leaves an existing texture as it was.
  Release();
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nRealW = nWidth;
  m_nRealH = nHeight;
  if (CQelD3DMgr::s_bRoundToPow2) {
    // Each side grows separately to the next power of two: 100x64 is stored as 128x64, while
    // m_nWidth stays 100.
    m_nRealW = m_nRealH = 1;
    while (m_nRealW < nWidth) m_nRealW *= 2;
    while (m_nRealH < nHeight) m_nRealH *= 2;
  }
  m_bHasAlpha = bHasAlpha;
  m_nUsage = nUsage;
  m_nFormat = nFormat;
  m_nPool = nPool;
  // Rows are m_nRealW pixels apart, so indexing must use that and not m_nWidth.
  m_Pixels.assign(size_t(m_nRealW) * m_nRealH, 0xDEADBEEF);
  m_bExists = true;
  return true;
}

inline bool CQelD3DTexture::BlitRect(const CQelD3DTexture* pSrc, const RECT* pSrcRect, int x, int y,
                                     DWORD nColour) {
  if (!pSrc || !pSrc->m_bExists || !m_bExists) return false;
  if (nColour == 0) return true;
  // Right and bottom are inclusive, hence the -1: a 16 pixel wide source spans 0 to 15.
  RECT s = pSrcRect ? *pSrcRect : RECT{0, 0, pSrc->m_nWidth - 1, pSrc->m_nHeight - 1};
  for (LONG sy = s.top; sy <= s.bottom; ++sy)
    for (LONG sx = s.left; sx <= s.right; ++sx) {
      const int dx = x + (sx - s.left), dy = y + (sy - s.top);
      if (sx < 0 || sy < 0 || sx >= pSrc->m_nWidth || sy >= pSrc->m_nHeight) continue;
      // Clipping skips pixels without shifting the rest: with x = -2, source column 2 lands in
      // column 0.
      if (dx < 0 || dy < 0 || dx >= m_nWidth || dy >= m_nHeight) continue;
      const DWORD sp = pSrc->m_Pixels[size_t(sy) * pSrc->m_nRealW + sx];
      DWORD& dp = m_Pixels[size_t(dy) * m_nRealW + dx];
      // The destination keeps its own alpha; only the three colour bytes are blended.
      DWORD out = dp & 0xFF000000;
      for (int sh = 0; sh < 24; sh += 8) {
        const DWORD sc = (sp >> sh) & 0xFF, dc = (dp >> sh) & 0xFF, cc = (nColour >> sh) & 0xFF;
        const DWORD a = pSrc->m_bHasAlpha ? sp >> 24 : 255;
        DWORD v;
        if ((nColour & 0xFFFFFF) == 0xFFFFFF) v = pSrc->m_bHasAlpha ? (sc * a + dc * (255 - a)) / 255 : sc;
        else {
          // The tint scales coverage per channel, not the source colour. With a = 255, cc = 128,
          // sc = 100 and dc = 200, w is 128 and v is 149; cc = 0 leaves the channel unchanged.
          const DWORD w = a * cc / 255;
          v = (dc * (255 - w) + sc * w) / 255;
        }
        out |= v << sh;
      }
      dp = out;
    }
  return true;
}
