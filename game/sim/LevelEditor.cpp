/*
 * Lets a developer edit the running level's time, contract values and goals in a dialog, and
 * writes them out as a level file. Open backs up the goals, finds or creates the file, runs the
 * dialog and then acts on its result. DlgProc hands commands to the page and level helpers, which
 * change the live g_GoalMgr at once, while g_LevelMgr is set only after every value has passed.
 * Cancel therefore has to reload the goals from the backup but need not restore the level values.
 * WriteLevelFile and DumpAll both turn the current state into text, one for the file and one for
 * the clipboard.
 */
#include "game/sim/LevelEditor.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/QelLog.h"
#include "engine/core/QelRez.h"
#include "engine/kiv/Kiv.h"
#include "game/shell/BaseState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/OptionsFile.h"
#include "game/shell/ProgramEntry.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/PlayState.h"
#include "game/sim/SaveCursor.h"
#include "platform/QelClipboard.h"
#include "platform/QelDiskName.h"
#include "platform/QelMessageBox.h"
#include "platform/QelWindow.h"

namespace {

// The template below lists its five pages by hand while the loops run to kPages, so a larger
// kMaxGoals needs further PAGE_ITEMS lines and a wider dialog.
constexpr int kPages = CGoalMgr::kMaxGoals;
constexpr int kGoalBackupSize = 65536;
constexpr size_t kDumpSize = 65536;

// Indexed by goal type, with an empty name for type 0, no goal. The same names fill the type lists
// and are written to the level file, so the order must follow the type numbers.
const char* const kTypeNames[] = {"",       "Money",     "Sales",      "Shops",  "Decor", "Inventory",
                                  "Flair",  "Flair Item", "Rating",    "Ad",     "Employee", "Super Shops"};

// RefreshPage passes 0 for a page without a goal or trigger, which blanks the label.
const char* Description(int nType) {
  switch (nType) {
    case 0: return "";
    case 1: return "Must earn a target amount of money for a shop or the entire mall area";
    case 2: return "Must make a target number of sales for a shop or the entire mall area";
    case 4: return "Must have a target number (or type) of fully decorated shops";
    case 5: return "Must have a target number (or type) of fully stocked shops";
    case 6: return "Must have a target number (or type) of fully flaired shops";
    case 7: return "Must have a target number of flair items";
    case 8: return "Must have a target number (or type) of shops with a specified rating value (or better)";
    case 9: return "Run a target number of ads for for a shop (or the area)";
    case 10: return "Employee a target number of employees a shop (or the area)";
    case 11: return "Must have a target number (or type) of super shops";
    default: return "This goal does not have description text!";
  }
}

// ---- The template: the level values on top, five goal pages side by side, the buttons ----

constexpr short kPageX = 6, kPageStep = 124, kPageTop = 28;

// The controls of one goal page. Each id is 100 times the page number plus a base in the 2000s:
// base 2003 becomes 2103 on page 1 and 2503 on page 5, and PageCommand takes it apart again. The
// Shop edit and two combo boxes share one place, as do other alternatives, so RefreshPage hides
// them all before a goal fills its page.
#define PAGE_ITEMS(i)                                                                                         \
  {QelDlgKind::GroupBox, IDC_STATIC, "Goal #" #i, short(kPageX + (i - 1) * kPageStep), kPageTop, 118, 282,   \
   false},                                                                                                    \
  {QelDlgKind::ComboBox, 100 * i + IDC_GOAL_TYPE, "", PX(i, 6), 40, 106, 12, false},                          \
  {QelDlgKind::Label, 100 * i + IDC_GOAL_TEXT, "", PX(i, 6), 56, 106, 26, false},                             \
  {QelDlgKind::Label, 100 * i + 2004, "Target Value:", PX(i, 6), 86, 50, 8, false},                           \
  {QelDlgKind::Edit, 100 * i + 2003, "", PX(i, 58), 84, 54, 12, false},                                       \
  {QelDlgKind::Label, 100 * i + 2006, "Shop:", PX(i, 6), 102, 50, 8, false},                                  \
  {QelDlgKind::Edit, 100 * i + 2005, "", PX(i, 58), 100, 54, 12, false},                                      \
  {QelDlgKind::ComboBox, 100 * i + 2020, "", PX(i, 58), 100, 54, 12, false},                                  \
  {QelDlgKind::ComboBox, 100 * i + 2021, "", PX(i, 58), 100, 54, 12, false},                                  \
  {QelDlgKind::Label, 100 * i + 2008, "", PX(i, 6), 118, 50, 8, false},                                       \
  {QelDlgKind::Edit, 100 * i + 2007, "", PX(i, 58), 116, 54, 12, false},                                      \
  {QelDlgKind::ComboBox, 100 * i + 2022, "", PX(i, 58), 116, 54, 12, false},                                  \
  {QelDlgKind::CheckBox, 100 * i + IDC_GOAL_HAS_TRIGGER, "Has Trigger", PX(i, 6), 134, 80, 10, false},        \
  {QelDlgKind::GroupBox, 100 * i + IDC_TRIGGER_GROUP, "Trigger Goal", PX(i, 3), 146, 112, 122, false},        \
  {QelDlgKind::ComboBox, 100 * i + IDC_TRIGGER_TYPE, "", PX(i, 8), 158, 102, 12, false},                      \
  {QelDlgKind::Label, 100 * i + IDC_TRIGGER_TEXT, "", PX(i, 8), 174, 102, 26, false},                         \
  {QelDlgKind::Label, 100 * i + 2013, "Target Value:", PX(i, 8), 204, 48, 8, false},                          \
  {QelDlgKind::Edit, 100 * i + 2012, "", PX(i, 58), 202, 52, 12, false},                                      \
  {QelDlgKind::Label, 100 * i + 2015, "Shop:", PX(i, 8), 220, 48, 8, false},                                  \
  {QelDlgKind::Edit, 100 * i + 2014, "", PX(i, 58), 218, 52, 12, false},                                      \
  {QelDlgKind::ComboBox, 100 * i + 2050, "", PX(i, 58), 218, 52, 12, false},                                  \
  {QelDlgKind::ComboBox, 100 * i + 2051, "", PX(i, 58), 218, 52, 12, false},                                  \
  {QelDlgKind::Label, 100 * i + 2017, "", PX(i, 8), 236, 48, 8, false},                                       \
  {QelDlgKind::Edit, 100 * i + 2016, "", PX(i, 58), 234, 52, 12, false},                                      \
  {QelDlgKind::ComboBox, 100 * i + 2052, "", PX(i, 58), 234, 52, 12, false},                                  \
  {QelDlgKind::Label, IDC_STATIC, "Reveal (ms):", PX(i, 6), 274, 50, 8, false},                               \
  {QelDlgKind::Edit, 100 * i + IDC_GOAL_REVEAL, "", PX(i, 58), 272, 54, 12, false},                           \
  {QelDlgKind::PushButton, 100 * i + IDC_GOAL_REMOVE, "Remove", PX(i, 6), 290, 50, 14, false},                \
  {QelDlgKind::PushButton, 100 * i + IDC_GOAL_ADD, "Add", PX(i, 62), 290, 50, 14, false}

// Horizontal place of a control on page i: PX(3, 58) is 6 + 2 * 124 + 58 = 312. It may be defined
// after PAGE_ITEMS because macros are expanded where they are used, in the table below.
#define PX(i, dx) short(kPageX + ((i)-1) * kPageStep + (dx))

// IDC_STATIC labels are never addressed by code; any control that is read, filled, shown or hidden
// needs an id of its own.
const QelDlgItem kLevelGoalsItems[] = {
    {QelDlgKind::Label, IDC_STATIC, "Level Time (min:sec):", 6, 10, 78, 8, false},
    {QelDlgKind::Edit, IDC_LEVEL_MINUTES, "", 86, 8, 24, 12, false},
    {QelDlgKind::Label, IDC_STATIC, ":", 112, 10, 4, 8, false},
    {QelDlgKind::Edit, IDC_LEVEL_SECONDS, "", 118, 8, 24, 12, false},
    {QelDlgKind::Label, IDC_STATIC, "Contract Person:", 152, 10, 60, 8, false},
    {QelDlgKind::Edit, IDC_CONTRACT_PERSON, "", 214, 8, 20, 12, false},
    {QelDlgKind::Label, IDC_STATIC, "Contract Bonus Red:", 244, 10, 72, 8, false},
    {QelDlgKind::Edit, IDC_BONUS_RED, "", 318, 8, 44, 12, false},
    {QelDlgKind::Label, IDC_STATIC, "Yellow:", 368, 10, 28, 8, false},
    {QelDlgKind::Edit, IDC_BONUS_YELLOW, "", 398, 8, 44, 12, false},
    {QelDlgKind::Label, IDC_STATIC, "Green:", 448, 10, 26, 8, false},
    {QelDlgKind::Edit, IDC_BONUS_GREEN, "", 476, 8, 44, 12, false},
    {QelDlgKind::PushButton, IDC_BONUS_AUTO, "Auto", 526, 7, 36, 14, false},
    PAGE_ITEMS(1),
    PAGE_ITEMS(2),
    PAGE_ITEMS(3),
    PAGE_ITEMS(4),
    PAGE_ITEMS(5),
    {QelDlgKind::DefPushButton, IDOK, "OK - Continue", 352, 318, 64, 14, false},
    {QelDlgKind::PushButton, IDC_LEVEL_RESTART, "OK - Restart", 422, 318, 64, 14, false},
    {QelDlgKind::PushButton, IDC_LEVEL_DUMP, "Dump All", 492, 318, 60, 14, false},
    {QelDlgKind::PushButton, IDCANCEL, "Cancel", 558, 318, 60, 14, false},
};

#undef PX
#undef PAGE_ITEMS

// The name must match the one Open gives to DialogBoxParamA. The item count comes from the array,
// so adding controls needs no change here.
const QelDlgTemplate kLevelGoalsDialog = {"LEVEL_GOALS", "Level Goals", 626, 340, kLevelGoalsItems,
                                          sizeof kLevelGoalsItems / sizeof kLevelGoalsItems[0]};

// While this is empty, GetDevelopmentPath looks in the options file instead.
std::string g_sDevelopmentPath;
// Set by Open before the dialog starts, because InitDialog needs it for the title and buttons;
// Open reads it again afterwards to decide whether to write the file.
bool g_bReadOnly = false;

// ---- Controls ----

void Show(HWND hDlg, int nId, bool bShow) { ShowWindow(GetDlgItem(hDlg, nId), bShow ? SW_SHOW : SW_HIDE); }

// Goes from the selected position to the goal type stored as that item's data. With nothing
// selected the result is 0, the number for no goal.
int Selected(HWND hDlg, int nId) {
  const LRESULT n = SendDlgItemMessageA(hDlg, nId, CB_GETCURSEL, 0, 0);
  return n == CB_ERR ? 0 : int(SendDlgItemMessageA(hDlg, nId, CB_GETITEMDATA, WPARAM(n), 0));
}

// The type lists never change: filled once, then only the selection follows the goal.
void FillTypes(HWND hDlg, int nId) {
  SendDlgItemMessageA(hDlg, nId, CB_RESETCONTENT, 0, 0);
  for (int t = GOAL_MONEY; t <= GOAL_SUPER; ++t) {
    const LRESULT n = SendDlgItemMessageA(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kTypeNames[t]));
    // The type is kept with the item, so Selected does not depend on the item's position.
    SendDlgItemMessageA(hDlg, nId, CB_SETITEMDATA, WPARAM(n), t);
  }
}

