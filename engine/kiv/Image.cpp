/*
 * Owns the texture of one picture and draws it for any visual. The loaders get a texture from the
 * owner's D3D manager and pass it to Adopt, which replaces the old one and resets size, hotspot
 * and offset. Draw settles visibility first, then the unscaled position, the world mapping and the
 * clipping, and only then paints, either through the screen manager for page id 1 or by a blit
 * into a virtual page. The covered rectangle is written back to the visual, with m_nDrawn at 0, or
 * -1 when it was hidden or out of reach.
 */
#include "engine/kiv/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/kiv/Kiv.h"
#include "engine/kiv/Page.h"
#include "render/QelD3DMgr.h"
#include "render/QelScreenMgr.h"
#include "engine/kiv/Visual.h"
#include "engine/kiv/WorldMgr.h"

void CImage::Free() {
  if (m_pTexture) m_pTexture->Release();
  delete m_pTexture;
  m_pTexture = nullptr;
  m_nWidth = m_nHeight = 0;
}

// Drops the pointer without releasing the texture, so the caller must already hold it and takes
// over its release.
void CImage::DetachTexture() {
  m_pTexture = nullptr;
  m_nWidth = m_nHeight = 0;
}

// A null texture leaves the current picture untouched, so a failed load keeps the old one. The
// argument must not be the texture already held, because Free deletes that first. The hotspot is
// an integer half: a width of 5 gives 2.
int CImage::Adopt(CQelD3DTexture* pTexture) {
  if (!pTexture) return 0;
  Free();
  m_pTexture = pTexture;
  m_nWidth = pTexture->GetXSizeInt();
  m_nHeight = pTexture->GetYSizeInt();
  m_nHotspotX = m_nWidth / 2;
  m_nHotspotY = m_nHeight / 2;
  m_nOffsetX = m_nOffsetY = 0;
  return 1;
}

int CImage::CreateBlank(int nWidth, int nHeight, int bAlpha) {
  if (!m_pOwner || !m_pOwner->m_pD3DMgr) return 0;
  return Adopt(m_pOwner->m_pD3DMgr->CreateTexture(nWidth, nHeight, bAlpha == 1, 0, D3DFMT_A8R8G8B8,
                                                  D3DPOOL_MANAGED));
}

int CImage::LoadFromMemory(const BYTE* pData, DWORD nSize, int nLoaderType, int) {
  if (!m_pOwner || !m_pOwner->m_pD3DMgr) return 0;
  return Adopt(m_pOwner->m_pD3DMgr->LoadTextureFromData(pData, nSize, nLoaderType, 0, D3DFMT_A8R8G8B8,
                                                        D3DPOOL_MANAGED));
}

