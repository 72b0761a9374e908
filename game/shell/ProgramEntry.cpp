/*
 * Settles the process-wide paths and display flags, then creates, runs and destroys the
 * application. RunProgramEntry drives the rest, and its order matters: the start-up file names the
 * maker folder, the maker folder gives the user data folder, and that folder holds both the lock
 * and the options file. The options are read after the start-up dialog and before the window size
 * is computed from them. The folder functions pass their result on through g_sUserDataPath, and
 * paths are joined by plain appending, so each folder string has to end in a slash.
 */
#include "game/shell/ProgramEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/QelClock.h"
#include "platform/QelDialog.h"
#include "platform/QelDiskName.h"
#include "engine/core/QelGameApp.h"
#include "engine/core/QelGameWnd.h"
#include "engine/core/QelInfo.h"
#include "platform/QelInstanceLock.h"
#include "platform/QelKeys.h"
#include "engine/core/QelLog.h"
#include "platform/QelProgramFolder.h"
#include "platform/QelResource.h"
#include "platform/QelSpecialFolder.h"
#include "platform/QelWindow.h"
#include "game/shell/OptionsFile.h"
#include "game/shell/RegistryValues.h"
#include "game/shell/StartupOptions.h"

HINSTANCE g_hInstance = nullptr;
std::string g_sProgramPath;
std::string g_sDataPathSubName = "Pymora";
std::string g_sUserDataPath;
std::string g_sIniFile;
HWND g_hMainWnd = nullptr;
bool g_bDisableAllWidescreen = false;
bool g_bForceWidescreenInWindowedMode = false;

const char kGameTitle[] = "Vendaro!";
const char kGameAppName[] = "VENDARO";
const char kDefaultMakerName[] = "Pymora";
const char kEntryRegistryKey[] = "Software\\Pymora\\Vendaro";
const char kIniFileName[] = "Vendaro.ini";
const char kLockFileName[] = "Vendaro.lock";
const char kSwitchAdvanced[] = "-ADV";
const char kSwitchAdvancedLower[] = "-adv";
const char kSwitchDevMode[] = "-VLRNWJD:343";
const char kSwitchSecondDisplay[] = "-USEDISP2";

namespace {

const char kProductFolder[] = "Vendaro";
const char kStartupFileName[] = "startup.qvf";
const char kFolderWriteTest[] = "FolderWriteTest";
// The program's own start-up resource.
const char kStartupResource[] = "[startup]\nnowindowmenu=false";

// An empty string stays empty, so that a missing folder does not turn into the root "/".
std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/' && s.back() != '\\') s += '/';
  return s;
}

