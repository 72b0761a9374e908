// The program's entry: what must be settled before the game window exists (the start-up file,
// one running copy, the user data folder and the options-file path, the start-up options, the
// window size), then the application is created and run. The results are process-wide values.
#pragma once

#include <string>

#include "platform/QelTypes.h"

class CQelGameApp;

// Process-wide values set by the entry.
extern HINSTANCE g_hInstance;
// The program's folder, ending in "/".
extern std::string g_sProgramPath;
// The maker folder of the user data path: "Pymora", or the start-up file's DataPathSubName.
extern std::string g_sDataPathSubName;
// Where the options file, the log and the save files live; ends in "/".
extern std::string g_sUserDataPath;
// The options file: the user data folder followed by "Vendaro.ini".
extern std::string g_sIniFile;
// The game window once it exists (owner of message boxes and the clipboard).
extern HWND g_hMainWnd;
// Display options read before the window is made (the game manager's options keep them later).
extern bool g_bDisableAllWidescreen;
extern bool g_bForceWidescreenInWindowedMode;

// Names the entry uses.
extern const char kGameTitle[];         // "Vendaro!"
extern const char kGameAppName[];       // "VENDARO"
extern const char kDefaultMakerName[];  // "Pymora"
extern const char kEntryRegistryKey[];  // "Software\Pymora\Vendaro"
extern const char kIniFileName[];       // "Vendaro.ini"
extern const char kLockFileName[];      // "Vendaro.lock"
// Command-line switches (found anywhere in the command line, case-sensitive).
extern const char kSwitchAdvanced[];       // "-ADV"
extern const char kSwitchAdvancedLower[];  // "-adv"
extern const char kSwitchDevMode[];        // "-VLRNWJD:343"
extern const char kSwitchSecondDisplay[];  // "-USEDISP2"
// Windowed, centred, own DC, no menu, no sizing frame.
constexpr DWORD kGameAppFlags = 309;
// The longest maker-folder name.
constexpr size_t kMaxMakerNameLength = 254;

// The start-up file's settings.
struct SStartupFile {
  bool bNoWindowMenu = false;
  std::string sDataPathSubName;  // empty: keep the default maker folder
};

// Reads "startup.qvf" beside the program, else the program's STARTUP resource; defaults when
// neither can be read. A DataPathSubName that would lead out of the data folder is refused.
SStartupFile LoadStartupFile(HINSTANCE hInstance);

// Whether the switch occurs anywhere in the command line (case-sensitive).
bool HasCommandLineSwitch(const char* pCmdLine, const char* pSwitch);

// The command line of a started program: its arguments after the program name, joined by spaces.
std::string JoinCommandLine(int argc, const char* const* argv);

// Settles g_sUserDataPath below the common application-data folder (or the program folder when
// pCommonAppData is empty): the maker folder and "Vendaro", made for the user alone.
void SettleUserDataFolder(const char* pCommonAppData, const char* pMakerName);

// Moves the user data folder to the maker folder with "2" appended when that one exists, or when
// the one-time write test (registry value FolderWriteTest) finds the current folder unwritable;
// then the options and save files are copied over. Nothing without both arguments.
void EnsureWritableDataFolder(const char* pCommonAppData, const char* pMakerName);

// Copies "Vendaro.ini" and every "*.sav" file (folders skipped) from one data folder into
// another, never replacing a file there; returns how many were copied.
int CopyUserDataFiles(const std::string& oldFolder, const std::string& newFolder);

// The window size asked for: the 1024 x 768 game (1267 x 792 with forced wide screen in a window,
// unless all wide screen is off) plus the frame, cut to the screen unless wide screen is off.
void ComputeWindowSize(bool bForceWidescreen, bool bDisableWidescreen, int nFrameWidth,
                       int nFrameHeight, int nCaptionHeight, int nScreenWidth, int nScreenHeight,
                       int* pWidth, int* pHeight);

// Runs the start-up options dialog: 1 play, 2 cancelled, anything else when it could not be shown.
int RunStartupOptionsDialog(HINSTANCE hInstance);

struct SProgramEntryHooks {
  int (*pfnStartupOptions)(HINSTANCE hInstance) = RunStartupOptionsDialog;
  // Called once the application runs its start-up, just before its message pump (a driver that
  // plays input into the game starts there).
  void (*pfnBeforeRun)(CQelGameApp& app) = nullptr;
};

// The entry's work with the application given: 0 when another copy runs, the start-up options are
// cancelled or the application cannot be created; otherwise the message pump's result.
int RunProgramEntry(HINSTANCE hInstance, const char* pCmdLine, CQelGameApp& app,
                    const SProgramEntryHooks& hooks = SProgramEntryHooks());