// Position is type minus one, which relies on FillTypes adding the types in order from GOAL_MONEY
// as 1, and on the list keeping that order. Type 0 sends -1, which clears the selection.
void SelectType(HWND hDlg, int nId, int nType) { SendDlgItemMessageA(hDlg, nId, CB_SETCURSEL, WPARAM(nType - 1), 0); }

// Redraws one page from the live goal, overwriting whatever was typed there. Callers that want to
// keep typed values must run ReadPages first. Pages count from 1 and goal slots from 0, hence the
// nPage - 1.
void RefreshPage(HWND hDlg, int nPage) {
  const int d = 100 * nPage;
  CGoalBase* pGoal = g_GoalMgr.GetGoal(nPage - 1);
  CGoalBase* pTrigger = pGoal ? pGoal->GetTrigger() : nullptr;
  SelectType(hDlg, d + IDC_GOAL_TYPE, pGoal ? pGoal->GetType() : 0);
  SelectType(hDlg, d + IDC_TRIGGER_TYPE, pTrigger ? pTrigger->GetType() : 0);
  SetDlgItemTextA(hDlg, d + IDC_GOAL_TEXT, Description(pGoal ? pGoal->GetType() : 0));
  SetDlgItemTextA(hDlg, d + IDC_TRIGGER_TEXT, Description(pTrigger ? pTrigger->GetType() : 0));
  // Nine data controls for the goal and nine for its trigger are hidden before the FillEditorPage
  // calls, so none used by the page's former goal type stays up. Moving this loop below those
  // calls would hide what they have just set up.
  for (int nBase : {GOALED_DATA1, GOALED_DATA1_LABEL, GOALED_DATA2, GOALED_DATA2_LABEL, GOALED_DATA3,
                    GOALED_DATA3_LABEL, GOALED_HIDDEN_COMBO, GOALED_SHOP, GOALED_KIND}) {
    Show(hDlg, GoalEditorId(nPage, nBase, false), false);
    Show(hDlg, GoalEditorId(nPage, nBase, true), false);
  }
  CheckDlgButton(hDlg, d + IDC_GOAL_HAS_TRIGGER, pTrigger ? BST_CHECKED : BST_UNCHECKED);
  Show(hDlg, d + IDC_TRIGGER_TYPE, pTrigger != nullptr);
  Show(hDlg, d + IDC_TRIGGER_TEXT, pTrigger != nullptr);
  // An empty page gets 0 here, but its edit is hidden by the next line.
  SetDlgItemInt(hDlg, d + IDC_GOAL_REVEAL, UINT(pGoal ? pGoal->GetRevealTimer() : 0), FALSE);
  Show(hDlg, d + IDC_GOAL_REVEAL, pGoal != nullptr);
  if (pGoal) pGoal->FillEditorPage(hDlg, nPage, false);
  if (pTrigger) pTrigger->FillEditorPage(hDlg, nPage, true);
  for (int nId : {IDC_GOAL_TYPE, IDC_GOAL_HAS_TRIGGER, IDC_GOAL_REMOVE, IDC_TRIGGER_GROUP})
    Show(hDlg, d + nId, pGoal != nullptr);
  // Add appears on the first free page alone: with goals on pages 1 and 2 it shows on page 3, not
  // on 4 or 5. The index nPage - 2 is the slot of the page to the left, and page 1 has none to ask
  // about.
  Show(hDlg, d + IDC_GOAL_ADD, !pGoal && (nPage == 1 || g_GoalMgr.GetGoal(nPage - 2)));
}

