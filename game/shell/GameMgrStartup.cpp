// The game manager's start-up, from the log to the first screen, and its shut-down.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/QelCharMap.h"
#include "engine/core/QelGameWnd.h"
#include "engine/core/QelLog.h"
#include "engine/core/QelUtil.h"
#include "engine/kiv/AniMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/SpriteNum.h"
#include "engine/sound/QelOggVorbisDecoderKiv32.h"
#include "engine/sound/SoundMgr.h"
#include "game/shell/AmbientMgr.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GamePresentation.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSimulation.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/OptionsFile.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/StateMgr.h"
#include "game/shell/UserMgr.h"
#include "libs/DSndMgr/DirectSoundMgr.h"
#include "platform/QelClock.h"
#include "platform/QelIme.h"
#include "platform/QelMessageBox.h"
#include "platform/QelProgramFolder.h"
#include "platform/QelRandom.h"
#include "platform/QelWindow.h"
#include "platform/QelWindowFrame.h"
#include "render/QelD3DMgr.h"
#include "render/QelScreenMgr.h"

namespace {

// OpenArchives builds the external archive names from this stem: VENDARO.rez for the main data,
// then VENDAROp.rez, VENDAROl.rez and VENDAROe.rez for the three optional archives.
const char kMainArchiveName[] = "VENDARO";
// This text is compiled in because it is shown when the main archive fails to open, before any
// text file has been loaded.
const char kStartLogMessage[] = "ERROR - Can't load main data file. Please re-install the game.";
// The game's build date as the version with time stamp shows it.
const char kBuildTimeStamp[] = "Mon Jul 18 14:23:32 2011";
// LoadInfoFiles tries these names in this order. Partner.qvf is matched by name there for an extra
// try, so a renamed entry would lose that step.
const char* const kInfoFiles[] = {"game.qvf", "build.qvf", "config.qvf", "partner.qvf", "localize.qvf", "ingamead.qvf"};
const size_t kMaxBuildString = 1023;
// The length limit counts the terminator, so a logo path may have at most 259 characters. A longer
// one is dropped, not cut, because a cut path would name another file.
const size_t kMaxPath = 260;
const size_t kMaxPartnerInfoFolder = 240;
// The sound driver whose frequency control is left alone.
const char kNoFreqControlDriver[] = "Emu10k1m.sys";
// These flags are set on every engine start; StartEngine adds the windowed and preload bits
// according to the player's options.
const DWORD kKivFlags = KIVFLAG_CLAMP_LOGIC_WAIT | KIVFLAG_SOUND_PRIORITY;

// The log of start-up and shut-down (written only while the log is open).
void Line(const char* pText) { g_Log.Printf("%s\n", pText); }

// Limits a string to 1023 characters and leaves shorter ones as they are. Build strings and the
// version string both pass through here.
std::string Cut(std::string s) {
  if (s.size() > kMaxBuildString) s.resize(kMaxBuildString);
  return s;
}

// The default goes through the same cut as a value that was found, so no result is longer than
// kMaxBuildString.
std::string BuildString(const char* pSection, const char* pKey, const std::string& sDefault) {
  return Cut(g_Info.GetString(pSection, nullptr, nullptr, pKey, sDefault.c_str()));
}
bool BuildBool(const char* pSection, const char* pKey, bool bDefault) {
  return g_Info.GetBool(pSection, nullptr, nullptr, pKey, bDefault);
}
int BuildInt(const char* pSection, const char* pKey, int nDefault) {
  return g_Info.GetInt(pSection, nullptr, nullptr, pKey, nDefault);
}

// The engine takes a plain function as its restore handler, so this one passes the call on to the
// global manager. Only a result of exactly 1 counts as success.
bool GameRestorationHandler() { return g_GameMgr.RestorationHandler() == 1; }

// The first of the archive files that opens, merged over what is open already.
bool AddArchive(const std::string& sFirst, const std::string& sSecond) {
  // The second name is tried only when the first does not open, so at most one of the two is
  // added.
  return g_RezMgr.OpenAdditional(sFirst.c_str(), TRUE) || g_RezMgr.OpenAdditional(sSecond.c_str(), TRUE);
}

// The answer depends on language.qvf, so it is meaningful only after LoadInfoFiles has run.
// Without an entry the game is English.
std::string LanguageName() { return g_Info.GetString("language", nullptr, nullptr, "default", "english"); }

}  // namespace

