/*
 * Keeps the game's options and display in step with the running engine. LoadOptions fills
 * m_Options from the ini file, and SaveOptions writes them back, taking the sound switch, effects
 * volume and screen mode from the engine while it runs. On the display side SetupScreenMgrInit
 * chooses the output size and frame; start-up, frame changes and mode switches fill a record
 * through it before the device or the screen manager is set up. m_bDisplaySwitch and m_bRestoring
 * make OnDisplayChange ignore display messages that arrive during a switch or a restoration.
 */
#include "game/shell/GameMgr.h"

#include <algorithm>
#include <cstdio>

#include "game/shell/AmbientMgr.h"
#include "game/shell/DisplayState.h"
#include "game/shell/GameSound.h"
#include "game/shell/GameHelpers.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/Page.h"
#include "game/shell/OptionsFile.h"
#include "game/shell/ProgramEntry.h"
#include "platform/QelClock.h"
#include "platform/QelCursor.h"
#include "render/QelD3DMgr.h"
#include "render/script/QelD3DLoaderQVM.h"
#include "engine/core/QelGameStateMgr.h"
#include "render/QelD3DTexture.h"
#include "engine/core/QelGameWnd.h"
#include "engine/core/QelLog.h"
#include "platform/QelSystemInfo.h"
#include "platform/QelWindow.h"
#include "render/QelScreenMgr.h"
#include "game/shell/RegistryValues.h"
#include "game/shell/UserMgr.h"
#include "engine/rez/RezMgr.h"
#include "engine/sound/SoundMgr.h"

bool g_bConvertSoundsTo8Bit = false;
bool g_bConvertSounds44to22 = false;
bool g_bDisableFreqControl = false;

namespace {

const char kContent[] = "Content";
const char kAudio[] = "Audio";
const char kDisplay[] = "Display";
const char kInternal[] = "Internal";
const char kNet[] = "Net";
const char kMisc[] = "Misc";
const char kInfo[] = "Info";

const char* TrueFalse(bool b) { return b ? "true" : "false"; }

int ClampVolume(int n) { return std::max(0, std::min(100, n)); }

// A volume from the file, held to 0..100.
int ReadVolume(const COptionsFile& file, const char* pKey, int nDefault) {
  int n = file.GetInt(kAudio, pKey, nDefault);
  // A value that clamping changes was out of range: 150 becomes 100 and -5 becomes 0, each with a
  // line in the log.
  if (n != ClampVolume(n)) {
    g_Log.Printf("Options: [%s] %s = %i lies outside 0..100 and is cut\n", kAudio, pKey, n);
    n = ClampVolume(n);
  }
  return n;
}

}  // namespace

// An engine object that exists but is not initialised does not count, so SaveOptions will not
// store its sound and window state.
bool CGameMgr::IsKivRunning() const { return m_pKiv && m_pKiv->m_bInitialised; }

