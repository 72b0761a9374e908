/*
 * Wraps one single-level 32-bit texture and works on its pixels with the CPU: fills, masked
 * copies, alpha masks and blends. The pixel operations share one path: clip the rectangles, lock,
 * hand each row to a small function, unlock. Rectangles are inclusive on all four sides and are
 * widened by one only when passed to Direct3D. The size, format and pool outlive the Direct3D
 * object, so the manager can drop it on device loss and have it made again after the reset. Create
 * and Release keep the texture's place in the manager's lists in step.
 */
#include "render/QelD3DTexture.h"

#include <algorithm>
#include <utility>

#include "render/QelD3DMgr.h"
#include "engine/core/QelLog.h"

namespace {

const char kUnit[] = ".\\QelD3DTexture";

// Takes one byte of an A8R8G8B8 pixel: shift 16 is red, 8 green, 0 blue.
inline uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

}  // namespace

// The node points back to its texture because the manager's lists hold only nodes and cast them to
// reach the texture.
CQelD3DTexture::CQelD3DTexture(CQelD3DMgr* pMgr) : m_pMgr(pMgr) { m_node.pTexture = this; }

CQelD3DTexture::~CQelD3DTexture() { Release(); }

void CQelD3DTexture::Fail(const char* pMethod, const char* pReason) {
  CQelLog* pLog = m_pMgr ? m_pMgr->GetLog() : nullptr;
  if (pLog) pLog->PrintfKeepLast("CQelD3DTexture::%s failed because %s\n", pMethod, pReason);
}

void CQelD3DTexture::DxError(const char* pCall, unsigned nLine, HRESULT hr) {
  if (m_pMgr) m_pMgr->LogDxError(pCall, kUnit, nLine, hr);
}

// Uses the stored size, usage, format and pool, so it serves both Create and the rebuild after a
// reset. It asks for one mip level, which is why every lock and description uses level 0. No
// manager or no device counts as a failed call.
bool CQelD3DTexture::CreateD3DTexture() {
  IDirect3DDevice9* pDevice = m_pMgr ? m_pMgr->GetDevice() : nullptr;
  HRESULT hr =
      pDevice ? D3DXCreateTexture(pDevice, UINT(m_nXSize), UINT(m_nYSize), 1, m_nUsage, m_nFormat, m_nPool, &m_pTex)
              : D3DERR_INVALIDCALL;
  if (FAILED(hr)) {
    m_pTex = nullptr;
    DxError("call to D3DXCreateTexture", __LINE__, hr);
    return false;
  }
  return true;
}

// Bad arguments are refused before the old texture is touched; once Release has run, a failure
// leaves the object without a texture and unlinked.
bool CQelD3DTexture::Create(int nXSize, int nYSize, bool bHasAlpha, DWORD nUsage, D3DFORMAT nTextureFormat,
                            D3DPOOL nPool) {
  if (nXSize <= 0 || nYSize <= 0) {
    Fail("Create", "nXSize <= 0");
    return false;
  }
  // The row operations treat each pixel as one uint32_t, so only these two 32-bit layouts are
  // accepted.
  if (nTextureFormat != D3DFMT_A8R8G8B8 && nTextureFormat != D3DFMT_X8R8G8B8) {
    Fail("Create", "nTextureFormat not D3DFMT_A8R8G8B8 or D3DFMT_X8R8G8B8");
    return false;
  }
  // A previous texture goes with its list place (the pool may differ) and its
  // render-to-surface object (made for the old size).
  Release();
  m_nXSize = nXSize;
  m_nYSize = nYSize;
  m_fXSize = float(nXSize);
  m_fYSize = float(nYSize);
  m_bHasAlpha = bHasAlpha;
  m_nUsage = nUsage;
  m_nFormat = nTextureFormat;
  m_nPool = nPool;
  if (!CreateD3DTexture()) return false;
  // Linked only after success, with m_nPool already set, since the pool decides which list it
  // joins.
  if (m_pMgr) m_pMgr->LinkTexture(this);
  return true;
}