// Opens the main archive, which is required, and then the partner, localize and extra archives,
// which are optional. Only a missing main archive returns false and ends start-up. The additions
// come after the main archive because they are merged over what is already open.
bool CGameMgr::OpenArchives() {
  Line("Initializing RezMgr by opening the main rez file...");
  const std::string& sFolder = g_sProgramPath;
  const std::string sMain = sFolder + kMainArchiveName + ".rez";
  // The tries stop at the first success: the named archive beside the program, then MAIN.REZ in
  // the same folder, then a copy embedded in the executable as a resource.
  bool bOpen = g_RezMgr.Open(sMain.c_str()) || g_RezMgr.Open((sFolder + "MAIN.REZ").c_str()) ||
               g_RezMgr.OpenFromResource(g_hInstance, "MAIN", "REZFILE");
  if (!bOpen) {
    g_Log.Printf("ERROR - Can't open MAIN rez file: %s\n", sMain.c_str());
    Line("Unable to add external main rez file.");
    MessageBoxA(nullptr, kStartLogMessage, kGameTitle, MB_OK | MB_ICONERROR);
    return false;
  }
  Line("Added MAIN rez file");
  Line("Attempting to add optional PARTNER rez file...");
  // The optional archives follow the same pattern: the game's own name first, then the generic
  // one, then the embedded resource.
  if (AddArchive(sFolder + kMainArchiveName + "p.rez", sFolder + "partner.rez") ||
      g_RezMgr.OpenAdditionalFromResource(g_hInstance, "PARTNER", TRUE, "REZFILE")) {
    Line("Added PARTNER rez file");
  } else {
    Line("PARTNER rez file not found");
  }
  if (AddArchive(sFolder + kMainArchiveName + "l.rez", sFolder + "localize.rez")) {
    Line("Added LOCALIZE rez file");
  } else {
    // The embedded copy is tried without checking or logging the result, so the log mentions the
    // localize archive only when it came from a file.
    g_RezMgr.OpenAdditionalFromResource(g_hInstance, "LOCALIZE", TRUE, "REZFILE");
  }
  if (AddArchive(sFolder + kMainArchiveName + "e.rez", sFolder + "extra.rez") ||
      g_RezMgr.OpenAdditionalFromResource(g_hInstance, "EXTRA", TRUE, "REZFILE")) {
    Line("Added EXTRA rez file");
  } else {
    Line("EXTRA rez file not found");
  }
  return true;
}

// Both names are cleared first, so a logo that is not found, or whose path is too long, leaves an
// empty string and not an earlier result.
void CGameMgr::FindPartnerLogos() {
  char sPath[kMaxPath + 16];
  m_sPartnerLogo2File.clear();
  m_sPartnerTitleLogoFile.clear();
  if (FindExternalImage("plogof", sPath, sizeof sPath) && std::strlen(sPath) < kMaxPath) m_sPartnerLogo2File = sPath;
  if (FindExternalImage("plogot", sPath, sizeof sPath) && std::strlen(sPath) < kMaxPath)
    m_sPartnerTitleLogoFile = sPath;
}

// Looks for each info file on disk first and falls back to the item of the same name under info\,
// so a loose file takes the place of the packed one.
void CGameMgr::LoadInfoFiles() {
  for (const char* pName : kInfoFiles) {
    if (g_Info.Load(pName)) continue;
    // Partner.qvf alone gets a second disk try with the full program folder in front of its name.
    // The try is left out when that folder is longer than 240 characters.
    if (std::strcmp(pName, "partner.qvf") == 0 && g_sProgramPath.size() <= kMaxPartnerInfoFolder &&
        g_Info.Load((g_sProgramPath + pName).c_str()))
      continue;
    // The result is ignored on purpose of the flow: a file found nowhere just leaves its keys
    // unset, and the readers then use their defaults.
    g_Info.Load((std::string("info\\") + pName).c_str(), &g_RezWrap);
  }
  // The language choice has to be loaded here, because LoadLanguageFile and LoadBuildParams both
  // ask LanguageName for it.
  if (g_Info.Load("language.qvf")) {
    Line("loaded info\\language.qvf from file in exe directory");
  } else if (g_Info.Load("info\\language.qvf", &g_RezWrap)) {
    Line("loaded info\\language.qvf");
  } else {
    Line("failed to load info\\language.qvf");
  }
}

// Loads the texts of the chosen language from the first of four sources that works: a section of
// the meta file on disk, a separate file on disk, a section of the packed meta file, and a
// separate packed file. For "german" the names are lang-german.qvf and meta-german.qvf. If all
// four fail, the failure is logged and start-up goes on.
void CGameMgr::LoadLanguageFile() {
  const std::string sLanguage = LanguageName();
  const std::string sText = "lang-" + sLanguage + ".qvf";
  const std::string sMeta = "meta-" + sLanguage + ".qvf";
  const std::string sTextItem = "info\\" + sText;
  const std::string sMetaItem = "info\\" + sMeta;
  bool bMetaOnDisk = false;
  if (g_Info.Load(sTextItem.c_str(), nullptr, sMeta.c_str())) {
    bMetaOnDisk = true;
    g_Log.Printf("loaded %s section from meta file %s in exe directory\n", sTextItem.c_str(), sMeta.c_str());
  } else if (g_Info.Load(sText.c_str())) {
    g_Log.Printf("loaded %s from file in exe directory\n", sText.c_str());
  } else if (g_Info.Load(sTextItem.c_str(), &g_RezWrap, sMetaItem.c_str())) {
    g_Log.Printf("loaded %s section from meta file %s\n", sTextItem.c_str(), sMetaItem.c_str());
  } else if (g_Info.Load(sTextItem.c_str(), &g_RezWrap)) {
    g_Log.Printf("loaded %s\n", sTextItem.c_str());
  } else {
    g_Log.Printf("failed to load %s\n", sTextItem.c_str());
  }
  // The meta file's name and place are kept for later readers. Unless the first try succeeded they
  // point to the packed item, even if the texts came from a separate file or were not found.
  g_sMetaFile = bMetaOnDisk ? sMeta : sMetaItem;
  g_bMetaFileOnDisk = bMetaOnDisk;
}

