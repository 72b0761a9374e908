/*
 * Runs a Direct3D 9 device from creation to release and draws textured quads in frames. CreateD3D
 * makes the IDirect3D9 object and the load manager; Init adds the device and the sprite, then
 * finishes with OnDeviceReset, the same set-up that follows a successful device reset. BeginFrame
 * opens the scene and then the sprite batch, the sprite methods queue quads into that batch, and
 * EndFrame closes both in reverse order. Textures are owned by callers but sit in one of two
 * lists, chosen by pool, and through these lists device loss, Term and the destructor reach them.
 */
#include "render/QelD3DMgr.h"

#include "render/QelD3DLoadMgr.h"

#include "engine/core/QelLog.h"
#include "engine/core/QelUtil.h"

namespace {

const char kUnit[] = ".\\QelD3DMgr";
// Alpha is 255 here, so a texture target cleared by BeginFrame starts opaque, not transparent.
constexpr D3DCOLOR kOpaqueBlack = 0xFF000000u;

}  // namespace

CQelD3DMgr::CQelD3DMgr() = default;

// Term covers a finished Init; the other branch covers CreateD3D on its own or an Init that failed
// after it. The loop below ends because DetachFromMgr releases the texture, which unlinks its
// node, so GetHead gives a new node each time.
CQelD3DMgr::~CQelD3DMgr() {
  if (m_bInitialised) {
    Term();
  } else {
    ReleaseD3D();
  }
  // Textures that outlive the manager forget it, so their own Release later stays safe.
  for (CQelLinkedList* pList : {&m_defaultPoolTextures, &m_managedTextures}) {
    while (CQelLinkNode* pNode = pList->GetHead()) static_cast<CQelD3DTextureNode*>(pNode)->pTexture->DetachFromMgr();
  }
}

// Writes one failure as several Printf calls that together form a single log line. Without a log
// the failure goes unreported, so callers must still act on the HRESULT themselves.
void CQelD3DMgr::LogDxError(const char* pCall, const char* pUnit, unsigned nLine, HRESULT hr) {
  if (!m_pLog) return;
  m_pLog->Printf("DXERROR : %s", pCall);
  m_pLog->Printf(" file=%s", pUnit);
  m_pLog->Printf(" line=%u", nLine);
  m_pLog->Printf(" message=%s", DXGetErrorDescription(hr));
  m_pLog->Printf("\n");
}

void CQelD3DMgr::DxError(const char* pCall, unsigned nLine, HRESULT hr) { LogDxError(pCall, kUnit, nLine, hr); }

// Compares addresses only and never reads through pNode. The walk is linear, so linking or
// unlinking costs time in proportion to the number of live textures.
bool CQelD3DMgr::ListHolds(const CQelLinkedList& list, const CQelLinkNode* pNode) {
  for (CQelLinkNode* p = list.GetHead(); p; p = p->pNext)
    if (p == pNode) return true;
  return false;
}

bool CQelD3DMgr::IsTextureLinked(const CQelD3DTexture* pTexture) const {
  return pTexture &&
         (ListHolds(m_defaultPoolTextures, &pTexture->m_node) || ListHolds(m_managedTextures, &pTexture->m_node));
}

// Sorts by pool: D3DPOOL_MANAGED goes to one list and every other pool to the other, whose
// textures are released and recreated around a device reset. The pool must therefore be set before
// this call and must not change while the texture is linked.
void CQelD3DMgr::LinkTexture(CQelD3DTexture* pTexture) {
  if (!pTexture || IsTextureLinked(pTexture)) return;
  CQelLinkedList& list = pTexture->GetPool() == D3DPOOL_MANAGED ? m_managedTextures : m_defaultPoolTextures;
  list.AddTail(&pTexture->m_node);
}

