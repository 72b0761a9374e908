// The game's manager on the engine's game manager: for now its options, kept in the options
// file "Vendaro.ini" in the user data folder, the registry values that tell other programs the
// installed version, the window title and the three volumes of the options dialog.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/QelGameMgr.h"
#include "platform/QelTypes.h"

class CKiv;
class CQelD3DMgr;
class CQelD3DTexture;
class CQelGameStateMgr;
class CQelProfileFile;
class CRezMgr;
struct CQelScreenMgrInit;

// Sound conversion flags of the Ogg decoder: decoded sounds become 8-bit, 44 kHz sounds 22 kHz
// (no option sets the second; it stays false).
extern bool g_bConvertSoundsTo8Bit;
extern bool g_bConvertSounds44to22;
// No buffer frequency changes.
extern bool g_bDisableFreqControl;
// Frames run so far, and the frame on which a full redraw is due.
extern DWORD g_nFrameCount;
extern DWORD g_nRedrawFrame;
// The game's running time over all sessions, in ms.
extern DWORD g_nAppLifeTime;

// Machines with less physical memory than this get 8-bit sounds.
constexpr uint64_t kLowMemoryForAudio = 262144000;

// The options read at start-up and written at shut-down.
struct SGameOptions {
  bool bAlwaysDownload = false;
  bool bNeverDownload = false;
  int nAmbientVolume = 60;
  int nMusicVolume = 60;
  int nMusicTrack = 0;
  int nEffectsVolume = 100;
  bool bDisableAllAudio = false;
  bool bDisableLowMemDS = false;
  bool bForceAudioDS = false;
  bool bFullScreen = true;
  bool bPreLoadAllImages = false;
  bool bDisableAllWidescreen = false;
  bool bIgnoreWidescreenResolutions = false;
  bool bForceMinimalWidescreenRegion = false;
  bool bForceWidescreenInWindowedMode = false;
  bool bAlwaysConnected = false;
  int nNumScoreSubmits = 0;
  bool bEmailPosted = false;
  bool bDidEmailDlg = false;
  char szEmail[255] = {};
  char szAppGuid[63] = {};
  int64_t nLastGetContentTime = 0;
  bool bEnableLogging = false;
  bool bEnableSleep = false;
};

// The build parameters the options file and the registry values carry.
struct SOptionsBuild {
  std::string sRegistryFolder = "Software\\Pymora\\Vendaro";
  std::string sVersion = "v1.5";
  std::string sVersionSuffix = "unl";
  bool bDoEmailCapture = false;
};

class CGameMgr : public CQelGameMgr {
 public:
  // Reads every option of the options file (g_sIniFile); missing or broken keys take their
  // defaults. Also settles the sound conversion flags.
  void LoadOptions();
  // Writes the registry values, then the options file whole. False when the options file cannot
  // be read or written (it is then left as it was).
  bool SaveOptions();
  // The window title from the localised text "GAME_TITLE".
  void UpdateWindowTitle();
  // Each cut to 0..100: effects is the engine's master volume, music the music volume (and the
  // music sound group's), ambient the ambient volume.
  void SetVolumes(int nEffects, int nMusic, int nAmbient);

  // Start-up of the display: a new Direct3D manager on the main window (adapter 1 when asked for
  // and present), the desktop measured, the device made for the requested mode (once more with
  // the wide-screen setting inverted when that fails), then the frame image loaded and the record
  // filled with it. The manager goes to the engine with the record; it is deleted here on failure.
  bool InitD3D(CQelScreenMgrInit* pRecord, bool bFullScreen, const char* pFrameName);
  // Display: the desktop size of the adapter in use and the 4:3 flag that follows from it. An odd
  // size (zero or negative) is logged and taken as 1024 x 768.
  void SetDesktopSize(int nWidth, int nHeight);
  // Fills the display surface's set-up record for a mode from the desktop and display options.
  void SetupScreenMgrInit(CQelScreenMgrInit* pRecord, bool bFullScreen) const;
  // Re-initialises the display surface from the record.
  bool ApplyScreenSetup(const CQelScreenMgrInit* pRecord);
  // The wide-screen frame: the archive item with that file name (else with ".PNG", ".JPG" or
  // ".JP2" appended) as a texture; null frees the frame. False, keeping the old frame, when
  // nothing loads.
  bool LoadWidescreenFrameImage(const char* pName);
  void FreeWidescreenFrameImage();
  // Loads the frame and lays the screen out again with it for the current mode.
  bool SetWidescreenFrame(const char* pName);
  // Lays the screen out again for the current mode (resetting the device when the output size
  // changed) and tells the current state; its answer is returned. True when nothing changed.
  bool ReapplyScreenSetup();
  // Between window and full screen. False on the logo screens, without a running engine or state,
  // and when a window does not fit the desktop (fewer than 800 lines, or a 256-colour palette):
  // the refused-mode text is then set and command 42077 sent.
  bool ToggleScreen();
  // The desktop changed: while windowed and no restore or switch is under way, the game is put
  // back into a window fitted to the new desktop (or kept full screen when that is refused).
  void OnDisplayChange(int nWidth, int nHeight, bool bPalette256);
  // Window to game coordinates, while the engine and its display surface run. Always true.
  bool MapMousePoint(int* pX, int* pY) const;
  bool MapMousePoint(POINT* pPoint) override;

  // The device-restore routine: pages, the global image sets and the states' images come back
  // and a full redraw is scheduled. 1 on success; 0 when there is nothing to restore or a step
  // failed, and after a failure every later call does nothing.
  int RestorationHandler();

  // The options as read or as changed since.
  SGameOptions m_Options;
  SOptionsBuild m_Build;
  // The Kiv engine once it runs (null before): the sound switch, master volume and screen mode
  // are written only while it runs.
  CKiv* m_pKiv = nullptr;
  char m_szWindowTitle[100] = {};

  // Display globals. The Direct3D manager is the engine's; the archive holds the frame images
  // (neither owned). The frame image is owned.
  CQelD3DMgr* m_pD3DMgr = nullptr;
  CRezMgr* m_pRezMgr = nullptr;
  CQelGameStateMgr* m_pStateMgr = nullptr;
  unsigned m_nAdapter = 0;
  // "-USEDISP2" was given.
  bool m_bUseSecondDisplay = false;
  int m_nDesktopWidth = 1024;
  int m_nDesktopHeight = 768;
  bool m_bDesktop4x3 = true;
  RECT m_GameRect{171, 12, 1194, 779};
  RECT m_FrameRegion{133, 0, 1232, 791};
  CQelD3DTexture* m_pFrameImage = nullptr;
  bool m_bDisplaySwitch = false;
  bool m_bRestoring = false;
  bool m_bRestoreReady = true;
  bool m_bPalette256 = false;
  DWORD m_nWindowPosDeadline = 0;
  const char* m_pRefusedModeText = "CANTRUNWINDOWED";

  CGameMgr() = default;
  ~CGameMgr() override;
  CGameMgr(const CGameMgr&) = delete;
  CGameMgr& operator=(const CGameMgr&) = delete;

 private:
  bool IsKivRunning() const;
  void WriteRegistryValues() const;
  void DecideSoundConversion();
};
