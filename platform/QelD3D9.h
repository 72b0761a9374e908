// The Direct3D 9 shaped device the renderer draws with, stood in on SDL2's
// renderer. Only what the renderer calls: the factory and its adapter queries,
// one device with frames, clears, transforms, a few render states and
// viewports, single-level 32-bit textures in the managed and default pools, and
// level-0 surfaces. Objects are reference counted as on the original platform
// (1 after creation, deleted on the last Release).
//
// Drawing coordinates are render-target pixels: pixel (i, j) covers [i, i+1) x
// [j, j+1), so a projection with the usual half-pixel offset puts an unscaled
// sprite at whole pixels exactly on the texels. Managed textures keep a
// processor copy that LockRect works on and UnlockRect uploads; default-pool
// render targets live on the renderer only and cannot be locked.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/QelTypes.h"

typedef DWORD D3DCOLOR;
#define D3DCOLOR_ARGB(a, r, g, b) ((D3DCOLOR)((((a)&0xff) << 24) | (((r)&0xff) << 16) | (((g)&0xff) << 8) | ((b)&0xff)))

enum D3DFORMAT { D3DFMT_UNKNOWN = 0, D3DFMT_A8R8G8B8 = 21, D3DFMT_X8R8G8B8 = 22, D3DFMT_D24S8 = 75 };
enum D3DPOOL { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
enum D3DDEVTYPE { D3DDEVTYPE_HAL = 1 };
enum D3DSWAPEFFECT { D3DSWAPEFFECT_DISCARD = 1 };
enum D3DMULTISAMPLE_TYPE { D3DMULTISAMPLE_NONE = 0 };
enum D3DTRANSFORMSTATETYPE { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };
enum D3DRENDERSTATETYPE {
  D3DRS_ZENABLE = 7,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_CULLMODE = 22,
  D3DRS_LIGHTING = 137,
};
enum D3DCULL { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

#define D3D_SDK_VERSION 32
#define D3DADAPTER_DEFAULT 0
#define D3DUSAGE_RENDERTARGET 0x00000001L
#define D3DLOCK_READONLY 0x00000010L
#define D3DCLEAR_TARGET 0x00000001L
#define D3DCLEAR_ZBUFFER 0x00000002L
#define D3DCLEAR_STENCIL 0x00000004L
#define D3DCREATE_PUREDEVICE 0x00000010L
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020L
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040L
#define D3DDEVCAPS_HWTRANSFORMANDLIGHT 0x00010000L
#define D3DDEVCAPS_PUREDEVICE 0x00100000L
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000L

#define D3DERR_WRONGTEXTUREFORMAT ((HRESULT)0x88760818L)
#define D3DERR_OUTOFVIDEOMEMORY ((HRESULT)0x8876017CL)
#define D3DERR_DEVICELOST ((HRESULT)0x88760868L)
#define D3DERR_DEVICENOTRESET ((HRESULT)0x88760869L)
#define D3DERR_NOTAVAILABLE ((HRESULT)0x8876086AL)
#define D3DERR_INVALIDCALL ((HRESULT)0x8876086CL)

struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  D3DFORMAT Format;
};

struct D3DCAPS9 {
  D3DDEVTYPE DeviceType;
  UINT AdapterOrdinal;
  DWORD DevCaps;
  DWORD MaxTextureWidth;
  DWORD MaxTextureHeight;
};

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT PresentationInterval;
};

struct D3DVIEWPORT9 {
  DWORD X;
  DWORD Y;
  DWORD Width;
  DWORD Height;
  float MinZ;
  float MaxZ;
};

// Row-vector convention: v' = v x M; the translation sits in row 4.
struct D3DMATRIX {
  float m[4][4];
};

struct D3DRECT {
  LONG x1;
  LONG y1;
  LONG x2;
  LONG y2;
};

struct D3DLOCKED_RECT {
  INT Pitch;  // bytes from one row to the next
  void* pBits;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Width;
  UINT Height;
};

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

class IDirect3DDevice9;
class IDirect3DTexture9;
class IDirect3DSurface9;
class ID3DXSprite;
class ID3DXRenderToSurface;

// Reference counting shared by every object of the stand-in.
class CQelD3DUnknown {
 public:
  CQelD3DUnknown() = default;
  CQelD3DUnknown(const CQelD3DUnknown&) = delete;
  CQelD3DUnknown& operator=(const CQelD3DUnknown&) = delete;
  ULONG AddRef() { return ++m_nRefs; }
  ULONG Release();

 protected:
  virtual ~CQelD3DUnknown() = default;

 private:
  ULONG m_nRefs = 1;
};