// Harmless for a texture that was never linked, since Remove runs only on a list that holds the
// node.
void CQelD3DMgr::UnlinkTexture(CQelD3DTexture* pTexture) {
  if (!pTexture) return;
  if (ListHolds(m_defaultPoolTextures, &pTexture->m_node)) m_defaultPoolTextures.Remove(&pTexture->m_node);
  if (ListHolds(m_managedTextures, &pTexture->m_node)) m_managedTextures.Remove(&pTexture->m_node);
  // A target released during its own frame must not be touched by EndFrame, which copes with a
  // null target.
  if (m_pFrameTarget == pTexture) m_pFrameTarget = nullptr;
}

// Calling it again after success does nothing and returns true, which lets Init run after a
// separate CreateD3D or be tried again after a later step failed.
bool CQelD3DMgr::CreateD3D(HWND hWnd) {
  if (m_bCreated) return true;
  m_hWnd = hWnd;
  m_nDeviceType = D3DDEVTYPE_HAL;
  m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!m_pD3D) return false;
  m_pLoadMgr = new CQelD3DLoadMgr(this);
  m_bCreated = true;
  return true;
}

// Releasing the IDirect3D9 object while a device still exists is allowed, because the device holds
// its own reference; Term relies on this. The m_bCreated test makes a second call do nothing.
void CQelD3DMgr::ReleaseD3D() {
  if (!m_bCreated) return;
  if (m_pD3D) m_pD3D->Release();
  m_pD3D = nullptr;
  delete m_pLoadMgr;
  m_pLoadMgr = nullptr;
  m_bCreated = false;
}

// The three loaders return null until CreateD3D has made the load manager, and again after
// ReleaseD3D has deleted it.
CQelD3DTexture* CQelD3DMgr::LoadTextureFromFile(const char* sFileName, DWORD nUsage, D3DFORMAT format, D3DPOOL pool) {
  return m_pLoadMgr ? m_pLoadMgr->LoadTexture(sFileName, 0, nUsage, format, pool) : nullptr;
}

CQelD3DTexture* CQelD3DMgr::LoadTextureFromRezItem(CRezItm* pItem, DWORD nUsage, D3DFORMAT format, D3DPOOL pool) {
  return m_pLoadMgr ? m_pLoadMgr->LoadTexture(pItem, 0, nUsage, format, pool) : nullptr;
}

CQelD3DTexture* CQelD3DMgr::LoadTextureFromData(const BYTE* pData, DWORD nSize, int nType, DWORD nUsage,
                                                D3DFORMAT format, D3DPOOL pool) {
  return m_pLoadMgr ? m_pLoadMgr->LoadTexture(pData, nSize, nType, nUsage, format, pool) : nullptr;
}

// Needs CreateD3D but no device, so it can be asked before Init. Null output pointers are skipped.
bool CQelD3DMgr::GetAdapterDisplayMode(UINT nAdapter, int* pWidth, int* pHeight, int* pBits, int* pRefresh) {
  if (!m_bCreated) return false;
  D3DDISPLAYMODE mode;
  if (FAILED(m_pD3D->GetAdapterDisplayMode(nAdapter, &mode))) return false;
  if (pWidth) *pWidth = int(mode.Width);
  if (pHeight) *pHeight = int(mode.Height);
  // The two 32-bit formats give 32; any other format, a 16-bit one for example, gives 0.
  if (pBits) *pBits = (mode.Format == D3DFMT_A8R8G8B8 || mode.Format == D3DFMT_X8R8G8B8) ? 32 : 0;
  if (pRefresh) *pRefresh = int(mode.RefreshRate);
  return true;
}

// Builds the parameters from the stored size, mode and window. The result stays in m_presentParams
// because BeginFrame passes the same block to Reset when it recovers a lost device.
void CQelD3DMgr::FillPresentParameters() {
  m_presentParams = D3DPRESENT_PARAMETERS{};
  m_presentParams.BackBufferWidth = UINT(m_nBackBufferWidth);
  m_presentParams.BackBufferHeight = UINT(m_nBackBufferHeight);
  // A window may pass D3DFMT_UNKNOWN to take the desktop's format, but full screen has to name a
  // real one.
  m_presentParams.BackBufferFormat = m_bFullScreen ? D3DFMT_X8R8G8B8 : D3DFMT_UNKNOWN;
  m_presentParams.BackBufferCount = 1;
  m_presentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
  m_presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
  m_presentParams.hDeviceWindow = m_hWnd;
  m_presentParams.Windowed = m_bFullScreen ? FALSE : TRUE;
  m_presentParams.EnableAutoDepthStencil = TRUE;
  // The stencil bits are needed too: BeginFrame clears target, depth and stencil in one call.
  m_presentParams.AutoDepthStencilFormat = D3DFMT_D24S8;
  m_presentParams.Flags = 0;
  m_presentParams.FullScreen_RefreshRateInHz = 0;
  m_presentParams.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
}