void RefreshAll(HWND hDlg) {
  for (int i = 1; i <= kPages; ++i) RefreshPage(hDlg, i);
}

// The reason goes to the log as well as to the message box, so a refusal can still be traced after
// the box is closed.
void Refuse(HWND hDlg, const std::string& sWhy) {
  g_Log.Printf("Level goals: %s\n", sWhy.c_str());
  MessageBoxA(hDlg, sWhy.c_str(), "Level Goals", MB_OK | MB_ICONWARNING);
}

// A whole number typed into an edit, within nMin..nMax; else the reason.
bool ReadNumber(HWND hDlg, int nId, const char* pWhat, int nMin, int nMax, int* pValue, std::string* pWhy) {
  // GetDlgItemInt clears bOk for empty text, for text that is no number and for overflow. Reading
  // it as signed lets a typed -5 come through as a number, which the range test then judges.
  BOOL bOk = FALSE;
  const int n = int(GetDlgItemInt(hDlg, nId, &bOk, TRUE));
  if (bOk && n >= nMin && n <= nMax) {
    *pValue = n;
    return true;
  }
  char s[160];
  std::snprintf(s, sizeof s, "%s must be a whole number from %i to %i.", pWhat, nMin, nMax);
  *pWhy = s;
  return false;
}

// Every page's values back into its goal and trigger goal; false at the first value refused.
bool ReadPages(HWND hDlg, std::string* pWhy) {
  // Runs to the goal count, not kPages, so empty pages are not read. The slots below the count
  // must all hold a goal, because pGoal is used without a test.
  for (int i = 1; i <= g_GoalMgr.GetGoalCount(); ++i) {
    CGoalBase* pGoal = g_GoalMgr.GetGoal(i - 1);
    // Goals change one after another, so a refusal on page 3 leaves pages 1 and 2 already taken.
    // The goals return to their former state only through the backup in Open.
    if (!pGoal->ReadEditorPage(hDlg, i, false, pWhy)) return false;
    if (CGoalBase* pTrigger = pGoal->GetTrigger()) {
      if (!pTrigger->ReadEditorPage(hDlg, i, true, pWhy)) return false;
      pTrigger->GetDisplay().KillSprite();
    }
    char sWhat[40];
    std::snprintf(sWhat, sizeof sWhat, "Goal #%i: the reveal timer", i);
    int nReveal = 0;
    if (!ReadNumber(hDlg, 100 * i + IDC_GOAL_REVEAL, sWhat, 0, kMaxRevealTimer, &nReveal, pWhy)) return false;
    pGoal->SetRevealTimer(nReveal);
  }
  return true;
}