// Fills m_Build in two layers. The BUILD section is read first with the defaults of a fresh
// SBuildParams, then PARTNER is read with the BUILD results as its defaults, so a partner key wins
// where present and changes nothing where absent. The info files must be loaded before this runs.
void CGameMgr::LoadBuildParams() {
  SBuildParams& b = m_Build;
  const SBuildParams d;
  const bool bEnglish = EqualsIgnoringCase(LanguageName().c_str(), "english");
  b.sMoreGamesUrl = BuildString("BUILD", "MORE_GAMES_URL", d.sMoreGamesUrl);
  b.bMoreGamesButton = BuildBool("BUILD", "MORE_GAMES_BUTTON", d.bMoreGamesButton);
  b.bPymoraButton = BuildBool("BUILD", "PYMORA_BUTTON", d.bPymoraButton);
  b.bDoEmailCapture = BuildBool("BUILD", "DO_EMAIL_CAPTURE", d.bDoEmailCapture);
  b.bRedundantEmailPost = BuildBool("BUILD", "REDUNDANT_EMAIL_POST", d.bRedundantEmailPost);
  b.sEmailServer = BuildString("BUILD", "EMAIL_SERVER", d.sEmailServer);
  b.sEmailFile = BuildString("BUILD", "EMAIL_FILE", d.sEmailFile);
  b.sEmailPostString = BuildString("BUILD", "EMAIL_POST_STRING", d.sEmailPostString);
  b.bSkipLogo1 = BuildBool("BUILD", "SKIP_LOGO_1", d.bSkipLogo1);
  b.bDoLogo2 = BuildBool("BUILD", "DO_LOGO_2", d.bDoLogo2);
  b.bDoPymoraLogoUrl = BuildBool("BUILD", "DO_PYMORA_LOGO_URL", d.bDoPymoraLogoUrl);
  b.nMoreGamesButtonX = BuildInt("BUILD", "MORE_GAMES_BUTTON_X", d.nMoreGamesButtonX);
  b.nMoreGamesButtonY = BuildInt("BUILD", "MORE_GAMES_BUTTON_Y", d.nMoreGamesButtonY);
  b.sRegistryFolder = BuildString("BUILD", "REGISTRY_FOLDER", d.sRegistryFolder);
  b.sVersionSuffix = BuildString("BUILD", "VERSION_SUFFIX", d.sVersionSuffix);
  b.bDisableTitleScreenVersionDisplay =
      BuildBool("BUILD", "DISABLE_TITLE_SCREEN_VERSION_DISPLAY", d.bDisableTitleScreenVersionDisplay);
  b.bTellFriendButton = BuildBool("BUILD", "TELL_FRIEND_BUTTON", d.bTellFriendButton);
  b.sExternalLoadingScreen = BuildString("BUILD", "EXTERNAL_LOADING_SCREEN", d.sExternalLoadingScreen);
  b.sExternalTitleScreen = BuildString("BUILD", "EXTERNAL_TITLE_SCREEN", d.sExternalTitleScreen);
  b.bDoSurveyLink = BuildBool("BUILD", "DO_SURVEY_LINK", d.bDoSurveyLink);
  b.sSurveyLink = BuildString("BUILD", "SURVEY_LINK", d.sSurveyLink);
  b.bDoTitleLogo2 = BuildBool("BUILD", "DO_TITLE_LOGO2", d.bDoTitleLogo2);
  b.nTitleLogo2X = BuildInt("BUILD", "TITLE_LOGO2_X", d.nTitleLogo2X);
  b.nTitleLogo2Y = BuildInt("BUILD", "TITLE_LOGO2_Y", d.nTitleLogo2Y);
  // This default follows the language and not the struct: false for English and true for any other
  // language, unless the key says otherwise.
  b.bEnableImeOnlyInTextDialogs = BuildBool("BUILD", "ENABLE_IME_ONLY_IN_TEXT_DIALOGS", !bEnglish);
  b.nEnableImeMinVersion = BuildInt("BUILD", "ENABLE_IME_MIN_VERSION", d.nEnableImeMinVersion);

  // From here the default is mostly the value just read into b, not d. Swapping the two layers
  // would let BUILD override the partner.
  b.sExternalLoadingScreen = BuildString("PARTNER", "EXTERNAL_LOADING_SCREEN", b.sExternalLoadingScreen);
  b.sExternalTitleScreen = BuildString("PARTNER", "EXTERNAL_TITLE_SCREEN", b.sExternalTitleScreen);
  // The two logo file names and the localize suffix are not read from BUILD, so they fall back to
  // the struct's defaults.
  b.sExternalLogo2Screen = BuildString("PARTNER", "EXTERNAL_LOGO2_SCREEN", d.sExternalLogo2Screen);
  b.sExternalTitleLogo2 = BuildString("PARTNER", "EXTERNAL_TITLE_LOGO2", d.sExternalTitleLogo2);
  b.bSkipLogo1 = BuildBool("PARTNER", "SKIP_LOGO_1", b.bSkipLogo1);
  // Skipping the first logo also turns the second one off, whatever either section says about
  // DO_LOGO_2. The partner's SKIP_LOGO_1 must therefore be read before this line.
  b.bDoLogo2 = b.bSkipLogo1 ? false : BuildBool("PARTNER", "DO_LOGO_2", b.bDoLogo2);
  b.bDisableTitleScreenVersionDisplay =
      BuildBool("PARTNER", "DISABLE_TITLE_SCREEN_VERSION_DISPLAY", b.bDisableTitleScreenVersionDisplay);
  b.bDoTitleLogo2 = BuildBool("PARTNER", "DO_TITLE_LOGO2", b.bDoTitleLogo2);
  b.nTitleLogo2X = BuildInt("PARTNER", "TITLE_LOGO2_X", b.nTitleLogo2X);
  b.nTitleLogo2Y = BuildInt("PARTNER", "TITLE_LOGO2_Y", b.nTitleLogo2Y);
  b.sLocalizeVersionSuffix = BuildString("LOCALIZE", "LOCALIZE_VERSION_SUFFIX", d.sLocalizeVersionSuffix);
}