// Each step that fails undoes what it made itself, but the IDirect3D9 object from CreateD3D stays
// for another try or for the destructor. m_bInitialised is set last, so a half-built manager
// refuses Reset and BeginFrame.
bool CQelD3DMgr::Init(HWND hWnd, int nBackBufferWidth, int nBackBufferHeight, bool bFullScreen, UINT nAdapter) {
  if (m_pLog) m_pLog->Printf("CQelD3DMgr::Init\n");
  if (m_bInitialised) return false;
  m_nBackBufferWidth = nBackBufferWidth;
  m_nBackBufferHeight = nBackBufferHeight;
  m_bFullScreen = bFullScreen;
  m_nAdapter = nAdapter;
  m_bAlphaTest = false;
  m_bInFrame = false;
  if (!CreateD3D(hWnd)) return false;

  HRESULT hr = m_pD3D->CheckDeviceType(nAdapter, m_nDeviceType, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE);
  if (FAILED(hr)) {
    DxError("call to CheckDeviceType", __LINE__, hr);
    return false;
  }
  D3DCAPS9 caps;
  hr = m_pD3D->GetDeviceCaps(nAdapter, m_nDeviceType, &caps);
  if (FAILED(hr)) {
    DxError("call to GetDeviceCaps", __LINE__, hr);
    return false;
  }
  // Software vertex processing works on any HAL device; hardware processing is chosen when the
  // caps report it. D3DCREATE_PUREDEVICE is valid only together with hardware processing, hence
  // the nested choice.
  DWORD nFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  if (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
    nFlags = (caps.DevCaps & D3DDEVCAPS_PUREDEVICE) ? (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE)
                                                    : D3DCREATE_HARDWARE_VERTEXPROCESSING;
  }
  FillPresentParameters();
  hr = m_pD3D->CreateDevice(nAdapter, m_nDeviceType, m_hWnd, nFlags, &m_presentParams, &m_pDevice);
  if (FAILED(hr)) {
    m_pDevice = nullptr;
    DxError("call to CreateDevice", __LINE__, hr);
    return false;
  }
  hr = D3DXCreateSprite(m_pDevice, &m_pSprite);
  if (FAILED(hr)) {
    m_pSprite = nullptr;
    // The device goes too, so that a failed Init leaves neither device nor sprite behind.
    m_pDevice->Release();
    m_pDevice = nullptr;
    DxError("call to D3DXCreateSprite", __LINE__, hr);
    return false;
  }
  // A new device starts with default states just as a reset one does, so both take the same path.
  OnDeviceReset();
  m_bInitialised = true;
  return true;
}

// Releases the dependants before the device: frame surface, sprite, then the textures' objects.
// The textures stay linked, so their later Release or the destructor can still find and unlink
// them.
void CQelD3DMgr::Term() {
  if (m_pLog) m_pLog->Printf("CQelD3DMgr::Term\n");
  if (!m_bInitialised) return;
  ReleaseD3D();
  if (m_pFrameSurface) m_pFrameSurface->Release();
  m_pFrameSurface = nullptr;
  m_pFrameTarget = nullptr;
  m_bInFrame = false;
  if (m_pSprite) m_pSprite->Release();
  m_pSprite = nullptr;
  // Textures still alive lose their device objects here; they stay usable as empty objects.
  for (CQelLinkedList* pList : {&m_defaultPoolTextures, &m_managedTextures}) {
    // Walking by pNext is fine here because OnLostDevice drops the Direct3D object without
    // unlinking the node.
    for (CQelLinkNode* p = pList->GetHead(); p; p = p->pNext)
      static_cast<CQelD3DTextureNode*>(p)->pTexture->OnLostDevice();
  }
  if (m_pDevice) m_pDevice->Release();
  m_pDevice = nullptr;
  m_bInitialised = false;
}