class IDirect3D9 : public CQelD3DUnknown {
 public:
  UINT GetAdapterCount();
  HRESULT GetAdapterDisplayMode(UINT nAdapter, D3DDISPLAYMODE* pMode);
  HRESULT CheckDeviceType(UINT nAdapter, D3DDEVTYPE devType, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                          BOOL bWindowed);
  HRESULT GetDeviceCaps(UINT nAdapter, D3DDEVTYPE devType, D3DCAPS9* pCaps);
  HRESULT CreateDevice(UINT nAdapter, D3DDEVTYPE devType, HWND hFocusWindow, DWORD nBehaviorFlags,
                       D3DPRESENT_PARAMETERS* pParams, IDirect3DDevice9** ppDevice);
};

IDirect3D9* Direct3DCreate9(UINT nSdkVersion);

class IDirect3DDevice9 : public CQelD3DUnknown {
 public:
  HRESULT TestCooperativeLevel();
  HRESULT Reset(D3DPRESENT_PARAMETERS* pParams);
  HRESULT BeginScene();
  HRESULT EndScene();
  // Shows the whole back buffer, scaled to the window's output size when the
  // two differ.
  HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindow, const void* pDirtyRegion);
  // Clears the current viewport (the rectangles are not used by this program
  // and must be null).
  HRESULT Clear(DWORD nCount, const D3DRECT* pRects, DWORD nFlags, D3DCOLOR color, float z, DWORD nStencil);
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* pMatrix);
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* pMatrix);
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD nValue);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue);
  HRESULT SetViewport(const D3DVIEWPORT9* pViewport);
  HRESULT GetViewport(D3DVIEWPORT9* pViewport);
  // Fills an exclusive rectangle (or the whole surface) of a default-pool
  // surface directly.
  HRESULT ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color);
  HRESULT CreateTexture(UINT nWidth, UINT nHeight, UINT nLevels, DWORD nUsage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle);

 private:
  friend class IDirect3D9;
  friend class IDirect3DTexture9;
  friend class ID3DXSprite;
  friend class ID3DXRenderToSurface;
  friend struct CQelD3DTestAccess;

  IDirect3DDevice9() = default;
  ~IDirect3DDevice9() override;
  bool Create(HWND hWnd, const D3DPRESENT_PARAMETERS& params);
  bool CreateBackBuffer(int nWidth, int nHeight);
  void ApplyFullScreen(bool bFullScreen);
  // The renderer draws into this texture (null: the back buffer).
  void SetTargetTexture(IDirect3DTexture9* pTarget);
  SDL_Texture* CurrentSdlTarget() const;
  // Points the renderer at the current target with the viewport as its clip.
  void Bind();
  void GetTargetSize(int* pWidth, int* pHeight) const;
  HRESULT DrawTexture(IDirect3DTexture9* pTexture, const RECT* pSrcExclusive, const D3DMATRIX& world, float fCentreX,
                      float fCentreY, D3DCOLOR color, bool bObjectSpace, bool bBlend);
  bool FillRect(SDL_Texture* pTarget, const RECT& rect, D3DCOLOR color);
  // False when the frame being built is left undrawn (see QelD3DTest::SetDrawnFrameInterval).
  bool FrameDrawn() const;
  void ResetStates();
  static int EventWatch(void* pUser, SDL_Event* pEvent);

  SDL_Window* m_pWindow = nullptr;
  SDL_Surface* m_pOwnOutput = nullptr;  // headless output when there is no window
  SDL_Renderer* m_pRenderer = nullptr;
  SDL_Texture* m_pBackBuffer = nullptr;
  SDL_Texture* m_pPresented = nullptr;  // copy of the last presented frame, kept on request
  bool m_bKeepPresented = false;
  bool m_bSoftware = false;
  int m_nBackWidth = 0;
  int m_nBackHeight = 0;
  bool m_bWindowed = true;
  // Where the window was before it went full screen.
  struct Place {
    int x, y, w, h;
  } m_windowedPlace{0, 0, 0, 0};
  HRESULT m_hrState = S_OK;
  bool m_bFailNextReset = false;
  bool m_bRendererWasReset = false;
  bool m_bInScene = false;
  IDirect3DTexture9* m_pTarget = nullptr;  // render target of a render-to-surface scene
  bool m_bClipDirty = true;
  SDL_Texture* m_pBound = nullptr;  // what the renderer draws into, when m_bBoundKnown
  bool m_bBoundKnown = false;
  D3DVIEWPORT9 m_viewport = {};
  D3DMATRIX m_view = {};
  D3DMATRIX m_projection = {};
  D3DMATRIX m_world = {};
  DWORD m_renderStates[256] = {};
  uint32_t m_nPresents = 0;
  int m_nLiveDefaultPool = 0;                  // default-pool textures not yet released
  int m_nUnlostSprites = 0;                    // sprites holding device state (not in their lost state)
  std::vector<IDirect3DTexture9*> m_textures;  // every live texture, for a renderer reset
};