// Takes number and currency formatting from the localized texts. Each current value is handed over
// as the default, so a missing text keeps what is set.
void CGameMgr::LoadLocalisedSettings() {
  char sText[64];
  // A result of zero or less leaves the separator untouched, so an empty text does not erase it;
  // the currency symbol below follows the same rule.
  if (GetLocalizedText("THOUSANDS_SEPARATOR", sText, sizeof sText, g_sThousandsSeparator) > 0)
    SafeStrNCpy(g_sThousandsSeparator, sText, sizeof g_sThousandsSeparator);
  if (GetLocalizedText("CURRENCY_SYMBOL", sText, sizeof sText, g_sCurrencySymbol) > 0)
    SafeStrNCpy(g_sCurrencySymbol, sText, sizeof g_sCurrencySymbol);
  // Reads a currency factor as a whole number from 1 to 100000; anything outside becomes 1. "1000"
  // gives 1000, while "0" and "250000" both give 1. The divisor therefore cannot become zero.
  auto factor = [&](const char* pId, int64_t nCurrent) {
    char sValue[32];
    std::snprintf(sValue, sizeof sValue, "%lld", static_cast<long long>(nCurrent));
    GetLocalizedText(pId, sText, sizeof sText, sValue);
    const int n = CQelInfo::ReadInt(sText, 1);
    return (n < 1 || n > 100000) ? 1 : n;
  };
  g_SpriteNumCurrency.nMultiplier = factor("CURRENCY_MULTIPLIER", g_SpriteNumCurrency.nMultiplier);
  g_SpriteNumCurrency.nDivisor = factor("CURRENCY_DIVISOR", g_SpriteNumCurrency.nDivisor);
  GetLocalizedText("CURRENCY_SYMBOL_AT_END", sText, sizeof sText, g_SpriteNumCurrency.bSymbolAtEnd ? "true" : "false");
  g_SpriteNumCurrency.bSymbolAtEnd = CQelInfo::ReadBool(sText, g_SpriteNumCurrency.bSymbolAtEnd);
}

// Joins the version from the fixed base and the two optional suffixes, each after a dot. With
// suffixes "a" and "b" the result is "v1.5.a.b"; with none it stays "v1.5". The suffixes come from
// LoadBuildParams, which has to run first.
void CGameMgr::MakeVersionStrings() {
  std::string s = "v1.5";
  if (!m_Build.sVersionSuffix.empty()) s = Cut(s + "." + m_Build.sVersionSuffix);
  if (!m_Build.sLocalizeVersionSuffix.empty()) s = Cut(s + "." + m_Build.sLocalizeVersionSuffix);
  m_Build.sVersion = s;
  m_Build.sVersionWithTimeStamp = (s + " (" + kBuildTimeStamp + ")").substr(0, 2048);
}

// Loads a character map only for a range of system versions. Any earlier map is deleted first and
// the pointer cleared, so m_pCharMap is null whenever no table applies.
void CGameMgr::LoadTranslationTable() {
  const int nLow = BuildInt("TRANSLATIONTABLE", "VERSION_LOW", 0);
  const int nHigh = BuildInt("TRANSLATIONTABLE", "VERSION_HIGH", 0);
  const std::string sFile = BuildString("TRANSLATIONTABLE", "FILE", "");
  g_Log.Printf("translation table low = %i high = %i file = %s\n", nLow, nHigh, sFile.c_str());
  delete m_pCharMap;
  m_pCharMap = nullptr;
  const int nVersion = GetOsVersionCode();
  // Both ends of the range are included: with low 5 and high 6, versions 5 and 6 get the table and
  // 7 does not. An empty file name means no table, whatever the range.
  if (nVersion < nLow || nVersion > nHigh || sFile.empty()) return;
  m_pCharMap = new CQelCharMap;
  m_pCharMap->Init();
  Line(m_pCharMap->Load(&g_RezWrap, sFile.c_str()) ? "Translation table loaded successfully."
                                                     : "Translation table failed to load!");
}