void CGameMgr::LoadOptions() {
  COptionsFile file;
  // The result is not tested, since each read below names its own default. SaveOptions does test
  // it, because it goes on to write the file.
  file.Load(g_sIniFile.c_str());
  SGameOptions& o = m_Options;
  o.bAlwaysDownload = file.GetBool(kContent, "AlwaysDownload", false);
  o.bNeverDownload = file.GetBool(kContent, "NeverDownload", false);
  file.GetBool(kAudio, "MuteSound", false);  // written for other programs; not applied
  o.nAmbientVolume = ReadVolume(file, "AmbientVolume", 60);
  o.nMusicVolume = ReadVolume(file, "MusicVolume", 60);
  file.GetInt(kAudio, "MusicTrack", 0);
  o.nMusicTrack = 0;  // every session starts with the first track
  o.nEffectsVolume = ReadVolume(file, "EffectsVolume", 100);
  o.bDisableAllAudio = file.GetBool(kAudio, "DisableAllAudio", false);
  o.bDisableLowMemDS = file.GetBool(kAudio, "DisableLowMemDS", false);
  g_bDisableFreqControl = file.GetBool(kAudio, "DisableFreqControl", false);
  o.bForceAudioDS = file.GetBool(kAudio, "ForceAudioDS", false);
  // Must come after the audio switches above are read: it decides from bForceAudioDS and
  // bDisableLowMemDS.
  DecideSoundConversion();

  o.bFullScreen = file.GetBool(kDisplay, "FullScreen", true);
  o.bPreLoadAllImages = file.GetBool(kInternal, "PreLoadAllImages", false);
  o.bDisableAllWidescreen = file.GetBool(kDisplay, "DisableAllWidescreen", false);
  o.bIgnoreWidescreenResolutions = file.GetBool(kDisplay, "IgnoreWidescreenResolutions", false);
  o.bForceMinimalWidescreenRegion = file.GetBool(kDisplay, "ForceMinimalWidescreenRegion", false);
  o.bForceWidescreenInWindowedMode = file.GetBool(kDisplay, "ForceWidescreenInWindowedMode", false);
  o.bAlwaysConnected = file.GetBool(kNet, "AlwaysConnected", false);
  o.nNumScoreSubmits = file.GetInt(kMisc, "NumScoreSubmits", 0);
  // Without e-mail capture these keys are neither read here nor written by SaveOptions.
  if (m_Build.bDoEmailCapture) {
    o.bEmailPosted = file.GetBool(kMisc, "EmailPosted", false);
    o.bDidEmailDlg = file.GetBool(kMisc, "DidEmailDlg", false);
    file.GetString(kMisc, "Email", "", o.szEmail, sizeof o.szEmail);
  }
  file.GetString(kMisc, "AppGuid", "", o.szAppGuid, sizeof o.szAppGuid);
  // A new id lasts beyond this session only once SaveOptions has written it.
  if (!o.szAppGuid[0]) CreateGuidString(o.szAppGuid, sizeof o.szAppGuid, false);
  o.nLastGetContentTime = file.GetInt64(kMisc, "LastGetContentTime", 0);
  file.GetString(kMisc, "VersionSuffix", "", 29);  // written for other programs; not applied
  // Read as 64 bits because a DWORD count can exceed a signed int. The range is checked before the
  // cast, which would otherwise turn 4294967301 into 5.
  int64_t lifeTime = file.GetInt64(kMisc, "AppLifeTime", 0);
  if (lifeTime < 0 || lifeTime > 0xFFFFFFFFll) {
    g_Log.Printf("Options: [%s] AppLifeTime is out of range; 0 is used\n", kMisc);
    lifeTime = 0;
  }
  g_nAppLifeTime = static_cast<DWORD>(lifeTime);
  o.bEnableLogging = file.GetBool(kInternal, "EnableLogging", false);
  o.bEnableSleep = file.GetBool(kInternal, "EnableSleep", false);
}

// Forcing wins over the switch that turns the memory check off. The 8-bit flag is only ever raised
// here, not lowered, so a second call cannot undo the first; the 44-to-22 flag is merely reported.
void CGameMgr::DecideSoundConversion() {
  if (m_Options.bForceAudioDS) {
    g_bConvertSoundsTo8Bit = true;
  } else if (!m_Options.bDisableLowMemDS) {
    uint64_t memory = QelGetTotalPhysicalMemory();
    g_Log.Printf("Checking memory for audio down-sample. Available memory is: %lu\n",
                 static_cast<unsigned long>(memory));
    // An unknown size (0) is not taken for a small one.
    if (memory != 0 && memory < kLowMemoryForAudio) g_bConvertSoundsTo8Bit = true;
  }
  g_Log.Printf("g_bConvertSounds44to22 = %s\n", TrueFalse(g_bConvertSounds44to22));
  g_Log.Printf("g_bConvertSoundsTo8Bit = %s\n", TrueFalse(g_bConvertSoundsTo8Bit));
  g_Log.Printf("g_bDisableFreqControl = %s\n", TrueFalse(g_bDisableFreqControl));
}

