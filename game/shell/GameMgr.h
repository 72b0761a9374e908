// The game's manager on the engine's game manager: the start-up from the log to the first screen
// and the shut-down, the frame tick with its pauses, the routing of input to the current state,
// the game-wide command table, the options (kept in "Vendaro.ini" in the user data folder) with
// the registry values, the window title and the volumes, and the display modes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/QelGameMgr.h"
#include "game/shell/GameClock.h"
#include "platform/QelTypes.h"

class CKiv;
class CQelCharMap;
class CQelOggVorbisDecoderKiv32;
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

// The build parameters, read from the info files at start-up (sections BUILD, PARTNER and
// LOCALIZE); the defaults are the default build's.
struct SBuildParams {
  std::string sMoreGamesUrl;
  bool bMoreGamesButton = false;
  bool bPymoraButton = false;
  bool bDoEmailCapture = false;
  bool bRedundantEmailPost = false;
  std::string sEmailServer;
  std::string sEmailFile;
  std::string sEmailPostString;
  bool bSkipLogo1 = false;
  bool bDoLogo2 = false;
  bool bDoPymoraLogoUrl = false;
  int nMoreGamesButtonX = 0;
  int nMoreGamesButtonY = 0;
  std::string sRegistryFolder = "Software\\Pymora\\Vendaro";
  std::string sVersionSuffix = "unl";
  bool bDisableTitleScreenVersionDisplay = false;
  bool bTellFriendButton = false;
  // The tell-a-friend service's domain (empty: the manager's own default) and the key of the
  // online scrambler, which any service the posts go to must share.
  std::string sTellFriendServer;
  std::string sScrambleKey = "vendaro-post-1";
  std::string sExternalLoadingScreen = "loading.jpg";
  std::string sExternalTitleScreen = "title.jpg";
  bool bDoSurveyLink = false;
  std::string sSurveyLink;
  bool bDoTitleLogo2 = true;
  int nTitleLogo2X = 913;
  int nTitleLogo2Y = 623;
  bool bEnableImeOnlyInTextDialogs = false;
  int nEnableImeMinVersion = 1500;
  std::string sExternalLogo2Screen = "logo2.jpg";
  std::string sExternalTitleLogo2 = "titlelogo2.jpg";
  std::string sLocalizeVersionSuffix;
  // "v1.5" with the suffixes, and with the build's time stamp.
  std::string sVersion = "v1.5";
  std::string sVersionWithTimeStamp;
};

// Commands of the game (WM_COMMAND ids) that the manager and the shell's screens use.
enum : int {
  CMD_GOTO_TITLE = 40001,
  CMD_QUIT = 40002,
  CMD_PLAY = 40005,
  CMD_ABOUT = 40007,
  CMD_TOGGLE_SCREEN = 40009,
  CMD_GOTO_MALL = 40011,
  CMD_TITLE = 40012,
  CMD_OPTIONS = 40014,
  CMD_ACTIVATED = 40026,
  CMD_CHANGE_STATE = 42023,
  CMD_PUSH_STATE = 42024,
  CMD_LAUNCH_LINK = 42032,
  CMD_QUIT_CONFIRMED = 42046,
  CMD_PUSH_OPTIONS = 42057,
  CMD_REDRAW = 42059,
  CMD_HELP = 42060,
  CMD_OK_TEXT = 42063,
  CMD_CANT_RUN_WINDOWED = 42077,
  CMD_TITLE_UNLESS_THERE = 42080,
  CMD_POST_EMAIL_CAPTURE = 42085,
  CMD_EMAIL_CAPTURE = 42086,
  CMD_MORE_GAMES = 42094,
  CMD_LAUNCH_WEB_LINK = 42097,
  CMD_WEB_LINK_IF_CONFIRMED = 42098,
  CMD_PASTE = 42104,
  CMD_PLAY_AGAIN = 42167,
  CMD_CONTINUE = 43042,
  CMD_LOAD_ERROR = 43090,
  CMD_SANDBOX_UNLOCK = 45239,
  CMD_REAPPLY_SCREEN = 45292,
  CMD_LOAD_CAREER_AREA = 45293,
  CMD_RESTORE_LAST_LEVEL = 45294,
  CMD_TIME_STATS = 45304,
  CMD_LOAD_SANDBOX_AREA = 45306,
  CMD_DIALOG_CLOSED = 53000,
  CMD_DIALOG_OK = 53011,
};