// Returns true when start-up may go on. Full screen passes at once. In a window, an unsuitable
// desktop brings a question: yes switches the options to full screen, and any other answer posts a
// close message and returns false, which ends Init.
bool CGameMgr::CheckWindowMode() {
  Line("Checking for valid window mode settings...");
  if (m_Options.bFullScreen) return true;
  const UINT nType = MB_YESNO | MB_ICONQUESTION;
  if (m_bPalette256) {
    if (ShowTextMessageBox("ERROR_DESKTOP_BITDEPTH", "GAME_TITLE", g_hMainWnd, nType) != IDYES) {
      PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
      return false;
    }
    m_Options.bFullScreen = true;
  }
  // The option is tested again because an earlier yes may already have chosen full screen, and the
  // player should not be asked twice. The picture is 768 lines high; a desktop of 768 lines brings
  // the question, one of 800 does not.
  if (!m_Options.bFullScreen && m_nDesktopHeight < 800) {
    if (ShowTextMessageBox("ERROR_DESKTOP_RESOLUTION", "GAME_TITLE", g_hMainWnd, nType) != IDYES) {
      PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
      return false;
    }
    m_Options.bFullScreen = true;
  }
  return true;
}

// Brings up Direct3D and then the engine, and connects the engine to the log, the archives and the
// texts. It reads the full-screen, preload and volume options, so the options must be loaded and
// CheckWindowMode must have settled the mode. Either failure shows one message and returns false.
bool CGameMgr::StartEngine() {
  DWORD nFlags = kKivFlags;
  if (!m_Options.bFullScreen) nFlags |= KIVFLAG_WINDOWED;
  if (m_Options.bPreLoadAllImages) nFlags |= KIVFLAG_PRELOAD_IMAGES;
  g_Log.Printf("Initializing KIV with Flags value = %i\n", int(nFlags));
  g_Log.Printf("StartFullScreen = %s\n", m_Options.bFullScreen ? "true" : "false");
  RECT rect{0, 0, 0, 0};
  GetWindowRect(g_hMainWnd, &rect);
  // InitD3D fills this record and the engine's Init receives it, which is how the Direct3D manager
  // passes from one to the other.
  CQelScreenMgrInit record;
  record.Clear();
  bool bOk = InitD3D(&record, m_Options.bFullScreen, "WIDESCREEN_FRAMES_BLACK");
  if (!bOk) {
    Line("ERROR - Can't initialize QelD3DMgr!");
  } else if (!g_Kiv.Init(g_hMainWnd, 1024, 768, 32, nFlags, &record, &rect)) {
    Line("ERROR - Can't initialize KIV32!");
    bOk = false;
    // The engine took the Direct3D manager over with the record and ended it.
    m_pD3DMgr = nullptr;
  }
  if (!bOk) {
    ShowTextMessageBox("ERROR_CANTINITKIV", "GAME_TITLE", g_hMainWnd, MB_OK | MB_ICONERROR);
    return false;
  }
  // From here the manager belongs to the engine. The member is only a borrowed pointer, which Term
  // clears without deleting.
  m_pD3DMgr = g_Kiv.m_pD3DMgr;
  m_pD3DMgr->SetLog(&g_Log);
  m_pD3DMgr->SetRezSource(&g_RezWrap);
  m_pD3DMgr->SetTextObject(&g_Text);
  g_Kiv.m_pLog = &g_Log;
  g_Kiv.SetRestoreHandler(&GameRestorationHandler);
  g_nKivMasterVolume = m_Options.nEffectsVolume;
  return true;
}

// Applies the audio switches once the engine exists, since the sound manager is reached through
// it. With audio disabled it only turns the engine's sound flag off and leaves.
void CGameMgr::StartAudio() {
  if (m_Options.bDisableAllAudio) {
    Line("All audio is disabled.");
    g_bKivSoundOn = FALSE;
    return;
  }
  const char* pDevice = g_Kiv.m_pDSMgr ? g_Kiv.m_pDSMgr->GetDeviceName() : nullptr;
  if (pDevice) {
    g_Log.Printf("Sound Device Name is %s\n", pDevice);
  } else {
    Line("Sound Device Name is NULL");
  }
  // Frequency control goes off either by the global switch or by a driver name match that ignores
  // case. A missing device name rules out only the second reason.
  if (g_bDisableFreqControl || (pDevice && EqualsIgnoringCase(pDevice, kNoFreqControlDriver))) {
    Line("Frequency control is disabled.");
    if (g_Kiv.m_pDSMgr) g_Kiv.m_pDSMgr->SetFreqControlDisabled(true);
  }
}