void CGameMgr::WriteRegistryValues() const {
  const char* pKey = m_Build.sRegistryFolder.c_str();
  int major = 0;
  int minor = 0;
  // A version that cannot be parsed is registered as 0 and 0, while its text is still written as
  // it stands.
  if (!ParseVersionString(m_Build.sVersion.c_str(), &major, &minor)) major = minor = 0;
  WriteRegistryString("Version", pKey, m_Build.sVersion.c_str());
  WriteRegistryInt("VersionMajor", pKey, major);
  WriteRegistryInt("VersionMinor", pKey, minor);
  WriteRegistryString("ExePath", pKey, g_sProgramPath.c_str());
}

bool CGameMgr::SaveOptions() {
  // Comes before the file is loaded, so the registry values are written even when the options file
  // fails.
  WriteRegistryValues();
  // All keys go into the file's text first and the file is written once, whole: a failed write
  // leaves the old options (and the profiles beside them) as they were.
  COptionsFile file;
  // The existing text is loaded first so that keys not set below keep their place.
  // DisableAllAudio, ForceAudioDS, PreLoadAllImages and EnableLogging, for example, are read by
  // LoadOptions but not written here; starting from an empty file would lose them.
  if (!file.Load(g_sIniFile.c_str())) return false;
  const SGameOptions& o = m_Options;
  file.SetString(kInfo, "Game", kGameTitle);
  file.SetString(kInfo, "Version", m_Build.sVersion.c_str());
  file.SetBool(kContent, "AlwaysDownload", o.bAlwaysDownload);
  file.SetBool(kContent, "NeverDownload", o.bNeverDownload);
  bool running = IsKivRunning();
  // Without a running engine the mute, effects volume and full-screen keys are left as the file
  // has them.
  if (running) {
    file.SetBool(kAudio, "MuteSound", !g_bKivSoundOn);
    file.SetInt(kAudio, "EffectsVolume", g_nKivMasterVolume);
  }
  file.SetInt(kAudio, "AmbientVolume", o.nAmbientVolume);
  file.SetInt(kAudio, "MusicVolume", o.nMusicVolume);
  file.SetInt(kAudio, "MusicTrack", o.nMusicTrack);
  // The mode the game is in now, not the one it started in: Alt+Enter and the options dialog
  // switch it.
  if (running) file.SetBool(kDisplay, "FullScreen", !m_pKiv->IsWindowed());
  file.SetBool(kDisplay, "DisableAllWidescreen", o.bDisableAllWidescreen);
  file.SetBool(kDisplay, "IgnoreWidescreenResolutions", o.bIgnoreWidescreenResolutions);
  file.SetBool(kDisplay, "ForceMinimalWidescreenRegion", o.bForceMinimalWidescreenRegion);
  file.SetBool(kDisplay, "ForceWidescreenInWindowedMode", o.bForceWidescreenInWindowedMode);
  file.SetBool(kNet, "AlwaysConnected", o.bAlwaysConnected);
  file.SetInt(kMisc, "NumScoreSubmits", o.nNumScoreSubmits);
  if (m_Build.bDoEmailCapture) {
    file.SetBool(kMisc, "EmailPosted", o.bEmailPosted);
    file.SetBool(kMisc, "DidEmailDlg", o.bDidEmailDlg);
    file.SetString(kMisc, "Email", o.szEmail);
  }
  file.SetString(kMisc, "AppGuid", o.szAppGuid);
  file.SetInt64(kMisc, "LastGetContentTime", o.nLastGetContentTime);
  // Works on a copy, so the build's own suffix stays whole. The limit of 29 is the one LoadOptions
  // reads the key with.
  std::string suffix = m_Build.sVersionSuffix;
  CutUtf8(suffix, 29);
  file.SetString(kMisc, "VersionSuffix", suffix.c_str());
  file.SetInt64(kMisc, "AppLifeTime", g_nAppLifeTime);
  return file.Save(g_sIniFile.c_str());
}