void CQelD3DTexture::ReleaseRenderToSurface() {
  if (m_pRenderToSurface) m_pRenderToSurface->Release();
  m_pRenderToSurface = nullptr;
}

// May be called repeatedly, and the destructor relies on it. Unlinking comes first and uses
// m_pMgr, so the manager must still be alive or have called DetachFromMgr.
bool CQelD3DTexture::Release() {
  if (m_pMgr) m_pMgr->UnlinkTexture(this);
  ReleaseRenderToSurface();
  if (m_pTex) m_pTex->Release();
  m_pTex = nullptr;
  return true;
}

// Release must run before the pointer is cleared, as it needs the manager to unlink the node.
// Afterwards the texture can be deleted without a manager, but Create will fail.
void CQelD3DTexture::DetachFromMgr() {
  Release();
  m_pMgr = nullptr;
}

// Drops the Direct3D texture but keeps the size, format and list place, from which OnResetDevice
// rebuilds it. A second loss before a reset finds no texture and does nothing.
void CQelD3DTexture::OnLostDevice() {
  if (!m_pTex) return;
  if (m_pRenderToSurface) m_pRenderToSurface->OnLostDevice();
  m_pTex->Release();
  m_pTex = nullptr;
}

// The new texture has the old size and format but not the old pixels.
void CQelD3DTexture::OnResetDevice() {
  if (m_pRenderToSurface) m_pRenderToSurface->OnResetDevice();
  if (!m_pTex && m_nXSize > 0 && m_nYSize > 0) CreateD3DTexture();
}

bool CQelD3DTexture::GetSurfaceDesc(D3DSURFACE_DESC* pDesc) {
  if (!m_pTex) {
    Fail("GetSurfaceDesc", "m_pTex == NULL");
    return false;
  }
  HRESULT hr = m_pTex->GetLevelDesc(0, pDesc);
  if (FAILED(hr)) {
    DxError("call to GetLevelDesc", __LINE__, hr);
    return false;
  }
  return true;
}

// Locks level 0; pRect is inclusive and null means the whole texture. On success pBits points at
// the rectangle's top-left pixel, and every lock needs its own UnlockRect. Direct3D refuses the
// lock for a default-pool texture that is not dynamic, and the pixel operations then return false.
bool CQelD3DTexture::LockRect(D3DLOCKED_RECT* pLocked, const RECT* pRect, DWORD nFlags) {
  if (!m_pTex) {
    Fail("LockRect", "m_pTex == NULL");
    return false;
  }
  RECT exclusive;
  if (pRect) exclusive = RECT{pRect->left, pRect->top, pRect->right + 1, pRect->bottom + 1};
  HRESULT hr = m_pTex->LockRect(0, pLocked, pRect ? &exclusive : nullptr, nFlags);
  if (FAILED(hr)) {
    DxError("call to LockRect", __LINE__, hr);
    return false;
  }
  return true;
}

bool CQelD3DTexture::UnlockRect() {
  if (!m_pTex) {
    Fail("UnlockRect", "m_pTex == NULL");
    return false;
  }
  HRESULT hr = m_pTex->UnlockRect(0);
  if (FAILED(hr)) {
    DxError("call to UnlockRect", __LINE__, hr);
    return false;
  }
  return true;
}

