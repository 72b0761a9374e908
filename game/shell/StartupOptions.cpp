#include "game/shell/StartupOptions.h"

#include <cstddef>

#include "game/shell/OptionsFile.h"
#include "game/shell/ProgramEntry.h"
#include "platform/QelDialog.h"
#include "engine/core/QelLog.h"
#include "platform/QelShell.h"
#include "platform/QelWindow.h"

std::string g_sStartupOptionsFile;
SStartupOptions g_StartupOptions;

namespace {

// The check boxes: control, section, key and the copy they edit.
struct SCheckKey {
  int nId;
  const char* pSection;
  const char* pKey;
  bool SStartupOptions::*pValue;
};

const SCheckKey kCheckKeys[] = {
    {1073, "Display", "DisableAllWidescreen", &SStartupOptions::bDisableAllWidescreen},
    {1077, "Display", "IgnoreWidescreenResolutions", &SStartupOptions::bIgnoreWidescreenResolutions},
    {1076, "Display", "ForceMinimalWidescreenRegion", &SStartupOptions::bForceMinimalWidescreenRegion},
    {1074, "Display", "ForceWidescreenInWindowedMode", &SStartupOptions::bForceWidescreenInWindowedMode},
    {1009, "Audio", "DisableAllAudio", &SStartupOptions::bDisableAllAudio},
    {1011, "Audio", "DisableLowMemDS", &SStartupOptions::bDisableLowMemDS},
    {1013, "Audio", "DisableFreqControl", &SStartupOptions::bDisableFreqControl},
    {1012, "Audio", "ForceAudioDS", &SStartupOptions::bForceAudioDS},
    {1015, "Internal", "EnableSleep", &SStartupOptions::bEnableSleep},
    {1008, "Internal", "EnableLogging", &SStartupOptions::bEnableLogging},
};

const char kDisplay[] = "Display";
const char kFullScreen[] = "FullScreen";

void ShowValues(HWND hDlg) {
  const SStartupOptions& o = g_StartupOptions;
  CheckRadioButton(hDlg, IDC_STARTUP_FULLSCREEN, IDC_STARTUP_WINDOWED,
                   o.bFullScreen ? IDC_STARTUP_FULLSCREEN : IDC_STARTUP_WINDOWED);
  for (const SCheckKey& k : kCheckKeys)
    CheckDlgButton(hDlg, k.nId, o.*k.pValue ? BST_CHECKED : BST_UNCHECKED);
}

void ReadValues(HWND hDlg) {
  SStartupOptions& o = g_StartupOptions;
  o.bFullScreen = IsDlgButtonChecked(hDlg, IDC_STARTUP_WINDOWED) != BST_CHECKED;
  for (const SCheckKey& k : kCheckKeys) o.*k.pValue = IsDlgButtonChecked(hDlg, k.nId) == BST_CHECKED;
}

}  // namespace

void LoadStartupOptions() {
  COptionsFile file;
  file.Load(g_sStartupOptionsFile.c_str());
  SStartupOptions& o = g_StartupOptions;
  o = SStartupOptions();
  o.bFullScreen = file.GetBool(kDisplay, kFullScreen, true);
  for (const SCheckKey& k : kCheckKeys) o.*k.pValue = file.GetBool(k.pSection, k.pKey, false);
}

bool SaveStartupOptions() {
  COptionsFile file;
  if (!file.Load(g_sStartupOptionsFile.c_str())) return false;
  const SStartupOptions& o = g_StartupOptions;
  file.SetBool(kDisplay, kFullScreen, o.bFullScreen);
  for (const SCheckKey& k : kCheckKeys) file.SetBool(k.pSection, k.pKey, o.*k.pValue);
  return file.Save(g_sStartupOptionsFile.c_str());
}

int ShowStartupOptionsDialog(HINSTANCE hInstance) {
  g_sStartupOptionsFile = g_sUserDataPath + kIniFileName;
  LoadStartupOptions();
  INT_PTR result = DialogBoxParamA(hInstance, "STARTUP_OPTIONS", nullptr, StartupOptionsDlgProc, 0);
  return static_cast<int>(result);
}

INT_PTR StartupOptionsDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  if (uMsg == WM_INITDIALOG) {
    ShowValues(hDlg);
    return TRUE;
  }
  if (uMsg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDC_STARTUP_PLAY:
      ReadValues(hDlg);
      if (!SaveStartupOptions()) g_Log.Printf("The start-up options could not be saved\n");
      EndDialog(hDlg, 1);
      return TRUE;
    case IDC_STARTUP_CANCEL:
      EndDialog(hDlg, 2);
      return TRUE;
    case IDC_STARTUP_FOLDER:
      if (!QelOpenFolder(g_sUserDataPath.c_str()))
        g_Log.Printf("The data folder %s could not be opened\n", g_sUserDataPath.c_str());
      return TRUE;
    default:
      return FALSE;
  }
}