void CGameMgr::UpdateWindowTitle() {
  GetLocalizedText("GAME_TITLE", m_szWindowTitle, sizeof m_szWindowTitle, kGameTitle);
  // A translation that exists but is empty overwrites the default with nothing, so the title is
  // put back here.
  if (!m_szWindowTitle[0]) SafeStrNCpy(m_szWindowTitle, kGameTitle, sizeof m_szWindowTitle);
  if (m_pWnd) SetWindowTextA(m_pWnd->GetHandle(), m_szWindowTitle);
}

bool CGameMgr::SaveGameExists(int nMode) {
  // Must come first: the save's path is built from the current profile.
  g_UserMgr.EnsureCurrentUser();
  char sPath[1024];
  return g_UserProfile.GetSaveFileName(sPath, sizeof sPath, nMode) && FileExists(sPath);
}

// The clamped values are stored even when the engine is not there yet. The effects volume goes to
// the engine's master volume, which is also where SaveOptions reads it back while the engine runs.
void CGameMgr::SetVolumes(int nEffects, int nMusic, int nAmbient) {
  m_Options.nEffectsVolume = ClampVolume(nEffects);
  m_Options.nMusicVolume = ClampVolume(nMusic);
  m_Options.nAmbientVolume = ClampVolume(nAmbient);
  g_nKivMasterVolume = m_Options.nEffectsVolume;
  if (m_pKiv && m_pKiv->m_pSoundMgr)
    m_pKiv->m_pSoundMgr->SetGroupVolume(kSoundGroupMusic, m_Options.nMusicVolume);
  g_AmbientMgr.SetVolume(m_Options.nAmbientVolume);
}

// ---- Display ----

bool CGameMgr::MapMousePoint(POINT* pPoint) {
  if (!pPoint) return true;
  // The point's fields need not be ints, so the values travel through int copies to the other
  // overload.
  int x = pPoint->x, y = pPoint->y;
  MapMousePoint(&x, &y);
  pPoint->x = x;
  pPoint->y = y;
  return true;
}

namespace {

const int kWorkSizeX = 1024;
const int kWorkSizeY = 768;
const int kWindowedWideSizeX = 1267;
const int kWindowedWideSizeY = 792;
// Frame names are cut to this many characters before an extension is appended.
const size_t kFrameNameMax = 1019;
// A window needs a desktop of at least this many lines.
const int kMinWindowedDesktopHeight = 800;
// Shows the refused-mode message.
const int kCmdCantRunWindowed = 42077;
// After a switch the window stays where it was put for this long.
const DWORD kWindowPosLockMs = 2500;

// Null for a null state and for one without the display interface, so callers must test the
// result.
CDisplayState* AsDisplayState(CQelGameState* pState) { return dynamic_cast<CDisplayState*>(pState); }

}  // namespace


void CGameMgr::SetDesktopSize(int nWidth, int nHeight) {
  // This also keeps a height of 0 out of the division below.
  if (nWidth <= 0 || nHeight <= 0) {
    g_Log.Printf("Display: desktop size %i x %i is unusable; 1024 x 768 is assumed\n", nWidth, nHeight);
    nWidth = kWorkSizeX;
    nHeight = kWorkSizeY;
  }
  m_nDesktopWidth = nWidth;
  m_nDesktopHeight = nHeight;
  const float fAspect = static_cast<float>(nWidth) / static_cast<float>(nHeight);
  // The range takes in 1280 x 1024 (1.25) as well as 1024 x 768 (1.33); 1280 x 800 (1.6) and 1920
  // x 1080 (1.78) count as wide.
  m_bDesktop4x3 = fAspect > 1.2f && fAspect < 1.4666667f;
}