// Returns 0 on failure, which cannot be told from a fully transparent black pixel. It locks and
// unlocks for each call, so it is a poor fit for loops over many pixels.
DWORD CQelD3DTexture::GetPixel(int x, int y) {
  if (x < 0) {
    Fail("GetPixel", "x < 0");
    return 0;
  }
  if (y < 0) {
    Fail("GetPixel", "y < 0");
    return 0;
  }
  if (x >= m_nXSize) {
    Fail("GetPixel", "x >= GetXSizeInt()");
    return 0;
  }
  if (y >= m_nYSize) {
    Fail("GetPixel", "y >= GetYSizeInt()");
    return 0;
  }
  // An inclusive rectangle of one pixel: for (5, 7) LockRect turns {5, 7, 5, 7} into {5, 7, 6, 8}.
  RECT r{x, y, x, y};
  D3DLOCKED_RECT locked;
  if (!LockRect(&locked, &r, D3DLOCK_READONLY)) {
    Fail("GetPixel", "LockRect failed");
    return 0;
  }
  DWORD nPixel = *static_cast<const uint32_t*>(locked.pBits);
  UnlockRect();
  return nPixel;
}

// Puts the corners in order and clips to the texture; a rectangle wholly outside fails. On a 64 x
// 64 texture {-5, 10, 100, 3} becomes {-5, 3, 100, 10} and then {0, 3, 63, 10}.
bool CQelD3DTexture::CreateRect(const RECT* pRect, RECT* pOut) {
  if (!pRect) {
    *pOut = RECT{0, 0, m_nXSize - 1, m_nYSize - 1};
    return true;
  }
  RECT r = *pRect;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  // Checked before clipping, because clamping a rectangle that lies outside would leave left
  // greater than right.
  if (r.left >= m_nXSize) {
    Fail("CreateRect", "destRect.left >= GetXSizeInt()");
    return false;
  }
  if (r.top >= m_nYSize) {
    Fail("CreateRect", "destRect.top >= GetYSizeInt()");
    return false;
  }
  if (r.right < 0) {
    Fail("CreateRect", "destRect.right < 0");
    return false;
  }
  if (r.bottom < 0) {
    Fail("CreateRect", "destRect.bottom < 0");
    return false;
  }
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, m_nXSize - 1);
  r.bottom = std::min<LONG>(r.bottom, m_nYSize - 1);
  *pOut = r;
  return true;
}