// Must run before every device Reset: Direct3D 9 refuses to reset while default-pool resources are
// alive. Managed textures are left alone because the runtime restores them itself.
void CQelD3DMgr::OnDeviceLost() {
  if (m_pSprite) m_pSprite->OnLostDevice();
  for (CQelLinkNode* p = m_defaultPoolTextures.GetHead(); p; p = p->pNext)
    static_cast<CQelD3DTextureNode*>(p)->pTexture->OnLostDevice();
  m_nLostTime = GetUtcFileTime();
}

// Puts back what a reset wipes: view matrix, projection, render states and viewport, then the
// textures OnDeviceLost released. Those come back without their former pixels, so their owners
// must fill them again. Failures are logged and the rest still runs.
void CQelD3DMgr::OnDeviceReset() {
  if (m_pSprite) m_pSprite->OnResetDevice();
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  HRESULT hr = m_pDevice->SetTransform(D3DTS_VIEW, &identity);
  if (FAILED(hr)) DxError("call to SetTransform", __LINE__, hr);
  SetOrthoProjection(0, 0, m_nBackBufferWidth, m_nBackBufferHeight);
  const struct {
    D3DRENDERSTATETYPE state;
    DWORD nValue;
  } kStates[] = {
      {D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_LIGHTING, FALSE}, {D3DRS_ZENABLE, FALSE}, {D3DRS_ZWRITEENABLE, FALSE}};
  for (const auto& s : kStates) {
    hr = m_pDevice->SetRenderState(s.state, s.nValue);
    if (FAILED(hr)) DxError("call to SetRenderState", __LINE__, hr);
  }
  m_bAlphaTest = false;
  SetAlphaTest(true);
  m_viewport = D3DVIEWPORT9{0, 0, DWORD(m_nBackBufferWidth), DWORD(m_nBackBufferHeight), 0.0f, 1.0f};
  hr = m_pDevice->SetViewport(&m_viewport);
  if (FAILED(hr)) DxError("call to SetViewport", __LINE__, hr);
  // Reads back what the device really uses; ResetViewport later restores this copy for back-buffer
  // frames.
  m_pDevice->GetViewport(&m_viewport);
  for (CQelLinkNode* p = m_defaultPoolTextures.GetHead(); p; p = p->pNext)
    static_cast<CQelD3DTextureNode*>(p)->pTexture->OnResetDevice();
  m_nResetTime = GetUtcFileTime();
}

bool CQelD3DMgr::Reset(bool bFullScreen, int nWidth, int nHeight) {
  // A reset needs a device and may not cut through an open frame.
  if (!m_bInitialised || m_bInFrame) return false;
  // Nothing would change, so report success without a reset, which would cost the default-pool
  // textures their contents.
  if (bFullScreen == m_bFullScreen && (nWidth <= 0 || nWidth == m_nBackBufferWidth) &&
      (nHeight <= 0 || nHeight == m_nBackBufferHeight))
    return true;
  // A size of 0 keeps the current one, as a negative size does: a 0 x 0 back buffer has no
  // projection.
  if (nWidth > 0) m_nBackBufferWidth = nWidth;
  if (nHeight > 0) m_nBackBufferHeight = nHeight;
  m_bFullScreen = bFullScreen;
  FillPresentParameters();
  // Has to come before the device's Reset, as the sprite and the default-pool textures would make
  // it fail.
  OnDeviceLost();
  HRESULT hr = m_pDevice->Reset(&m_presentParams);
  if (FAILED(hr)) {
    // The device stays not-reset; the next BeginFrame tries again.
    DxError("call to Reset", __LINE__, hr);
    // m_presentParams already holds the new mode and size, so the retry in BeginFrame asks for
    // these and not the old ones.
    return false;
  }
  OnDeviceReset();
  return true;
}