// Starts from a plain 1024 x 768 output without a frame and widens it in two cases. Full screen on
// a 1920 x 1080 desktop takes the desktop's size, and a window takes 1267 x 792 when wide windows
// are forced. bDisableAllWidescreen overrides both. The result depends on the desktop size, the
// two rectangles and m_pFrameImage, so the record must be filled again when one of them changes.
void CGameMgr::SetupScreenMgrInit(CQelScreenMgrInit* pRecord, bool bFullScreen) const {
  if (!pRecord) return;
  const SGameOptions& o = m_Options;
  const RECT* pFrameRegion = o.bForceMinimalWidescreenRegion ? nullptr : &m_FrameRegion;
  int nOutX = kWorkSizeX, nOutY = kWorkSizeY;
  CQelD3DTexture* pBorder = nullptr;
  const RECT* pRegion = nullptr;
  const RECT* pGame = nullptr;
  DWORD nFlags = 0;
  if (o.bDisableAllWidescreen) {
    nFlags = CQelScreenMgrInit::kDirect;
  } else if (bFullScreen) {
    if (!o.bIgnoreWidescreenResolutions && !m_bDesktop4x3) {
      nOutX = m_nDesktopWidth;
      nOutY = m_nDesktopHeight;
      pBorder = m_pFrameImage;
      pRegion = pFrameRegion;
      pGame = &m_GameRect;
    }
  } else if (o.bForceWidescreenInWindowedMode) {
    nOutX = kWindowedWideSizeX;
    nOutY = kWindowedWideSizeY;
    pBorder = m_pFrameImage;
    pRegion = pFrameRegion;
    pGame = &m_GameRect;
  }
  pRecord->Set(m_pD3DMgr, kWorkSizeX, kWorkSizeY, nOutX, nOutY, pBorder, pRegion, pGame, nFlags);
  g_Log.Printf(
      "SetupScreenMgrInit : m_nOutputSizeX = %i m_nOutputSizeY = %i m_nWorkSizeX = %i m_nWorkSizeY = %i "
      "bFullScreen = %s\n",
      nOutX, nOutY, kWorkSizeX, kWorkSizeY, TrueFalse(bFullScreen));
}

bool CGameMgr::ApplyScreenSetup(const CQelScreenMgrInit* pRecord) {
  if (!m_pKiv || !m_pKiv->m_pScreenMgr || !pRecord) return false;
  return m_pKiv->m_pScreenMgr->InitFromRecord(pRecord);
}

bool CGameMgr::LoadWidescreenFrameImage(const char* pName) {
  // Null means "no frame" and succeeds, unlike the empty name below.
  if (!pName) {
    FreeWidescreenFrameImage();
    return true;
  }
  // An empty name names no picture: the frame stays.
  if (!*pName) return false;
  if (!m_pRezMgr || !m_pD3DMgr) {
    g_Log.Printf("LoadWidescreenFrameImage: no archive or renderer for \"%s\"\n", pName);
    return false;
  }
  std::string sBase(pName);
  if (sBase.size() > kFrameNameMax) sBase.resize(kFrameNameMax);
  // The name is tried as given first, so "frame.jpg" is found directly; "frame" goes on to
  // "frame.PNG" and the others, and the first hit wins.
  CRezItm* pItem = m_pRezMgr->GetRezItemByFileName(pName);
  for (const char* pExt : {".PNG", ".JPG", ".JP2"}) {
    if (pItem) break;
    pItem = m_pRezMgr->GetRezItemByFileName((sBase + pExt).c_str());
  }
  CQelD3DTexture* pTexture =
      pItem ? m_pD3DMgr->LoadTextureFromRezItem(pItem, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED) : nullptr;
  if (!pTexture) {
    g_Log.Printf("LoadWidescreenFrameImage: \"%s\" cannot be loaded; the frame stays\n", pName);
    return false;
  }
  // The old picture goes only once the new one has loaded, so a failure leaves the frame intact.
  // Records filled before this point were built with the freed picture, which is why both callers
  // fill a new one afterwards.
  FreeWidescreenFrameImage();
  m_pFrameImage = pTexture;
  return true;
}

void CGameMgr::FreeWidescreenFrameImage() {
  if (!m_pFrameImage) return;
  m_pFrameImage->Release();
  delete m_pFrameImage;
  // Cleared so that a second call does nothing.
  m_pFrameImage = nullptr;
}