// Works out matching source and destination rectangles for a copy to (x, y). What is cut from one
// side of the destination is cut from the same side of the source, so both end with equal width
// and height, which ForEachRowPair depends on. The outputs are written only on success.
bool CQelD3DTexture::CreateRects(CQelD3DTexture* pSrcTex, const RECT* pSrcRect, int x, int y, RECT* pOutSrc,
                                 RECT* pOutDest) {
  const char* pReason = nullptr;
  if (!pSrcTex)
    pReason = "pSrcTex is NULL";
  else if (!pSrcTex->Exists())
    pReason = "pSrcTex->Exists is false";
  else if (pSrcTex->GetXSizeInt() <= 0)
    pReason = "pSrcTex->GetXSizeInt() <= 0";
  else if (pSrcTex->GetYSizeInt() <= 0)
    pReason = "pSrcTex->GetYSizeInt() <= 0";
  else if (!Exists())
    pReason = "Exists is false";
  else if (GetXSizeInt() <= 0)
    pReason = "GetXSizeInt() <= 0";
  else if (GetYSizeInt() <= 0)
    pReason = "GetYSizeInt() <= 0";
  if (pReason) {
    Fail("CreateRects", pReason);
    return false;
  }
  const int sw = pSrcTex->GetXSizeInt(), sh = pSrcTex->GetYSizeInt();
  // 64-bit edges: a far-off destination point cannot overflow the sums below.
  int64_t sl = 0, st = 0, sr = sw - 1, sb = sh - 1;
  if (pSrcRect) {
    sl = std::min(pSrcRect->left, pSrcRect->right);
    sr = std::max(pSrcRect->left, pSrcRect->right);
    st = std::min(pSrcRect->top, pSrcRect->bottom);
    sb = std::max(pSrcRect->top, pSrcRect->bottom);
    sr = std::min<int64_t>(sr, sw - 1);
    sl = std::max<int64_t>(sl, 0);
    sb = std::min<int64_t>(sb, sh - 1);
    st = std::max<int64_t>(st, 0);
  }
  // Edges are inclusive, so the destination spans as many pixels as the source although only the
  // difference is added.
  int64_t dl = x, dt = y, dr = x + (sr - sl), db = y + (sb - st);
  if (db < 0)
    pReason = "destRect.bottom < 0";
  else if (dr < 0)
    pReason = "destRect.right < 0";
  else if (y >= m_nYSize)
    pReason = "destRect.top >= GetYSizeInt()";
  else if (x >= m_nXSize)
    pReason = "destRect.left >= GetXSizeInt()";
  if (pReason) {
    Fail("CreateRects", pReason);
    return false;
  }
  // Example: a 64 x 64 source at (80, -10) on a 100 x 100 texture. dr is 143, so sr drops by 44 to
  // 19 and dr becomes 99, leaving 20 columns on both sides. dt is -10, so st becomes 10 and dt 0,
  // leaving 54 rows on both.
  if (dr >= m_nXSize) {
    sr -= dr - m_nXSize + 1;
    dr = m_nXSize - 1;
  }
  if (dl < 0) {
    sl += -dl;
    dl = 0;
  }
  if (db >= m_nYSize) {
    sb -= db - m_nYSize + 1;
    db = m_nYSize - 1;
  }
  if (dt < 0) {
    st += -dt;
    dt = 0;
  }
  // Also catches a source rectangle that was outside its texture from the start: columns 70 to 80
  // of a 64-wide source were clamped to sl = 70, sr = 63.
  if (sb < 0)
    pReason = "sourceRect.bottom < 0";
  else if (sr < 0)
    pReason = "sourceRect.right < 0";
  else if (st >= sh)
    pReason = "sourceRect.top >= pSrcTex->GetYSizeInt()";
  else if (sl >= sw)
    pReason = "sourceRect.left >= pSrcTex->GetXSizeInt()";
  else if (sr < sl || sb < st)
    pReason = "sourceRect is empty";
  if (pReason) {
    Fail("CreateRects", pReason);
    return false;
  }
  *pOutSrc = RECT{LONG(sl), LONG(st), LONG(sr), LONG(sb)};
  *pOutDest = RECT{LONG(dl), LONG(dt), LONG(dr), LONG(db)};
  return true;
}

// Locks the clipped rectangle and calls op(row, width) for each row from top to bottom. The row
// pointer already stands on the left edge, so op counts from 0 to width - 1 and must not go past
// it.
template <typename RowOp>
bool CQelD3DTexture::ForEachRow(const char* pMethod, const RECT* pRect, RowOp op) {
  RECT r;
  if (!CreateRect(pRect, &r)) {
    Fail(pMethod, "CreateRect failed");
    return false;
  }
  D3DLOCKED_RECT locked;
  if (!LockRect(&locked, &r, 0)) {
    Fail(pMethod, "LockRect failed");
    return false;
  }
  const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  // Pitch is in bytes and may exceed the row's own width, so rows are stepped by it, in 4-byte
  // pixels, and never by w.
  const int nPitch = locked.Pitch / 4;
  auto* pRow = static_cast<uint32_t*>(locked.pBits);
  for (int j = 0; j < h; ++j, pRow += nPitch) op(pRow, w);
  UnlockRect();
  return true;
}