struct SLevelValues {
  int nTime, nPerson, nRed, nYellow, nGreen;
};

// The level time and the contract values as typed; false, with the reason, for any out of range.
bool ReadLevelValues(HWND hDlg, SLevelValues* p, std::string* pWhy) {
  int nMinutes = 0, nSeconds = 0;
  // The chain stops at the first refusal, so the user sees one reason at a time and the fields
  // after it are not filled; the caller must not use them on false.
  if (!ReadNumber(hDlg, IDC_LEVEL_MINUTES, "The level time's minutes", 0, kMaxLevelTimeSecs / 60, &nMinutes, pWhy) ||
      !ReadNumber(hDlg, IDC_LEVEL_SECONDS, "The level time's seconds", 0, 59, &nSeconds, pWhy) ||
      !ReadNumber(hDlg, IDC_CONTRACT_PERSON, "The contract person (0 picks one at random)", 0, kMaxContractPerson,
                  &p->nPerson, pWhy) ||
      !ReadNumber(hDlg, IDC_BONUS_RED, "The red contract bonus", 0, kMaxLevelAmount, &p->nRed, pWhy) ||
      !ReadNumber(hDlg, IDC_BONUS_YELLOW, "The yellow contract bonus", 0, kMaxLevelAmount, &p->nYellow, pWhy) ||
      !ReadNumber(hDlg, IDC_BONUS_GREEN, "The green contract bonus", 0, kMaxLevelAmount, &p->nGreen, pWhy))
    return false;
  // 2 minutes and 30 seconds make 150. The sum needs its own test, since 0 and 0 each pass their
  // edit's range and yet give a time of 0.
  p->nTime = nMinutes * 60 + nSeconds;
  if (p->nTime < 1 || p->nTime > kMaxLevelTimeSecs) {
    char s[120];
    std::snprintf(s, sizeof s, "The level time must be from 0:01 to %i:00.", kMaxLevelTimeSecs / 60);
    *pWhy = s;
    return false;
  }
  return true;
}