bool CGameMgr::SetWidescreenFrame(const char* pName) {
  if (!LoadWidescreenFrameImage(pName)) return false;
  CQelScreenMgrInit record;
  // Before the engine runs, the windowed layout is assumed.
  SetupScreenMgrInit(&record, IsKivRunning() && !m_pKiv->IsWindowed());
  // A failed layout is only logged: true here means that the picture was loaded or removed.
  if (!ApplyScreenSetup(&record))
    g_Log.Printf("SetWidescreenFrame: the screen could not be laid out for \"%s\"\n", pName ? pName : "(none)");
  return true;
}

// Until the screen manager is initialised the coordinates stay as they are, and the result is true
// either way.
bool CGameMgr::MapMousePoint(int* pX, int* pY) const {
  if (IsKivRunning() && m_pKiv->m_pScreenMgr && m_pKiv->m_pScreenMgr->IsInitialised())
    m_pKiv->m_pScreenMgr->WindowToGame(pX, pY);
  return true;
}

// Brings back what a lost device took, in a fixed order: the pages, the global images, a pushed
// state and then the current one. Returns 1 when all went well and 0 when it could not start or a
// step failed.
int CGameMgr::RestorationHandler() {
  g_Log.Printf("RestorationHandler() - ENTER\n");
  CQelGameState* pCurrent = m_pStateMgr ? m_pStateMgr->GetCurrentState() : nullptr;
  if (!m_pKiv || !m_pKiv->m_pImageMgr || !pCurrent || !m_bRestoreReady) return 0;
  // Lowered now and raised again only at the successful end, so a call made while the steps run
  // returns 0 at the test above. After a failed step it stays down, and later calls are turned
  // away until it is raised elsewhere.
  m_bRestoreReady = false;
  g_Log.Printf("RestorationHandler() - BEGIN\n");
  m_bRestoring = true;
  g_Log.Printf("RestorationHandler() - Restore the pages...\n");
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  auto fail = [this]() {
    // During a mode switch the cursor is left alone, since ToggleScreen sets the arrow itself when
    // it has finished.
    if (!m_bDisplaySwitch) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    m_bRestoring = false;
    return 0;
  };
  if (!m_pKiv->m_pPageMgr || !m_pKiv->m_pPageMgr->RestorePages()) {
    g_Log.Printf("RestorationHandler() - Page restoration failed\n");
    return fail();
  }
  g_Log.Printf("RestorationHandler() - Restore global images\n");
  // A missing image folder counts as 0 sets, not as a failure.
  CRezDir* pImages = m_pRezMgr ? m_pRezMgr->GetDir("GAME_IMAGES") : nullptr;
  const int nSets = pImages ? m_pKiv->m_pImageMgr->RestoreDirTree(pImages, "GAME", "_") : 0;
  g_Log.Printf("Restored %i global game image sets\n", nSets);
  if (CQelGameState* pPushed = m_pStateMgr->GetPushedState()) {
    g_Log.Printf("RestorationHandler() - Restore saved state\n");
    // A state without the display interface has nothing to restore and is passed over.
    CDisplayState* pSaved = dynamic_cast<CDisplayState*>(pPushed);
    if (pSaved && !pSaved->OnRestore()) return fail();
  }
  g_Log.Printf("RestorationHandler() - Restore current game state\n");
  if (CDisplayState* pState = dynamic_cast<CDisplayState*>(pCurrent)) {
    if (!pState->OnRestore()) {
      g_Log.Printf("RestorationHandler() - pState->OnRestore() failed! (%s)\n", pState->GetName());
      return fail();
    }
  }
  // Makes a full redraw due on the next tick: with the count at 41, tick 42 draws everything
  // again.
  g_nRedrawFrame = g_nFrameCount + 1;
  if (!m_bDisplaySwitch) SetCursor(LoadCursor(nullptr, IDC_ARROW));
  m_bRestoreReady = true;
  m_bRestoring = false;
  g_Log.Printf("RestorationHandler() - SUCCESS\n");
  return 1;
}