// Loads the images, sounds and animations shared by the whole game under the GAME prefix. A
// missing folder is traced and skipped, so it does not stop start-up. The Ogg Vorbis decoder has
// to be registered before the sounds are loaded.
void CGameMgr::LoadGlobalResources() {
  Line("Loading global images...");
  if (CRezDir* pDir = g_RezMgr.GetDir("GAME_IMAGES")) {
    DebugTrace("Added %i global game image sets\n", g_Kiv.m_pImageMgr->LoadDirTree(pDir, "GAME", "_"));
  } else {
    DebugTrace("No GAME_IMAGES sub-dir found in the rez file\n");
  }
  // The dialogs' default pane ships as its own folder and is known by its folder's name.
  if (CRezDir* pPane = g_RezMgr.GetDir("DIALOGS\\BASE")) g_Kiv.m_pImageMgr->LoadSet(pPane, "DIALOGS_BASE");
  Line("Loading global sounds...");
  if (CRezDir* pDir = g_RezMgr.GetDir("GAME_SOUNDS")) {
    DebugTrace("Added %i global game sounds\n", g_Kiv.m_pSoundMgr->LoadSoundDir(pDir, "GAME", "_"));
  } else {
    DebugTrace("No GAME_SOUNDS sub-dir found in the rez file\n");
  }
  Line("Loading global animations...");
  if (CRezDir* pDir = g_RezMgr.GetDir("GAME_ANIS")) {
    DebugTrace("Added %i global game anis\n", g_Kiv.m_pAniMgr->LoadAniDir(pDir, "GAME", "_"));
  } else {
    DebugTrace("No GAME_ANIS sub-dir found in the rez file\n");
  }
  // The format is taken from the first loaded sound, so this must follow the loading of
  // GAME_SOUNDS. Failure only leaves a warning in the log.
  Line(g_Kiv.m_pSoundMgr->SetPrimaryFormatFromFirstSound(TRUE, TRUE)
           ? "Successfully set primary audio buffer format to first sound's settings"
           : "WARNING - Unable to set the primary buffer format for the sounds!");
  // These are minimum intervals in milliseconds between plays of the same sound: 33 for the first
  // and 100 for the two goal sounds. A sound that was not loaded is passed over.
  const struct {
    const char* pName;
    DWORD nMs;
  } kIntervals[] = {{"GAME_A_SHORT_SOUND", 33}, {"GAME_BAR_GOALCHECK", 100}, {"GAME_BAR_GOALUNCHECK", 100}};
  for (const auto& r : kIntervals)
    if (CSound* pSound = g_Kiv.m_pSoundMgr->GetSound(r.pName)) pSound->SetMinInterval(r.nMs);
}

void CGameMgr::StartTalks() {
  IGamePresentation* pPresentation = GetGamePresentation();
  if (!pPresentation) {
    Line("The talk manager is not part of the game; left out");
    return;
  }
  Line("Initializing the talk manager...");
  // The game runs on without its talk files: the host and the phone then say nothing.
  if (!pPresentation->LoadTalks()) Line("ERROR! Unable to load the talk files; the game goes on without them");
}

// Starts features, then shops, then people, and stops at the first failure. Having no simulation
// at all counts as success, so the game can start without one.
bool CGameMgr::StartSimulation() {
  IGameSimulation* pSim = GetGameSimulation();
  if (!pSim) {
    Line("The feature, shop and person managers are not part of the game; left out");
    return true;
  }
  Line("Initializing the Feature manager...");
  if (!pSim->InitFeatures()) return false;
  Line("Initializing the Shop Manager...");
  // Without its shop or person catalog the mall cannot run: start-up ends here.
  if (!pSim->InitShops()) {
    Line("ERROR! Unable to Init the Shop Manager!");
    return false;
  }
  Line("Initializing the Person Manager...");
  if (!pSim->InitPeople()) {
    Line("ERROR! Unable to Init the Person Manager!");
    return false;
  }
  return true;
}

// The profile in play is a working copy, so it is first copied back into the stored profile with
// the same GUID; otherwise SaveAll would write the older data. An empty GUID is passed on as null,
// meaning no current user.
void CGameMgr::SaveUsers() {
  Line("Saving users...");
  if (CUserProfile* pStored = g_UserMgr.FindByGuid(g_UserProfile.m_szGuid)) pStored->CopyFrom(g_UserProfile);
  g_UserMgr.SaveAll(g_sIniFile.c_str(), g_UserProfile.m_szGuid[0] ? g_UserProfile.m_szGuid : nullptr);
}