// Like ForEachRow, but walks two locked rectangles together and calls op(source row, destination
// row, width). The source is locked read-only, so op must not write to it.
template <typename RowOp>
bool CQelD3DTexture::ForEachRowPair(const char* pMethod, CQelD3DTexture* pSrcTex, const RECT* pSrcRect, int x, int y,
                                    RowOp op) {
  RECT src, dest;
  if (!CreateRects(pSrcTex, pSrcRect, x, y, &src, &dest)) {
    Fail(pMethod, "CreateRects returned false");
    return false;
  }
  D3DLOCKED_RECT srcLocked, destLocked;
  if (!pSrcTex->LockRect(&srcLocked, &src, D3DLOCK_READONLY)) {
    Fail(pMethod, "pSrcTex->LockRect returned false");
    return false;
  }
  if (!LockRect(&destLocked, &dest, 0)) {
    // The source is locked by now and would stay locked if this path just returned.
    pSrcTex->UnlockRect();
    Fail(pMethod, "LockRect returned false");
    return false;
  }
  // The destination's size serves for both, as CreateRects made the two equal.
  const int w = dest.right - dest.left + 1, h = dest.bottom - dest.top + 1;
  const int nSrcPitch = srcLocked.Pitch / 4, nDestPitch = destLocked.Pitch / 4;
  auto* pSrcRow = static_cast<const uint32_t*>(srcLocked.pBits);
  auto* pDestRow = static_cast<uint32_t*>(destLocked.pBits);
  for (int j = 0; j < h; ++j, pSrcRow += nSrcPitch, pDestRow += nDestPitch) op(pSrcRow, pDestRow, w);
  UnlockRect();
  pSrcTex->UnlockRect();
  return true;
}

// Writes only the bits set in nMask. With colour 0xFF102030 and mask 0xFF000000, pixel 0x00AABBCC
// becomes 0xFFAABBCC: alpha is set and the colour stays.
bool CQelD3DTexture::FillRegion(DWORD nColor, DWORD nMask, const RECT* pRect) {
  const uint32_t nSet = nColor & nMask;
  return ForEachRow("FillRegion", pRect, [&](uint32_t* pRow, int w) {
    for (int i = 0; i < w; ++i) pRow[i] = nSet | (pRow[i] & ~nMask);
  });
}

// Sets alpha to the plain average of red, green and blue and keeps the colour. 0xFF1E3C5A has
// channels 30, 60 and 90, so alpha becomes 60 and the pixel 0x3C1E3C5A.
bool CQelD3DTexture::CreateMaskFromColors(const RECT* pRect) {
  return ForEachRow("CreateMaskFromColors", pRect, [](uint32_t* pRow, int w) {
    for (int i = 0; i < w; ++i) {
      uint32_t p = pRow[i];
      uint32_t a = (Channel(p, 16) + Channel(p, 8) + Channel(p, 0)) / 3;
      pRow[i] = (a << 24) | (p & 0x00FFFFFFu);
    }
  });
}

// Each result is the destination bits kept by nDestMask ORed with the source bits let through by
// nSrcMask. Masks 0x00FFFFFF for the source and 0xFF000000 for the destination copy colour and
// keep alpha; where both masks have a bit, the two values are ORed.
bool CQelD3DTexture::CopyRect(CQelD3DTexture* pSrcTex, const RECT* pSrcRect, int x, int y, DWORD nSrcMask,
                              DWORD nDestMask) {
  // Two full masks mean a straight copy. The general formula would OR the old pixel into the new
  // one instead.
  const bool bPlain = nSrcMask == 0xFFFFFFFFu && nDestMask == 0xFFFFFFFFu;
  return ForEachRowPair("CopyRect", pSrcTex, pSrcRect, x, y, [&](const uint32_t* s, uint32_t* d, int w) {
    if (bPlain) {
      std::copy(s, s + w, d);
    } else {
      for (int i = 0; i < w; ++i) d[i] = (d[i] & nDestMask) | (s[i] & nSrcMask);
    }
  });
}

// Merges two alpha masks by keeping the larger value, so 0x40 over 0x90 stays 0x90. The
// destination's colour is untouched.
bool CQelD3DTexture::CombineMaskRect(CQelD3DTexture* pSrcTex, const RECT* pSrcRect, int x, int y) {
  return ForEachRowPair("CombineMaskRect", pSrcTex, pSrcRect, x, y, [](const uint32_t* s, uint32_t* d, int w) {
    for (int i = 0; i < w; ++i) {
      uint32_t a = std::max(s[i] >> 24, d[i] >> 24);
      d[i] = (a << 24) | (d[i] & 0x00FFFFFFu);
    }
  });
}