// Creates the renderer and its device and leaves in pRecord the layout the screen manager is to
// start with. The desktop size and both rectangles must be set before the first
// SetupScreenMgrInit, which reads them. When no device can be had, the renderer is deleted and the
// result is false.
bool CGameMgr::InitD3D(CQelScreenMgrInit* pRecord, bool bFullScreen, const char* pFrameName) {
  if (!pRecord) return false;
  FreeWidescreenFrameImage();
  // Image scripts load through the renderer's loader table, which their library joins here.
  CQelD3DLoaderQVM::Register();
  m_pD3DMgr = new CQelD3DMgr;
  m_pD3DMgr->SetLog(&g_Log);
  if (!m_pD3DMgr->CreateD3D(g_hMainWnd)) {
    g_Log.Printf("InitD3D: no Direct3D interface\n");
    delete m_pD3DMgr;
    m_pD3DMgr = nullptr;
    return false;
  }
  int nWidth = 0, nHeight = 0, nBits = 0, nRefresh = 0;
  m_nAdapter = 0;
  // The second display is taken only if it reports a mode; otherwise adapter 0 stays chosen.
  if (m_bUseSecondDisplay && m_pD3DMgr->GetAdapterDisplayMode(1, &nWidth, &nHeight, &nBits, &nRefresh))
    m_nAdapter = 1;
  if (!m_pD3DMgr->GetAdapterDisplayMode(m_nAdapter, &nWidth, &nHeight, &nBits, &nRefresh)) {
    nWidth = GetSystemMetrics(SM_CXSCREEN);
    nHeight = GetSystemMetrics(SM_CYSCREEN);
  }
  SetDesktopSize(nWidth, nHeight);
  // With both edges counted, the game's rectangle is 1024 x 768 (171 to 1194, 12 to 779) and the
  // frame region 1100 x 792.
  m_GameRect = RECT{171, 12, 1194, 779};
  m_FrameRegion = RECT{133, 0, 1232, 791};
  SetupScreenMgrInit(pRecord, bFullScreen);
  if (!m_pD3DMgr->Init(g_hMainWnd, pRecord->m_nOutputSizeX, pRecord->m_nOutputSizeY, bFullScreen, m_nAdapter)) {
    g_Log.Printf("InitD3D: the device failed; trying again with the wide-screen setting inverted\n");
    // The inverted setting stays in m_Options after a successful retry, so later layouts and
    // SaveOptions use the one that worked.
    m_Options.bDisableAllWidescreen = !m_Options.bDisableAllWidescreen;
    SetupScreenMgrInit(pRecord, bFullScreen);
    if (!m_pD3DMgr->Init(g_hMainWnd, pRecord->m_nOutputSizeX, pRecord->m_nOutputSizeY, bFullScreen, m_nAdapter)) {
      delete m_pD3DMgr;
      m_pD3DMgr = nullptr;
      pRecord->Clear();
      return false;
    }
  }
  // The frame needs a working device, so it is loaded only now, and the record is filled again
  // because the first one was made without a picture. A missing picture does not fail the start.
  LoadWidescreenFrameImage(pFrameName);
  SetupScreenMgrInit(pRecord, bFullScreen);
  return true;
}

bool CGameMgr::ReapplyScreenSetup() {
  if (!IsKivRunning() || !m_pKiv->m_pScreenMgr) return false;
  const bool bFullScreen = !m_pKiv->IsWindowed();
  CQelScreenMgrInit record;
  SetupScreenMgrInit(&record, bFullScreen);
  const CQelScreenMgrInit* pStored = m_pKiv->m_pScreenMgr->GetInitRecord();
  // An unchanged layout ends here with true, without touching the device or the state.
  if (pStored && record.IsEqual(*pStored)) return true;
  // The device is reset only for a new output size; a change of frame alone just needs the new
  // layout.
  if (m_pD3DMgr && (!pStored || pStored->m_nOutputSizeX != record.m_nOutputSizeX ||
                    pStored->m_nOutputSizeY != record.m_nOutputSizeY))
    m_pD3DMgr->Reset(bFullScreen, record.m_nOutputSizeX, record.m_nOutputSizeY);
  ApplyScreenSetup(&record);
  CDisplayState* pState = m_pStateMgr ? AsDisplayState(m_pStateMgr->GetCurrentState()) : nullptr;
  return pState ? pState->OnDisplayModeChanged() : false;
}