// Opens a frame on pTarget, or on the back buffer when it is null. After true, EndFrame must be
// called, even if the scene itself failed to begin: that failure is only logged here and shows up
// as false from EndFrame.
bool CQelD3DMgr::BeginFrame(bool bClear, CQelD3DTexture* pTarget) {
  if (m_bInFrame || !m_bInitialised) return false;
  HRESULT hr = m_pDevice->TestCooperativeLevel();
  // A lost device cannot be reset yet. The caller simply tries again on a later frame until the
  // state becomes D3DERR_DEVICENOTRESET.
  if (hr == D3DERR_DEVICELOST) return false;
  if (hr == D3DERR_DEVICENOTRESET) {
    OnDeviceLost();
    hr = m_pDevice->Reset(&m_presentParams);
    if (SUCCEEDED(hr)) {
      OnDeviceReset();
    } else {
      DxError("call to Reset", __LINE__, hr);
    }
  }
  ID3DXRenderToSurface* pRenderToSurface = nullptr;
  if (pTarget) {
    // Fetched before any frame state is changed, so a texture that cannot be a target leaves the
    // manager between frames.
    pRenderToSurface = pTarget->GetRenderToSurfaceInterface();
    if (!pRenderToSurface) return false;
  }
  m_pFrameTarget = pTarget;
  m_bInFrame = true;
  m_bSceneBegun = false;
  if (pTarget) {
    // GetSurfaceLevel adds a reference that EndFrame gives back. On failure all frame state is
    // rolled back, since no EndFrame will follow.
    hr = pTarget->GetD3DTexture()->GetSurfaceLevel(0, &m_pFrameSurface);
    if (FAILED(hr)) {
      m_pFrameSurface = nullptr;
      m_pFrameTarget = nullptr;
      m_bInFrame = false;
      return false;
    }
    hr = pRenderToSurface->BeginScene(m_pFrameSurface, nullptr);
  } else {
    hr = m_pDevice->BeginScene();
  }
  if (FAILED(hr)) {
    DxError("call to BeginScene", __LINE__, hr);
  } else {
    m_bSceneBegun = true;
  }
  // Needs m_pFrameTarget set already, as it picks the target's size from it. It also has to
  // precede Clear, which only reaches the area inside the viewport.
  ResetViewport(true);
  if (bClear) {
    hr = m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kOpaqueBlack, 1.0f, 0);
    if (FAILED(hr)) DxError("call to Clear", __LINE__, hr);
  }
  // D3DXSPRITE_OBJECTSPACE keeps the sprite from installing its own transforms, so the view and
  // projection set here decide where quads land.
  hr = m_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
  if (FAILED(hr)) DxError("call to Begin", __LINE__, hr);
  return true;
}

// Draws the queued quads before the scene closes. True means the scene had begun and, for a
// texture, that its render-to-surface object was still there; errors from Flush, End, EndScene and
// Present are logged only.
bool CQelD3DMgr::EndFrame() {
  if (!m_bInFrame) return false;
  m_bInFrame = false;
  HRESULT hr = m_pSprite->Flush();
  if (FAILED(hr)) DxError("call to Flush", __LINE__, hr);
  hr = m_pSprite->End();
  if (FAILED(hr)) DxError("call to End", __LINE__, hr);
  const bool bSceneBegun = m_bSceneBegun;
  m_bSceneBegun = false;
  // The surface, not m_pFrameTarget, tells a texture frame apart, because UnlinkTexture clears the
  // target pointer if the texture is released during the frame.
  if (m_pFrameSurface) {
    CQelD3DTexture* pTarget = m_pFrameTarget;
    m_pFrameTarget = nullptr;
    ID3DXRenderToSurface* pRenderToSurface = pTarget ? pTarget->PeekRenderToSurface() : nullptr;
    bool bResult = pRenderToSurface != nullptr;
    // A scene that never began is not ended.
    if (pRenderToSurface && bSceneBegun) {
      hr = pRenderToSurface->EndScene(D3DX_FILTER_NONE);
      if (FAILED(hr)) DxError("call to EndScene", __LINE__, hr);
    }
    // Returns the reference taken in BeginFrame, whether or not the scene could be ended.
    m_pFrameSurface->Release();
    m_pFrameSurface = nullptr;
    return bResult && bSceneBegun;
  }
  m_pFrameTarget = nullptr;
  if (!bSceneBegun) return false;
  hr = m_pDevice->EndScene();
  if (FAILED(hr)) DxError("call to EndScene", __LINE__, hr);
  // Only back-buffer frames are presented. If the device was lost meanwhile, TestCooperativeLevel
  // in the next BeginFrame notices it.
  hr = m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
  if (FAILED(hr)) DxError("call to Present", __LINE__, hr);
  return true;
}

