// The Direct3D 9 shaped device on SDL2's renderer: accelerated where the
// machine has it, SDL's software renderer under the dummy video driver or
// without a window.
#include "platform/QelD3D9.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/QelD3DX.h"
#include "platform/internal/QelWindowImpl.h"

namespace {

// Bounds textures and the back buffer alike, and is the limit that GetDeviceCaps reports.
constexpr int kMaxTextureSize = 8192;
constexpr uint32_t kOpaque = 0xFF000000u;
// Targets without alpha keep none, so blending into them never leaves a
// translucent pixel that a later draw of the target would show (SDL's software
// blender rounds the alpha it writes).
constexpr Uint32 kOpaqueTargetFormat = SDL_PIXELFORMAT_RGB888;

void Identity(D3DMATRIX* pM) {
  std::memset(pM, 0, sizeof(*pM));
  for (int i = 0; i < 4; ++i) pM->m[i][i] = 1.0f;
}

// Vectors are rows here, so the product applies a first and b second. DrawTexture relies on this
// order for world, view and projection.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  }
  return r;
}

D3DDISPLAYMODE g_desktopOverride = {};  // a width of 0: none

bool IsDummyDriver() {
  const char* pDriver = SDL_GetCurrentVideoDriver();
  return pDriver && std::strcmp(pDriver, "dummy") == 0;
}

void SetDrawColor(SDL_Renderer* pRenderer, uint32_t color) {
  // The colour word is A8R8G8B8: 0x80FF0000 is red 255 with alpha 128.
  SDL_SetRenderDrawColor(pRenderer, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, color >> 24);
}

// Whole-texture pixel rows of a renderer texture, as A8R8G8B8 words.
bool ReadSdlTarget(SDL_Renderer* pRenderer, SDL_Texture* pTexture, std::vector<uint32_t>* pPixels, int* pWidth,
                   int* pHeight) {
  int w = 0, h = 0;
  if (!pTexture || SDL_QueryTexture(pTexture, nullptr, nullptr, &w, &h) != 0) return false;
  pPixels->assign(size_t(w) * h, 0);
  // The renderer's target is put back after the read, but the device's record of what is bound is
  // not touched here. Callers clear m_bBoundKnown so that the next draw binds and clips again.
  SDL_Texture* pOld = SDL_GetRenderTarget(pRenderer);
  SDL_SetRenderTarget(pRenderer, pTexture);
  int rc = SDL_RenderReadPixels(pRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pPixels->data(), w * 4);
  SDL_SetRenderTarget(pRenderer, pOld);
  if (rc != 0) return false;
  *pWidth = w;
  *pHeight = h;
  return true;
}

}  // namespace

ULONG CQelD3DUnknown::Release() {
  // The count is kept in a local because the member is gone once the object deletes itself.
  ULONG n = --m_nRefs;
  if (n == 0) delete this;
  return n;
}

// ---- factory and adapter ----

IDirect3D9* Direct3DCreate9(UINT nSdkVersion) {
  if (nSdkVersion != D3D_SDK_VERSION) return nullptr;
  return new IDirect3D9();
}

UINT IDirect3D9::GetAdapterCount() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 1;
  int n = SDL_GetNumVideoDisplays();
  return n > 0 ? UINT(n) : 1;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT nAdapter, D3DDISPLAYMODE* pMode) {
  if (!pMode || nAdapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
  // The override answers for each valid adapter and comes before SDL is asked, so it also works
  // without a video system.
  if (g_desktopOverride.Width > 0) {
    *pMode = g_desktopOverride;
    return S_OK;
  }
  SDL_DisplayMode mode;
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(int(nAdapter), &mode) == 0) {
    pMode->Width = UINT(mode.w);
    pMode->Height = UINT(mode.h);
    pMode->RefreshRate = UINT(mode.refresh_rate);
    // A 16-bit desktop is reported as unknown, a format that CheckDeviceType then refuses as a
    // display format.
    pMode->Format = SDL_BITSPERPIXEL(mode.format) >= 24 ? D3DFMT_X8R8G8B8 : D3DFMT_UNKNOWN;
    return S_OK;
  }
  // No video system: the mode of a plain desktop.
  pMode->Width = 1024;
  pMode->Height = 768;
  pMode->RefreshRate = 60;
  pMode->Format = D3DFMT_X8R8G8B8;
  return S_OK;
}

