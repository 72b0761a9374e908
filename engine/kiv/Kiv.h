// The Kiv engine object: owns the managers of pages, sprites, tiles, images, logics, animations,
// sounds and the world, the Direct3D manager, the display surface and the DirectSound manager.
#pragma once

#include "engine/kiv/KivWindowMode.h"
#include "platform/QelTypes.h"

class CPageMgr;
class CDynamicMgr;
class CFixedMgr;
class CImageMgr;
class CLogicMgr;
class CQelD3DMgr;
class CQelScreenMgr;
struct CQelScreenMgrInit;
class CDirectSoundMgrStreamRez;
class CWorldMgr;
class CSoundMgr;
class CAniMgr;
class CQelLog;
class CKiv;

// Frame timing of the sprite update (written by the dynamic manager), master volume, serials.
// (The master volume g_nKivMasterVolume lives with the sound manager.)
extern DWORD g_nKivElapsed;
extern DWORD g_nKivTime;
extern DWORD g_nKivNextSerial;

enum : DWORD {
  KIVFLAG_NO_VIRTPAGE2 = 0x1,
  KIVFLAG_CLEAR_PAGE1_THRICE = 0x2,
  KIVFLAG_SOUND_OFF = 0x4,
  KIVFLAG_SOUND_REQUIRED = 0x8,
  KIVFLAG_WORLD_FLAG4 = 0x20,
  KIVFLAG_ANI_VALUES_ONCE = 0x40,
  KIVFLAG_SOUND_PRIORITY = 0x80,
  KIVFLAG_FIRST_FRAME_ONLY = 0x100,
  KIVFLAG_WINDOWED = 0x200,
  KIVFLAG_PRELOAD_IMAGES = 0x800,
  KIVFLAG_CLAMP_LOGIC_WAIT = 0x1000,
  KIVFLAG_SHARED = 0x2000,
  KIVFLAG_PROGRESS_PER_FRAME = 0x4000,
  KIVFLAG_PUMP_WHILE_RESTORING = 0x8000,
};

enum : int {
  KIVERR_DYNAMICMGR = 1001,
  KIVERR_FIXEDMGR = 1002,
  KIVERR_IMAGEMGR = 1003,
  KIVERR_LOGICMGR = 1004,
  KIVERR_ANIMGR = 1006,
  KIVERR_WORLDMGR = 1007,
  KIVERR_PAGEMGR = 1008,
  KIVERR_DIRECTSOUND = 1009,
  KIVERR_SOUNDMGR = 1010,
  KIVERR_D3DMGR = 1011,
  KIVERR_SCREENMGR = 1012,
  KIVERR_VIEWPAGE = 2001,
  KIVERR_VIRTPAGE1 = 2002,
  KIVERR_VIRTPAGE2 = 2003,
  KIVERR_VIRTPAGE1_SIZE = 4001,
  KIVERR_VIRTPAGE2_SIZE = 4002,
};

typedef void (*KivLoadProgressFn)(CKiv* pKiv);
typedef bool (*KivRestoreHandlerFn)();

// A display mode for the window/full-screen switches: the new back-buffer size.
struct CKivDisplayMode {
  int m_nWidth;
  int m_nHeight;
};

class CKiv {
 public:
  CKiv();
  virtual ~CKiv();
  CKiv(const CKiv&) = delete;
  CKiv& operator=(const CKiv&) = delete;

  virtual bool IsValid() const;
  virtual bool Init(HWND hWnd, int nWidth, int nHeight, int nBitsPerPixel, DWORD nFlags,
                    const CQelScreenMgrInit* pSetup, const RECT* pWindowRect);
  virtual void Term();
  virtual bool InitShared(CKiv* pOther);
  virtual void TermShared();

  int SwitchToWindowed(const CKivDisplayMode* pMode);
  int SwitchToFullScreen(const CKivDisplayMode* pMode);
  void ReportLoadProgress(const void* pItem);
  // The engine never calls a restore handler; the registration keeps nothing.
  void SetRestoreHandler(KivRestoreHandlerFn) {}

  // Keeps the first failure: a later one never overwrites a non-zero code.
  void SetLastError(int nCode) {
    if (m_nLastError == 0) m_nLastError = nCode;
  }
  bool IsShared() const { return (m_nFlags & KIVFLAG_SHARED) != 0; }
  bool IsWindowed() const { return (m_nFlags & KIVFLAG_WINDOWED) != 0; }

  CPageMgr* m_pPageMgr = nullptr;
  CDynamicMgr* m_pDynamicMgr = nullptr;
  CFixedMgr* m_pFixedMgr = nullptr;
  CImageMgr* m_pImageMgr = nullptr;
  CLogicMgr* m_pLogicMgr = nullptr;
  CQelD3DMgr* m_pD3DMgr = nullptr;
  CQelScreenMgr* m_pScreenMgr = nullptr;
  CDirectSoundMgrStreamRez* m_pDSMgr = nullptr;
  CWorldMgr* m_pWorldMgr = nullptr;
  CSoundMgr* m_pSoundMgr = nullptr;
  CAniMgr* m_pAniMgr = nullptr;
  CKivWindowMode m_WindowMode;
  CQelLog* m_pLog = nullptr;
  HWND m_hWnd = nullptr;
  DWORD m_nFlags = 0;
  int m_nLastError = 0;
  int m_nBitsPerPixel = 0;
  int m_bModeChange = 0;
  int m_bInitialised = 0;
  KivLoadProgressFn m_pLoadProgress = nullptr;
  const void* m_pLoadProgressItem = nullptr;

 protected:
  // Starts the DirectSound manager object made by Init (tests replace it to see the failure).
  virtual bool StartDirectSound(DWORD nCoopLevel);

 private:
  bool CreateWorld(int nWidth, int nHeight);
  static void OnSoundLoaded();
};