// Runs start-up as one chain in which each step relies on those before it: log, base class,
// archives, info files, build settings, text, simulation, options, users, window mode, engine,
// sound and global resources, then the first screen. A false return leaves the steps already done
// in place; Term copes with such a partial start.
bool CGameMgr::Init(CQelGameWnd* pWnd, const char* pCmdLine) {
  // This is set before anything can fail, so that Term and SaveAtExit also do their work after a
  // start-up that stopped early.
  m_bStarted = true;
  m_bTermDone = false;
  m_bOptionsLoaded = false;
  m_bUsersLoaded = false;
  m_bSurveyLinkOpened = false;
  m_pKiv = &g_Kiv;
  m_pRezMgr = &g_RezMgr;
  m_pStateMgr = &g_StateMgr;
  FillServiceTable(&g_StateMgr);
  m_nOsVersion = GetOsVersionCode();
  g_bDevMode = HasCommandLineSwitch(pCmdLine, kSwitchDevMode);
  m_bUseSecondDisplay = HasCommandLineSwitch(pCmdLine, kSwitchSecondDisplay);

  // The ini file is read here on its own for the internal switches, because logging must be up
  // long before LoadOptions runs.
  COptionsFile options;
  options.Load(g_sIniFile.c_str());
  m_bLoggingOn = false;
  if (options.GetBool("Internal", "EnableLogging", false)) {
    const std::string sLog = g_sUserDataPath + QelGetProgramName() + ".log";
    // The old log is deleted first, so each logged run starts with an empty file.
    std::remove(sLog.c_str());
    m_bLoggingOn = g_Log.Open(sLog.c_str(), true, false);
    Line("Logging initialized (with flushing)");
    g_Log.Printf("Application %s started\n", (g_sProgramPath + QelGetProgramName()).c_str());
  }
  Line("CGameMgr::Init() - Enter");
  g_Log.Printf("g_sIniFile = %s\n", g_sIniFile.c_str());
  g_Log.Printf("g_sUserDataPath = %s\n", g_sUserDataPath.c_str());
  std::memset(g_SaveGameBuffer, 0, sizeof g_SaveGameBuffer);

  if (!CQelGameMgr::Init(pWnd, pCmdLine)) return false;
  SetSleep(options.GetBool("Internal", "EnableSleep", false));
  g_hMainWnd = pWnd->GetHandle();
  SetDesktopSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  m_bPalette256 = false;  // desktops here are never palette-based
  SetFrameRate(60);
  QelSrand(GetTickCount());

  if (!OpenArchives()) return false;
  FindPartnerLogos();
  Line("Initializing FreeType library...");
  // The font library must be up before g_Text.Init further down, and it is shut down after
  // g_Text.Term.
  CQelText::InitLibrary();
  Line("Loading qvf files...");
  LoadInfoFiles();
  LoadLanguageFile();
  m_sRegion = g_Info.GetString("locale", nullptr, nullptr, "region", "northamerica");
  if (g_Info.GetBool("debug", nullptr, nullptr, "relpacexchartest", false))
    g_Info.ReplaceValueChars("string", "val", 'X', " ");
  Line("Loading build parameter overrides...");
  // The order matters: the build settings supply the suffixes that MakeVersionStrings joins, and
  // the localized settings need the language file loaded above.
  LoadBuildParams();
  LoadLocalisedSettings();
  MakeVersionStrings();
  g_Log.Printf("Version string is %s...\n", m_Build.sVersion.c_str());
  g_Log.Printf("Version string with time stamp is %s\n", m_Build.sVersionWithTimeStamp.c_str());
  Line("Initializing QelText...");
  g_Text.SetLog(&g_Log);
  g_Text.Init(&g_Info, &g_RezWrap, CQelText::kDefaultFontFolder, true);
  LoadTranslationTable();
  Line("Performing version adjustments...");
  UpdateWindowTitle();
  Line("Network communications are not part of the game yet; no server posts");
  if (!StartSimulation()) return false;
  Line("Loading option settings...");
  LoadOptions();
  // SaveOptionsAndUsers checks this flag; setting it before LoadOptions would allow defaults to be
  // written over the player's settings.
  m_bOptionsLoaded = true;
  Line("Initializing and loading the user manager...");
  g_UserMgr.Init();
  g_UserMgr.LoadAll(g_sIniFile.c_str());
  g_UserMgr.EnsureCurrentUser();
  // The same guard for the profiles is raised only once they are loaded and a current user is
  // ensured.
  m_bUsersLoaded = true;
  g_Log.Printf("Current user is: %s\n", g_UserProfile.m_szName);
  StartTalks();
  if (!CheckWindowMode()) return false;
  if (!StartEngine()) return false;
  StartAudio();
  Line("KIV has been successfully initialized.");
  Line("Adding OggVorbis sound decoder...");
  // This object stays owned by the game manager although the sound manager uses it, so Term
  // deletes it, and only after the engine has ended.
  m_pOggDecoder = new CQelOggVorbisDecoderKiv32;
  m_pOggDecoder->SetConvert44to22(g_bConvertSounds44to22);
  m_pOggDecoder->SetConvertTo8Bit(g_bConvertSoundsTo8Bit);
  g_Kiv.m_pSoundMgr->RegisterDecoder(m_pOggDecoder);
  Line("Adding logics...");
  AddLogics(&g_Kiv);
  Line("Initializing the State manager...");
  g_StateMgr.Init(nullptr);
  // The loading state is entered before the global resources are read, and its result is not
  // checked; only the first real screen below can stop start-up.
  g_StateMgr.ChangeState(STATE_LOADING);
  LoadGlobalResources();
  Line("Initializing the music loader...");
  g_MusicFadeList.Init();
  // With the first logo skipped the game opens on the title. LoadBuildParams has then turned the
  // second logo off as well.
  const int nFirst = m_Build.bSkipLogo1 ? STATE_TITLE : STATE_LOGO;
  g_Log.Printf("Setting starting state (%i)...\n", nFirst);
  if (!g_StateMgr.ChangeState(nFirst)) return false;
  const bool bEnglish = EqualsIgnoringCase(LanguageName().c_str(), "english");
  // Detaches the input method from the main window when it is wanted only in text dialogs, or when
  // a non-English game runs on a system below the minimum version. ImmAssociateContext returns the
  // previous context, which is kept so that it can be attached again.
  if (m_Build.bEnableImeOnlyInTextDialogs || (m_nOsVersion < m_Build.nEnableImeMinVersion && !bEnglish))
    m_hSavedImc = ImmAssociateContext(g_hMainWnd, nullptr);
  // Saving here stores a user that EnsureCurrentUser may have set up, even if the session later
  // ends abruptly.
  SaveUsers();
  Line("CGameMgr::Init() - Exit");
  return true;
}

// Term and SaveAtExit share this step. It ends by setting m_bTermDone, so whichever comes first
// does the saving and the other does not repeat it.
void CGameMgr::SaveOptionsAndUsers() {
  // A start-up that stopped before the options or the profiles were read saves nothing over
  // them: the defaults in memory would replace what the player had.
  Line("Saving options...");
  if (m_bOptionsLoaded) SaveOptions();
  if (m_bUsersLoaded) {
    SaveUsers();
  } else {
    Line("Saving users...");
  }
  m_bTermDone = true;
}