// Coordinates are in pixels of the current target. With bWithProjection, drawing coordinates keep
// their meaning and the viewport acts as a window onto them: at x = 100, a sprite drawn at 100
// sits on its left edge.
bool CQelD3DMgr::SetViewport(int x, int y, int nWidth, int nHeight, bool bWithProjection) {
  if (!m_pDevice) return false;
  // Queued quads belong to the old viewport; without the flush they would be drawn later, under
  // the new one.
  if (m_bInFrame) m_pSprite->Flush();
  D3DVIEWPORT9 vp{DWORD(x), DWORD(y), DWORD(nWidth), DWORD(nHeight), 0.0f, 1.0f};
  // Negative values are rejected because the DWORD casts would turn -1 into 4294967295.
  HRESULT hr = (x < 0 || y < 0 || nWidth <= 0 || nHeight <= 0) ? D3DERR_INVALIDCALL : m_pDevice->SetViewport(&vp);
  if (FAILED(hr)) {
    DxError("call to SetViewport", __LINE__, hr);
    return false;
  }
  if (bWithProjection) return SetOrthoProjection(x, y, nWidth, nHeight);
  return true;
}

// Goes back to the whole of the current target. For a texture the projection is always set along
// with the viewport; for the back buffer only when bWithProjection asks for it.
bool CQelD3DMgr::ResetViewport(bool bWithProjection) {
  if (!m_pDevice) return false;
  if (m_bInFrame) m_pSprite->Flush();
  if (m_pFrameTarget) {
    int w = m_pFrameTarget->GetXSizeInt(), h = m_pFrameTarget->GetYSizeInt();
    D3DVIEWPORT9 vp{0, 0, DWORD(w), DWORD(h), 0.0f, 1.0f};
    HRESULT hr = m_pDevice->SetViewport(&vp);
    if (FAILED(hr)) DxError("call to SetViewport", __LINE__, hr);
    return SetOrthoProjection(0, 0, w, h) && SUCCEEDED(hr);
  }
  HRESULT hr = m_pDevice->SetViewport(&m_viewport);
  if (FAILED(hr)) {
    DxError("call to SetViewport", __LINE__, hr);
    return false;
  }
  if (bWithProjection) return SetOrthoProjection(0, 0, m_nBackBufferWidth, m_nBackBufferHeight);
  return true;
}

bool CQelD3DMgr::SetOrthoProjection(int x, int y, int nWidth, int nHeight) {
  if (!m_pDevice) return false;
  HRESULT hr = D3DERR_INVALIDCALL;
  // An empty area has no projection (its matrix would divide by zero).
  if (nWidth > 0 && nHeight > 0) {
    D3DXMATRIX projection;
    // Maps one unit to one pixel with y growing downwards, as bottom is larger than top. The
    // half-pixel shift suits Direct3D 9, where pixel centres lie on whole numbers: for 640 x 480
    // the edges are 0.5 to 640.5 and 0.5 to 480.5, so a vertex at 0 lands at -0.5 and texels meet
    // pixels exactly.
    D3DXMatrixOrthoOffCenterLH(&projection, x + 0.5f, x + nWidth + 0.5f, y + nHeight + 0.5f, y + 0.5f, 0.0f, 1.0f);
    hr = m_pDevice->SetTransform(D3DTS_PROJECTION, &projection);
  }
  if (FAILED(hr)) {
    DxError("call to SetTransform", __LINE__, hr);
    return false;
  }
  return true;
}