// The level values are taken only once every page was taken, so that a refusal leaves them (and
// what Cancel goes back to) as they were.
bool ReadEverything(HWND hDlg) {
  std::string sWhy;
  SLevelValues v{};
  // Level values go into a local first and change nothing if refused. They are read before the
  // pages because ReadPages changes goals as it goes.
  if (ReadLevelValues(hDlg, &v, &sWhy) && ReadPages(hDlg, &sWhy)) {
    g_LevelMgr.SetValues(v.nTime, v.nPerson, v.nRed, v.nYellow, v.nGreen);
    return true;
  }
  Refuse(hDlg, sWhy);
  return false;
}

void ShowLevelValues(HWND hDlg) {
  // Splits the seconds for the two edits, the reverse of ReadLevelValues: 150 shows as 2 and 30.
  // GetBonus counts from green as 1 to red as 3, the opposite of the order SetValues takes.
  const int nTime = g_LevelMgr.GetLevelTimeSecs();
  SetDlgItemInt(hDlg, IDC_LEVEL_MINUTES, UINT(nTime / 60), FALSE);
  SetDlgItemInt(hDlg, IDC_LEVEL_SECONDS, UINT(nTime % 60), FALSE);
  SetDlgItemInt(hDlg, IDC_CONTRACT_PERSON, UINT(g_LevelMgr.GetContractPerson()), FALSE);
  SetDlgItemInt(hDlg, IDC_BONUS_RED, UINT(g_LevelMgr.GetBonus(3)), FALSE);
  SetDlgItemInt(hDlg, IDC_BONUS_YELLOW, UINT(g_LevelMgr.GetBonus(2)), FALSE);
  SetDlgItemInt(hDlg, IDC_BONUS_GREEN, UINT(g_LevelMgr.GetBonus(1)), FALSE);
}

void InitDialog(HWND hDlg) {
  char sTitle[80];
  if (g_bReadOnly)
    std::snprintf(sTitle, sizeof sTitle, "Level Goals (Read Only!)");
  else
    std::snprintf(sTitle, sizeof sTitle, "Goals & Info - Level %i, Track %i", g_LevelMgr.GetLevel(),
                  g_LevelMgr.GetTrack());
  SetWindowTextA(hDlg, sTitle);
  if (g_bReadOnly) {
    // Without a writable file a restart from this dialog is not offered, and OK says that it will
    // not save; the values can still be edited for the running level.
    EnableWindow(GetDlgItem(hDlg, IDC_LEVEL_RESTART), FALSE);
    SetDlgItemTextA(hDlg, IDOK, "OK - No Save");
  }
  ShowLevelValues(hDlg);
  // The type lists must be filled before RefreshAll, which selects entries in them.
  for (int i = 1; i <= kPages; ++i) {
    FillTypes(hDlg, 100 * i + IDC_GOAL_TYPE);
    FillTypes(hDlg, 100 * i + IDC_TRIGGER_TYPE);
  }
  RefreshAll(hDlg);
}