// Saves when the process ends without a normal shut-down, and returns true only if it did so. It
// releases nothing else, and a later Term stops at its once-only guard.
bool CGameMgr::SaveAtExit() {
  if (!m_bStarted || m_bTermDone) return false;
  Line("The process is ending before the shut-down; saving the options and the users");
  SaveOptionsAndUsers();
  if (m_bLoggingOn) g_Log.Close();
  return true;
}

// Takes the game down while the things each part relies on still exist: states and play state
// first, then saving, the managers, the engine, the archives, and last text and log. It does
// nothing if Init was not called, and the full sequence runs once per start.
void CGameMgr::Term() {
  if (!m_bStarted) return;
  Line("CGameMgr::Term() - Enter");
  Line("Terminating the state manager...");
  // This and the play state check come before the once-only guard, so the state manager's Term
  // must tolerate being called again.
  g_StateMgr.Term();
  // A later run (the static object's destructor at exit) finds the play state ended by the first;
  // the simulation may be gone by then.
  IGameSimulation* pSim = m_bTermDone ? nullptr : GetGameSimulation();
  if (pSim && pSim->HasPlayState()) {
    Line("Terminating the play state...");
    pSim->TermPlayState();
  }
  if (m_bTermDone) {
    Line("CGameMgr::Term() - Exit (one-shot early return)");
    return;
  }
  // Saving comes before g_UserMgr.Clear and Reset, which would otherwise leave emptied or default
  // data to be written.
  SaveOptionsAndUsers();
  FreeWidescreenFrameImage();
  if (IGamePresentation* pPresentation = GetGamePresentation()) {
    Line("Terminating the Talk manager...");
    pPresentation->ReleaseTalks();
  } else {
    Line("The talk manager is not part of the game; nothing to terminate");
  }
  Line("Terminating the User manager...");
  g_UserMgr.Clear();
  Line("The high-score manager is not part of the game yet; nothing to terminate");
  if (pSim) {
    Line("Terminating the feature manager...");
    pSim->TermFeatures();
  } else {
    Line("The feature manager is not part of the game; nothing to terminate");
  }
  Line("Terminating the music loader...");
  g_MusicFadeList.Init();
  g_AmbientMgr.Reset();
  // The survey page opens only if it is enabled, has an address and has not been opened since
  // Init. The flag is set before the launch, so the page is not opened twice.
  if (m_Build.bDoSurveyLink && !m_bSurveyLinkOpened && !m_Build.sSurveyLink.empty()) {
    m_bSurveyLinkOpened = true;
    LaunchUrl(m_Build.sSurveyLink.c_str());
  }
  Line("The tell-a-friend manager is not part of the game yet; nothing to terminate");
  if (pSim) {
    Line("Terminating the map manager...");
    // The map goes before the people and the people before the shops, the reverse of the order in
    // which StartSimulation set up shops and people.
    pSim->TermMap();
    Line("Terminating the person manager...");
    pSim->TermPeople();
    Line("Terminating the shop manager...");
    pSim->TermShops();
  } else {
    Line("The map, person and shop managers are not part of the game; nothing to terminate");
  }
  Line("Terminating KIV...");
  g_Kiv.Term();
  // The engine owned the Direct3D manager and has just ended it, so the pointer is cleared without
  // a delete.
  m_pD3DMgr = nullptr;
  // Init may have stopped before any archive was opened, so this is checked first. Closing waits
  // until the engine, which was given the archives as its source, has ended.
  if (g_RezMgr.IsOpen()) {
    Line("Closing RezMgr...");
    g_RezMgr.Close();
  }
  Line("Terminating QelText...");
  g_Text.Term();
  Line("Terminating the FreeType library...");
  CQelText::DoneLibrary();
  // The decoder is null when start-up ended before the sound step. It outlives the engine because
  // the sound manager had it registered.
  if (m_pOggDecoder) {
    Line("Deleting the OggVorbis decoder...");
    delete m_pOggDecoder;
    m_pOggDecoder = nullptr;
  }
  delete m_pCharMap;
  m_pCharMap = nullptr;
  Line("Network communications are not part of the game yet; nothing to terminate");
  Line("Terminating the base class...");
  // The flag is copied before Reset, so the decision to close the log does not depend on what the
  // base class resets. The log stays open for the last line.
  const bool bCloseLog = m_bLoggingOn;
  Reset();
  Line("Terminating the log system - END");
  if (bCloseLog) g_Log.Close();
  m_bLoggingOn = false;
}

// Puts the screen, sound and score-submit values back to their starting state and then resets the
// base class. It changes the options in memory, so Term calls it only after they have been saved.
void CGameMgr::Reset() {
  m_Options.bFullScreen = true;
  m_bSoundMuted = false;
  m_Options.nNumScoreSubmits = 0;
  m_nDesktopWidth = 1024;
  m_nDesktopHeight = 768;
  m_bPalette256 = false;
  CQelGameMgr::Reset();
}

CGameMgr::~CGameMgr() {
  // The second run stops at the once-only guard.
  Term();
  // Term frees this image only on a full run. After SaveAtExit, or without a start, it returns
  // earlier, so the image is released here; after a full run this is a second call.
  FreeWidescreenFrameImage();
}
