// CQelScreenMgr: the screen everything is drawn on. Drawing happens in the
// fixed coordinates of the game area (the work size); the surface places that
// area inside the real output: each frame goes into an off-screen target
// holding the game area with border strips cut from a wide-screen frame image,
// and that target is drawn centred and scaled onto the back buffer. It also
// offers whole-screen fades, a captured copy of the screen, viewports in game
// coordinates and the mapping of mouse points between the window and the game
// area.
#pragma once

#include <cstdint>

#include "render/QelD3DMgr.h"
#include "render/QelD3DTexture.h"

// The set-up record of the display surface. Given RECTs are copied into RECTs
// the record owns.
struct CQelScreenMgrInit {
 public:
  enum : DWORD {
    kDirect = 1,     // no render target: draw straight to the back buffer (work
                     // size = output size)
    kNoCapture = 2,  // no capture target
  };

  CQelScreenMgrInit() { Clear(); }
  CQelScreenMgrInit(const CQelScreenMgrInit& other);
  CQelScreenMgrInit& operator=(const CQelScreenMgrInit& other);
  ~CQelScreenMgrInit();

  void Clear();
  void Set(CQelD3DMgr* pD3DMgr, int nWorkSizeX, int nWorkSizeY, int nOutputSizeX, int nOutputSizeY,
           CQelD3DTexture* pBorderTexture, const RECT* pFrameRegion, const RECT* pGameRect, DWORD nFlags);
  bool IsEqual(const CQelScreenMgrInit& other) const;

  CQelD3DMgr* m_pD3DMgr;
  int m_nWorkSizeX;
  int m_nWorkSizeY;
  int m_nOutputSizeX;
  int m_nOutputSizeY;
  CQelD3DTexture* m_pBorderTexture;
  RECT* m_pFrameRegion;
  RECT* m_pGameRect;
  DWORD m_nFlags;
};

// Where the game area sits in the border image, the render target and the
// output.
struct CQelScreenLayout {
  RECT targetRect;    // the area of the border image the render target covers
  RECT targetInGame;  // the render target's extent in game coordinates
  RECT gameInImage;   // the game area in border-image pixels
  RECT gameInTarget;  // the game area in render-target pixels
  bool bFillsTarget;  // no border strips to draw
  int nCentreX;
  int nCentreY;
  float fScaleX;
  float fScaleY;
  int nTargetWidth;
  int nTargetHeight;
};

class CQelScreenMgr {
 public:
  enum { kLeft, kRight, kTop, kBottom, kStripCount };

  CQelScreenMgr() = default;
  ~CQelScreenMgr() { Term(); }
  CQelScreenMgr(const CQelScreenMgr&) = delete;
  CQelScreenMgr& operator=(const CQelScreenMgr&) = delete;

  bool Init(CQelD3DMgr* pD3DMgr, int nWorkSizeX, int nWorkSizeY, int nOutputSizeX, int nOutputSizeY,
            CQelD3DTexture* pBorderTexture, const RECT* pFrameRegion, const RECT* pGameRect, DWORD nFlags);
  bool InitFromRecord(const CQelScreenMgrInit* pRecord);
  void Term();

  // Lays out a work area of W x H in an output of OW x OH with a border image
  // of BW x BH (0 x 0 without one). False for an impossible layout.
  static bool ComputeScreenLayout(int nWorkSizeX, int nWorkSizeY, int nOutputSizeX, int nOutputSizeY, int nBorderSizeX,
                                  int nBorderSizeY, const RECT* pFrameRegion, const RECT* pGameRect, DWORD nFlags,
                                  CQelScreenLayout* pLayout);

  bool BeginFrame(bool bIntoCapture = false);
  void EndFrame();

  bool DrawTexture(CQelD3DTexture* pTexture, float x, float y, const D3DXVECTOR3* pCentre, D3DCOLOR color,
                   const RECT* pSrcRect = nullptr);
  bool DrawTextureEx(CQelD3DTexture* pTexture, float x, float y, float fScaleX, float fScaleY, float fRotation,
                     const D3DXVECTOR3* pCentre, D3DCOLOR color, const RECT* pSrcRect = nullptr);
  bool SetViewport(int x, int y, int nWidth, int nHeight, bool bWithProjection);
  bool SetViewportToGameArea(bool bWithProjection);
  // pRect is in target pixels with exclusive right and bottom; null fills the
  // whole target.
  bool ClearTarget(D3DCOLOR color, const RECT* pRect);

  // Type 1 fades out to black, type 2 in from black, over nDuration ms.
  bool StartFade(DWORD nDuration, int nType);
  bool CaptureScreen();
  bool DrawCapturedScreen();

  void WindowToGame(int* pX, int* pY) const;
  void GameToWindow(int* pX, int* pY) const;

  bool IsInitialised() const { return m_bInitialised; }
  bool IsInFrame() const { return m_bInFrame; }
  bool IsFading() const { return m_bFading; }
  const CQelScreenLayout& GetLayout() const { return m_layout; }
  int GetOutputWidth() const { return m_nOutputWidth; }
  int GetOutputHeight() const { return m_nOutputHeight; }
  int GetGameWidth() const { return m_nGameWidth; }
  int GetGameHeight() const { return m_nGameHeight; }
  CQelD3DTexture* GetMainTarget() const { return m_pMainTarget; }
  CQelD3DTexture* GetCaptureTarget() const { return m_pCaptureTarget; }
  CQelD3DTexture* GetBorderStrip(int nWhich) const { return m_pStrips[nWhich]; }
  const CQelScreenMgrInit* GetInitRecord() const { return m_pInitRecord; }

 private:
  void CreateBorderTextures();
  CQelD3DTexture* CutStrip(int nLeft, int nTop, int nRight, int nBottom, int nWidth, int nHeight);
  void CoverMargins(CQelD3DTexture* pFrameTarget);
  void DrawTargetOnBackBuffer(D3DCOLOR color);
  void DrawFade();
  bool IsDirect() const { return (m_nFlags & CQelScreenMgrInit::kDirect) != 0; }

  bool m_bInitialised = false;
  CQelD3DMgr* m_pD3DMgr = nullptr;
  CQelScreenLayout m_layout = {};
  int m_nOutputWidth = 0;
  int m_nOutputHeight = 0;
  int m_nGameWidth = 0;
  int m_nGameHeight = 0;
  DWORD m_nFlags = 0;
  CQelD3DTexture* m_pBorderTexture = nullptr;  // not owned
  bool m_bInFrame = false;
  bool m_bCaptureFrame = false;
  bool m_bFading = false;
  uint64_t m_nFadeStart = 0;
  uint64_t m_nFadeEnd = 0;
  int m_nFadeType = 0;
  CQelD3DTexture* m_pMainTarget = nullptr;
  CQelD3DTexture* m_pCaptureTarget = nullptr;
  CQelD3DTexture* m_pStrips[kStripCount] = {};
  CQelScreenMgrInit* m_pInitRecord = nullptr;
};