// Draws the source over this texture; the low three bytes of nColor weight red, green and blue.
// Its top byte does not scale the opacity.
bool CQelD3DTexture::BlitRect(CQelD3DTexture* pSrcTex, const RECT* pSrcRect, int x, int y, DWORD nColor) {
  // Returns before any check, so even a null source counts as success here.
  if (nColor == 0) return true;
  // A null source is let through at this point because CreateRects rejects it and logs the reason.
  const bool bSrcAlpha = pSrcTex && pSrcTex->HasAlpha();
  const bool bDestAlpha = HasAlpha();
  if ((nColor & 0x00FFFFFFu) == 0x00FFFFFFu) {
    return ForEachRowPair("BlitRect", pSrcTex, pSrcRect, x, y, [&](const uint32_t* s, uint32_t* d, int w) {
      for (int i = 0; i < w; ++i) {
        if (bSrcAlpha) {
          // A blend changes colour only; the destination keeps its own alpha. With source 200,
          // destination 100 and alpha 128, a channel becomes (200 * 128 + 100 * 127) / 255 = 150.
          uint32_t a = s[i] >> 24, out = d[i] & 0xFF000000u;
          for (int shift = 0; shift <= 16; shift += 8)
            out |= ((Channel(s[i], shift) * a + Channel(d[i], shift) * (255 - a)) / 255) << shift;
          d[i] = out;
        } else if (bDestAlpha) {
          // An opaque source replaces the colour, but a destination with alpha keeps its mask.
          d[i] = (d[i] & 0xFF000000u) | (s[i] & 0x00FFFFFFu);
        } else {
          d[i] = s[i];
        }
      }
    });
  }
  // A tinted blit: each colour channel is the opacity of the source in that
  // channel.
  return ForEachRowPair("BlitRect", pSrcTex, pSrcRect, x, y, [&](const uint32_t* s, uint32_t* d, int w) {
    for (int i = 0; i < w; ++i) {
      uint32_t a = bSrcAlpha ? s[i] >> 24 : 255, out = d[i] & 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t c = Channel(nColor, shift);
        // Source alpha and tint multiply: 128 and 128 give 128 * 128 / 255 = 64. Source 200 over
        // destination 100 is then (100 * 191 + 200 * 64) / 255 = 125. The weight never exceeds
        // 255, so 255 - wgt cannot wrap around.
        uint32_t wgt = bSrcAlpha ? a * c / 255 : c;
        out |= ((Channel(d[i], shift) * (255 - wgt) + Channel(s[i], shift) * wgt) / 255) << shift;
      }
      d[i] = out;
    }
  });
}

// Made on first use and kept until Release, so Create never leaves one of the wrong size behind.
// The texture still owns the returned object, so callers must not release it. Null means the
// texture cannot be rendered to at present.
ID3DXRenderToSurface* CQelD3DTexture::GetRenderToSurfaceInterface() {
  if (!m_pTex) {
    ReleaseRenderToSurface();
    Fail("GetRenderToSurfaceInterface", "m_pTex is NULL");
    return nullptr;
  }
  if (m_pRenderToSurface) return m_pRenderToSurface;
  D3DSURFACE_DESC desc;
  if (!GetSurfaceDesc(&desc)) {
    Fail("GetRenderToSurfaceInterface", "GetSurfaceDesc failed");
    return nullptr;
  }
  IDirect3DDevice9* pDevice = m_pMgr ? m_pMgr->GetDevice() : nullptr;
  // The object gets its own D3DFMT_D24S8 depth-stencil surface, which BeginFrame needs for
  // clearing depth and stencil on a texture target.
  if (!pDevice || FAILED(D3DXCreateRenderToSurface(pDevice, desc.Width, desc.Height, desc.Format, TRUE, D3DFMT_D24S8,
                                                   &m_pRenderToSurface))) {
    m_pRenderToSurface = nullptr;
  }
  return m_pRenderToSurface;
}
