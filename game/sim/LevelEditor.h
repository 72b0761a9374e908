// The developer's level-goals editor: a modal dialog ("LEVEL_GOALS") over the running level in
// which the level designer edits the goals, their trigger goals, the level time and the contract
// values, writes them to the level's file in the developer level folder, restarts the level with
// them, or puts every level's times and goals on the clipboard.
#pragma once

#include <string>

#include "platform/QelDialog.h"

enum : int {
  IDC_LEVEL_MINUTES = 2556,
  IDC_LEVEL_SECONDS = 2557,
  IDC_CONTRACT_PERSON = 2558,
  IDC_BONUS_RED = 2559,
  IDC_BONUS_YELLOW = 2560,
  IDC_BONUS_GREEN = 2561,
  IDC_BONUS_AUTO = 2562,
  // A goal page's controls: d + these, d = 100 x page (1..5).
  IDC_GOAL_TYPE = 2001,
  IDC_GOAL_TEXT = 2002,
  IDC_GOAL_HAS_TRIGGER = 2009,
  IDC_TRIGGER_TYPE = 2010,
  IDC_TRIGGER_TEXT = 2011,
  IDC_GOAL_REVEAL = 2018,
  IDC_GOAL_REMOVE = 2053,
  IDC_TRIGGER_GROUP = 2054,
  IDC_GOAL_ADD = 2055,
  IDC_LEVEL_RESTART = 3101,
  IDC_LEVEL_DUMP = 3102,
};

class CLevelEditor {
 public:
  // Runs the editor on the current level (g_LevelMgr's) and returns how it was closed: IDOK
  // ("OK - Continue"), IDC_LEVEL_RESTART, or IDCANCEL (the goals as they were before).
  static int Open();

  // The folder under which the level files are kept (TRACK<t>/LEVELS/LEVEL<nn>.qvf): the
  // developer setting [Developer] DevelopmentPath of the options file, else "Development" in the
  // user's data folder. A folder set here takes its place.
  static std::string GetDevelopmentPath();
  static void SetDevelopmentPath(const std::string& sFolder);
  static std::string GetLevelFilePath(int nLevel, int nTrack);

  // The level file of the running goals and level values, written whole or not at all.
  static bool WriteLevelFile(const std::string& sPath);
  // Every level's time and goals of the current track as text (the level manager is left as it
  // was).
  static std::string DumpAll();

  // The dialog procedure (tests drive it on a headless dialog).
  static INT_PTR DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
};