HRESULT IDirect3D9::CheckDeviceType(UINT nAdapter, D3DDEVTYPE devType, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, BOOL) {
  if (nAdapter >= GetAdapterCount() || devType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  if (displayFormat != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
  if (backBufferFormat != D3DFMT_X8R8G8B8 && backBufferFormat != D3DFMT_A8R8G8B8) return D3DERR_NOTAVAILABLE;
  return S_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT nAdapter, D3DDEVTYPE devType, D3DCAPS9* pCaps) {
  if (!pCaps || nAdapter >= GetAdapterCount() || devType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  pCaps->DeviceType = devType;
  pCaps->AdapterOrdinal = nAdapter;
  // Under the dummy driver no hardware features are claimed, in keeping with the software renderer
  // that Create picks there.
  pCaps->DevCaps = IsDummyDriver() ? 0 : (D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE);
  pCaps->MaxTextureWidth = kMaxTextureSize;
  pCaps->MaxTextureHeight = kMaxTextureSize;
  return S_OK;
}

namespace {
// Whether devices keep their presented frames from the start (tools that take screenshots of a
// program they do not drive themselves set it before the program makes its device).
bool g_bKeepPresentedByDefault = false;
void (*g_pfnPresentObserver)() = nullptr;
int g_nDrawnFrameInterval = 1;
}  // namespace

HRESULT IDirect3D9::CreateDevice(UINT nAdapter, D3DDEVTYPE devType, HWND hFocusWindow, DWORD,
                                 D3DPRESENT_PARAMETERS* pParams, IDirect3DDevice9** ppDevice) {
  if (!ppDevice) return D3DERR_INVALIDCALL;
  *ppDevice = nullptr;
  if (!pParams || nAdapter >= GetAdapterCount() || devType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  auto* pDevice = new IDirect3DDevice9();
  // Set before Create and so before the first Present, which lets even the first frame be kept.
  pDevice->m_bKeepPresented = g_bKeepPresentedByDefault;
  // The device window in the parameters wins over the focus window. When neither leads to an SDL
  // window, Create draws off screen.
  if (!pDevice->Create(pParams->hDeviceWindow ? pParams->hDeviceWindow : hFocusWindow, *pParams)) {
    pDevice->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *ppDevice = pDevice;
  return S_OK;
}

// ---- device ----

bool IDirect3DDevice9::Create(HWND hWnd, const D3DPRESENT_PARAMETERS& params) {
  // The steps build on each other: the renderer first, then full screen, then the back buffer,
  // whose missing size is read from the renderer's output, then the states, whose viewport needs
  // the back buffer's size. A false return leaves the parts made so far in the members for the
  // destructor.
  m_pWindow = QelWindowSdl(hWnd);
  if (m_pWindow) {
    bool bDummy = IsDummyDriver();
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
    if (bDummy) {
      flags |= SDL_RENDERER_SOFTWARE;
    } else {
      flags |= SDL_RENDERER_ACCELERATED;
      if (params.PresentationInterval != 0x80000000u) flags |= SDL_RENDERER_PRESENTVSYNC;
    }
    m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, flags);
    // A machine without an accelerated renderer falls back to SDL's software one. Under the dummy
    // driver the first try already asked for that, so it is not repeated.
    if (!m_pRenderer && !bDummy)
      m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!m_pRenderer) return false;
    // Set before anything further can fail, because the destructor reads it to decide whether to
    // take the window out of full screen.
    m_bWindowed = params.Windowed != 0;
    if (!m_bWindowed) ApplyFullScreen(true);
  } else {
    // No window: draw off screen into a surface of the back buffer's size.
    int w = params.BackBufferWidth > 0 ? int(params.BackBufferWidth) : 1024;
    int h = params.BackBufferHeight > 0 ? int(params.BackBufferHeight) : 768;
    m_pOwnOutput = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!m_pOwnOutput) return false;
    m_pRenderer = SDL_CreateSoftwareRenderer(m_pOwnOutput);
    if (!m_pRenderer) return false;
    m_bWindowed = params.Windowed != 0;
  }
  SDL_RendererInfo info;
  // Asked of the renderer itself, since the fallback above may have given a software one where an
  // accelerated one was requested.
  m_bSoftware = SDL_GetRendererInfo(m_pRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  int w = int(params.BackBufferWidth), h = int(params.BackBufferHeight);
  // Only a missing dimension is filled in: a request of 800 x 0 on a 1280 x 720 output becomes 800
  // x 720.
  if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(m_pRenderer, w <= 0 ? &w : nullptr, h <= 0 ? &h : nullptr);
  if (!CreateBackBuffer(w, h)) return false;
  ResetStates();
  // Added last, so the watch sees only a finished device. It holds a bare pointer to the device,
  // which is why the destructor removes it before anything else.
  SDL_AddEventWatch(&IDirect3DDevice9::EventWatch, this);
  return true;
}

// Takes things down in reverse order of dependence: the textures before the renderer that owns
// them, and the renderer before the surface it draws into. Each member is tested first, so this
// also serves a device that Create left half made.
IDirect3DDevice9::~IDirect3DDevice9() {
  SDL_DelEventWatch(&IDirect3DDevice9::EventWatch, this);
  if (m_pWindow && !m_bWindowed) ApplyFullScreen(false);
  if (m_pPresented) SDL_DestroyTexture(m_pPresented);
  if (m_pBackBuffer) SDL_DestroyTexture(m_pBackBuffer);
  if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
  if (m_pOwnOutput) SDL_FreeSurface(m_pOwnOutput);
}

int IDirect3DDevice9::EventWatch(void* pUser, SDL_Event* pEvent) {
  auto* pDevice = static_cast<IDirect3DDevice9*>(pUser);
  // The renderer lost its targets (or everything): the device must be reset
  // before it draws.
  if (pEvent->type == SDL_RENDER_TARGETS_RESET || pEvent->type == SDL_RENDER_DEVICE_RESET) {
    // Present fails from now on, and TestCooperativeLevel reports this state until a Reset
    // succeeds. After a full device reset the textures are gone as well, which the extra flag
    // tells Reset.
    pDevice->m_hrState = D3DERR_DEVICENOTRESET;
    if (pEvent->type == SDL_RENDER_DEVICE_RESET) pDevice->m_bRendererWasReset = true;
  }
  return 0;
}

// Replaces the back buffer and clears it to opaque black. The size is checked before anything is
// freed, so a bad one leaves the old buffer in place. Create and Reset call it before ResetStates,
// which takes the viewport from the size stored here.
bool IDirect3DDevice9::CreateBackBuffer(int nWidth, int nHeight) {
  if (nWidth < 1 || nHeight < 1 || nWidth > kMaxTextureSize || nHeight > kMaxTextureSize) return false;
  // The kept copy of the last frame has the old size, so it goes too. The next Present that keeps
  // frames makes a new one.
  if (m_pPresented) SDL_DestroyTexture(m_pPresented);
  m_pPresented = nullptr;
  if (m_pBackBuffer) SDL_DestroyTexture(m_pBackBuffer);
  m_pBackBuffer = SDL_CreateTexture(m_pRenderer, kOpaqueTargetFormat, SDL_TEXTUREACCESS_TARGET, nWidth, nHeight);
  // A new texture may get the address of the one just destroyed, and Bind would then take it for
  // bound already.
  m_bBoundKnown = false;
  if (!m_pBackBuffer) return false;
  SDL_SetTextureScaleMode(m_pBackBuffer, SDL_ScaleModeLinear);
  m_nBackWidth = nWidth;
  m_nBackHeight = nHeight;
  if (m_pOwnOutput && (m_pOwnOutput->w != nWidth || m_pOwnOutput->h != nHeight)) {
    // The off-screen output follows the back buffer, as a window's client area
    // would.
    SDL_Surface* pNew = SDL_CreateRGBSurfaceWithFormat(0, nWidth, nHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* pNewRenderer = pNew ? SDL_CreateSoftwareRenderer(pNew) : nullptr;
    // An SDL texture can be drawn only by the renderer that made it, so the renderer is exchanged
    // only while the program has no textures. The back buffer made above belongs to the old
    // renderer and is made again on the new one.
    if (pNewRenderer && m_textures.empty()) {
      SDL_DestroyTexture(m_pBackBuffer);
      SDL_DestroyRenderer(m_pRenderer);
      SDL_FreeSurface(m_pOwnOutput);
      m_pOwnOutput = pNew;
      m_pRenderer = pNewRenderer;
      m_pBackBuffer = SDL_CreateTexture(m_pRenderer, kOpaqueTargetFormat, SDL_TEXTUREACCESS_TARGET, nWidth, nHeight);
      if (!m_pBackBuffer) return false;
    } else {
      // Textures live on the old renderer: keep it and present scaled into the
      // old output.
      if (pNewRenderer) SDL_DestroyRenderer(pNewRenderer);
      if (pNew) SDL_FreeSurface(pNew);
    }
  }
  // The contents of a new SDL target are undefined until something is drawn into it.
  return FillRect(m_pBackBuffer, RECT{0, 0, nWidth, nHeight}, kOpaque);
}

void IDirect3DDevice9::ApplyFullScreen(bool bFullScreen) {
  if (!m_pWindow) return;
  // The window's real flags decide, so a repeated request does nothing. In particular, asking for
  // full screen twice does not overwrite the saved place with the full-screen one.
  const bool bWasFullScreen = (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (bFullScreen && !bWasFullScreen) {
    // The window is put over its display first: where no window manager carries out the
    // full-screen request (a bare X server), it would otherwise keep its old place and size.
    SDL_GetWindowPosition(m_pWindow, &m_windowedPlace.x, &m_windowedPlace.y);
    SDL_GetWindowSize(m_pWindow, &m_windowedPlace.w, &m_windowedPlace.h);
    SDL_Rect bounds;
    // The bounds carry the display's position on the desktop, so a window on a second display
    // fills that one and does not jump to the first.
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(m_pWindow), &bounds) == 0) {
      SDL_SetWindowPosition(m_pWindow, bounds.x, bounds.y);
      SDL_SetWindowSize(m_pWindow, bounds.w, bounds.h);
    }
    SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else if (!bFullScreen && bWasFullScreen) {
    SDL_SetWindowFullscreen(m_pWindow, 0);
    // A saved place without a size is not applied; the window then keeps whatever SDL gives it on
    // leaving full screen.
    if (m_windowedPlace.w > 0 && m_windowedPlace.h > 0) {
      SDL_SetWindowSize(m_pWindow, m_windowedPlace.w, m_windowedPlace.h);
      SDL_SetWindowPosition(m_pWindow, m_windowedPlace.x, m_windowedPlace.y);
    }
  }
}

// Puts the device back to its defaults after Create or Reset: the back buffer as target, a
// viewport over all of it, identity transforms and the few render states that do not start at 0. A
// program must set its own transforms and viewport again after a Reset. m_hrState is left to the
// caller.
void IDirect3DDevice9::ResetStates() {
  m_pTarget = nullptr;
  m_bInScene = false;
  m_viewport = D3DVIEWPORT9{0, 0, DWORD(m_nBackWidth), DWORD(m_nBackHeight), 0.0f, 1.0f};
  Identity(&m_view);
  Identity(&m_projection);
  Identity(&m_world);
  std::memset(m_renderStates, 0, sizeof(m_renderStates));
  m_renderStates[D3DRS_ZENABLE] = 1;
  m_renderStates[D3DRS_ZWRITEENABLE] = 1;
  m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
  m_renderStates[D3DRS_LIGHTING] = 1;
  m_bClipDirty = true;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel() { return m_hrState; }

// Brings the device back after a loss or changes its mode. The checks come first and touch neither
// window nor textures. Then follow the window mode, the back buffer and the managed textures, and
// only when all of that is done does the state become S_OK.
HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* pParams) {
  if (!pParams || m_bInScene) return D3DERR_INVALIDCALL;
  // A lost device cannot be reset yet; its state must first change to D3DERR_DEVICENOTRESET.
  if (m_hrState == D3DERR_DEVICELOST) return D3DERR_DEVICELOST;
  // As on the original platform: every default-pool resource must be released
  // first.
  if (m_nLiveDefaultPool > 0 || m_nUnlostSprites > 0 || m_bFailNextReset) {
    // The failure asked for by a test is used up by one call, so the next Reset can succeed.
    m_bFailNextReset = false;
    m_hrState = D3DERR_DEVICENOTRESET;
    return D3DERR_INVALIDCALL;
  }
  bool bWindowed = pParams->Windowed != 0;
  if (bWindowed != m_bWindowed) {
    // Switched before the output size is read below, so a back buffer size of 0 takes the size of
    // the new mode.
    ApplyFullScreen(!bWindowed);
    m_bWindowed = bWindowed;
  }
  int w = int(pParams->BackBufferWidth), h = int(pParams->BackBufferHeight);
  if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(m_pRenderer, w <= 0 ? &w : nullptr, h <= 0 ? &h : nullptr);
  // With the same size and an intact renderer the old back buffer stays, together with its
  // contents.
  if (m_bRendererWasReset || w != m_nBackWidth || h != m_nBackHeight) {
    if (!CreateBackBuffer(w, h)) {
      m_hrState = D3DERR_DEVICENOTRESET;
      return D3DERR_OUTOFVIDEOMEMORY;
    }
  }
  if (m_bRendererWasReset) {
    // The renderer dropped its textures: upload the managed ones again from
    // their copies.
    for (IDirect3DTexture9* pTexture : m_textures) {
      // No default-pool texture is alive at this point, so each one in the list has its pixels in
      // memory. CreateSdlTexture finds them there and uploads them to the new SDL texture.
      if (pTexture->m_pSdl) SDL_DestroyTexture(pTexture->m_pSdl);
      pTexture->m_pSdl = nullptr;
      pTexture->CreateSdlTexture();
    }
    m_bRendererWasReset = false;
  }
  ResetStates();
  m_hrState = S_OK;
  return S_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
  if (m_bInScene) return D3DERR_INVALIDCALL;
  m_bInScene = true;
  return S_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  if (!m_bInScene) return D3DERR_INVALIDCALL;
  m_bInScene = false;
  return S_OK;
}

bool IDirect3DDevice9::FrameDrawn() const {
  // m_nPresents is the index of the frame in work. With an interval of 3, frames 0, 3 and 6 are
  // drawn; with 0, none is. The count moves only in Present, so Clear, DrawTexture and Present
  // agree about one frame.
  return g_nDrawnFrameInterval == 1 || (g_nDrawnFrameInterval > 1 && m_nPresents % uint32_t(g_nDrawnFrameInterval) == 0);
}

// Copies the back buffer to the output, scaled to fit, and shows it. The back buffer is a texture
// of its own, so its contents survive the call.
HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND, const void*) {
  if (m_bInScene) return D3DERR_INVALIDCALL;
  // A device that only needs a reset is reported as lost here too; TestCooperativeLevel tells the
  // two apart.
  if (m_hrState != S_OK) return D3DERR_DEVICELOST;
  if (!FrameDrawn()) {
    // A skipped frame still counts. With an interval of 3, the count would otherwise stick at 1
    // and no later frame would be drawn.
    ++m_nPresents;
    if (g_pfnPresentObserver) g_pfnPresentObserver();
    return S_OK;
  }
  if (m_bKeepPresented) {
    // The copy goes to a texture because the output's own pixels cannot be relied on once SDL has
    // presented them.
    if (!m_pPresented) {
      m_pPresented =
          SDL_CreateTexture(m_pRenderer, kOpaqueTargetFormat, SDL_TEXTUREACCESS_TARGET, m_nBackWidth, m_nBackHeight);
    }
    if (m_pPresented) {
      SDL_SetRenderTarget(m_pRenderer, m_pPresented);
      SDL_SetTextureBlendMode(m_pBackBuffer, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(m_pRenderer, m_pBackBuffer, nullptr, nullptr);
    }
  }
  SDL_SetRenderTarget(m_pRenderer, nullptr);
  // The back buffer must cover the whole output, so no clip may be in force.
  SDL_RenderSetClipRect(m_pRenderer, nullptr);
  SDL_SetTextureBlendMode(m_pBackBuffer, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(m_pRenderer, m_pBackBuffer, nullptr, nullptr);
  SDL_RenderPresent(m_pRenderer);
  // The renderer now points at the output, which m_pBound does not record. The next draw has to
  // bind its target anew.
  m_bBoundKnown = false;
  ++m_nPresents;
  // Called after the count has moved and the copy is made, so the observer can read both for this
  // frame.
  if (g_pfnPresentObserver) g_pfnPresentObserver();
  return S_OK;
}

void IDirect3DDevice9::GetTargetSize(int* pWidth, int* pHeight) const {
  int w = m_pTarget ? m_pTarget->m_nWidth : m_nBackWidth;
  int h = m_pTarget ? m_pTarget->m_nHeight : m_nBackHeight;
  if (pWidth) *pWidth = w;
  if (pHeight) *pHeight = h;
}

SDL_Texture* IDirect3DDevice9::CurrentSdlTarget() const { return m_pTarget ? m_pTarget->m_pSdl : m_pBackBuffer; }

// Changes only the device's record; SDL's target follows when Bind or FillRect next runs. The
// viewport goes back to the whole of the new target. No reference is taken here, and a texture
// destroyed while it is the target takes itself out through its destructor.
void IDirect3DDevice9::SetTargetTexture(IDirect3DTexture9* pTarget) {
  m_pTarget = pTarget;
  int w, h;
  GetTargetSize(&w, &h);
  m_viewport = D3DVIEWPORT9{0, 0, DWORD(w), DWORD(h), 0.0f, 1.0f};
  m_bClipDirty = true;
}

// Brings SDL's target and clip in line with the device before a draw, and skips the calls when
// nothing has changed. A new target needs the clip set again, since the clip does not carry over
// from one target to another.
void IDirect3DDevice9::Bind() {
  SDL_Texture* pTarget = CurrentSdlTarget();
  if (!m_bBoundKnown || pTarget != m_pBound) {
    SDL_SetRenderTarget(m_pRenderer, pTarget);
    m_pBound = pTarget;
    m_bBoundKnown = true;
    m_bClipDirty = true;
  }
  if (m_bClipDirty) {
    SDL_Rect clip{int(m_viewport.X), int(m_viewport.Y), int(m_viewport.Width), int(m_viewport.Height)};
    SDL_RenderSetClipRect(m_pRenderer, &clip);
    m_bClipDirty = false;
  }
}

// Fills part of a target without regard to the viewport; callers that must respect it cut the
// rectangle first. An empty or reversed rectangle counts as done. The target is recorded as bound,
// but the clip has been removed, so it is marked for Bind to restore.
bool IDirect3DDevice9::FillRect(SDL_Texture* pTarget, const RECT& rect, D3DCOLOR color) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return true;
  SDL_SetRenderTarget(m_pRenderer, pTarget);
  SDL_RenderSetClipRect(m_pRenderer, nullptr);
  m_pBound = pTarget;
  m_bBoundKnown = true;
  m_bClipDirty = true;
  // Without blending the colour replaces the pixels, alpha included.
  SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
  SetDrawColor(m_pRenderer, color);
  SDL_Rect r{int(rect.left), int(rect.top), int(rect.right - rect.left), int(rect.bottom - rect.top)};
  return SDL_RenderFillRect(m_pRenderer, &r) == 0;
}

HRESULT IDirect3DDevice9::Clear(DWORD nCount, const D3DRECT* pRects, DWORD nFlags, D3DCOLOR color, float, DWORD) {
  if (nCount > 0 && !pRects) return D3DERR_INVALIDCALL;
  // The device has no depth or stencil buffer, so a clear of only those succeeds with nothing to
  // do.
  if (!(nFlags & D3DCLEAR_TARGET)) return S_OK;
  SDL_Texture* pTarget = CurrentSdlTarget();
  if (!pTarget) return D3DERR_INVALIDCALL;
  // Only the back buffer skips frames. A render target is still cleared, as its contents may be
  // used in a later frame that is drawn.
  if (!m_pTarget && !FrameDrawn()) return S_OK;
  // Every target of this device is opaque: the back buffer and render targets
  // hold no alpha.
  color |= kOpaque;
  RECT vp{LONG(m_viewport.X), LONG(m_viewport.Y), LONG(m_viewport.X + m_viewport.Width),
          LONG(m_viewport.Y + m_viewport.Height)};
  if (nCount == 0) return FillRect(pTarget, vp, color) ? S_OK : E_FAIL;
  for (DWORD i = 0; i < nCount; ++i) {
    // Each rectangle is cut to the viewport: one from x 80 to 150 in a viewport ending at 100
    // fills 80 to 100. One that lies outside comes out reversed, and FillRect passes over it.
    RECT r{std::max(vp.left, pRects[i].x1), std::max(vp.top, pRects[i].y1), std::min(vp.right, pRects[i].x2),
           std::min(vp.bottom, pRects[i].y2)};
    if (!FillRect(pTarget, r, color)) return E_FAIL;
  }
  return S_OK;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* pMatrix) {
  if (!pMatrix) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_VIEW:
      m_view = *pMatrix;
      return S_OK;
    case D3DTS_PROJECTION:
      m_projection = *pMatrix;
      return S_OK;
    case D3DTS_WORLD:
      m_world = *pMatrix;
      return S_OK;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* pMatrix) {
  if (!pMatrix) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_VIEW:
      *pMatrix = m_view;
      return S_OK;
    case D3DTS_PROJECTION:
      *pMatrix = m_projection;
      return S_OK;
    case D3DTS_WORLD:
      *pMatrix = m_world;
      return S_OK;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD nValue) {
  // The unsigned comparison also turns away negative values, which would index before the array.
  if (unsigned(state) >= 256) return D3DERR_INVALIDCALL;
  // Recorded only: nothing is drawn in 3D, and alpha testing cannot change a
  // blended sprite on an opaque target.
  m_renderStates[state] = nValue;
  return S_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue) {
  if (!pValue || unsigned(state) >= 256) return D3DERR_INVALIDCALL;
  *pValue = m_renderStates[state];
  return S_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* pViewport) {
  if (!pViewport) return D3DERR_INVALIDCALL;
  int w, h;
  GetTargetSize(&w, &h);
  const D3DVIEWPORT9& v = *pViewport;
  // The sums are made in 64 bits: in 32, an X of 0xFFFFFFFF with a width of 2 would wrap to 1 and
  // pass.
  if (v.Width == 0 || v.Height == 0 || uint64_t(v.X) + v.Width > uint64_t(w) || uint64_t(v.Y) + v.Height > uint64_t(h))
    return D3DERR_INVALIDCALL;
  m_viewport = v;
  m_bClipDirty = true;
  return S_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* pViewport) {
  if (!pViewport) return D3DERR_INVALIDCALL;
  *pViewport = m_viewport;
  return S_OK;
}

// Fills a render target directly, whatever the current target, viewport or frame interval. Unlike
// Clear, it refuses a rectangle that reaches outside the surface and does not cut it. An empty
// rectangle inside it succeeds.
HRESULT IDirect3DDevice9::ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) {
  if (!pSurface) return D3DERR_INVALIDCALL;
  IDirect3DTexture9* pTexture = pSurface->m_pTexture;
  if (pTexture->m_pool != D3DPOOL_DEFAULT || !pTexture->IsRenderTarget() || !pTexture->m_pSdl)
    return D3DERR_INVALIDCALL;
  RECT r{0, 0, pTexture->m_nWidth, pTexture->m_nHeight};
  if (pRect) {
    if (pRect->left < 0 || pRect->top < 0 || pRect->right > r.right || pRect->bottom > r.bottom ||
        pRect->left > pRect->right || pRect->top > pRect->bottom)
      return D3DERR_INVALIDCALL;
    r = *pRect;
  }
  // A target with an alpha format keeps the alpha it is given.
  if (pTexture->m_format == D3DFMT_X8R8G8B8) color |= kOpaque;
  return FillRect(pTexture->m_pSdl, r, color) ? S_OK : E_FAIL;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT nWidth, UINT nHeight, UINT nLevels, DWORD nUsage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** ppTexture, HANDLE*) {
  if (!ppTexture) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  // A level count of 0 or 1 is accepted and gives the same result, a texture with one level.
  if (nWidth < 1 || nHeight < 1 || nWidth > UINT(kMaxTextureSize) || nHeight > UINT(kMaxTextureSize) || nLevels > 1)
    return D3DERR_INVALIDCALL;
  if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_WRONGTEXTUREFORMAT;
  if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  // A render target has no copy of its pixels in memory, so it could not be restored as managed
  // textures are.
  if ((nUsage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  auto* pTexture = new IDirect3DTexture9(this, int(nWidth), int(nHeight), nUsage, format, pool);
  if (!pTexture->CreateSdlTexture()) {
    pTexture->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *ppTexture = pTexture;
  return S_OK;
}

// Draws part of a texture as a quad. The matrix is reduced to a position, two scales and an angle,
// which is all SDL can draw. fCentreX and fCentreY are in source texels and name the point of the
// source that lands on the matrix's translation and about which it turns.
HRESULT IDirect3DDevice9::DrawTexture(IDirect3DTexture9* pTexture, const RECT* pSrcExclusive, const D3DMATRIX& world,
                                      float fCentreX, float fCentreY, D3DCOLOR color, bool bObjectSpace, bool bBlend) {
  if (!pTexture || !pTexture->m_pSdl || pTexture->m_pDevice != this) return D3DERR_INVALIDCALL;
  if (pTexture == m_pTarget) return D3DERR_INVALIDCALL;  // a texture cannot be drawn into itself
  if (!CurrentSdlTarget()) return D3DERR_INVALIDCALL;
  RECT src{0, 0, pTexture->m_nWidth, pTexture->m_nHeight};
  if (pSrcExclusive) {
    src.left = std::max<LONG>(src.left, pSrcExclusive->left);
    src.top = std::max<LONG>(src.top, pSrcExclusive->top);
    src.right = std::min<LONG>(src.right, pSrcExclusive->right);
    src.bottom = std::min<LONG>(src.bottom, pSrcExclusive->bottom);
  }
  if (src.right <= src.left || src.bottom <= src.top) return S_OK;
  // Placed after the checks above, so a bad texture or target is reported in skipped frames as
  // well.
  if (!m_pTarget && !FrameDrawn()) return S_OK;

  // Object space to target pixels: world, view and projection, then the
  // viewport. Pixel coordinates are those of pixel edges, half a pixel off the
  // original's pixel centres.
  double a11, a12, a21, a22, tx, ty;
  if (bObjectSpace) {
    D3DMATRIX m = Multiply(Multiply(world, m_view), m_projection);
    // Projected coordinates run from -1 to 1 with y upwards, while pixels run downwards, hence the
    // minus signs in the y terms. With a viewport 800 wide, hw is 400: an x scale of 0.0025
    // becomes one pixel per texel, and an x translation of -1 lands on the viewport's left edge
    // plus 0.5.
    double hw = m_viewport.Width / 2.0, hh = m_viewport.Height / 2.0;
    a11 = m.m[0][0] * hw;
    a12 = -m.m[0][1] * hh;
    a21 = m.m[1][0] * hw;
    a22 = -m.m[1][1] * hh;
    tx = m_viewport.X + (1.0 + m.m[3][0]) * hw + 0.5;
    ty = m_viewport.Y + (1.0 - m.m[3][1]) * hh + 0.5;
  } else {
    // Outside object space the matrix is already in target pixels, so view, projection and
    // viewport offset play no part.
    a11 = world.m[0][0];
    a12 = world.m[0][1];
    a21 = world.m[1][0];
    a22 = world.m[1][1];
    tx = world.m[3][0];
    ty = world.m[3][1];
  }
  // Split into scale, then rotation (any shear is dropped: nothing here makes
  // one).
  double sx = std::hypot(a11, a12);
  // Written as a negated comparison so that a NaN is turned away together with a scale of almost
  // 0.
  if (!(sx > 1e-9)) return S_OK;
  // (a11, a12) is where the x axis ends up, so its length is the x scale and its direction the
  // angle. Projecting (a21, a22) onto the turned y axis gives the y scale, negative when the image
  // is mirrored. A quarter turn at scale 2 has the rows (0, 2) and (-2, 0) and yields sx 2, 90
  // degrees and sy 2.
  double angle = std::atan2(a12, a11);
  double sy = -a21 * std::sin(angle) + a22 * std::cos(angle);
  if (!(std::fabs(sy) > 1e-9) || !std::isfinite(tx) || !std::isfinite(ty)) return S_OK;

  double sw = src.right - src.left, sh = src.bottom - src.top;
  // With tx 100, a centre of 16 and a scale of 2, the left edge is at 68; 32 source texels then
  // cover 64 pixels.
  double x0 = tx - fCentreX * sx;
  double w = sw * sx;
  double ya = -fCentreY * sy, yb = (sh - fCentreY) * sy;
  // A negative sy puts the bottom of the source above its top, so the smaller of the two is the
  // upper edge. With a height of 32, a centre of 0 and sy -1, the quad starts 32 pixels above ty
  // and is drawn flipped.
  double y0 = ty + std::min(ya, yb);
  double h = sh * std::fabs(sy);
  bool bFlip = sy < 0;

  Bind();
  SDL_Texture* pSdl = pTexture->m_pSdl;
  // SDL keeps blend mode, colour and alpha with the texture, so they are set for each draw;
  // otherwise the values of its last draw would carry over.
  SDL_SetTextureBlendMode(pSdl, bBlend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(pSdl, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  SDL_SetTextureAlphaMod(pSdl, color >> 24);
  SDL_Rect srcRect{int(src.left), int(src.top), int(sw), int(sh)};
  int rc;
  // Upright quads are snapped to whole pixels; turned or flipped ones keep their fractions. A left
  // edge of 10.5 and a width of 4 cover pixels 10 to 13, while a left edge of 10.6 covers 11 to
  // 14. A quad so thin that it holds no pixel centre draws nothing.
  if (std::fabs(angle) < 1e-7 && !bFlip) {
    // A pixel is covered when its centre lies inside the quad.
    double l = std::ceil(x0 - 0.5), r = std::ceil(x0 + w - 0.5);
    double t = std::ceil(y0 - 0.5), b = std::ceil(y0 + h - 0.5);
    if (r <= l || b <= t) return S_OK;
    SDL_FRect dst{float(l), float(t), float(r - l), float(b - t)};
    rc = SDL_RenderCopyF(m_pRenderer, pSdl, &srcRect, &dst);
  } else {
    SDL_FRect dst{float(x0), float(y0), float(w), float(h)};
    // SDL wants the turning point relative to the quad's corner, and the angle in degrees.
    SDL_FPoint centre{float(tx - x0), float(ty - y0)};
    rc = SDL_RenderCopyExF(m_pRenderer, pSdl, &srcRect, &dst, angle * 180.0 / M_PI, &centre,
                           bFlip ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  }
  return rc == 0 ? S_OK : E_FAIL;
}

// ---- textures and surfaces ----

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* pDevice, int nWidth, int nHeight, DWORD nUsage, D3DFORMAT format,
                                     D3DPOOL pool)
    : m_pDevice(pDevice), m_nWidth(nWidth), m_nHeight(nHeight), m_nUsage(nUsage), m_format(format), m_pool(pool) {
  // The reference keeps the device, and with it the renderer, alive for as long as any of its
  // textures.
  m_pDevice->AddRef();
  m_pDevice->m_textures.push_back(this);
  // Reset refuses to run until this count is back at 0.
  if (m_pool == D3DPOOL_DEFAULT) ++m_pDevice->m_nLiveDefaultPool;
}

// Removes each trace of the texture from the device: its place in the list, its part in the
// default-pool count, its role as target and the record of the bound SDL texture, whose address
// may be used again. The device is released last, since that may delete it.
IDirect3DTexture9::~IDirect3DTexture9() {
  if (m_pSdl) SDL_DestroyTexture(m_pSdl);
  auto& list = m_pDevice->m_textures;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (m_pool == D3DPOOL_DEFAULT) --m_pDevice->m_nLiveDefaultPool;
  if (m_pDevice->m_pTarget == this) m_pDevice->SetTargetTexture(nullptr);
  if (m_pDevice->m_pBound == m_pSdl) m_pDevice->m_bBoundKnown = false;
  m_pDevice->Release();
}

// Used for a new texture and again after the renderer has lost its textures. A render target
// starts opaque black each time. Other textures allocate their memory copy the first time only and
// afterwards upload what it holds.
bool IDirect3DTexture9::CreateSdlTexture() {
  SDL_Renderer* pRenderer = m_pDevice->m_pRenderer;
  if (IsRenderTarget()) {
    m_pSdl = SDL_CreateTexture(pRenderer,
                               m_format == D3DFMT_X8R8G8B8 ? kOpaqueTargetFormat : Uint32(SDL_PIXELFORMAT_ARGB8888),
                               SDL_TEXTUREACCESS_TARGET, m_nWidth, m_nHeight);
    if (!m_pSdl) return false;
    SDL_SetTextureScaleMode(m_pSdl, SDL_ScaleModeLinear);
    return m_pDevice->FillRect(m_pSdl, RECT{0, 0, m_nWidth, m_nHeight}, kOpaque);
  }
  m_pSdl = SDL_CreateTexture(pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, m_nWidth, m_nHeight);
  if (!m_pSdl) return false;
  SDL_SetTextureScaleMode(m_pSdl, SDL_ScaleModeLinear);
  if (m_pixels.empty()) {
    // Rows are padded, so code that assumes a pitch of width x 4 shows its
    // fault at once.
    m_nPitchPixels = ((m_nWidth + 15) & ~15) + 4;
    // A width of 100 is rounded up to 112 and padded to 116 pixels, a pitch of 464 bytes. The
    // texels start at 0.
    m_pixels.assign(size_t(m_nPitchPixels) * m_nHeight, 0);
  }
  Upload(RECT{0, 0, m_nWidth, m_nHeight});
  return true;
}

// Sends a rectangle of the memory copy to the SDL texture. The rectangle must lie inside the
// texture and not be empty, which LockRect has checked for the ones it stores.
void IDirect3DTexture9::Upload(const RECT& rect) {
  if (!m_pSdl) return;
  SDL_Rect r{int(rect.left), int(rect.top), int(rect.right - rect.left), int(rect.bottom - rect.top)};
  const uint32_t* pFirst = &m_pixels[size_t(rect.top) * m_nPitchPixels + rect.left];
  if (m_format == D3DFMT_X8R8G8B8) {
    // The X byte means nothing: draw these texels opaque.
    m_upload.resize(size_t(r.w) * r.h);
    // The opaque version is built in m_upload, so the memory copy keeps the X bytes the program
    // wrote. Its rows are packed, hence the pitch of r.w * 4 here and the padded pitch in the
    // other branch.
    for (int y = 0; y < r.h; ++y) {
      const uint32_t* pRow = pFirst + size_t(y) * m_nPitchPixels;
      for (int x = 0; x < r.w; ++x) m_upload[size_t(y) * r.w + x] = pRow[x] | kOpaque;
    }
    SDL_UpdateTexture(m_pSdl, &r, m_upload.data(), r.w * 4);
  } else {
    SDL_UpdateTexture(m_pSdl, &r, pFirst, m_nPitchPixels * 4);
  }
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT nLevel, D3DSURFACE_DESC* pDesc) {
  if (nLevel != 0 || !pDesc) return D3DERR_INVALIDCALL;
  pDesc->Format = m_format;
  pDesc->Usage = m_nUsage;
  pDesc->Pool = m_pool;
  pDesc->Width = UINT(m_nWidth);
  pDesc->Height = UINT(m_nHeight);
  return S_OK;
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT nLevel, IDirect3DSurface9** ppSurface) {
  if (!ppSurface) return D3DERR_INVALIDCALL;
  *ppSurface = nullptr;
  if (nLevel != 0) return D3DERR_INVALIDCALL;
  *ppSurface = new IDirect3DSurface9(this);
  return S_OK;
}

// Hands out a pointer straight into the memory copy, so nothing written there is drawn before
// UnlockRect uploads it. Only one lock can be open at a time. An empty rectangle is refused, and
// so is a render target, which has no copy in memory.
HRESULT IDirect3DTexture9::LockRect(UINT nLevel, D3DLOCKED_RECT* pLocked, const RECT* pRect, DWORD nFlags) {
  if (nLevel != 0 || !pLocked || IsRenderTarget() || m_bLocked || m_pixels.empty()) return D3DERR_INVALIDCALL;
  RECT r{0, 0, m_nWidth, m_nHeight};
  if (pRect) {
    if (pRect->left < 0 || pRect->top < 0 || pRect->right > m_nWidth || pRect->bottom > m_nHeight ||
        pRect->left >= pRect->right || pRect->top >= pRect->bottom)
      return D3DERR_INVALIDCALL;
    r = *pRect;
  }
  m_bLocked = true;
  m_bLockReadOnly = (nFlags & D3DLOCK_READONLY) != 0;
  m_lockRect = r;
  pLocked->Pitch = m_nPitchPixels * 4;
  // The pointer is to the rectangle's first texel, but the pitch is that of the whole texture. At
  // (8, 2) with 116 pixels a row, it is texel 240.
  pLocked->pBits = &m_pixels[size_t(r.top) * m_nPitchPixels + r.left];
  return S_OK;
}

HRESULT IDirect3DTexture9::UnlockRect(UINT nLevel) {
  if (nLevel != 0 || !m_bLocked) return D3DERR_INVALIDCALL;
  m_bLocked = false;
  // A read-only lock saves the upload; anything written under it would not reach the renderer
  // here.
  if (!m_bLockReadOnly) Upload(m_lockRect);
  return S_OK;
}

// A surface owns no pixels, only a reference to its texture, so the texture and its device stay
// alive until the surface is released.
IDirect3DSurface9::IDirect3DSurface9(IDirect3DTexture9* pTexture) : m_pTexture(pTexture) { m_pTexture->AddRef(); }

IDirect3DSurface9::~IDirect3DSurface9() { m_pTexture->Release(); }

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* pDesc) { return m_pTexture->GetLevelDesc(0, pDesc); }

// ---- test access ----

struct CQelD3DTestAccess {
  static void KeepPresentedFrames(IDirect3DDevice9* pDevice, bool bKeep) {
    if (pDevice) pDevice->m_bKeepPresented = bKeep;
  }

  static void InjectDeviceState(IDirect3DDevice9* pDevice, HRESULT hrState) {
    // Stored as given. After D3DERR_DEVICELOST a test must inject another state before Reset will
    // work.
    if (pDevice) pDevice->m_hrState = hrState;
  }

  static void FailNextReset(IDirect3DDevice9* pDevice) {
    if (pDevice) pDevice->m_bFailNextReset = true;
  }

  static uint32_t PresentCount(IDirect3DDevice9* pDevice) { return pDevice ? pDevice->m_nPresents : 0; }

  // A render target is read back from the renderer, other textures from their memory copy. For the
  // latter, texels written under an open lock are therefore seen before they are uploaded.
  static bool ReadTexture(IDirect3DTexture9* pTexture, std::vector<uint32_t>* pPixels, int* pWidth, int* pHeight) {
    if (!pTexture || !pPixels || !pWidth || !pHeight || !pTexture->m_pSdl) return false;
    if (pTexture->IsRenderTarget()) {
      IDirect3DDevice9* pDevice = pTexture->m_pDevice;
      pDevice->m_bBoundKnown = false;
      return ReadSdlTarget(pDevice->m_pRenderer, pTexture->m_pSdl, pPixels, pWidth, pHeight);
    }
    int w = pTexture->m_nWidth, h = pTexture->m_nHeight;
    // The result has packed rows of w words; the padding of the memory copy is left out.
    pPixels->resize(size_t(w) * h);
    uint32_t alpha = pTexture->m_format == D3DFMT_X8R8G8B8 ? kOpaque : 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        (*pPixels)[size_t(y) * w + x] = pTexture->m_pixels[size_t(y) * pTexture->m_nPitchPixels + x] | alpha;
    *pWidth = w;
    *pHeight = h;
    return true;
  }

  static bool ReadBackBuffer(IDirect3DDevice9* pDevice, std::vector<uint32_t>* pPixels, int* pWidth, int* pHeight) {
    if (!pDevice || !pPixels || !pWidth || !pHeight) return false;
    pDevice->m_bBoundKnown = false;
    return ReadSdlTarget(pDevice->m_pRenderer, pDevice->m_pBackBuffer, pPixels, pWidth, pHeight);
  }

  static bool ReadLastPresented(IDirect3DDevice9* pDevice, std::vector<uint32_t>* pPixels, int* pWidth, int* pHeight) {
    // Fails until a frame has been presented with keeping switched on, and again after the back
    // buffer has been replaced.
    if (!pDevice || !pPixels || !pWidth || !pHeight || !pDevice->m_pPresented) return false;
    pDevice->m_bBoundKnown = false;
    return ReadSdlTarget(pDevice->m_pRenderer, pDevice->m_pPresented, pPixels, pWidth, pHeight);
  }

  static bool IsSoftwareRenderer(IDirect3DDevice9* pDevice) { return pDevice && pDevice->m_bSoftware; }

  static bool IsWindowed(IDirect3DDevice9* pDevice) { return pDevice && pDevice->m_bWindowed; }

  static bool FrameDrawn(IDirect3DDevice9* pDevice) { return pDevice && pDevice->FrameDrawn(); }
};

namespace QelD3DTest {
void SetDesktopMode(UINT nWidth, UINT nHeight, UINT nRefreshRate) {
  // A width of 0 removes the override.
  g_desktopOverride = D3DDISPLAYMODE{nWidth, nHeight, nRefreshRate, D3DFMT_X8R8G8B8};
}
void KeepPresentedFrames(IDirect3DDevice9* pDevice, bool bKeep) {
  CQelD3DTestAccess::KeepPresentedFrames(pDevice, bKeep);
}
// Devices that already exist are not changed.
void KeepPresentedFramesOfNewDevices(bool bKeep) { g_bKeepPresentedByDefault = bKeep; }
void SetPresentObserver(void (*pfnObserver)()) { g_pfnPresentObserver = pfnObserver; }
// A negative interval counts as 1, so each frame is drawn. 0 is kept and means that no frame is
// drawn, though each is still counted.
void SetDrawnFrameInterval(int nInterval) { g_nDrawnFrameInterval = nInterval < 0 ? 1 : nInterval; }
bool IsFrameDrawn(IDirect3DDevice9* pDevice) { return CQelD3DTestAccess::FrameDrawn(pDevice); }
void InjectDeviceState(IDirect3DDevice9* pDevice, HRESULT hrState) {
  CQelD3DTestAccess::InjectDeviceState(pDevice, hrState);
}
void FailNextReset(IDirect3DDevice9* pDevice) { CQelD3DTestAccess::FailNextReset(pDevice); }
uint32_t PresentCount(IDirect3DDevice9* pDevice) { return CQelD3DTestAccess::PresentCount(pDevice); }
bool ReadTexture(IDirect3DTexture9* pTexture, std::vector<uint32_t>* pPixels, int* pWidth, int* pHeight) {
  return CQelD3DTestAccess::ReadTexture(pTexture, pPixels, pWidth, pHeight);
}
bool ReadBackBuffer(IDirect3DDevice9* pDevice, std::vector<uint32_t>* pPixels, int* pWidth, int* pHeight) {
  return CQelD3DTestAccess::ReadBackBuffer(pDevice, pPixels, pWidth, pHeight);
}
bool ReadLastPresented(IDirect3DDevice9* pDevice, std::vector<uint32_t>* pPixels, int* pWidth, int* pHeight) {
  return CQelD3DTestAccess::ReadLastPresented(pDevice, pPixels, pWidth, pHeight);
}
bool IsSoftwareRenderer(IDirect3DDevice9* pDevice) { return CQelD3DTestAccess::IsSoftwareRenderer(pDevice); }
bool IsWindowed(IDirect3DDevice9* pDevice) { return CQelD3DTestAccess::IsWindowed(pDevice); }
}  // namespace QelD3DTest
