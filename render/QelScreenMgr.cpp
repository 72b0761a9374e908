/*
 * Draws the game into an off-screen target and scales that target onto the back buffer, with
 * strips of a border image or black in the margins. ComputeScreenLayout turns the sizes and
 * optional rectangles into one layout, which the drawing, viewport, margin and mouse code share.
 * Init has to succeed before BeginFrame, and the drawing and viewport calls work only until
 * EndFrame. EndFrame then makes a second pass that puts the main target on the back buffer,
 * plainly or as a fade; direct mode has no such pass. StartFade and CaptureScreen are refused
 * inside a frame, while DrawCapturedScreen needs one.
 */
#include "render/QelScreenMgr.h"

#include <algorithm>

#include "engine/core/QelUtil.h"
#include "platform/QelD3D9.h"

namespace {

constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFFu;
constexpr D3DCOLOR kOpaqueBlack = 0xFF000000u;

RECT* CopyOf(const RECT* pRect) { return pRect ? new RECT(*pRect) : nullptr; }

bool SameRect(const RECT* a, const RECT* b) {
  // Two null pointers count as equal; null against a rectangle does not.
  if (!a || !b) return a == b;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

bool EqualRects(const RECT& a, const RECT& b) { return SameRect(&a, &b); }

}  // namespace

// ---- set-up record ----

CQelScreenMgrInit::CQelScreenMgrInit(const CQelScreenMgrInit& other) : m_pFrameRegion(nullptr), m_pGameRect(nullptr) {
  // Set deletes the rectangles held so far, so the initialiser list has to null both pointers
  // first.
  Set(other.m_pD3DMgr, other.m_nWorkSizeX, other.m_nWorkSizeY, other.m_nOutputSizeX, other.m_nOutputSizeY,
      other.m_pBorderTexture, other.m_pFrameRegion, other.m_pGameRect, other.m_nFlags);
}

CQelScreenMgrInit& CQelScreenMgrInit::operator=(const CQelScreenMgrInit& other) {
  if (this != &other) {
    Set(other.m_pD3DMgr, other.m_nWorkSizeX, other.m_nWorkSizeY, other.m_nOutputSizeX, other.m_nOutputSizeY,
        other.m_pBorderTexture, other.m_pFrameRegion, other.m_pGameRect, other.m_nFlags);
  }
  return *this;
}

CQelScreenMgrInit::~CQelScreenMgrInit() {
  delete m_pFrameRegion;
  delete m_pGameRect;
}

void CQelScreenMgrInit::Clear() {
  m_pD3DMgr = nullptr;
  m_nWorkSizeX = m_nWorkSizeY = 0;
  m_nOutputSizeX = m_nOutputSizeY = 0;
  m_pBorderTexture = nullptr;
  m_pFrameRegion = nullptr;
  m_pGameRect = nullptr;
  m_nFlags = 0;
}

void CQelScreenMgrInit::Set(CQelD3DMgr* pD3DMgr, int nWorkSizeX, int nWorkSizeY, int nOutputSizeX, int nOutputSizeY,
                            CQelD3DTexture* pBorderTexture, const RECT* pFrameRegion, const RECT* pGameRect,
                            DWORD nFlags) {
  // Copies first: the given RECTs may be this record's own.
  RECT* pNewFrame = CopyOf(pFrameRegion);
  RECT* pNewGame = CopyOf(pGameRect);
  delete m_pFrameRegion;
  delete m_pGameRect;
  // The manager and the border texture are borrowed; the record owns just its two rectangle
  // copies.
  m_pD3DMgr = pD3DMgr;
  m_nWorkSizeX = nWorkSizeX;
  m_nWorkSizeY = nWorkSizeY;
  m_nOutputSizeX = nOutputSizeX;
  m_nOutputSizeY = nOutputSizeY;
  m_pBorderTexture = pBorderTexture;
  m_pFrameRegion = pNewFrame;
  m_pGameRect = pNewGame;
  m_nFlags = nFlags;
}

bool CQelScreenMgrInit::IsEqual(const CQelScreenMgrInit& other) const {
  // Rectangles are compared by their values, the manager and the texture by address.
  return m_pD3DMgr == other.m_pD3DMgr && m_nWorkSizeX == other.m_nWorkSizeX && m_nWorkSizeY == other.m_nWorkSizeY &&
         m_nOutputSizeX == other.m_nOutputSizeX && m_nOutputSizeY == other.m_nOutputSizeY &&
         m_pBorderTexture == other.m_pBorderTexture && SameRect(m_pFrameRegion, other.m_pFrameRegion) &&
         SameRect(m_pGameRect, other.m_pGameRect) && m_nFlags == other.m_nFlags;
}

// ---- layout ----

bool CQelScreenMgr::ComputeScreenLayout(int W, int H, int OW, int OH, int BW, int BH, const RECT* F, const RECT* G,
                                        DWORD nFlags, CQelScreenLayout* pOut) {
  // Rectangles here are inclusive, so a width is right - left + 1. pOut is written only on
  // success; a refused layout leaves the caller's as it was.
  if (W < 1 || H < 1 || OW < 1 || OH < 1) return false;
  CQelScreenLayout L = {};
  L.nCentreX = OW / 2;
  L.nCentreY = OH / 2;
  const bool bDirect = (nFlags & CQelScreenMgrInit::kDirect) != 0;
  if (bDirect && (W != OW || H != OH)) return false;
  // Equal sizes need no scaling and no margins, so each rectangle is the whole picture. G plays no
  // part in this case.
  if (W == OW && H == OH && (!F || bDirect)) {
    const RECT whole{0, 0, W - 1, H - 1};
    L.targetRect = L.targetInGame = L.gameInImage = L.gameInTarget = whole;
    L.bFillsTarget = true;
    L.fScaleX = L.fScaleY = 1.0f;
    L.nTargetWidth = W;
    L.nTargetHeight = H;
    *pOut = L;
    return true;
  }
  // The region of the border image that may be shown.
  int n = F ? F->right - F->left + 1 : W;
  int h = F ? F->bottom - F->top + 1 : H;
  // Without a border image its size is taken as that of the region, which also stops the target
  // from being widened further down.
  if (BW < 1) BW = n;
  if (BH < 1) BH = h;
  // The game has to fit in the region and the region in the border image, on both axes.
  if (!(W <= n && n <= BW && H <= h && h <= BH)) return false;
  int l, t, r, b;
  if (F) {
    l = F->left, t = F->top, r = F->right, b = F->bottom;
  } else if (G) {
    l = G->left, t = G->top, r = G->right, b = G->bottom;
  } else {
    // With neither rectangle given, the region sits in the middle of the border image: BW = 1024
    // and n = 640 give columns 192 to 831.
    l = (BW - n) / 2;
    t = (BH - h) / 2;
    r = l + n - 1;
    b = t + h - 1;
  }
  if (!G) {
    // Trim what the output cannot show anyway. The trimmed region is the one laid out below:
    // sizing the target by the untrimmed region would put the game off its centre.
    const int cx = OW < W ? n - W : n - OW;
    // An odd excess takes its extra pixel from the right: cx = 225 removes 112 on the left and 113
    // on the right. A region narrower than the output gives a negative cx and is not trimmed. When
    // the output is smaller than the game, trimming stops at the game's width.
    if (cx > 0) {
      l += cx / 2;
      r -= cx - cx / 2;
    }
    const int cy = OH < H ? h - H : h - OH;
    if (cy > 0) {
      t += cy / 2;
      b -= cy - cy / 2;
    }
    n = r - l + 1;
    h = b - t + 1;
  }
  if (G) {
    // A game rectangle reaching outside the region is refused, not clipped.
    if (!(l <= G->left && G->right <= r && t <= G->top && G->bottom <= b)) return false;
    L.gameInImage = *G;
  } else {
    // Centres the game in the region: l = 112, r = 911 and W = 640 leave 160 spare columns, so the
    // game starts at 192.
    L.gameInImage.left = l + (r - l - W + 1) / 2;
    L.gameInImage.right = L.gameInImage.left + W - 1;
    L.gameInImage.top = t + (b - t - H + 1) / 2;
    L.gameInImage.bottom = L.gameInImage.top + H - 1;
  }
  int TW, TH;
  // The target takes the output's aspect ratio by growing along one axis, as far as the border
  // image allows. A 640 x 480 region on a 1920 x 1080 output becomes 853 x 480. With no border
  // image it stays 640 x 480 and the two scales differ, which stretches the picture.
  if (float(n) / float(h) < float(OW) / float(OH)) {
    TW = std::min(int(int64_t(h) * OW / OH), BW);
    TH = h;
  } else {
    TW = n;
    TH = std::min(int(int64_t(n) * OH / OW), BH);
  }
  if (TW < 1 || TH < 1) return false;
  // When enlarging, one pixel more than the output, so the last column and row
  // are covered.
  L.fScaleX = OW == TW ? 1.0f : OW < TW ? float(OW) / float(TW) : float(OW + 1) / float(TW);
  // For example, OH = 1080 and TH = 480 give 1081 / 480, about 2.252, while a reduction from 600
  // to 480 gives exactly 0.8.
  L.fScaleY = OH == TH ? 1.0f : OH < TH ? float(OH) / float(TH) : float(OH + 1) / float(TH);
  // The growth is shared between both sides and may pass the image's edge: l = 0, n = 640 and TW =
  // 853 give columns -106 to 746.
  L.targetRect.left = l - (TW - n) / 2;
  L.targetRect.right = L.targetRect.left + TW - 1;
  L.targetRect.top = t - (TH - h) / 2;
  L.targetRect.bottom = L.targetRect.top + TH - 1;
  // Moves the game from border image to target coordinates: a game at 0 to 639 in a target
  // starting at -106 lies at 106 to 745.
  L.gameInTarget = RECT{L.gameInImage.left - L.targetRect.left, L.gameInImage.top - L.targetRect.top,
                        L.gameInImage.right - L.targetRect.left, L.gameInImage.bottom - L.targetRect.top};
  // The target's edges seen from the game's top left corner; the same numbers give -106 to 746
  // across.
  L.targetInGame =
      RECT{-L.gameInTarget.left, -L.gameInTarget.top, TW - 1 - L.gameInTarget.left, TH - 1 - L.gameInTarget.top};
  // The two are equal only when the game starts at 0, 0 and covers the whole target, so no margins
  // are left.
  L.bFillsTarget = EqualRects(L.targetInGame, L.gameInTarget);
  L.nTargetWidth = TW;
  L.nTargetHeight = TH;
  *pOut = L;
  return true;
}

// ---- set-up ----

bool CQelScreenMgr::Init(CQelD3DMgr* pD3DMgr, int nWorkSizeX, int nWorkSizeY, int nOutputSizeX, int nOutputSizeY,
                         CQelD3DTexture* pBorderTexture, const RECT* pFrameRegion, const RECT* pGameRect,
                         DWORD nFlags) {
  // The caller's record may be the one Term deletes: keep a copy of it first.
  CQelScreenMgrInit record;
  record.Set(pD3DMgr, nWorkSizeX, nWorkSizeY, nOutputSizeX, nOutputSizeY, pBorderTexture, pFrameRegion, pGameRect,
             nFlags);
  // The old set-up goes before the new one is checked, so a failed Init leaves the manager
  // uninitialised and not on its previous settings.
  if (m_bInitialised) Term();
  m_bInFrame = m_bCaptureFrame = m_bFading = false;
  if (!pD3DMgr) return false;
  int nBorderX = pBorderTexture ? pBorderTexture->GetXSizeInt() : 0;
  int nBorderY = pBorderTexture ? pBorderTexture->GetYSizeInt() : 0;
  // Uses the record's rectangles because Term may just have deleted the ones passed in.
  if (!ComputeScreenLayout(nWorkSizeX, nWorkSizeY, nOutputSizeX, nOutputSizeY, nBorderX, nBorderY,
                           record.m_pFrameRegion, record.m_pGameRect, nFlags, &m_layout))
    return false;
  m_pD3DMgr = pD3DMgr;
  m_nOutputWidth = nOutputSizeX;
  m_nOutputHeight = nOutputSizeY;
  m_nGameWidth = m_layout.gameInTarget.right - m_layout.gameInTarget.left + 1;
  m_nGameHeight = m_layout.gameInTarget.bottom - m_layout.gameInTarget.top + 1;
  m_nFlags = nFlags;
  m_pBorderTexture = pBorderTexture;
  // CutStrip reads the manager and the border texture from the members, and the strip sizes come
  // from m_layout, so all three are set by now.
  CreateBorderTextures();
  // A target that cannot be created does not fail Init: without the main target frames go to the
  // back buffer, and without the capture target the capture calls have nothing to work on.
  if (!IsDirect()) {
    m_pMainTarget = pD3DMgr->CreateTexture(m_layout.nTargetWidth, m_layout.nTargetHeight, false, D3DUSAGE_RENDERTARGET,
                                           D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT);
    if (m_pMainTarget && !(nFlags & CQelScreenMgrInit::kNoCapture)) {
      m_pCaptureTarget = pD3DMgr->CreateTexture(m_layout.nTargetWidth, m_layout.nTargetHeight, false,
                                                D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT);
    }
  }
  m_pInitRecord = new CQelScreenMgrInit(record);
  m_bInitialised = true;
  return true;
}

bool CQelScreenMgr::InitFromRecord(const CQelScreenMgrInit* pRecord) {
  if (!pRecord) return false;
  return Init(pRecord->m_pD3DMgr, pRecord->m_nWorkSizeX, pRecord->m_nWorkSizeY, pRecord->m_nOutputSizeX,
              pRecord->m_nOutputSizeY, pRecord->m_pBorderTexture, pRecord->m_pFrameRegion, pRecord->m_pGameRect,
              pRecord->m_nFlags);
}

// Frees what Init created and nulls each pointer, so a repeated call has nothing left to delete.
// The border texture is borrowed and stays alive.
void CQelScreenMgr::Term() {
  delete m_pMainTarget;
  m_pMainTarget = nullptr;
  delete m_pCaptureTarget;
  m_pCaptureTarget = nullptr;
  for (CQelD3DTexture*& pStrip : m_pStrips) {
    delete pStrip;
    pStrip = nullptr;
  }
  delete m_pInitRecord;
  m_pInitRecord = nullptr;
  m_bInitialised = false;
  m_bInFrame = false;
  m_bFading = false;
}

// The caller owns the returned strip. Null means it could not be made, and CoverMargins then fills
// that margin with black.
CQelD3DTexture* CQelScreenMgr::CutStrip(int nLeft, int nTop, int nRight, int nBottom, int nWidth, int nHeight) {
  CQelD3DTexture* pStrip = m_pD3DMgr->CreateTexture(nWidth, nHeight, false, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  if (!pStrip) return nullptr;
  // Parts of the strip beyond the image are black, as a margin without a strip;
  // the image lands where it lies even when the strip begins outside it; and
  // the strip is opaque, since the target under it is not cleared between
  // frames.
  const RECT src{nLeft, nTop, nRight, nBottom};
  // The order matters: black goes in before the image so that it shows only where the image does
  // not reach, and alpha is set last because the copy may bring its own. With nLeft = -106 the
  // image's first column lands at strip column 106.
  if (!pStrip->FillRegion(kOpaqueBlack, 0xFFFFFFFFu, nullptr) ||
      !pStrip->CopyRect(m_pBorderTexture, &src, std::max(0, -nLeft), std::max(0, -nTop)) ||
      !pStrip->FillRegion(kOpaqueBlack, 0xFF000000u, nullptr)) {
    delete pStrip;
    return nullptr;
  }
  return pStrip;
}

void CQelScreenMgr::CreateBorderTextures() {
  const RECT& T = m_layout.targetRect;
  const RECT& Gi = m_layout.gameInImage;
  // No strips are needed without a border image or when the target is exactly the game's size.
  if (!m_pBorderTexture || (T.right - T.left == Gi.right - Gi.left && T.bottom - T.top == Gi.bottom - Gi.top)) return;
  const int e = T.left, d = T.right, c = T.top, h = T.bottom;
  // A margin one pixel wide gets no strip and is left to the black fill. For e = -106 and Gi.left
  // = 0 the cut is the 106 columns -106 to -1, placed in a texture 107 wide.
  if (Gi.left - e > 1) m_pStrips[kLeft] = CutStrip(e, c, Gi.left - 1, h, Gi.left - e + 1, h - c + 1);
  if (d - Gi.right > 1) m_pStrips[kRight] = CutStrip(Gi.right + 1, c, d, h, d - Gi.right + 1, h - c + 1);
  // Side strips run the full height, corners included, so the top and bottom cuts need only the
  // span between them. Where a side has no strip the cut starts or ends at the target's edge.
  const int nSpanStart = m_pStrips[kLeft] ? Gi.left : e;
  const int nSpanEnd = m_pStrips[kRight] ? Gi.right : d;
  const int nSpanWidth = nSpanEnd - nSpanStart + 1;
  if (Gi.top - c > 1 && d - e > 1)
    m_pStrips[kTop] = CutStrip(nSpanStart, c, nSpanEnd, Gi.top - 1, nSpanWidth, Gi.top - c + 1);
  if (h - Gi.bottom > 1 && d - e > 1)
    m_pStrips[kBottom] = CutStrip(nSpanStart, Gi.bottom + 1, nSpanEnd, h, nSpanWidth, h - Gi.bottom + 1);
}

// ---- frames ----

void CQelScreenMgr::CoverMargins(CQelD3DTexture* pFrameTarget) {
  const int TW = m_layout.nTargetWidth, TH = m_layout.nTargetHeight;
  const RECT& g = m_layout.gameInTarget;
  // ColorFill takes exclusive right and bottom edges while the layout is inclusive, hence g.right
  // + 1 and TW. The side margins take the corners; the top and bottom ones span only the game's
  // width.
  struct Margin {
    int nStrip;
    float x, y;
    RECT fill;
  } margins[] = {
      {kLeft, 0, 0, RECT{0, 0, g.left, TH}},
      {kRight, float(g.right + 1), 0, RECT{g.right + 1, 0, TW, TH}},
      {kTop, float(g.left), 0, RECT{g.left, 0, g.right + 1, g.top}},
      {kBottom, float(g.left), float(g.bottom + 1), RECT{g.left, g.bottom + 1, g.right + 1, TH}},
  };
  // A target whose device texture is gone (a failed reset) gets no fills.
  IDirect3DSurface9* pSurface = nullptr;
  if (pFrameTarget && pFrameTarget->Exists() && FAILED(pFrameTarget->GetD3DTexture()->GetSurfaceLevel(0, &pSurface)))
    pSurface = nullptr;
  // A strip takes precedence over the fill. Strips need no surface, so they are still drawn when
  // pSurface is null.
  for (const Margin& m : margins) {
    if (m_pStrips[m.nStrip]) {
      m_pD3DMgr->DrawSprite(m_pStrips[m.nStrip], m.x, m.y, nullptr, kOpaqueWhite, nullptr);
    } else if (pSurface) {
      m_pD3DMgr->GetDevice()->ColorFill(pSurface, &m.fill, kOpaqueBlack);
    }
  }
  // GetSurfaceLevel added a reference, which would keep the surface alive if it were not released
  // here.
  if (pSurface) pSurface->Release();
}

bool CQelScreenMgr::BeginFrame(bool bIntoCapture) {
  if (m_bInFrame || !m_bInitialised) return false;
  // A capture frame asked for without a capture target becomes an ordinary frame.
  m_bCaptureFrame = bIntoCapture && m_pCaptureTarget;
  if (IsDirect()) {
    m_pD3DMgr->BeginFrame(false, nullptr);
    m_bInFrame = true;
    return true;
  }
  // Without a main target the frame goes straight to the back buffer, unscaled.
  CQelD3DTexture* pTarget = m_bCaptureFrame ? m_pCaptureTarget : m_pMainTarget;
  // On a frame a tool leaves undrawn (never a capture) nothing is drawn into the main target
  // either: its sprites are skipped, and the device leaves the back buffer alone.
  IDirect3DDevice9* pDevice = m_pD3DMgr->GetDevice();
  m_pD3DMgr->SetSpriteDrawsSkipped(!m_bCaptureFrame && pDevice && !QelD3DTest::IsFrameDrawn(pDevice));
  m_pD3DMgr->BeginFrame(false, pTarget);
  // Margins come before the viewport is narrowed to the game area, which would clip the strips
  // away.
  if (!m_layout.bFillsTarget && pTarget) CoverMargins(pTarget);
  // Has to be set before the next call, because SetViewportToGameArea refuses to work outside a
  // frame.
  m_bInFrame = true;
  SetViewportToGameArea(true);
  return true;
}

// Needs the main target, which EndFrame checks before any path leads here. The target's middle is
// placed on the output's middle, both halved as integers: 853 gives 426.
void CQelScreenMgr::DrawTargetOnBackBuffer(D3DCOLOR color) {
  D3DXVECTOR3 centre{float(m_pMainTarget->GetXSizeInt() / 2), float(m_pMainTarget->GetYSizeInt() / 2), 0.0f};
  m_pD3DMgr->DrawSpriteEx(m_pMainTarget, float(m_layout.nCentreX), float(m_layout.nCentreY), m_layout.fScaleX,
                          m_layout.fScaleY, 0.0f, &centre, color, nullptr);
}

void CQelScreenMgr::EndFrame() {
  if (!m_bInFrame) return;
  m_bInFrame = false;
  m_bCaptureFrame = false;
  m_pD3DMgr->EndFrame();
  // Ends the skipping set in BeginFrame, so it does not carry over into the pass below.
  m_pD3DMgr->SetSpriteDrawsSkipped(false);
  // Direct mode, or no main target: the frame was on the back buffer and is
  // presented.
  if (IsDirect() || !m_pMainTarget) return;
  // Both ways of showing the frame draw the main target. After a frame drawn into the capture
  // target, the screen therefore shows the main target's existing content and not the capture.
  if (m_bFading) {
    DrawFade();
    return;
  }
  m_pD3DMgr->BeginFrame(false, nullptr);
  DrawTargetOnBackBuffer(kOpaqueWhite);
  m_pD3DMgr->EndFrame();
}

void CQelScreenMgr::DrawFade() {
  const uint64_t now = GetUtcFileTime();
  // The call that finds the time used up only ends the fade and draws nothing; the next EndFrame
  // shows the target plainly.
  if (now >= m_nFadeEnd) {
    m_bFading = false;
    return;
  }
  // A clock that stepped back holds the fade at its start instead of flashing.
  const uint64_t elapsed = now > m_nFadeStart ? now - m_nFadeStart : 0;
  // The added 1 keeps elapsed below span, so the quotient stays under 256. Halfway through
  // 10000000 units, 5000000 * 256 / 10000001 gives 127.
  const uint64_t span = m_nFadeEnd - m_nFadeStart + 1;
  int64_t a = int64_t(elapsed * 256 / span);
  // Type 1 runs from opaque to transparent, type 2 the other way; at the halfway point above, type
  // 1 gives 128.
  if (m_nFadeType == 1) a = 255 - a;
  a = std::clamp<int64_t>(a, 0, 255);
  m_pD3DMgr->BeginFrame(true, nullptr);
  DrawTargetOnBackBuffer((D3DCOLOR(a) << 24) | 0x00FFFFFFu);
  m_pD3DMgr->EndFrame();
}

// ---- drawing ----

bool CQelScreenMgr::DrawTexture(CQelD3DTexture* pTexture, float x, float y, const D3DXVECTOR3* pCentre, D3DCOLOR color,
                                const RECT* pSrcRect) {
  // Positions are relative to the game area: with the game at column 106 of the target, x = 10
  // draws at 116. True says only that a frame was open, not that the sprite was drawn.
  if (!m_bInFrame) return false;
  m_pD3DMgr->DrawSprite(pTexture, m_layout.gameInTarget.left + x, m_layout.gameInTarget.top + y, pCentre, color,
                        pSrcRect);
  return true;
}

bool CQelScreenMgr::DrawTextureEx(CQelD3DTexture* pTexture, float x, float y, float fScaleX, float fScaleY,
                                  float fRotation, const D3DXVECTOR3* pCentre, D3DCOLOR color, const RECT* pSrcRect) {
  if (!m_bInFrame) return false;
  m_pD3DMgr->DrawSpriteEx(pTexture, m_layout.gameInTarget.left + x, m_layout.gameInTarget.top + y, fScaleX, fScaleY,
                          fRotation, pCentre, color, pSrcRect);
  return true;
}

bool CQelScreenMgr::SetViewport(int x, int y, int nWidth, int nHeight, bool bWithProjection) {
  if (!m_bInFrame) return false;
  const int TW = m_layout.nTargetWidth, TH = m_layout.nTargetHeight;
  // The asked area may reach into the margins but is cut at the target's edges. With the game at
  // column 106, x = -200 and a width of 300 give ox = -94, so the viewport starts at 0 and is 206
  // wide.
  int ox = x + m_layout.gameInTarget.left, oy = y + m_layout.gameInTarget.top;
  // An origin raised to the target's edge takes the cut off the size, so the
  // viewport does not grow past the asked area.
  if (ox < 0) {
    nWidth += ox;
    ox = 0;
  }
  if (oy < 0) {
    nHeight += oy;
    oy = 0;
  }
  if (ox + nWidth > TW) nWidth = TW - ox;
  if (oy + nHeight > TH) nHeight = TH - oy;
  return m_pD3DMgr->SetViewport(ox, oy, nWidth, nHeight, bWithProjection);
}

bool CQelScreenMgr::SetViewportToGameArea(bool bWithProjection) {
  if (!m_bInFrame) return false;
  const RECT& g = m_layout.gameInTarget;
  return m_pD3DMgr->SetViewport(g.left, g.top, g.right - g.left + 1, g.bottom - g.top + 1, bWithProjection);
}

bool CQelScreenMgr::ClearTarget(D3DCOLOR color, const RECT* pRect) {
  if (!m_bInFrame || !m_pMainTarget || !m_pMainTarget->Exists()) return false;
  IDirect3DSurface9* pSurface = nullptr;
  if (FAILED(m_pMainTarget->GetD3DTexture()->GetSurfaceLevel(0, &pSurface))) return false;
  // pRect goes to ColorFill unchanged, so it is in target coordinates, not game coordinates, with
  // exclusive right and bottom edges. Null fills the whole target, margins included.
  HRESULT hr = m_pD3DMgr->GetDevice()->ColorFill(pSurface, pRect, color);
  pSurface->Release();
  return SUCCEEDED(hr);
}

// ---- fades and captures ----

bool CQelScreenMgr::StartFade(DWORD nDuration, int nType) {
  // A fade draws the main target: without one there is nothing to fade.
  if (m_bInFrame || nDuration == 0 || (nType != 1 && nType != 2) || !m_pMainTarget) return false;
  m_bFading = true;
  m_nFadeType = nType;
  m_nFadeStart = GetUtcFileTime();
  // File time counts in units of 100 ns, so the factor makes nDuration milliseconds. Widening
  // first matters: 500000 * 10000 no longer fits in 32 bits.
  m_nFadeEnd = m_nFadeStart + uint64_t(nDuration) * 10000;
  return true;
}

bool CQelScreenMgr::CaptureScreen() {
  // The copy opens a device frame of its own, so it cannot run inside another one.
  if (m_bInFrame || !m_pCaptureTarget || !m_pMainTarget) return false;
  if (!m_pD3DMgr->BeginFrame(false, m_pCaptureTarget)) return false;
  // Both targets have the same size, so the copy is one to one and includes the margins.
  m_pD3DMgr->DrawSprite(m_pMainTarget, 0, 0, nullptr, kOpaqueWhite, nullptr);
  return m_pD3DMgr->EndFrame();
}

bool CQelScreenMgr::DrawCapturedScreen() {
  if (!m_bInFrame) return false;
  // A missing capture is not an error: nothing is drawn and the frame goes on.
  if (!m_pCaptureTarget) return true;
  // The capture includes the margins, so the viewport is opened to the whole target. It stays that
  // way; a caller that goes on drawing the game has to call SetViewportToGameArea again.
  m_pD3DMgr->SetViewport(0, 0, m_layout.nTargetWidth, m_layout.nTargetHeight, true);
  m_pD3DMgr->DrawSprite(m_pCaptureTarget, 0, 0, nullptr, kOpaqueWhite, nullptr);
  return true;
}

// ---- mouse mapping ----

void CQelScreenMgr::WindowToGame(int* pX, int* pY) const {
  // Without an output size the coordinates are left untouched instead of dividing by zero. For a
  // target 853 wide on a 1920 output with the game at column 106, x = 960 becomes 426 - 106 = 320.
  // Points over the margins come out negative or beyond the game's size.
  if (m_nOutputWidth < 1 || m_nOutputHeight < 1) return;
  *pX = int(int64_t(m_layout.nTargetWidth) * *pX / m_nOutputWidth - m_layout.gameInTarget.left);
  *pY = int(int64_t(m_layout.nTargetHeight) * *pY / m_nOutputHeight - m_layout.gameInTarget.top);
}

void CQelScreenMgr::GameToWindow(int* pX, int* pY) const {
  // The reverse mapping also rounds down, so a round trip may lose a pixel or more: with the same
  // numbers 320 becomes 426 * 1920 / 853 = 958, not 960.
  if (m_layout.nTargetWidth < 1 || m_layout.nTargetHeight < 1) return;
  *pX = int((int64_t(*pX) + m_layout.gameInTarget.left) * m_nOutputWidth / m_layout.nTargetWidth);
  *pY = int((int64_t(*pY) + m_layout.gameInTarget.top) * m_nOutputHeight / m_layout.nTargetHeight);
}
