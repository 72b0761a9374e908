// The start-up options: a small dialog, shown before the game window exists, that edits the
// technical keys of the options file. It keeps its own copies of the keys; the game reads the
// file again later.
#pragma once

#include <string>

#include "platform/QelTypes.h"

// The dialog's copies of its keys.
struct SStartupOptions {
  bool bFullScreen = true;
  bool bDisableAllWidescreen = false;
  bool bIgnoreWidescreenResolutions = false;
  bool bForceMinimalWidescreenRegion = false;
  bool bForceWidescreenInWindowedMode = false;
  bool bDisableAllAudio = false;
  bool bDisableLowMemDS = false;
  bool bDisableFreqControl = false;
  bool bForceAudioDS = false;
  bool bEnableSleep = false;
  bool bEnableLogging = false;
};

// Control ids of the "STARTUP_OPTIONS" dialog.
enum {
  IDC_STARTUP_FULLSCREEN = 1002,
  IDC_STARTUP_WINDOWED = 1004,
  IDC_STARTUP_FOLDER = 1014,
  IDC_STARTUP_PLAY = 1,
  IDC_STARTUP_CANCEL = 2,
};

// The dialog's options file and its copies of the keys.
extern std::string g_sStartupOptionsFile;
extern SStartupOptions g_StartupOptions;

// Reads the keys from g_sStartupOptionsFile (defaults for missing or broken ones).
void LoadStartupOptions();
// Writes them into g_sStartupOptionsFile, whole; false when it cannot be written.
bool SaveStartupOptions();
// Points the dialog at the user data folder's options file, reads it and runs the dialog:
// 1 play, 2 cancel, -1 when the dialog cannot be made. With no display to show it on the dialog
// answers 1 and the file stays as it is.
int ShowStartupOptionsDialog(HINSTANCE hInstance);
// Opening: the radio buttons and boxes from the copies. "&Play Game" reads them back, saves
// and ends with 1; "Cancel" ends with 2; "Folder..." opens the data folder and keeps it open.
INT_PTR StartupOptionsDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
