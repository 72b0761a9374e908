/*
 * Runs the start-up options dialog around one shared record, g_StartupOptions.
 * ShowStartupOptionsDialog sets the file path and fills the record from the file before the dialog
 * opens; the dialog procedure then copies the record to the controls and, on Play, back from the
 * controls into the record and the file. One table ties each check box to its key and its field,
 * so loading, showing, reading and saving walk the same rows. The full-screen choice is handled
 * apart because it is a pair of radio buttons.
 */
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
  // A pointer to member, so that one loop can reach a different field per row through o.*k.pValue.
  bool SStartupOptions::*pValue;
};

// A new option needs a row here, a field in SStartupOptions and a check box in
// kStartupOptionsItems with the same control id. Sections and keys are the names in the file, so
// renaming one loses the value stored under the old name.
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

// The dialog's template: the keys' boxes in their groups, the folder button, Play and Cancel.
const QelDlgItem kStartupOptionsItems[] = {
    {QelDlgKind::GroupBox, IDC_STATIC, "Display Options", 7, 6, 178, 84, false},
    {QelDlgKind::RadioButton, IDC_STARTUP_FULLSCREEN, "Full Screen", 16, 19, 70, 10, true},
    {QelDlgKind::RadioButton, IDC_STARTUP_WINDOWED, "Windowed mode", 92, 19, 88, 10, false},
    {QelDlgKind::CheckBox, 1073, "Disable all widescreen rendering support", 16, 33, 164, 10, false},
    {QelDlgKind::CheckBox, 1077, "Ignore available widescreen resolutions", 16, 45, 164, 10, false},
    {QelDlgKind::CheckBox, 1076, "Force minimal widescreen region", 16, 57, 164, 10, false},
    {QelDlgKind::CheckBox, 1074, "Force widescreen in windowed mode", 16, 69, 164, 10, false},
    {QelDlgKind::GroupBox, IDC_STATIC, "Audio Options", 7, 94, 178, 70, false},
    {QelDlgKind::CheckBox, 1009, "Disable all audio", 16, 107, 164, 10, false},
    {QelDlgKind::CheckBox, 1011, "Disable low-memory down-sampling", 16, 119, 164, 10, false},
    {QelDlgKind::CheckBox, 1013, "Disable frequency control", 16, 131, 164, 10, false},
    {QelDlgKind::CheckBox, 1012, "Force audio down-sampling", 16, 143, 164, 10, false},
    {QelDlgKind::GroupBox, IDC_STATIC, "Internal Options", 192, 6, 137, 46, false},
    {QelDlgKind::CheckBox, 1015, "Enable Sleep instead of Snooze", 200, 19, 124, 10, false},
    {QelDlgKind::CheckBox, 1008, "Enable logging", 200, 31, 124, 10, false},
    {QelDlgKind::PushButton, IDC_STARTUP_FOLDER, "Folder...", 192, 58, 60, 14, false},
    {QelDlgKind::DefPushButton, IDC_STARTUP_PLAY, "&Play Game", 204, 150, 60, 14, false},
    {QelDlgKind::PushButton, IDC_STARTUP_CANCEL, "Cancel", 269, 150, 60, 14, false},
};

// The name must match the one ShowStartupOptionsDialog passes to DialogBoxParamA. The item count
// is worked out from the array, so added items are included.
const QelDlgTemplate kStartupOptionsDialog = {
    "STARTUP_OPTIONS", "Vendaro! - Advanced Options", 336, 170, kStartupOptionsItems,
    sizeof kStartupOptionsItems / sizeof kStartupOptionsItems[0]};

const char kDisplay[] = "Display";
const char kFullScreen[] = "FullScreen";

void ShowValues(HWND hDlg) {
  const SStartupOptions& o = g_StartupOptions;
  // Checks one button and clears the others from the first id to the last (1002 to 1004), so no
  // other control may take an id in that range.
  CheckRadioButton(hDlg, IDC_STARTUP_FULLSCREEN, IDC_STARTUP_WINDOWED,
                   o.bFullScreen ? IDC_STARTUP_FULLSCREEN : IDC_STARTUP_WINDOWED);
  for (const SCheckKey& k : kCheckKeys)
    CheckDlgButton(hDlg, k.nId, o.*k.pValue ? BST_CHECKED : BST_UNCHECKED);
}

void ReadValues(HWND hDlg) {
  SStartupOptions& o = g_StartupOptions;
  // Asks whether the windowed button is off, so full screen, the default, also wins when neither
  // button is checked.
  o.bFullScreen = IsDlgButtonChecked(hDlg, IDC_STARTUP_WINDOWED) != BST_CHECKED;
  for (const SCheckKey& k : kCheckKeys) o.*k.pValue = IsDlgButtonChecked(hDlg, k.nId) == BST_CHECKED;
}

}  // namespace

void LoadStartupOptions() {
  COptionsFile file;
  file.Load(g_sStartupOptionsFile.c_str());
  SStartupOptions& o = g_StartupOptions;
  // Back to the defaults first, so nothing from an earlier load remains. The load's result is not
  // needed: a key that is not found takes the default given to GetBool.
  o = SStartupOptions();
  o.bFullScreen = file.GetBool(kDisplay, kFullScreen, true);
  for (const SCheckKey& k : kCheckKeys) o.*k.pValue = file.GetBool(k.pSection, k.pKey, false);
}

bool SaveStartupOptions() {
  COptionsFile file;
  // The file is read before the keys are set, so that its other contents are part of what is
  // saved. If it cannot be read, nothing is written.
  if (!file.Load(g_sStartupOptionsFile.c_str())) return false;
  const SStartupOptions& o = g_StartupOptions;
  file.SetBool(kDisplay, kFullScreen, o.bFullScreen);
  for (const SCheckKey& k : kCheckKeys) file.SetBool(k.pSection, k.pKey, o.*k.pValue);
  return file.Save(g_sStartupOptionsFile.c_str());
}

int ShowStartupOptionsDialog(HINSTANCE hInstance) {
  // The two parts are joined as they stand, so any separator must already be in one of them. This
  // has to come before the load, which uses the path.
  g_sStartupOptionsFile = g_sUserDataPath + kIniFileName;
  LoadStartupOptions();
  // The template must be known before DialogBoxParamA asks for it by name.
  QelAddDialogTemplate(&kStartupOptionsDialog);
  INT_PTR result = DialogBoxParamA(hInstance, "STARTUP_OPTIONS", nullptr, StartupOptionsDlgProc, 0);
  return static_cast<int>(result);
}

INT_PTR StartupOptionsDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  if (uMsg == WM_INITDIALOG) {
    ShowValues(hDlg);
    // In Win32, TRUE here lets the system give the first control the focus.
    return TRUE;
  }
  if (uMsg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    // Play and Cancel have the values of the standard IDOK and IDCANCEL, 1 and 2, the ids Win32
    // sends for Enter and Escape.
    case IDC_STARTUP_PLAY:
      ReadValues(hDlg);
      // A failed save is logged and the dialog still ends with 1, so the game can start without
      // it.
      if (!SaveStartupOptions()) g_Log.Printf("The start-up options could not be saved\n");
      EndDialog(hDlg, 1);
      return TRUE;
    case IDC_STARTUP_CANCEL:
      // The controls are not read back, so the record and the file stay as loaded.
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