// A goal page's command; false for none.
bool PageCommand(HWND hDlg, int nId, int nCode) {
  // Undoes the id scheme of PAGE_ITEMS: 2304 / 100 - 20 gives page 3, and 2304 - 300 gives base
  // 2004. Ids of other controls fall outside pages 1 to kPages and are left alone.
  const int nPage = nId / 100 - 20;
  const int nBase = nId - 100 * nPage;
  if (nPage < 1 || nPage > kPages) return false;
  const int nIndex = nPage - 1;
  std::string sWhy;
  switch (nBase) {
    case IDC_GOAL_TYPE:
    case IDC_TRIGGER_TYPE: {
      // A combo box also reports opening, closing and focus; those count as handled but must not
      // set the type again.
      if (nCode != CBN_SELCHANGE) return true;
      const int nType = Selected(hDlg, nId);
      const bool bOk = nBase == IDC_GOAL_TYPE ? g_GoalMgr.SetGoalType(nIndex, nType)
                                              : g_GoalMgr.SetTriggerType(nIndex, nType);
      if (!bOk) Refuse(hDlg, "The goal type could not be set up.");
      // Only this page is refilled, so text typed on the other pages stays. After a failure this
      // also puts the list back to the goal's real type.
      RefreshPage(hDlg, nPage);
      return true;
    }
    case IDC_GOAL_HAS_TRIGGER: {
      // Read before anything else, because RefreshPage sets the box from the goal. Since it runs
      // on every path, a refusal puts the box back to whether a trigger exists.
      const bool bChecked = IsDlgButtonChecked(hDlg, nId) == BST_CHECKED;
      if (!ReadPages(hDlg, &sWhy)) {
        Refuse(hDlg, sWhy);
      } else if (CGoalBase* pGoal = g_GoalMgr.GetGoal(nIndex)) {
        // A new trigger starts as a money goal; its type can then be changed in the trigger's own
        // list.
        if (bChecked) g_GoalMgr.SetTriggerType(nIndex, GOAL_MONEY);
        else pGoal->DetachTrigger();
      }
      RefreshPage(hDlg, nPage);
      return true;
    }
    case IDC_GOAL_REMOVE: {
      char sTitle[32];
      std::snprintf(sTitle, sizeof sTitle, "Remove Goal #%i", nPage);
      const char* pAsk = g_GoalMgr.GetGoal(nIndex + 1)
                             ? "Remove this goal and shift other goals to the left, are you sure?"
                             : "Remove this goal, are you sure?";
      if (MessageBoxA(hDlg, pAsk, sTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
      // Removing refills all the pages from the goals, so what was typed on them has to be taken
      // first or it would be lost. A refused value cancels the removal.
      if (!ReadPages(hDlg, &sWhy)) return Refuse(hDlg, sWhy), true;
      g_GoalMgr.RemoveGoalAt(nIndex);
      RefreshAll(hDlg);
      return true;
    }
    case IDC_GOAL_ADD:
      // Typed values are taken first for the same reason as in removal. All pages are then
      // redrawn, as Add must move on to the next free page.
      if (!ReadPages(hDlg, &sWhy)) return Refuse(hDlg, sWhy), true;
      if (!g_GoalMgr.SetGoalType(nIndex, GOAL_MONEY)) Refuse(hDlg, "The goal could not be added.");
      RefreshAll(hDlg);
      return true;
    default:
      return false;
  }
}

// Derives yellow and green from the red edit and puts them into their edits; g_LevelMgr sees them
// only when the dialog's values are taken. An empty, negative, zero or too large red just beeps
// and leaves both edits as they are.
void AutoBonus(HWND hDlg) {
  BOOL bOk = FALSE;
  const int nRed = int(GetDlgItemInt(hDlg, IDC_BONUS_RED, &bOk, FALSE));
  if (!bOk || nRed <= 0 || nRed > kMaxLevelAmount) {
    MessageBeep(0);
    return;
  }
  SetDlgItemInt(hDlg, IDC_BONUS_YELLOW, UINT(PercentOf(nRed + 12, 105, 25)), FALSE);
  SetDlgItemInt(hDlg, IDC_BONUS_GREEN, UINT(PercentOf(nRed + 12, 110, 25)), FALSE);
}

void AddTemplate() {
  // A function's static is set up once, so opening the editor again does not add the template a
  // second time.
  static const bool s_bAdded = QelAddDialogTemplate(&kLevelGoalsDialog);
  (void)s_bAdded;
}

bool CanWrite(const std::string& sPath) {
  // This mode opens an existing file for reading and writing without emptying it. A missing file
  // fails, and so counts as read-only.
  FILE* f = QelFopen(sPath.c_str(), "r+b");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Formats with one number may leave b out, as printf ignores surplus arguments. A line is cut at
// 159 characters.
void Append(std::string& s, const char* pFormat, int a, int b = 0) {
  char sLine[160];
  std::snprintf(sLine, sizeof sLine, pFormat, a, b);
  s += sLine;
}

// One goal's six keys (and the reveal timer for a trigger goal) under its prefix.
void AppendGoalKeys(std::string& s, const char* pPrefix, int nNumber, const CGoalBase* pGoal, const int* pReveal) {
  char sPrefix[32];
  std::snprintf(sPrefix, sizeof sPrefix, pPrefix, nNumber);
  // An empty slot keeps these zeros, so its keys are still written, with type 0 and an empty name.
  int nType = 0, nTarget = 0, nShop = 0, nKind = 0;
  if (pGoal) {
    nType = pGoal->GetType();
    pGoal->GetParams(&nTarget, &nShop, &nKind);
  }
  // The values stand in the order of kKeys, and Data4 is always 0. A decor goal in slot 2 starts
  // with Goal2_Type=4, then Goal2_Name=Decor, then Goal2_Data1.
  const int an[] = {nType, nTarget, nShop, nKind, 0};
  const char* const kKeys[] = {"Type", "Data1", "Data2", "Data3", "Data4"};
  char sLine[160];
  for (int k = 0; k < 5; ++k) {
    std::snprintf(sLine, sizeof sLine, "%s_%s=%i\n", sPrefix, kKeys[k], an[k]);
    s += sLine;
    if (k == 0) {
      // The test keeps an unexpected type from reading past the twelve names.
      std::snprintf(sLine, sizeof sLine, "%s_Name=%s\n", sPrefix, kTypeNames[nType >= 0 && nType <= 11 ? nType : 0]);
      s += sLine;
    }
  }
  // The finished prefix becomes part of a format here, so it must not contain a percent sign.
  if (pReveal) Append(s, (std::string(sPrefix) + "_RevealTimer=%i\n").c_str(), *pReveal);
}

}  // namespace

// A folder given to SetDevelopmentPath wins. Otherwise the options file is loaded anew on each
// call, so a changed setting takes effect without a restart.
std::string CLevelEditor::GetDevelopmentPath() {
  if (!g_sDevelopmentPath.empty()) return g_sDevelopmentPath;
  COptionsFile options;
  options.Load((g_sUserDataPath + kIniFileName).c_str());
  return options.GetString("Developer", "DevelopmentPath", (g_sUserDataPath + "Development").c_str(), 512);
}

// An empty folder brings back the lookup in the options file.
void CLevelEditor::SetDevelopmentPath(const std::string& sFolder) { g_sDevelopmentPath = sFolder; }

// Level 7 of track 2 gives /TRACK2/LEVELS/LEVEL07.qvf under the development folder. Open cuts this
// at the last slash to get the folder to create.
std::string CLevelEditor::GetLevelFilePath(int nLevel, int nTrack) {
  char sName[64];
  std::snprintf(sName, sizeof sName, "/TRACK%i/LEVELS/LEVEL%02i.qvf", nTrack, nLevel);
  return GetDevelopmentPath() + sName;
}

// Builds the whole text in memory before touching the file. Every slot is written, used or not, so
// the file always has the same set of keys.
bool CLevelEditor::WriteLevelFile(const std::string& sPath) {
  std::string s = "[Goals]\n";
  Append(s, "LevelTimeSecs=%i\n", g_LevelMgr.GetLevelTimeSecs());
  Append(s, "ContractPerson=%i\n", g_LevelMgr.GetContractPerson());
  Append(s, "ContractBonusRed=%i\n", g_LevelMgr.GetBonus(3));
  Append(s, "ContractBonusYellow=%i\n", g_LevelMgr.GetBonus(2));
  Append(s, "ContractBonusGreen=%i\n", g_LevelMgr.GetBonus(1));
  for (int i = 0; i < kPages; ++i) AppendGoalKeys(s, "Goal%i", i + 1, g_GoalMgr.GetGoal(i), nullptr);
  s += "[Triggers]\n";
  for (int i = 0; i < kPages; ++i) {
    const CGoalBase* pGoal = g_GoalMgr.GetGoal(i);
    // The reveal timer belongs to the goal but is stored under its TriggerGoal keys, and is
    // written even if the goal has no trigger.
    const int nReveal = pGoal ? pGoal->GetRevealTimer() : 0;
    AppendGoalKeys(s, "TriggerGoal%i", i + 1, pGoal ? pGoal->GetTrigger() : nullptr, &nReveal);
  }
  return QelWriteFileAtomic(sPath.c_str(), s.data(), s.size(), QelFileAccess::Shared);
}

std::string CLevelEditor::DumpAll() {
  // LoadLevel below overwrites the global level manager, so a full copy is kept and put back at
  // the end. A new return between the two would leave the wrong level loaded.
  const CLevelMgr kept = g_LevelMgr;
  std::string s = std::string("Level goals and resources for ") + kGameTitle + "\r\n";
  s += std::string(75, '=') + "\r\n\r\n";
  for (int nLevel = 1; nLevel <= CLevelMgr::kMaxLevel && s.size() < kDumpSize; ++nLevel) {
    int nSize = 0;
    // A level that ReadItem cannot find is skipped, so the numbers in the dump may have gaps. With
    // no g_pRez, just the heading comes out.
    if (!g_pRez || !g_pRez->ReadItem(CLevelMgr::GetLevelFileName(nLevel, kept.GetTrack()).c_str(), nullptr, &nSize,
                                      nullptr, nullptr))
      continue;
    g_LevelMgr.LoadLevel(nLevel, kept.GetTrack());
    Append(s, "Level %02i\r\n---------------------------------------\r\n\r\n", nLevel);
    const int nTime = g_LevelMgr.GetLevelTimeSecs();
    Append(s, "Normal Time:  %02i:%02i\r\n", nTime / 60, nTime % 60);
    s += "\r\n";
    int nGoal = 0;
    for (int i = 0; i < kLevelGoals; ++i) {
      int nType = 0;
      g_LevelMgr.GetGoal(i, &nType, nullptr, nullptr, nullptr, nullptr);
      if (!nType) continue;
      Append(s, "\r\nGoal #%i: Not supported!", ++nGoal);
      if (g_LevelMgr.GetTrigger(nGoal - 1, nullptr)) s += " (Trigger: Not supported!)";
    }
    s += "\r\n\r\n\r\n";
  }
  // The loop checks the size only between levels, so the last one can run over; the text is cut to
  // 65535 characters.
  if (s.size() >= kDumpSize) s.resize(kDumpSize - 1);
  g_LevelMgr = kept;
  return s;
}

// Dialog procedure: TRUE marks a message as handled. The id given to EndDialog is what Open
// receives as the result.
INT_PTR CLevelEditor::DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  if (uMsg == WM_INITDIALOG) {
    InitDialog(hDlg);
    return TRUE;
  }
  if (uMsg != WM_COMMAND) return FALSE;
  const int nId = LOWORD(wParam);
  switch (nId) {
    case IDOK:
    case IDC_LEVEL_RESTART:
      // A refused value keeps the dialog open, with the reason already shown by ReadEverything.
      if (ReadEverything(hDlg)) EndDialog(hDlg, nId);
      return TRUE;
    case IDCANCEL:
      EndDialog(hDlg, IDCANCEL);
      return TRUE;
    case IDC_LEVEL_DUMP: {
      // What was typed is taken first, so that the file written after the dump holds it.
      if (!ReadEverything(hDlg)) return TRUE;
      const bool bCopied = QelSetClipboardText(DumpAll().c_str());
      MessageBoxA(hDlg,
                  bCopied ? "All level times, resources and goals have been dumped to the clipboard. Current level "
                            "must now be restarted."
                          : "The level times and goals could not be put on the clipboard.",
                  kGameTitle, MB_OK);
      // Ends as a restart, whether or not the copy worked, because DumpAll has loaded other levels
      // in the meantime.
      EndDialog(hDlg, IDC_LEVEL_RESTART);
      return TRUE;
    }
    case IDC_BONUS_AUTO:
      AutoBonus(hDlg);
      return TRUE;
    default:
      // The high word carries the notification code, which PageCommand needs to pick out a changed
      // selection.
      return PageCommand(hDlg, nId, HIWORD(wParam)) ? TRUE : FALSE;
  }
}

int CLevelEditor::Open() {
  AddTemplate();
  // In full screen the dialog opens over the current picture.
  if (g_Kiv.IsValid() && !g_Kiv.IsWindowed()) CBaseState::DrawPagesAndSprites(false);
  std::vector<uint8_t> backup(kGoalBackupSize);
  CSaveWriter out(backup.data(), backup.size());
  // Taken before the dialog, as its pages edit the live goals. If the save fails, bBackedUp stays
  // false and the incomplete buffer is never loaded.
  const bool bBackedUp = g_GoalMgr.Save(out);

  const int nLevel = g_LevelMgr.GetLevel(), nTrack = g_LevelMgr.GetTrack();
  const std::string sPath = GetLevelFilePath(nLevel, nTrack);
  if (!QelFileExists(sPath.c_str())) {
    char sAsk[120];
    std::snprintf(sAsk, sizeof sAsk, "Level file does not exist for Track %i, Level %02i. Create file now?", nTrack,
                  nLevel);
    const int nAnswer = MessageBoxA(g_hMainWnd, sAsk, "Level File Does Not Exist", MB_YESNOCANCEL | MB_ICONQUESTION);
    // Nothing has been changed so far, so there is nothing to restore. Answering No goes on
    // without a file, which makes the dialog read-only.
    if (nAnswer == IDCANCEL) return IDCANCEL;
    if (nAnswer == IDYES) {
      const std::string sFolder = sPath.substr(0, sPath.find_last_of('/'));
      // The empty file is there so that CanWrite succeeds; its contents follow once the dialog is
      // accepted.
      if (!QelCreateDirectory(sFolder.c_str(), 0755) || !QelWriteFileAtomic(sPath.c_str(), "", 0, QelFileAccess::Shared))
        g_Log.Printf("Level goals: %s could not be created\n", sPath.c_str());
    }
  }
  // Has to come after the creation above and before the dialog, which reads the flag in
  // InitDialog.
  g_bReadOnly = !CanWrite(sPath);

  INT_PTR nResult = DialogBoxParamA(nullptr, "LEVEL_GOALS", g_hMainWnd, DlgProc, 0);
  // Every result but the two kinds of OK counts as Cancel, including the -1 that DialogBoxParamA
  // returns when the dialog cannot be created.
  if (nResult != IDOK && nResult != IDC_LEVEL_RESTART) {
    if (bBackedUp) {
      // GetPos gives the length actually written, so the reader does not run on into the unused
      // part of the 65536 bytes.
      CSaveReader in(backup.data(), out.GetPos());
      g_GoalMgr.Load(in);
    }
    g_GoalMgr.PlaceChangedPanels(g_nGameClock);
    return IDCANCEL;
  }
  // The file is written before ApplyDefaults fills in zeros, so a contract person typed as 0 stays
  // 0 in the file while the running level gets a definite one. A failed write is reported, but the
  // accepted values still go into play.
  if (!g_bReadOnly) {
    if (WriteLevelFile(sPath)) {
      PlayGameGoalsCheck();
    } else {
      const std::string sWhy = "The level file " + sPath + " could not be written; the file is left as it was.";
      g_Log.Printf("Level goals: %s\n", sWhy.c_str());
      MessageBoxA(g_hMainWnd, sWhy.c_str(), "Level File Not Written", MB_OK | MB_ICONERROR);
    }
  }
  // A contract person or bonus left 0 is filled as a level file's would be.
  g_LevelMgr.ApplyDefaults();
  if (nResult == IDC_LEVEL_RESTART) {
    g_LevelMgr.ArmDeveloperRead(GetDevelopmentPath().c_str());
    // Posted rather than sent, so the setup command is handled after Open has returned and finds
    // the developer read already armed.
    PostMessageA(g_hMainWnd, WM_COMMAND, CMD_PLAY_SETUP_GOALS, 0);
    g_ActionMgr.RemoveType(ACTION_PHONE_CONTRACT);
  } else {
    // Without a restart the level keeps running, so its panels must be brought in line with the
    // edited goals here.
    g_GoalMgr.RefreshAllPanels();
    g_GoalMgr.PlaceChangedPanels(g_nGameClock);
  }
  return int(nResult);
}