int CImage::LoadFromRezItem(CRezItm* pItem, int) {
  if (!m_pOwner || !m_pOwner->m_pD3DMgr) return 0;
  return Adopt(m_pOwner->m_pD3DMgr->LoadTextureFromRezItem(pItem, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
}

int CImage::LoadFromFile(const char* sPath, int) {
  if (!m_pOwner || !m_pOwner->m_pD3DMgr) return 0;
  return Adopt(m_pOwner->m_pD3DMgr->LoadTextureFromFile(sPath, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
}

// Unlike a plain load, the old texture goes first, so a failure leaves the image empty with size 0
// and IsValid false. The CImage object itself stays, and pointers to it remain good.
int CImage::ReloadFromMemory(const BYTE* pData, DWORD nSize, int nLoaderType, int nFlag) {
  Free();
  return LoadFromMemory(pData, nSize, nLoaderType, nFlag);
}

int CImage::ReloadFromFile(const char* sPath, int nFlag) {
  Free();
  return LoadFromFile(sPath, nFlag);
}

int CImage::ReloadFromRezItem(CRezItm* pItem, int nFlag) {
  Free();
  return LoadFromRezItem(pItem, nFlag);
}

int CImage::CopyPixelsFrom(const CImage* pOther) {
  if (!pOther || !m_pTexture || !pOther->m_pTexture) return 0;
  CQelD3DTexture* pSrc = pOther->m_pTexture;
  // Nothing is scaled: both textures must have equal sizes, or the copy is refused.
  if (pSrc->GetXSizeInt() != m_pTexture->GetXSizeInt() || pSrc->GetYSizeInt() != m_pTexture->GetYSizeInt())
    return 0;
  return m_pTexture->CopyRect(pSrc, nullptr, 0, 0) ? 1 : 0;
}

int CImage::Draw(CVisual* v, CPage* pPage) {
  if (!v || !pPage || !m_pTexture) return 0;
  DWORD& nFlags = v->m_nDrawFlags;
  if (nFlags & VISFLAG_HIDDEN) {
    v->m_nDrawn = -1;
    return 0;
  }
  if (nFlags & VISFLAG_BLINK) {
    // The max keeps a negative countdown from becoming a huge DWORD. With a period of 300, a
    // countdown of 100 and 120 elapsed, the state flips and restarts at 300; the surplus 20 is
    // dropped. If it flipped to hidden with the short-hide flag, the countdown is 150.
    if (g_nKivElapsed < DWORD(std::max(v->m_nBlinkCountdown, 0))) {
      v->m_nBlinkCountdown -= int(g_nKivElapsed);
    } else {
      v->m_nBlinkCountdown = v->m_nBlinkPeriod;
      nFlags ^= VISFLAG_BLINK_SHOWN;
      if (!(nFlags & VISFLAG_BLINK_SHOWN) && (nFlags & VISFLAG_BLINK_SHORT_HIDE)) v->m_nBlinkCountdown /= 2;
    }
    if (!(nFlags & VISFLAG_BLINK_SHOWN)) {
      v->m_nDrawn = -1;
      return 0;
    }
  }

  // The pivot is the point, relative to the picture's centre, about which it is scaled and
  // rotated; it does not move the unrotated picture. The recorded rectangle is the pixels the
  // unscaled, unrotated picture covers.
  const bool bFloat = (nFlags & VISFLAG_FLOAT) != 0;
  double dX, dY;
  if (bFloat) {
    // Gives the first whole pixel covered around the centre. At position 10 a width of 5 starts at
    // 7 and a width of 4 at ceil(7.5), which is 8.
    dX = std::ceil(v->m_fPosX - m_nWidth * 0.5f - 0.5f);
    dY = std::ceil(v->m_fPosY - m_nHeight * 0.5f - 0.5f);
  } else {
    dX = double(v->m_nPosX) + v->m_nDrawOffsetX + m_nOffsetX - m_nHotspotX;
    dY = double(v->m_nPosY) + v->m_nDrawOffsetY + m_nOffsetY - m_nHotspotY;
  }
  // A position this far out (an unset one too) reaches no page; the sums below stay in range.
  constexpr double kFarAway = double(1 << 28);
  // Written as a negated <= so that NaN, which fails every comparison, is also caught before the
  // casts to int.
  if (!(std::fabs(dX) <= kFarAway && std::fabs(dY) <= kFarAway)) {
    v->m_nDrawn = -1;
    return 0;
  }
  int x = int(dX), y = int(dY);
  const bool bWorld = (v->m_nFlags & KIVOBJ_WORLD_RELATIVE) && v->m_pWorldMgr;
  int nWorldDX = 0, nWorldDY = 0;
  if (bWorld) {
    const int x0 = x, y0 = y;
    v->m_pWorldMgr->MapToView(x, y);
    // The whole-pixel shift is kept apart so it can be added to fx and fy later without losing
    // their fractions.
    nWorldDX = x - x0;
    nWorldDY = y - y0;
  }

  RECT Clip;
  if (bWorld) Clip = v->m_pWorldMgr->GetViewRect();
  else if (v->HasClipRect()) Clip = v->m_ClipRect;
  else Clip = RECT{0, 0, pPage->m_nWidth - 1, pPage->m_nHeight - 1};
  // Rectangles here include their right and bottom edges, hence the -1 and the +1. A 64 wide
  // picture at x -10, clipped at 0, covers 0 to 53, so nW is 54.
  const RECT Drawn{std::max<LONG>(x, Clip.left), std::max<LONG>(y, Clip.top),
                   std::min<LONG>(x + m_nWidth - 1, Clip.right), std::min<LONG>(y + m_nHeight - 1, Clip.bottom)};
  const int nW = Drawn.right - Drawn.left + 1, nH = Drawn.bottom - Drawn.top + 1;
  // A picture wholly outside its clipping puts nothing on any page and counts as not drawn,
  // unless it is enlarged (the scaled picture may still reach into view).
  if ((nW <= 0 || nH <= 0) && v->m_fScaleX <= 1 && v->m_fScaleY <= 1) {
    v->m_nDrawn = -1;
    return 0;
  }

  const int nTrans = std::clamp(v->m_nTranslucency, 0, 255);
  const bool bTranslucent = (nFlags & VISFLAG_TRANSLUCENT) != 0;
  if (pPage->m_nId == 1) {
    CQelScreenMgr* pScreen = m_pOwner ? m_pOwner->m_pScreenMgr : nullptr;
    // Without a screen manager the visual's recorded rectangle and drawn state stay as they were.
    if (!pScreen) return 0;
    // Translucency is the reverse of alpha: 0 gives 255, 55 gives 200 and 255 is invisible.
    const DWORD nColour = bTranslucent ? DWORD(255 - nTrans) << 24 | 0xFFFFFF : 0xFFFFFFFF;
    float fx, fy;
    D3DXVECTOR3 Centre{0, 0, 0};
    if (bFloat) {
      fx = v->m_fPosX + v->m_fPivotX;
      fy = v->m_fPosY + v->m_fPivotY;
      Centre.x = m_nWidth * 0.5f + v->m_fPivotX;
      Centre.y = m_nHeight * 0.5f + v->m_fPivotY;
    } else {
      // Position and centre take the same pivot, so it cancels out when unscaled and unrotated: dX
      // 100, hotspot 32 and pivot 5 give fx 137 and centre 37, which keeps the left edge at 100.
      fx = float(dX + m_nHotspotX) + v->m_fPivotX;
      fy = float(dY + m_nHotspotY) + v->m_fPivotY;
      Centre.x = v->m_fPivotX + float(m_nHotspotX);
      Centre.y = v->m_fPivotY + float(m_nHotspotY);
    }
    fx += float(nWorldDX);
    fy += float(nWorldDY);
    if (!v->HasClipRect() && !(nFlags & VISFLAG_CLIP_VIEWPORT)) {
      pScreen->DrawTextureEx(m_pTexture, fx, fy, v->m_fScaleX, v->m_fScaleY, v->m_fRotation, &Centre, nColour);
    } else {
      RECT View{0, 0, pPage->m_nWidth - 1, pPage->m_nHeight - 1};
      if (v->HasClipRect()) {
        View.left = std::max(View.left, v->m_ClipRect.left);
        View.top = std::max(View.top, v->m_ClipRect.top);
        View.right = std::min(View.right, v->m_ClipRect.right);
        View.bottom = std::min(View.bottom, v->m_ClipRect.bottom);
      }
      if (View.left <= View.right && View.top <= View.bottom) {
        pScreen->SetViewport(View.left, View.top, View.right - View.left + 1, View.bottom - View.top + 1, true);
        pScreen->DrawTextureEx(m_pTexture, fx, fy, v->m_fScaleX, v->m_fScaleY, v->m_fRotation, &Centre, nColour);
        // The viewport is shared state, so it is put back before the next visual draws.
        pScreen->SetViewportToGameArea(true);
      }
    }
  } else if (pPage->GetType() == KIVTYPE_VIRTPAGE) {
    CQelD3DTexture* pDst = static_cast<CVirtPage*>(pPage)->m_pTexture;
    const DWORD nGrey = DWORD(255 - nTrans);
    // On this path translucency dims the colour while alpha stays full: 55 gives 0xFFC8C8C8. Scale
    // and rotation are not used either.
    const DWORD nColour = bTranslucent ? 0xFF000000 | nGrey << 16 | nGrey << 8 | nGrey : 0xFFFFFFFF;
    if (pDst && nW > 0 && nH > 0) {
      const RECT Src{Drawn.left - x, Drawn.top - y, Drawn.right - x, Drawn.bottom - y};
      pDst->BlitRect(m_pTexture, &Src, Drawn.left, Drawn.top, nColour);
    }
  }

  v->m_nDrawnLeft = Drawn.left;
  v->m_nDrawnTop = Drawn.top;
  v->m_DrawnRect = Drawn;
  v->m_nDrawnWidth = nW;
  v->m_nDrawnHeight = nH;
  v->m_nDrawn = 0;
  return 1;
}