void CQelD3DMgr::SetAlphaTest(bool bOn) {
  if (bOn == m_bAlphaTest) return;
  if (m_bInFrame && m_pDevice) {
    HRESULT hr = m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, bOn ? TRUE : FALSE);
    if (FAILED(hr)) DxError("call to SetRenderState", __LINE__, hr);
  }
  m_bAlphaTest = bOn;
}

// The common end of both draw methods. It only queues the quad; the drawing happens at a flush.
// False means no open frame, no live texture object, or a failing sprite call.
bool CQelD3DMgr::SetSpriteTransformAndDraw(CQelD3DTexture* pTexture, const D3DXMATRIX& transform,
                                           const D3DXVECTOR3* pCentre, D3DCOLOR color, const RECT* pSrcRect) {
  if (!m_bInFrame || !pTexture || !pTexture->Exists()) return false;
  // Placed after the checks, so a skipped frame still reports false for a missing texture.
  if (m_bSpriteDrawsSkipped) return true;
  HRESULT hr = m_pSprite->SetTransform(&transform);
  if (FAILED(hr)) {
    DxError("call to SetTransform", __LINE__, hr);
    return false;
  }
  RECT exclusive;
  // The sprite wants right and bottom exclusive: an inclusive {0, 0, 31, 31} becomes {0, 0, 32,
  // 32}, which is 32 x 32 texels.
  if (pSrcRect) exclusive = RECT{pSrcRect->left, pSrcRect->top, pSrcRect->right + 1, pSrcRect->bottom + 1};
  const D3DXVECTOR3 zero{0.0f, 0.0f, 0.0f};
  hr = m_pSprite->Draw(pTexture->GetD3DTexture(), pSrcRect ? &exclusive : nullptr, pCentre ? pCentre : &zero, nullptr,
                       color);
  if (FAILED(hr)) {
    DxError("call to Draw", __LINE__, hr);
    return false;
  }
  return true;
}

bool CQelD3DMgr::DrawSprite(CQelD3DTexture* pTexture, float x, float y, const D3DXVECTOR3* pCentre, D3DCOLOR color,
                            const RECT* pSrcRect) {
  D3DXMATRIX transform;
  D3DXMatrixTranslation(&transform, x, y, 0.0f);
  return SetSpriteTransformAndDraw(pTexture, transform, pCentre, color, pSrcRect);
}

bool CQelD3DMgr::DrawSpriteEx(CQelD3DTexture* pTexture, float x, float y, float fScaleX, float fScaleY, float fRotation,
                              const D3DXVECTOR3* pCentre, D3DCOLOR color, const RECT* pSrcRect) {
  D3DXMATRIX scaling, rotation, translation;
  D3DXMatrixScaling(&scaling, fScaleX, fScaleY, 1.0f);
  D3DXMatrixRotationZ(&rotation, fRotation);
  D3DXMatrixTranslation(&translation, x, y, 0.0f);
  // Direct3D uses row vectors, so the leftmost matrix applies first: scale, rotate, then move. The
  // sprite subtracts the centre before that. With centre 16, scale 2, no rotation and x = 100, the
  // left edge lands at (0 - 16) * 2 + 100 = 68.
  return SetSpriteTransformAndDraw(pTexture, scaling * rotation * translation, pCentre, color, pSrcRect);
}

// Create links the texture into a list on success, so it joins device-loss handling from then on.
// The caller deletes it.
CQelD3DTexture* CQelD3DMgr::CreateTexture(int nWidth, int nHeight, bool bHasAlpha, DWORD nUsage, D3DFORMAT format,
                                          D3DPOOL pool) {
  auto* pTexture = new CQelD3DTexture(this);
  if (!pTexture->Create(nWidth, nHeight, bHasAlpha, nUsage, format, pool)) {
    delete pTexture;
    return nullptr;
  }
  return pTexture;
}