class CGameMgr : public CQelGameMgr {
 public:
  // The whole start-up, from the log to the first screen; false stops it (the application then
  // ends the game again with Term).
  bool Init(CQelGameWnd* pWnd, const char* pCmdLine) override;
  // The shut-down; the second and later calls only end the (empty) state manager.
  void Term() override;
  // For a process that ends without the shut-down (a library calling exit from inside a frame):
  // saves the options and the profiles, as the shut-down would, and leaves the rest to the
  // process's end. Nothing when the shut-down already saved them; true when it saved.
  bool SaveAtExit();
  void Reset() override;
  // One idle step: the Alt and developer pauses, pacing, the game clock, the cursor, a due
  // redraw, the state's update and the sound effects' step. Always 1.
  int Tick() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnPaint() override;
  bool OnMouseMove(WPARAM nKeyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM nKeyFlags, int x, int y) override;
  bool OnRButtonDown(WPARAM nKeyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM nKeyFlags, int x, int y) override;
  bool OnRButtonUp(WPARAM nKeyFlags, int x, int y) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  bool OnImeChar(WPARAM wParam, LPARAM lParam) override;
  bool OnUniChar(WPARAM wParam, LPARAM lParam) override;
  bool OnImeComposition(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
  bool OnImeStartComposition(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
  bool OnImeEndComposition(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
  HMENU GetMenu() const;

  // The build parameters of the info files, then the localised number and currency settings.
  void LoadBuildParams();
  // The version strings from the build parameters.
  void MakeVersionStrings();
  // Whether Term has run to its end (the once-only guard).
  bool IsTerminated() const { return m_bTermDone; }
  // The partner logos found beside the program at start-up (empty when none).
  const std::string& GetPartnerLogo2File() const { return m_sPartnerLogo2File; }
  const std::string& GetPartnerTitleLogoFile() const { return m_sPartnerTitleLogoFile; }
  // Posts a command that carries a text: the queue keeps its own copy until the command is handled.
  static bool PostTextCommand(HWND hWnd, int nId, const char* pText);

  // Reads every option of the options file (g_sIniFile); missing or broken keys take their
  // defaults. Also settles the sound conversion flags.
  void LoadOptions();
  // Writes the registry values, then the options file whole. False when the options file cannot
  // be read or written (it is then left as it was).
  bool SaveOptions();
  // Whether the current profile (made first when there is none) has a save file of that game mode
  // (2 career, 3 sandbox).
  bool SaveGameExists(int nMode);
  // The saved game (GameMgrSaves.cpp). The play state writes the buffer; the buffer goes to the
  // current profile's file of the game mode, whole or not at all (a buffer that holds no game yet
  // is filled from play first). A failed write with retry moves the profile to a new file name
  // for good and tries once more there.
  bool SaveGameDataToMemory();
  bool SaveGameDataToFile(bool bRetry);
  // Reads the profile's file of g_nGameMode into the buffer and checks its version and mode.
  bool LoadGame_Internal();
  bool DeleteSaveGame(int nMode);
  // Deletes every save file of the profile with that GUID (each mode, each retry name).
  static int DeleteProfileSaves(const char* pGuid);
  bool ContinueGame();
  bool LoadGameForArea(int nArea);
  // Play starts afresh at the profile's last level of the game mode.
  bool RestoreLastLevel();
  // The buffer stamped with the version and the mode and written whole to the file, or nothing.
  static bool WriteSaveBuffer(const char* pPath, int nMode);
  // The file's first bytes read into pData and checked (length, version, a mode that is the
  // file's own mode); false with the log line of the check that failed. The buffer is untouched.
  static bool ReadSaveFile(const char* pPath, int nMode, std::vector<unsigned char>* pData);
  // The file read and checked as ReadSaveFile does and, when it passes, copied into the buffer.
  static bool ReadSaveBuffer(const char* pPath, int nMode);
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

  // The region of the number formats (the locale setting).
  const std::string& GetRegion() const { return m_sRegion; }

  // The options as read or as changed since.
  SGameOptions m_Options;
  SBuildParams m_Build;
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

  // Desktop facts read at start-up, the sound mute option and the score submissions.
  bool m_bSoundMuted = false;
  // A developer pause or Alt pause ran no frame on the last tick.
  bool m_bLastTickRanFrame = false;

  CGameMgr() = default;
  ~CGameMgr() override;
  CGameMgr(const CGameMgr&) = delete;
  CGameMgr& operator=(const CGameMgr&) = delete;

 private:
  bool IsKivRunning() const;
  void WriteRegistryValues() const;
  void DecideSoundConversion();
  // Start-up steps.
  bool OpenArchives();
  void FindPartnerLogos();
  void LoadInfoFiles();
  void LoadLanguageFile();
  void LoadTranslationTable();
  void LoadLocalisedSettings();
  bool CheckWindowMode();
  bool StartEngine();
  void StartAudio();
  void LoadGlobalResources();
  // The talk library, when a presentation is installed.
  void StartTalks();
  // The simulation's feature, shop and person managers; false ends start-up.
  bool StartSimulation();
  void SaveUsers();
  void SaveOptionsAndUsers();
  // Two frames at once, so the screen is current before a dialog or a mode change.
  void RunTwoFrames();
  // The command table's own handling (the current state had its chance first).
  bool RunGameCommand(int nId, LPARAM lParam);

  bool m_bStarted = false;
  bool m_bTermDone = false;
  bool m_bOptionsLoaded = false;
  bool m_bUsersLoaded = false;
  bool m_bLoggingOn = false;
  int m_nOsVersion = 0;
  std::string m_sRegion;
  // The main window's input method context, kept for the text dialogs while it is detached.
  void* m_hSavedImc = nullptr;
  bool m_bSurveyLinkOpened = false;
  std::string m_sPartnerLogo2File;
  std::string m_sPartnerTitleLogoFile;
  CQelOggVorbisDecoderKiv32* m_pOggDecoder = nullptr;
  // The translation table (65536 entries), when one was loaded.
  CQelCharMap* m_pCharMap = nullptr;
};

// The game's manager (one for the process).
extern CGameMgr g_GameMgr;