class IDirect3DTexture9 : public CQelD3DUnknown {
 public:
  DWORD GetLevelCount() { return 1; }
  HRESULT GetLevelDesc(UINT nLevel, D3DSURFACE_DESC* pDesc);
  HRESULT GetSurfaceLevel(UINT nLevel, IDirect3DSurface9** ppSurface);
  // pRect has exclusive right and bottom edges; null locks the whole level. One
  // lock at a time.
  HRESULT LockRect(UINT nLevel, D3DLOCKED_RECT* pLocked, const RECT* pRect, DWORD nFlags);
  HRESULT UnlockRect(UINT nLevel);

 private:
  friend class IDirect3DDevice9;
  friend class ID3DXRenderToSurface;
  friend struct CQelD3DTestAccess;

  IDirect3DTexture9(IDirect3DDevice9* pDevice, int nWidth, int nHeight, DWORD nUsage, D3DFORMAT format, D3DPOOL pool);
  ~IDirect3DTexture9() override;
  bool CreateSdlTexture();
  void Upload(const RECT& rect);
  bool IsRenderTarget() const { return (m_nUsage & D3DUSAGE_RENDERTARGET) != 0; }

  IDirect3DDevice9* m_pDevice;
  int m_nWidth;
  int m_nHeight;
  DWORD m_nUsage;
  D3DFORMAT m_format;
  D3DPOOL m_pool;
  SDL_Texture* m_pSdl = nullptr;
  std::vector<uint32_t> m_pixels;  // processor copy of a managed texture
  int m_nPitchPixels = 0;
  std::vector<uint32_t> m_upload;  // row buffer for X8R8G8B8 uploads
  bool m_bLocked = false;
  bool m_bLockReadOnly = false;
  RECT m_lockRect = {};
};

class IDirect3DSurface9 : public CQelD3DUnknown {
 public:
  HRESULT GetDesc(D3DSURFACE_DESC* pDesc);

 private:
  friend class IDirect3DTexture9;
  friend class IDirect3DDevice9;
  friend class ID3DXRenderToSurface;
  explicit IDirect3DSurface9(IDirect3DTexture9* pTexture);
  ~IDirect3DSurface9() override;
  IDirect3DTexture9* m_pTexture;
};

// For tests and tools: read-back, device-loss injection and presentation
// bookkeeping.
namespace QelD3DTest {
// Whether Present keeps a copy of each presented frame for ReadLastPresented
// (off by default).
void KeepPresentedFrames(IDirect3DDevice9* pDevice, bool bKeep);
// The same for every device made from now on.
void KeepPresentedFramesOfNewDevices(bool bKeep);
// Called after every successful Present of any device (null: none). A driven clock moves on it,
// as a real one moves while frames are drawn.
void SetPresentObserver(void (*pfnObserver)());
// For tools that run the game faster than it can be drawn: only every nth presented frame of any
// device is drawn (1, the default: every frame; 0: none). On a frame left undrawn, Clear and the
// draws into the back buffer and Present's copy to the window do nothing, while everything else
// (drawing into render-target textures, locks, uploads, present counts and the observer) runs
// as ever. The game itself never turns this on.
void SetDrawnFrameInterval(int nInterval);
// Whether the frame being built now is drawn.
bool IsFrameDrawn(IDirect3DDevice9* pDevice);
// Makes TestCooperativeLevel report this result (S_OK, D3DERR_DEVICELOST or
// D3DERR_DEVICENOTRESET) until the next successful Reset.
void InjectDeviceState(IDirect3DDevice9* pDevice, HRESULT hrState);
// The next Reset fails as a driver would.
void FailNextReset(IDirect3DDevice9* pDevice);
uint32_t PresentCount(IDirect3DDevice9* pDevice);
// Pixels as 32-bit A8R8G8B8 words, row after row without padding. False when
// there is nothing to read.
bool ReadTexture(IDirect3DTexture9* pTexture, std::vector<uint32_t>* pPixels, int* pWidth, int* pHeight);
bool ReadBackBuffer(IDirect3DDevice9* pDevice, std::vector<uint32_t>* pPixels, int* pWidth, int* pHeight);
bool ReadLastPresented(IDirect3DDevice9* pDevice, std::vector<uint32_t>* pPixels, int* pWidth, int* pHeight);
bool IsSoftwareRenderer(IDirect3DDevice9* pDevice);
// Makes every adapter report this desktop mode (a width of 0 restores the real one), so code that
// picks modes from the desktop size can be tried on any size headless.
void SetDesktopMode(UINT nWidth, UINT nHeight, UINT nRefreshRate);
bool IsWindowed(IDirect3DDevice9* pDevice);
}  // namespace QelD3DTest