// A maker-folder name must stay one or more plain folder names inside the data folder.
bool IsSafeFolderName(const std::string& name) {
  // A leading slash would make the name an absolute path rather than one below the data folder.
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  size_t start = 0;
  for (;;) {
    size_t end = name.find_first_of("/\\", start);
    // Each part between slashes of either kind is compared whole: "a/../b" is refused at its
    // second part, while "a..b" passes.
    std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "." || part == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The bytes are taken as unsigned, since with a signed char the UTF-8 bytes from 0x80 up would
  // be negative and count as control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// Writes 64 bytes into a new "test.dat" and deletes it when that worked.
bool DataFolderWritable(const std::string& folder) {
  std::string name = folder + "test.dat";
  FILE* f = QelFopen(name.c_str(), "wb");
  if (!f) return false;
  const char zeros[64] = {};
  bool ok = std::fwrite(zeros, 1, sizeof zeros, f) == sizeof zeros;
  // The 64 bytes may sit in the stream's buffer until it is closed, so a full disk may show only
  // here.
  if (std::fclose(f) != 0) ok = false;
  if (ok) std::remove(QelResolveDiskName(name.c_str()).c_str());
  return ok;
}

bool EndsWithIgnoringCase(const std::string& s, const char* pTail) {
  size_t n = std::strlen(pTail);
  // Without this test the index below would wrap round for a text shorter than the tail.
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = s[s.size() - n + i];
    char b = pTail[i];
    // Only the letters A to Z are folded, so the result does not depend on the locale.
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

SStartupFile LoadStartupFile(HINSTANCE hInstance) {
  // Being static, this registers the resource on the first call only, ahead of the
  // LoadFromResource below. The size leaves out the terminator, which is not part of the text.
  static const bool s_bResource =
      QelAddResource("STARTUP", "QVFFILE", kStartupResource, sizeof kStartupResource - 1);
  (void)s_bResource;
  SStartupFile result;
  CQelInfo info;
  if (!info.Load(kStartupFileName) && !info.LoadFromResource("STARTUP", "QVFFILE", hInstance))
    g_Log.Printf("No start-up file or resource; start-up defaults used\n");
  result.bNoWindowMenu = info.GetBool("STARTUP", nullptr, nullptr, "nowindowmenu", false);
  std::string name = info.GetString("STARTUP", nullptr, nullptr, "DataPathSubName", "");
  // The cut comes before the check, so that the name checked is exactly the name used.
  if (name.size() > kMaxMakerNameLength) name.resize(kMaxMakerNameLength);
  if (!name.empty() && !IsSafeFolderName(name)) {
    g_Log.Printf("DataPathSubName \"%s\" is not a folder name; \"%s\" is used\n", name.c_str(),
                 kDefaultMakerName);
    // An empty name makes RunProgramEntry fall back to kDefaultMakerName.
    name.clear();
  }
  result.sDataPathSubName = name;
  return result;
}

// This is a plain substring search, so "-ADVANCED" also counts as "-ADV". An empty switch is
// refused because strstr would find it in any text.
bool HasCommandLineSwitch(const char* pCmdLine, const char* pSwitch) {
  return pCmdLine && pSwitch && *pSwitch && std::strstr(pCmdLine, pSwitch) != nullptr;
}

// Arguments are not quoted again, so one that contains a space can no longer be told from two.
// Null entries are skipped without leaving a double space.
std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; argv && i < argc; ++i) {
    if (!argv[i]) continue;
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  return line;
}

// With "/data" and "Pymora" the result is "/data/Pymora/Vendaro/". The outer folder is made before
// the inner one. Without a common folder, g_sProgramPath is used directly, with no subfolders, so
// it must be set before this call.
void SettleUserDataFolder(const char* pCommonAppData, const char* pMakerName) {
  if (!pCommonAppData || !*pCommonAppData || !pMakerName) {
    g_sUserDataPath = g_sProgramPath;
    return;
  }
  // The folders are the user's own, not writable by others.
  std::string maker = WithSlash(pCommonAppData) + pMakerName + "/";
  QelCreatePrivateDirectory(maker.c_str());
  g_sUserDataPath = maker + kProductFolder + "/";
  QelCreatePrivateDirectory(g_sUserDataPath.c_str());
}

// Both folders must end in a slash. A file that cannot be copied is logged and passed over, so the
// count may be lower than the number of matching files.
int CopyUserDataFiles(const std::string& oldFolder, const std::string& newFolder) {
  if (oldFolder.empty() || newFolder.empty() || oldFolder == newFolder) return 0;
  int copied = 0;
  for (const std::string& name : QelListDirectory(oldFolder.c_str(), true)) {
    if (name.back() == '/') continue;
    // The equal length turns the tail match into a whole-name match that ignores case:
    // "VENDARO.INI" is taken, "old-Vendaro.ini" is not.
    bool options = EndsWithIgnoringCase(name, kIniFileName) && name.size() == sizeof kIniFileName - 1;
    if (!options && !EndsWithIgnoringCase(name, ".sav")) continue;
    if (QelCopyFileNoReplace((oldFolder + name).c_str(), (newFolder + name).c_str()))
      ++copied;
    else
      g_Log.Printf("Not copied to the new data folder (already there, or unreadable): %s\n",
                   name.c_str());
  }
  return copied;
}

void EnsureWritableDataFolder(const char* pCommonAppData, const char* pMakerName) {
  if (!pCommonAppData || !pMakerName) return;
  std::string base = *pCommonAppData ? WithSlash(pCommonAppData) : g_sProgramPath;
  // The "2" goes on the maker folder, not the product folder: "/data/Pymora" becomes
  // "/data/Pymora2/Vendaro/".
  std::string maker = base + pMakerName + "2/";
  std::string alternative = maker + kProductFolder + "/";
  // This comes before the registry check, because a move made in an earlier run also left the test
  // marked as done; the folder itself is what tells later runs to use it.
  if (QelIsDirectory(alternative.c_str())) {
    g_sUserDataPath = alternative;
    return;
  }
  if (ReadRegistryInt(kFolderWriteTest, kEntryRegistryKey, 0) == 1) return;
  bool writable = DataFolderWritable(g_sUserDataPath);
  // The mark is set whatever the test found, so it is not repeated at each start.
  WriteRegistryInt(kFolderWriteTest, kEntryRegistryKey, 1);
  if (writable) return;
  g_Log.Printf("The data folder %s cannot be written; moving to %s\n", g_sUserDataPath.c_str(),
               alternative.c_str());
  // Without the new folder the old one stays: a folder that does not exist serves no one.
  if (!QelCreatePrivateDirectory(maker.c_str()) || !QelCreatePrivateDirectory(alternative.c_str())) {
    g_Log.Printf("The folder %s cannot be made; the data folder stays\n", alternative.c_str());
    return;
  }
  // The old path is kept before it is overwritten, since the copy needs both folders.
  std::string old = g_sUserDataPath;
  g_sUserDataPath = alternative;
  CopyUserDataFiles(old, alternative);
}

// With frames of 3 and a caption of 19, the normal size is 1024 + 6 = 1030 by 768 + 19 + 6 = 793,
// which a 1024 x 768 screen cuts to 1024 x 768. Forced wide screen asks for 1273 x 817. With wide
// screen disabled, the force flag is ignored and nothing is cut. Either output pointer may be
// null.
void ComputeWindowSize(bool bForceWidescreen, bool bDisableWidescreen, int nFrameWidth,
                       int nFrameHeight, int nCaptionHeight, int nScreenWidth, int nScreenHeight,
                       int* pWidth, int* pHeight) {
  bool wide = bForceWidescreen && !bDisableWidescreen;
  int width = (wide ? 1267 : 1024) + 2 * nFrameWidth;
  int height = (wide ? 792 : 768) + nCaptionHeight + 2 * nFrameHeight;
  if (!bDisableWidescreen) {
    width = std::min(width, nScreenWidth);
    height = std::min(height, nScreenHeight);
  }
  if (pWidth) *pWidth = width;
  if (pHeight) *pHeight = height;
}

int RunStartupOptionsDialog(HINSTANCE hInstance) {
  int result = ShowStartupOptionsDialog(hInstance);
  if (result == -1)
    g_Log.Printf("The start-up options dialog is not available; the options file is used as it is\n");
  return result;
}

int RunProgramEntry(HINSTANCE hInstance, const char* pCmdLine, CQelGameApp& app,
                    const SProgramEntryHooks& hooks) {
  if (!pCmdLine) pCmdLine = "";
  g_hInstance = hInstance;
  SStartupFile startup = LoadStartupFile(hInstance);
  g_sDataPathSubName = startup.sDataPathSubName.empty() ? kDefaultMakerName : startup.sDataPathSubName;

  g_sProgramPath = QelGetProgramFolder();
  std::string common;  // stays empty when the folder cannot be had: the program folder serves
  QelGetSpecialFolderPath(CSIDL_COMMON_APPDATA, true, common);
  SettleUserDataFolder(common.c_str(), g_sDataPathSubName.c_str());
  EnsureWritableDataFolder(common.c_str(), g_sDataPathSubName.c_str());

  // One copy per user data folder. The lock lives in that folder, so the folder is settled first;
  // the running copy cannot be brought to the front from here, so this one just ends.
  CQelInstanceLock lock;
  // The lock object lives until this function returns, so it spans the whole run of the
  // application.
  QelLockResult locked = lock.Acquire((g_sUserDataPath + kLockFileName).c_str());
  if (locked == QelLockResult::HeldElsewhere) {
    g_Log.Printf("Another copy of the game is running; this one ends\n");
    return 0;
  }
  if (locked == QelLockResult::Failed)
    g_Log.Printf("The lock file in %s cannot be made; starting without it\n", g_sUserDataPath.c_str());

  g_sIniFile = g_sUserDataPath + kIniFileName;
  Sleep(100);

  // The top bit tells whether the key is down at this moment; the other bits are masked off.
  bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  if (shift || HasCommandLineSwitch(pCmdLine, kSwitchAdvanced) ||
      HasCommandLineSwitch(pCmdLine, kSwitchAdvancedLower)) {
    // Without a hook the result is -1, which counts as a dialog that could not be shown. Only 2
    // ends the program; with any other result the start goes on.
    int result = hooks.pfnStartupOptions ? hooks.pfnStartupOptions(hInstance) : -1;
    if (result == 2) return 0;
  }

  // Read by the same rule as every other options key, so the window and the screen layout agree
  // on a value that is not a plain number.
  COptionsFile options;
  // Loading after the dialog picks up whatever it may have saved. The result is not needed: a
  // failed load leaves the options empty, and the reads below then return the defaults passed in,
  // which are the flags' present values.
  options.Load(g_sIniFile.c_str());
  g_bDisableAllWidescreen = options.GetBool("Display", "DisableAllWidescreen", g_bDisableAllWidescreen);
  g_bForceWidescreenInWindowedMode =
      options.GetBool("Display", "ForceWidescreenInWindowedMode", g_bForceWidescreenInWindowedMode);

  int width = 0;
  int height = 0;
  ComputeWindowSize(g_bForceWidescreenInWindowedMode, g_bDisableAllWidescreen,
                    GetSystemMetrics(SM_CYDLGFRAME), GetSystemMetrics(SM_CXDLGFRAME),
                    GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CXSCREEN),
                    GetSystemMetrics(SM_CYSCREEN), &width, &height);

  if (!app.CreateFromArgs(hInstance, kGameTitle, kGameAppName, pCmdLine, kGameAppFlags, width, height)) {
    // What the failed creation left (its accelerator table) goes now, not at the end of the process.
    app.Destroy();
    return 0;
  }
  // The handle is published only once creation has worked, and before pfnBeforeRun, so the hook
  // can already use it.
  g_hMainWnd = app.GetWnd() ? app.GetWnd()->GetHandle() : nullptr;
  if (hooks.pfnBeforeRun) hooks.pfnBeforeRun(app);
  int result = app.Run();
  app.Destroy();
  // Cleared after Destroy, so that nothing takes the old handle for a living window.
  g_hMainWnd = nullptr;
  return result;
}
