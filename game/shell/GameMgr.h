// The game's manager on the engine's game manager: for now its options, kept in the options
// file "Vendaro.ini" in the user data folder, the registry values that tell other programs the
// installed version, the window title and the three volumes of the options dialog.
#pragma once

#include <cstdint>
#include <string>

#include "QelGameMgr.h"

class CKiv;
class CQelProfileFile;

// Sound conversion flags of the Ogg decoder: decoded sounds become 8-bit, 44 kHz sounds 22 kHz
// (no option sets the second; it stays false).
extern bool g_bConvertSoundsTo8Bit;
extern bool g_bConvertSounds44to22;
// No buffer frequency changes.
extern bool g_bDisableFreqControl;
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

  // The options as read or as changed since.
  SGameOptions m_Options;
  SOptionsBuild m_Build;
  // The Kiv engine once it runs (null before): the sound switch, master volume and screen mode
  // are written only while it runs.
  CKiv* m_pKiv = nullptr;
  char m_szWindowTitle[100] = {};

 private:
  bool IsKivRunning() const;
  void WriteRegistryValues() const;
  void DecideSoundConversion();
};
