// CQelD3DMgr: the program's Direct3D objects (the device and the one sprite batch every textured
// quad goes through), frames on the back buffer or on a texture, the pixel-exact orthographic
// projection, device-loss handling and the switch between full screen and a window.
#pragma once

#include <cstdint>

#include "platform/QelD3D9.h"
#include "render/QelD3DTexture.h"
#include "platform/QelD3DX.h"
#include "engine/core/QelLinkedList.h"

class CQelLog;
class CQelD3DLoadMgr;
class CQelRez;
class CQelText;
class CRezItm;

class CQelD3DMgr {
 public:
  CQelD3DMgr();
  ~CQelD3DMgr();
  CQelD3DMgr(const CQelD3DMgr&) = delete;
  CQelD3DMgr& operator=(const CQelD3DMgr&) = delete;

  bool CreateD3D(HWND hWnd);
  void ReleaseD3D();
  bool GetAdapterDisplayMode(UINT nAdapter, int* pWidth, int* pHeight, int* pBits, int* pRefresh);

  bool Init(HWND hWnd, int nBackBufferWidth, int nBackBufferHeight, bool bFullScreen, UINT nAdapter);
  void Term();
  // Switches between full screen and a window, or the back-buffer size (a size <= 0 keeps the
  // current one). Only between frames.
  bool Reset(bool bFullScreen, int nWidth, int nHeight);

  bool BeginFrame(bool bClear, CQelD3DTexture* pTarget);
  bool EndFrame();
  // While set, sprite draws do nothing and report success (a frame a tool leaves undrawn).
  void SetSpriteDrawsSkipped(bool bSkipped) { m_bSpriteDrawsSkipped = bSkipped; }

  bool SetViewport(int x, int y, int nWidth, int nHeight, bool bWithProjection);
  bool ResetViewport(bool bWithProjection);
  bool SetOrthoProjection(int x, int y, int nWidth, int nHeight);
  void SetAlphaTest(bool bOn);

  // pSrcRect is inclusive (null: the whole texture); pCentre null means (0, 0, 0). True when the
  // sprite was drawn.
  bool DrawSprite(CQelD3DTexture* pTexture, float x, float y, const D3DXVECTOR3* pCentre, D3DCOLOR color,
                  const RECT* pSrcRect);
  // Scales and rotates (radians, clockwise on screen) about the centre point, then moves to (x, y).
  bool DrawSpriteEx(CQelD3DTexture* pTexture, float x, float y, float fScaleX, float fScaleY, float fRotation,
                    const D3DXVECTOR3* pCentre, D3DCOLOR color, const RECT* pSrcRect);

  // A new texture owned by the caller, or null.
  CQelD3DTexture* CreateTexture(int nWidth, int nHeight, bool bHasAlpha, DWORD nUsage, D3DFORMAT format, D3DPOOL pool);

  // Textures from pictures, through the load manager (type 0: from the name or the item's type
  // code). Each returns a new texture owned by the caller, or null.
  CQelD3DTexture* LoadTextureFromFile(const char* sFileName, DWORD nUsage, D3DFORMAT format, D3DPOOL pool);
  CQelD3DTexture* LoadTextureFromRezItem(CRezItm* pItem, DWORD nUsage, D3DFORMAT format, D3DPOOL pool);
  CQelD3DTexture* LoadTextureFromData(const BYTE* pData, DWORD nSize, int nType, DWORD nUsage, D3DFORMAT format,
                                      D3DPOOL pool);
  CQelD3DLoadMgr* GetLoadMgr() const { return m_pLoadMgr; }
  // What image scripts read their source images from and draw their text with; set by the game
  // after start-up, not owned.
  void SetRezSource(CQelRez* pRez) { m_pRezSource = pRez; }
  CQelRez* GetRezSource() const { return m_pRezSource; }
  void SetTextObject(CQelText* pText) { m_pTextObject = pText; }
  CQelText* GetTextObject() const { return m_pTextObject; }

  void SetLog(CQelLog* pLog) { m_pLog = pLog; }
  CQelLog* GetLog() const { return m_pLog; }
  IDirect3DDevice9* GetDevice() const { return m_pDevice; }
  bool IsCreated() const { return m_bCreated; }
  bool IsInitialised() const { return m_bInitialised; }
  bool IsInFrame() const { return m_bInFrame; }
  bool IsFullScreen() const { return m_bFullScreen; }
  int GetBackBufferWidth() const { return m_nBackBufferWidth; }
  int GetBackBufferHeight() const { return m_nBackBufferHeight; }
  bool GetAlphaTest() const { return m_bAlphaTest; }
  const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentParams; }
  uint64_t GetLostTime() const { return m_nLostTime; }
  uint64_t GetResetTime() const { return m_nResetTime; }

  // Texture bookkeeping (CQelD3DTexture only): a texture is in one list at most once.
  void LinkTexture(CQelD3DTexture* pTexture);
  void UnlinkTexture(CQelD3DTexture* pTexture);
  bool IsTextureLinked(const CQelD3DTexture* pTexture) const;
  // Writes the log block of a failing Direct3D call.
  void LogDxError(const char* pCall, const char* pUnit, unsigned nLine, HRESULT hr);

 private:
  void FillPresentParameters();
  void OnDeviceLost();
  void OnDeviceReset();
  bool SetSpriteTransformAndDraw(CQelD3DTexture* pTexture, const D3DXMATRIX& transform, const D3DXVECTOR3* pCentre,
                                 D3DCOLOR color, const RECT* pSrcRect);
  void DxError(const char* pCall, unsigned nLine, HRESULT hr);
  static bool ListHolds(const CQelLinkedList& list, const CQelLinkNode* pNode);

  bool m_bInitialised = false;
  IDirect3DDevice9* m_pDevice = nullptr;
  bool m_bCreated = false;
  HWND m_hWnd = nullptr;
  UINT m_nAdapter = 0;
  IDirect3D9* m_pD3D = nullptr;
  D3DPRESENT_PARAMETERS m_presentParams = {};
  D3DDEVTYPE m_nDeviceType = D3DDEVTYPE_HAL;
  ID3DXSprite* m_pSprite = nullptr;
  int m_nBackBufferWidth = 0;
  int m_nBackBufferHeight = 0;
  bool m_bFullScreen = false;
  bool m_bInFrame = false;
  bool m_bSpriteDrawsSkipped = false;
  bool m_bSceneBegun = false;  // the open frame's scene really began
  D3DVIEWPORT9 m_viewport = {};
  bool m_bAlphaTest = false;
  CQelD3DTexture* m_pFrameTarget = nullptr;
  IDirect3DSurface9* m_pFrameSurface = nullptr;
  uint64_t m_nLostTime = 0;
  uint64_t m_nResetTime = 0;
  CQelLinkedList m_defaultPoolTextures;
  CQelLinkedList m_managedTextures;
  CQelLog* m_pLog = nullptr;
  CQelD3DLoadMgr* m_pLoadMgr = nullptr;
  CQelRez* m_pRezSource = nullptr;
  CQelText* m_pTextObject = nullptr;
};
