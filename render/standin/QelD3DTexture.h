// Stand-in: a texture held in memory, with the operations the loaders and the engine call.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "QelTypes.h"

enum D3DFORMAT : DWORD { D3DFMT_UNKNOWN = 0, D3DFMT_A8R8G8B8 = 21, D3DFMT_X8R8G8B8 = 22 };
enum D3DPOOL : DWORD { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1 };
#define D3DUSAGE_RENDERTARGET 0x1
#define D3DLOCK_READONLY 0x10

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Width;
  UINT Height;
};
struct D3DLOCKED_RECT {
  INT Pitch;
  void* pBits;
};

class CQelD3DMgr;

class CQelD3DTexture {
 public:
  explicit CQelD3DTexture(CQelD3DMgr* pMgr) : m_pMgr(pMgr) {}
  ~CQelD3DTexture() { Release(); }
  bool Create(int nWidth, int nHeight, bool bHasAlpha, DWORD nUsage = 0, D3DFORMAT nFormat = D3DFMT_A8R8G8B8,
              D3DPOOL nPool = D3DPOOL_MANAGED);
  // After this the size getters still return the old width and height, so callers must check
  // Exists() before they use them.
  bool Release() {
    m_Pixels.clear();
    m_bExists = false;
    return true;
  }
  bool Exists() const { return m_bExists; }
  int GetXSizeInt() const { return m_nWidth; }
  int GetYSizeInt() const { return m_nHeight; }
  bool HasAlpha() const { return m_bHasAlpha; }
  void SetHasAlpha(bool b) { m_bHasAlpha = b; }
  // Reports the allocated size, m_nRealW by m_nRealH, not the m_nWidth by m_nHeight that the size
  // getters return. On failure *p stays untouched.
  bool GetSurfaceDesc(D3DSURFACE_DESC* p) const {
    if (!m_bExists) return false;
    *p = D3DSURFACE_DESC{m_nFormat, m_nUsage, m_nPool, UINT(m_nRealW), UINT(m_nRealH)};
    return true;
  }
  // pBits points at the rectangle's top-left texel, so callers index from there and step rows by
  // Pitch bytes. With m_nRealW 8 and r at left 3, top 2, the index is 2 * 8 + 3 = 19 and Pitch is
  // 32. The rectangle is not checked, so it must lie inside the texture.
  bool LockRect(D3DLOCKED_RECT* p, const RECT* r, DWORD) {
    if (!m_bExists) return false;
    p->Pitch = m_nRealW * 4;
    p->pBits = &m_Pixels[r ? size_t(r->top) * m_nRealW + r->left : 0];
    return true;
  }
  bool UnlockRect() { return m_bExists; }
  DWORD GetPixel(int x, int y) const {
    if (!m_bExists || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
    return m_Pixels[size_t(y) * m_nRealW + x];
  }
  bool CreateRect(const RECT* pIn, RECT* pOut) const {
    // Rectangles include their right and bottom edges, hence the - 1. On a 64 by 64 texture {50,
    // 10, -5, 90} is first ordered to {-5, 10, 50, 90}, then clipped to {0, 10, 50, 63}. One that
    // misses the texture returns false and leaves *pOut alone.
    RECT r = pIn ? *pIn : RECT{0, 0, m_nWidth - 1, m_nHeight - 1};
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (r.left >= m_nWidth || r.top >= m_nHeight || r.right < 0 || r.bottom < 0) return false;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, m_nWidth - 1);
    r.bottom = std::min<LONG>(r.bottom, m_nHeight - 1);
    *pOut = r;
    return true;
  }
  bool FillRegion(DWORD nColour, DWORD nMask, const RECT* pRect) {
    RECT r;
    if (!m_bExists || !CreateRect(pRect, &r)) return false;
    for (LONG y = r.top; y <= r.bottom; ++y)
      for (LONG x = r.left; x <= r.right; ++x) {
        DWORD& p = m_Pixels[size_t(y) * m_nRealW + x];
        // Bits set in nMask come from nColour and the others stay: with mask 0xFF000000, colour
        // 0x80112233 over 0xFF445566 gives 0x80445566.
        p = (nColour & nMask) | (p & ~nMask);
      }
    return true;
  }
  bool BlitRect(const CQelD3DTexture* pSrc, const RECT* pSrcRect, int x, int y, DWORD nColour);

 private:
  CQelD3DMgr* m_pMgr;
  bool m_bExists = false;
  int m_nWidth = 0, m_nHeight = 0, m_nRealW = 0, m_nRealH = 0;
  bool m_bHasAlpha = false;
  DWORD m_nUsage = 0;
  D3DFORMAT m_nFormat = D3DFMT_A8R8G8B8;
  D3DPOOL m_nPool = D3DPOOL_MANAGED;
  std::vector<DWORD> m_Pixels;
  friend class CQelScreenMgr;
};