// Switches between window and full screen and has the current state adapt to the new layout and
// redraw. Returns false, with the mode unchanged, when there is no valid engine or state, when the
// state's id is 1 or 2, or when a window is refused.
bool CGameMgr::ToggleScreen() {
  CQelGameState* pCurrent = m_pStateMgr ? m_pStateMgr->GetCurrentState() : nullptr;
  if (!m_pKiv || !m_pKiv->IsValid() || !pCurrent || pCurrent->GetId() == 1 || pCurrent->GetId() == 2)
    return false;
  const bool bToFullScreen = m_pKiv->IsWindowed();
  if (!bToFullScreen && (m_nDesktopHeight < kMinWindowedDesktopHeight || m_bPalette256)) {
    // The text id must be stored before the message is sent, since SendMessage returns only after
    // the command has been handled. When both reasons apply, the desktop height is the one given.
    m_pRefusedModeText = m_nDesktopHeight < kMinWindowedDesktopHeight ? "CANTRUNWINDOWED" : "CANTRUNWINDOWED256";
    SendMessage(m_pKiv->m_hWnd, WM_COMMAND, kCmdCantRunWindowed, 0);
    return false;
  }
  // Both flags go up before the switch because it can raise display messages of its own;
  // OnDisplayChange would otherwise start a second switch inside this one.
  m_pKiv->m_bModeChange = 1;
  m_bDisplaySwitch = true;
  CQelScreenMgrInit record;
  // Laid out for the mode being entered, not the one being left.
  SetupScreenMgrInit(&record, bToFullScreen);
  const CKivDisplayMode mode{record.m_nOutputSizeX, record.m_nOutputSizeY};
  const int bSwitched = bToFullScreen ? m_pKiv->SwitchToFullScreen(&mode) : m_pKiv->SwitchToWindowed(&mode);
  if (!bSwitched) {
    m_pKiv->m_bModeChange = 0;
    m_bDisplaySwitch = false;
    return false;
  }
  ApplyScreenSetup(&record);
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  CDisplayState* pState = AsDisplayState(pCurrent);
  if (pState) pState->OnDisplayModeChanged();
  m_pKiv->m_bModeChange = 0;
  m_bDisplaySwitch = false;
  // The state adapts while the flags are up and draws only after they are down again.
  if (pState) pState->Redraw(0);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  // The system here is always a modern one, so the position lock of newer versions applies.
  const SGameOptions& o = m_Options;
  // Only options that rule out a wide output both in a window and on the full screen set the lock.
  if (o.bDisableAllWidescreen || (o.bIgnoreWidescreenResolutions && !o.bForceWidescreenInWindowedMode))
    m_nWindowPosDeadline = timeGetTime() + kWindowPosLockMs;
  return true;
}

// Fits a windowed game to a desktop whose mode was changed from outside. Full-screen games and the
// game's own switches and restorations are left out.
void CGameMgr::OnDisplayChange(int nWidth, int nHeight, bool bPalette256) {
  if (!m_pKiv || !m_pKiv->IsValid() || !m_pKiv->IsWindowed() || m_bRestoring || m_bDisplaySwitch) return;
  SetDesktopSize(nWidth, nHeight);
  m_bPalette256 = bPalette256;
  // ToggleScreen goes the opposite way from the current mode, so with the flag cleared it switches
  // to windowed again and lays the window out for the new desktop. A new height of 768 lines,
  // below the 800 needed, is refused there, and the flag is put back.
  m_pKiv->m_nFlags &= ~KIVFLAG_WINDOWED;
  // A refused switch leaves the window as it was: the engine must not go on taking it for full
  // screen, or the next switch would go the wrong way.
  if (!ToggleScreen()) m_pKiv->m_nFlags |= KIVFLAG_WINDOWED;
}
