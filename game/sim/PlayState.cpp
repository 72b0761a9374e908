// The play state's life: entering and leaving play, one frame, input routing, the sub-states, the
// area set-up and the level starts. Its commands and keys are in PlayStateCommands.cpp.
#include "game/sim/PlayState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/QelShuffleBag.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/FixedMgr.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/Logic.h"
#include "engine/kiv/Page.h"
#include "engine/kiv/Sprite.h"
#include "engine/sound/SoundMgr.h"
#include "game/shell/AmbientMgr.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/Logics.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/ScreenFade.h"
#include "game/shell/SpriteHelpers.h"
#include "game/shell/UserMgr.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/CheatMgr.h"
#include "game/sim/EndMgr.h"
#include "game/sim/EventMgr.h"
#include "game/sim/GoalMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapBackground.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PlayPresentation.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/RetryMgr.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/SimMgr.h"
#include "game/sim/Stats.h"
#include "gui/QelGuiCtrlMgr.h"
#include "gui/QelGuiKivButtonCtrl.h"
#include "platform/QelClock.h"
#include "platform/QelCursor.h"
#include "platform/QelKeys.h"
#include "platform/QelWindow.h"
#include "render/QelScreenMgr.h"

// Init sets it once the base state has started, and Term clears it as one of its last steps.
CPlayState* g_pPlayState = nullptr;

namespace {

constexpr int kFadeMs = 750;
constexpr const char* kWidescreenFrame = "WIDESCREEN_FRAMES_PLAY";
constexpr const char* kScreenName = "Play";
// Areas are numbered from 1 up to this value; a request outside that range is clamped into it, not
// refused.
constexpr int kAreaCount = 8;
constexpr int kNewCareerMoney = 2000;
constexpr int kSandboxStartMoney = 25000;
constexpr int kMusicFadeMs = 1000;
constexpr int kCornerDepth = 1000499;
constexpr int kButtonDepth = 1000510;
constexpr int kSpriteLevelPhone = 201;
constexpr int kCmdGameOverDialog = 42069;

// The per-frame step of each play manager, in the order they run. A manager whose part of the
// game is not built yet has no function here.
// What the hint pop-ups and tip arrows read of this frame's play.
SPlayScreenInput s_Input;

// Update runs the whole table before it tests for a won level, so the goals have already been
// updated for the frame when that test is made. The rows are plain function pointers, which is why
// the lambdas capture nothing. The presentation rows do nothing while no presentation is
// installed.
const CPlayState::SStep kFrameOrder[] = {
    {"g_PlayGuiCtrls", [] { g_PlayGuiCtrls.Update(); }},
    {"g_MapMgr", [] { g_MapMgr.Update(); }},
    {"g_SimMgr", [] { g_SimMgr.Update(); }},
    {"g_EventMgr", [] { g_EventMgr.Update(); }},
    {"g_WaldoMgr", [] { PresentationUpdate(PRESPART_WALDO); }},
    {"g_TopBar", [] { PresentationUpdate(PRESPART_TOPBAR); }},
    {"g_CornerMgr", [] { PresentationUpdate(PRESPART_CORNER); }},
    {"g_ActionMgr", [] { g_ActionMgr.Update(); }},
    {"g_MenuMgr", [] { PresentationUpdate(PRESPART_MENU); }},
    {"g_Player", [] { g_Player.Update(); }},
    {"g_GoalMgr", [] { g_GoalMgr.Update(); }},
    {"g_PhoneMgr", [] { PresentationUpdate(PRESPART_PHONE); }},
    {"g_Host", [] { PresentationUpdate(PRESPART_HOST); }},
    {"g_TipMgr", [] { PresentationUpdate(PRESPART_TIPS); }},
    {"g_AmbientMgr", [] { g_AmbientMgr.Update(); }},
    {"g_EndMgr", [] { g_EndMgr.Update(); }},
};

// Who is offered a left click, in this order, each while the tutorial allows its input area;
// the first that takes it ends the offer.
const CPlayState::SClickStep kClickOrder[] = {
    {"g_Host", 8, [](WPARAM n, int x, int y) { return PresentationClick(PRESPART_HOST, n, x, y); }},
    {"g_MenuMgr", 3, [](WPARAM n, int x, int y) { return PresentationClick(PRESPART_MENU, n, x, y); }},
    {"g_CornerMgr", 4, [](WPARAM n, int x, int y) { return PresentationClick(PRESPART_CORNER, n, x, y); }},
    {"g_PhoneMgr", 7, [](WPARAM n, int x, int y) { return PresentationClick(PRESPART_PHONE, n, x, y); }},
    {"g_EventMgr", 4, [](WPARAM, int x, int y) { return g_EventMgr.OnClick(x, y); }},
    {"g_GoalMgr", 9, [](WPARAM, int x, int y) { return g_GoalMgr.OnClick(x, y); }},
    {"g_SimMgr", 5, [](WPARAM n, int x, int y) { return g_SimMgr.OnClick(n, x, y); }},
    {"g_MapMgr", INPUTAREA_PLOTS, [](WPARAM nFlags, int x, int y) { return g_MapMgr.OnClick(nFlags, x, y); }},
};

// The order the managers end in when play is left.
const CPlayState::SStep kEndOrder[] = {
    {"g_MapMgr", [] { g_MapMgr.Term(); }},
    {"g_SimMgr", [] { g_SimMgr.Term(); }},
    {"g_EventMgr", [] { g_EventMgr.ClearAll(); SetShopEvents(nullptr); }},
    {"g_WaldoMgr", [] { PresentationEnd(PRESPART_WALDO); }},
    {"g_TopBar", [] { PresentationEnd(PRESPART_TOPBAR); }},
    {"g_BottomBar", [] { PresentationEnd(PRESPART_BOTTOMBAR); }},
    {"g_CornerMgr", [] { PresentationEnd(PRESPART_CORNER); }},
    {"g_ActionMgr", [] { g_ActionMgr.Term(); }},
    {"g_MenuMgr", [] { PresentationEnd(PRESPART_MENU); }},
    {"g_GoalMgr", [] { g_GoalMgr.ClearGoals(); g_GoalMgr.KillTimer(); }},
    {"g_PhoneMgr", [] { PresentationEnd(PRESPART_PHONE); }},
    {"g_Host", [] { PresentationEnd(PRESPART_HOST); }},
    {"g_TipMgr", [] { PresentationEnd(PRESPART_TIPS); }},
    {"g_AmbientMgr", [] { g_AmbientMgr.Term(); }},
    {"g_EndMgr", [] { g_EndMgr.KillSprites(); g_EndMgr.Reset(); }},
    {"g_CheatMgr", [] { g_CheatMgr.Reset(); }},
};

// N is deduced from the array reference, so a row added to a table changes the reported count by
// itself. A null pCount is allowed when the caller wants just the pointer.
template <class T, size_t N>
const T* Rows(const T (&rows)[N], int* pCount) {
  if (pCount) *pCount = int(N);
  return rows;
}

// The managers that have no function in any table, each once, in the order first met.
std::vector<const char*> AbsentManagers() {
  // A name counts as present if any one table gives it a function, so all three tables are visited
  // before a name is judged. As the tables stand, every row has a function and the result is
  // empty.
  std::set<std::string> present;
  std::vector<const char*> names;
  auto visit = [&](const char* pName, bool bHasFunction) {
    if (bHasFunction) present.insert(pName);
    names.push_back(pName);
  };
  for (const auto& r : kFrameOrder) visit(r.pName, r.pfn != nullptr);
  for (const auto& r : kClickOrder) visit(r.pName, r.pfn != nullptr);
  for (const auto& r : kEndOrder) visit(r.pName, r.pfn != nullptr);
  std::vector<const char*> absent;
  std::set<std::string> named;
  for (const char* p : names)
    if (!present.count(p) && named.insert(p).second) absent.push_back(p);
  return absent;
}

void WaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
void ArrowCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

CQelGuiKivButtonCtrl* AddKivButton(int nId, int x, int y, int nCommand, const char* pSet, DWORD nFlags) {
  auto pButton = std::make_unique<CQelGuiKivButtonCtrl>();
  // The unique_ptr keeps the button until Add has accepted it, so a failure of either call
  // destroys it here, and Add is not tried when creation fails. After success release() gives up
  // ownership, and the caller must not delete the returned pointer.
  if (!pButton->CreateByImageSetName(nId, x, y, kButtonDepth, nCommand, &g_Kiv, pSet, nFlags) ||
      !g_PlayGuiCtrls.Add(pButton.get(), true)) {
    DebugLog("CPlayState - the button %s could not be made\n", pSet);
    return nullptr;
  }
  return pButton.release();
}

}  // namespace

CPlayState::CPlayState() {
  // Set apart from Reset, which leaves this flag alone. Term depends on that: it calls Reset first
  // and lowers the flag itself afterwards.
  m_bActive = false;
  CPlayState::Reset();
}

CPlayState::~CPlayState() {
  // A state still running ends before its base part goes.
  if (m_bActive) CPlayState::Term();
}

void CPlayState::Reset() {
  CBaseState::Reset();
  m_nSub = m_nSubTime = 0;
  // Zero in m_nRestartSub or m_nDelayedCmd means that nothing is waiting, so clearing them also
  // cancels whatever was scheduled before.
  m_nRestartSub = m_nDelayedCmd = 0;
  m_nRestartDue = m_nDelayedCmdDue = 0;
  for (int& n : m_anReserved) n = 0;
  m_nAutoSaveTimer = 0;
  m_bLevelComplete = false;
  m_nAreaStarts = 0;
  m_bTerminating = false;
}

const CPlayState::SStep* CPlayState::GetFrameOrder(int* pCount) { return Rows(kFrameOrder, pCount); }
const CPlayState::SClickStep* CPlayState::GetClickOrder(int* pCount) { return Rows(kClickOrder, pCount); }
const CPlayState::SStep* CPlayState::GetEndOrder(int* pCount) { return Rows(kEndOrder, pCount); }
int CPlayState::CountAbsentManagers() { return int(AbsentManagers().size()); }
CQelGuiCtrlMgr* CPlayState::GetPlayGuiCtrls() { return &g_PlayGuiCtrls; }

void CPlayState::ResetGameClock() {
  g_nGameClock = 0;
  // A count-up timed on the old clock would hold the money at its start until the new clock
  // caught up with it.
  g_Player.ClearCountUps();
}

// There are three ways into play: a continued game is loaded from the buffer, a positive
// g_nAreaRequest enters an area kept in the saved game, and otherwise SetSub(PLAYSUB_NEW_AREA)
// builds the area from its files. The first two leave the fade-in to the end of this method, while
// the third fades in inside SetSub_Reset, which is what bEntered keeps apart.
bool CPlayState::Init(int nId, int nParam1, int nParam2, int nParam3) {
  DebugLog("CPlayState::Init() - Enter\n");
  WaitCursor();
  if (!CBaseState::Init(nId, nParam1, nParam2, nParam3)) {
    ArrowCursor();
    return false;
  }
  // Raised as soon as the base part is up, because Term does nothing while it is false and the
  // fallback further down relies on Term to undo this half-done start.
  m_bActive = true;
  g_pPlayState = this;
  s_Input = SPlayScreenInput();
  g_pPlayScreenInput = &s_Input;
  g_PlayGuiCtrls.RemoveAll();
  g_PlayGuiCtrls.Init(g_hMainWnd, this);
  for (const char* pName : AbsentManagers())
    DebugLog("CPlayState - %s is not part of the game yet; play runs without it\n", pName);

  // A new career or sandbox starts the player's record; play that follows the mall map keeps it,
  // and so does a continued game, which loads it.
  const bool bContinue = g_bContinueSaved;
  if (!g_bPlayFromMall && !bContinue) {
    g_Player.NewCareer();
    // SetSub_Reset fills in start money when the balance is zero, so a career that has this amount
    // keeps it. A sandbox is given nothing here and gets kSandboxStartMoney there if its balance
    // is still zero.
    if (g_nGameMode == GAMEMODE_CAREER) g_Player.AddMoney(kNewCareerMoney);
    if (g_nRequestedLevel > 1) {
      g_Player.SetLevel(std::min(g_nRequestedLevel, kMaxPlayerLevel));
      g_Player.SetFeatureIntroFlags(g_Player.GetLevel(), false);
    }
  }
  if (IPlayPresentation* p = GetPlayPresentation()) p->StartPlay();
  // Undone by the g_EventMgr row of kEndOrder, which sets the shop events back to null when play
  // ends.
  SetShopEvents(&g_EventMgr);
  // The ambient loop keeps to the ambient volume the player chose.
  g_AmbientMgr.Init(g_GameMgr.m_Options.nAmbientVolume);
  g_FeatureMgr.ResetPages();

  if (!bContinue) NewPlayRun();
  g_bGameOver = false;
  g_bLeftClickSeen = g_bRightClickSeen = g_bKeySeen = g_bClickTakenByControl = g_bClickSeen = false;
  g_bSavePending = false;
  m_nAutoSaveTimer = 0;
  g_CheatMgr.Init(g_hMainWnd);
  if (!bContinue) g_GameStats.Reset();
  g_AreaStats.Reset();

  bool bEntered = false;
  if (bContinue) {
    // RestoreSavedGame has then already posted the command that takes over, so Init reports
    // success and leaves the rest to that command. The buttons, music and corners below are
    // skipped.
    if (!RestoreSavedGame()) return true;
    bEntered = true;
  } else if (g_nAreaRequest > 0) {
    if (!EnterSavedArea()) {
      // The area is set up afresh instead.
      g_Player.SetLevel(g_nCurrentLevel);
      // With the request at 0 the second Init cannot come back to this branch, so the recursion
      // stops after one step. Term runs in between so that the second start does not build on the
      // controls and managers of the first.
      g_nAreaRequest = 0;
      Term();
      return Init(nId, nParam1, nParam2, nParam3);
    }
    bEntered = true;
  }

  LoadBackground(kScreenName, 2);
  LoadBackground(kScreenName, 1);
  if (g_nGameMode == GAMEMODE_CAREER) g_FeatureMgr.PreloadAreaImages(g_nCurrentArea, g_nCurrentLevel);
  AddButtons();
  g_nLevelFileCount = CLevelMgr::CountLevels(g_nGameMode);
  StartPlayMusic();

  if (bEntered) {
    FadeInArea();
  } else {
    // A failure here is logged and no more: SetSub has put the sub-state to 0, and Init still
    // returns true.
    if (!SetSub(PLAYSUB_NEW_AREA)) DebugLog("CPlayState::Init() - the area could not be set up\n");
    ++m_nAreaStarts;
  }
  AddCorners();
  // Cleared at the end because the steps above still read them. The fallback's second Init in
  // particular must see the same g_bPlayFromMall as the first, or it would start the player's
  // record over.
  g_bLeaveToMall = false;
  g_bPlayFromMall = false;
  g_bContinueSaved = false;
  DebugLog("CPlayState::Init() - Exit\n");
  return true;
}

void CPlayState::NewPlayRun() {
  // A requested level of 0 becomes 1, and a requested area of 0 becomes 1 while 12 becomes 8. The
  // level has no upper limit here; the cap at kMaxLevel is applied to g_nCurrentLevel below.
  g_nRequestedLevel = std::max(g_nRequestedLevel, 1);
  g_nRequestedArea = std::clamp(g_nRequestedArea, 1, kAreaCount);
  ResetGameClock();
  g_bPlayDevMode = g_bPlayDevDisplay = g_bPlayDevDisplay2 = false;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
  // undefined. The shift binds tighter than the |, so the low half lands in the lower 32 bits.
  g_nPlayStartTime = uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime;
  // A failed GUID leaves an empty string and does not stop the run.
  if (!CreateGuidString(g_szPlayGuid, sizeof g_szPlayGuid, true)) g_szPlayGuid[0] = 0;
  g_nCurrentLevel = std::min(g_nRequestedLevel, CLevelMgr::kMaxLevel);
  g_nCurrentArea = g_nRequestedArea;
  g_UserMgr.EnsureCurrentUser();
  ++g_UserProfile.m_nNumPlays;
}

// Leaves play in a fixed order: save, quiet the sounds, end the managers, store the profile, take
// down what is on screen, and last the base state. The save has to come before kEndOrder, whose
// steps empty the very managers that hold the game. A second call returns at once, because
// m_bActive is lowered at the end of the first.
void CPlayState::Term() {
  if (!m_bActive) return;
  DebugLog("CPlayState::Term() - Enter\n");
  m_bTerminating = true;
  // After a game over nothing is saved: SetSub has deleted this mode's saved game, and a save here
  // would bring it back.
  if (!g_bGameOver) {
    // A level begun and not yet saved (its pages, call or arrows still up) is saved as it stands:
    // the buffer would otherwise still hold the level before it, already won.
    if (!AutoSave() && g_bSavePending) g_GameMgr.SaveGameDataToMemory();
    DebugLog("CPlayState::Term() - Auto-saving the game data...\n");
    g_GameMgr.SaveGameDataToFile(true);
    g_bSavePending = false;
  }
  if (g_Kiv.IsValid()) {
    // The music is spared so that it can fade out over kMusicFadeMs instead of being cut off.
    if (g_Kiv.m_pSoundMgr) g_Kiv.m_pSoundMgr->StopAllExcept(kSoundGroupMusic);
    FadeOutMusic(kMusicFadeMs);
  }
  for (const SStep& step : kEndOrder)
    if (step.pfn) step.pfn();
  // Play changes the working profile, so it is copied back to the stored entry with the same GUID;
  // otherwise the entry would keep its values from before. With no such entry the copy is skipped.
  if (CUserProfile* pStored = g_UserMgr.FindByGuid(g_UserProfile.m_szGuid)) pStored->CopyFrom(g_UserProfile);
  // The controls, tiles and sprites go before the state's own pictures, which they show.
  g_PlayGuiCtrls.RemoveAll();
  g_bContinueSaved = false;
  g_nAreaRequest = 0;
  g_ShopMgr.ReleaseAllImages();
  if (g_Kiv.IsValid()) {
    g_Kiv.m_pFixedMgr->DeleteAll();
    g_Kiv.m_pDynamicMgr->Clear();
  }
  CBaseState::Term();
  Reset();
  m_bActive = false;
  g_pPlayState = nullptr;
  g_nPlaySub = 0;
  // Cleared just when it still points at this file's record, so that a pointer installed by
  // someone else survives.
  if (g_pPlayScreenInput == &s_Input) g_pPlayScreenInput = nullptr;
  DebugLog("CPlayState::Term() - Exit\n");
}

// One frame: advance the times, run the managers, test for a won level, publish the input, draw,
// then save and post what has fallen due. s_Input is filled after the managers have run, so
// anything that reads it from within the table sees the copy made in the frame before.
bool CPlayState::Update() {
  if (m_nSub == PLAYSUB_OFF) return true;
  g_nPlaySub = m_nSub;
  g_nTotalPlayTime += g_nFrameDelta;
  m_nSubTime += int(g_nFrameDelta);
  // Level time runs in normal play alone, while the total and sub-state times also count the
  // intros and the dimmed or finished states.
  if (m_nSub == PLAYSUB_PLAY) g_nLevelTime += g_nFrameDelta;
  for (const SStep& step : kFrameOrder)
    if (step.pfn) step.pfn();
  // m_bLevelComplete keeps the win from being declared again in each following frame while the
  // goals are still met. The goal count test keeps a level without goals from being won, and the
  // freeze and menu tests put the win off until the mall moves again.
  if (m_nSub == PLAYSUB_PLAY && !m_bLevelComplete && g_nGameMode == GAMEMODE_CAREER && g_GoalMgr.GetGoalCount() > 0 &&
      !g_SimMgr.IsFrozen() && !PresentationMenuOpen() && g_GoalMgr.AreAllGoalsMet() && g_GoalMgr.GetGoalTimer() > 0 &&
      !g_GoalMgr.IsTimedOut())
    OnLevelComplete();
  s_Input.nSubState = m_nSub;
  s_Input.bLeftClickSeen = g_bLeftClickSeen;
  s_Input.bRightClickSeen = g_bRightClickSeen;
  s_Input.bKeySeen = g_bKeySeen;
  s_Input.bTakenByControl = g_bClickTakenByControl;
  Draw();
  // Raised by the restore, area and retry paths, it stays up until one frame of the loaded state
  // has been drawn.
  g_bPlayLoading = false;
  if (UpdateCountdown(&m_nAutoSaveTimer, kAutoSaveMs)) AutoSave();
  PostPending();
  // Cleared last, after the managers and s_Input have read them, so input that arrives between two
  // frames counts for one frame.
  g_bLeftClickSeen = g_bRightClickSeen = g_bKeySeen = g_bClickTakenByControl = g_bClickSeen = false;
  return true;
}

void CPlayState::PostPending() {
  // The restart first, then the delayed command, when both fall due in one frame.
  if (m_nRestartSub && int32_t(g_nGameClock - m_nRestartDue) >= 0) {
    const int nSub = m_nRestartSub;
    m_nRestartSub = 0;
    m_nRestartDue = 0;
    PostCommand(CMD_PLAY_SET_SUB, nSub);
  }
  if (m_nDelayedCmd && int32_t(g_nGameClock - m_nDelayedCmdDue) >= 0) {
    const int nCommand = m_nDelayedCmd;
    m_nDelayedCmd = 0;
    m_nDelayedCmdDue = 0;
    PostCommand(nCommand, 0);
  }
}

// There is a single slot, so a new restart replaces one still waiting, and an nSub of 0 cancels
// it. The delay counts on the game clock and is checked once a frame, so the command goes out in
// the first frame at or after the due time.
void CPlayState::ScheduleRestart(int nSub, int nDelay) {
  m_nRestartSub = nSub;
  m_nRestartDue = g_nGameClock + DWORD(nDelay);
}

// Follows the same one-slot rule as ScheduleRestart but in fields of its own, so a restart and a
// command can wait side by side.
void CPlayState::ScheduleCommand(int nCommand, int nDelay) {
  m_nDelayedCmd = nCommand;
  m_nDelayedCmdDue = g_nGameClock + DWORD(nDelay);
}

// The command goes through the window's message queue, so the caller finishes before it is
// handled. That lets SetSub and RestoreSavedGame ask for a change of state while they are still in
// the middle of one. Without a main window nothing is posted.
void CPlayState::PostCommand(int nId, LPARAM lParam) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, WPARAM(nId), lParam);
}

// Unlike PostCommand, this handles the command at once on the caller's stack, so its effects are
// in place on return.
void CPlayState::SendCommand(int nId, LPARAM lParam) { OnCommand(0, nId, lParam); }

// Refuses unless play is in a quiet moment, and a refusal leaves the earlier save as it was. A
// phone that is just ringing, state 1, does not prevent saving; an answered call, state 2 and up,
// does.
bool CPlayState::AutoSave() {
  if (m_nSub != PLAYSUB_PLAY || HasSpriteWithId(SPRITE_TIP_ARROW) || g_bSimFrozen || PresentationMenuOpen() ||
      g_FeatureMgr.IsPageShown() || PresentationPhoneState() > 1 || g_EndMgr.GetState() != ENDSTATE_IDLE)
    return false;
  const bool bSaved = g_GameMgr.SaveGameDataToMemory();
  // StartLevel raises this flag, so the first save allowed after a level start also goes to the
  // file. Later ones refresh the copy in memory, and Term writes the file when play is left.
  if (g_bSavePending) {
    g_GameMgr.SaveGameDataToFile(true);
    g_bSavePending = false;
  }
  return bSaved;
}

// False means that play does not go on from here: either the load failed and
// CMD_RESTORE_LAST_LEVEL is posted, or the loaded game leads to the mall map and CMD_GOTO_MALL is
// posted.
bool CPlayState::RestoreSavedGame() {
  g_bPlayLoading = true;
  g_nCurrentLevel = g_nRequestedLevel = g_UserProfile.GetHighestUnlockedLevel(g_nGameMode);
  g_nRequestedArea = g_nCurrentArea;
  // SetSub_Reset takes zero as no request, so clearing these keeps an older request from replacing
  // the loaded money and sales later.
  g_nRequestedMoney = 0;
  g_nRequestedSales = 0;
  if (!Load(g_SaveGameBuffer)) {
    g_bPlayLoading = false;
    g_bContinueSaved = false;
    SetSub(0);
    PostCommand(CMD_RESTORE_LAST_LEVEL, 0);
    DebugLog("Load game data failure...\n");
    return false;
  }
  if (g_bLeaveToMall) {
    PostCommand(CMD_GOTO_MALL, 0);
    g_bContinueSaved = false;
    return false;
  }
  DebugLog("CPlayState::Init() - continuing level %i in area %i with money %lld\n", g_nCurrentLevel, g_nCurrentArea,
           static_cast<long long>(g_Player.GetMoney()));
  // The sub-state is entered through SetSub, not just kept, because that also sets g_nPlaySub,
  // restarts the sub-state's time and starts its schedule. A game in PLAYSUB_AREA_INTRO2, for
  // example, gets its next step 500 ms ahead.
  const int nSub = m_nSub;
  // A saved sub-state that cannot be entered is normal play.
  if (!SetSub(nSub)) SetSub(PLAYSUB_PLAY);
  return true;
}

bool CPlayState::EnterSavedArea() {
  g_nCurrentArea = std::clamp(g_nAreaRequest, 1, kAreaCount);
  g_bPlayLoading = true;
  // The order matters: InitForAreaLoad works on the map and the player's level, so it runs after
  // the slot has been read, and not at all when reading fails.
  if (!ReadAreaSlot(g_SaveGameBuffer, g_nCurrentArea) || !InitForAreaLoad()) {
    DebugLog("CPlayState::Init() - area %i is not in the saved game; it is set up afresh\n", g_nCurrentArea);
    return false;
  }
  return SetSub(PLAYSUB_PLAY);
}

// Starts the player's current level in an area read from a saved game. The map is kept as read,
// while the clock, customers, shop timers, queued actions and level statistics begin again.
bool CPlayState::InitForAreaLoad() {
  DebugLog("CPlayState::InitForAreaLoad() - ENTER (Area = %i, Track = %i\n", g_nCurrentArea, g_nGameMode);
  ResetGameClock();
  g_nCurrentLevel = g_Player.GetLevel();
  StartLevel(true);
  const bool bTwoRows = g_MapMgr.GetRowCount() > 1;
  // A map with two rows gets twice the range of a single row, 80 to 120 against 40 to 60. It is
  // set before the first customers are placed.
  g_SimMgr.SetSpawnRange(bTwoRows ? 80 : 40, bTwoRows ? 120 : 60);
  g_MapMgr.ResetShopLevelTallies();
  g_MapMgr.RestoreEmployees();
  g_SimMgr.PlaceInitialCustomers(24);
  g_MapMgr.ResetShopTimers();
  if (IPlayPresentation* p = GetPlayPresentation()) p->Reset();
  g_ActionMgr.Reset();
  g_GoalStats.Reset();
  g_nLevelTime = 0;
  g_bLeftClickSeen = g_bRightClickSeen = g_bKeySeen = g_bClickTakenByControl = g_bClickSeen = false;
  g_AreaStats.Reset();
  return true;
}

// The number is stored before the switch because a case may enter a further sub-state:
// PLAYSUB_NEW_AREA ends in PLAYSUB_AREA_INTRO, and PLAYSUB_AREA_INTRO3 in PLAYSUB_PLAY. Storing it
// afterwards would overwrite the inner one. An unknown number or a failed step leaves the
// sub-state at 0 and returns false.
bool CPlayState::SetSub(int nSub) {
  m_nSub = nSub;
  g_nPlaySub = nSub;
  m_nSubTime = 0;
  bool bOk = true;
  switch (nSub) {
    case PLAYSUB_NEW_AREA:
      WaitCursor();
      bOk = SetSub_Reset();
      break;
    case PLAYSUB_PLAY:
    case 6:
    case 7:
    case 8:
    case PLAYSUB_LEVEL_ADVANCED:
    case PLAYSUB_OFF:
      break;
    case PLAYSUB_DIMMED:
      if (!g_LevelMgr.IsTutorialLevel()) FadeMusicVolume(25, 3500);
      break;
    case PLAYSUB_AREA_INTRO:
      // The intro is a chain of timed steps: 100 ms here, then 500 ms in PLAYSUB_AREA_INTRO2, so
      // normal play begins about 600 ms of game clock after the intro was entered.
      ScheduleRestart(PLAYSUB_AREA_INTRO2, 100);
      break;
    case PLAYSUB_AREA_INTRO2:
      ScheduleRestart(PLAYSUB_AREA_INTRO3, 500);
      break;
    case PLAYSUB_AREA_INTRO3:
      bOk = SetSub(PLAYSUB_PLAY);
      break;
    case PLAYSUB_GAME_OVER:
      g_bGameOver = true;
      g_GameMgr.DeleteSaveGame(g_nGameMode);
      // The second step is posted, not entered directly, so this call returns before the game-over
      // dialog is asked for.
      PostCommand(CMD_PLAY_SET_SUB2, PLAYSUB_GAME_OVER2);
      break;
    case PLAYSUB_GAME_OVER2:
      g_GameMgr.DeleteSaveGame(g_nGameMode);
      PostCommand(kCmdGameOverDialog, 0);
      FadeMusicVolume(100, 3000);
      break;
    default:
      bOk = false;
      break;
  }
  if (!bOk) {
    m_nSub = 0;
    g_nPlaySub = 0;
  }
  return bOk;
}

// Builds an area from its files: level data, start money, map, plot locks, people, retry snapshot,
// fade-in and intro. It returns false when the map does not load or the intro cannot be entered,
// and SetSub then falls back to sub-state 0.
bool CPlayState::SetSub_Reset() {
  DebugLog("CPlayState::SetSub_Reset() - ENTER (Area = %i, Level = %i, Track = %i\n", g_nCurrentArea,
           g_nCurrentLevel, g_nGameMode);
  ResetGameClock();
  g_nCurrentArea = std::clamp(g_nCurrentArea, 1, kAreaCount);
  StartLevel(false);

  // A requested amount wins over everything, and a balance the player already has is kept.
  // Otherwise a career gets 2000 in area 1, also 2000 in area 2 by the special case, 4000 in area
  // 3 and so on up to 9000 in area 8.
  if (g_nRequestedMoney != 0) {
    g_Player.SetMoney(g_nRequestedMoney);
  } else if (g_Player.GetMoney() == 0) {
    g_Player.SetMoney(g_nGameMode == GAMEMODE_SANDBOX ? kSandboxStartMoney
                      : g_nCurrentArea == 2          ? 2000
                                                     : (g_nCurrentArea + 1) * 1000);
  }
  if (g_nRequestedSales > 0) g_GameStats.m_anCounters[STAT_SALES] = g_nRequestedSales;

  char sPlots[16], sBackground[24];
  // The two-digit format gives Plots01 and Background01 for area 1; the clamp above keeps the
  // number within 1 to 8.
  std::snprintf(sPlots, sizeof sPlots, "Plots%02i", g_nCurrentArea);
  std::snprintf(sBackground, sizeof sBackground, "Background%02i", g_nCurrentArea);
  if (!g_MapMgr.LoadArea(sPlots, sBackground)) {
    DebugLog("CPlayState::SetSub_Reset() - the map of area %i does not load\n", g_nCurrentArea);
    return false;
  }

  UnlockAreaPlots();
  // These are the two plots that UnlockAreaPlots opens later, the third from level 2 and the first
  // from level 4. Each index is checked against the row's plot count before it is used.
  if (g_nGameMode == GAMEMODE_CAREER && g_nCurrentArea == 1 && g_nCurrentLevel == 1) {
    if (CMapRow* pRow = g_MapMgr.GetRow(0)) {
      if (pRow->m_nPlotCount > 0) pRow->m_aPlots[0].SetLocked(true);
      if (pRow->m_nPlotCount > 2) pRow->m_aPlots[2].SetLocked(true);
    }
  }

  // The people come in (none yet in the tutorial), with their events.
  g_EventMgr.ClearAll();
  const int nRows = g_MapMgr.GetRowCount();
  g_SimMgr.Reset();
  // The range grows with the map: one row gives 32 to 48 and two rows give 64 to 96.
  g_SimMgr.SetSpawnRange(32 * nRows, 48 * nRows);
  // StartLevel has set this already, but it ran before g_SimMgr.Reset, so the time is set once
  // more.
  g_SimMgr.SetLastBigSpenderTime(g_nGameClock);
  if (!g_LevelMgr.IsTutorialLevel()) g_SimMgr.PlaceInitialCustomers(16);
  g_AmbientMgr.Play("AMBIENTS_MALLCROWD", "MALLCROWD", 1000);
  if (IPlayPresentation* p = GetPlayPresentation()) p->Reset();
  g_ActionMgr.Reset();
  g_GoalStats.Reset();
  g_GoalMgr.ClearGoals();
  // The retry's snapshot is taken once the area stands (its map, plot locks and start money).
  if (!g_RetryMgr.TakeSnapshot())
    DebugLog("CPlayState::SetSub_Reset() - the area's start could not be kept for a retry\n");

  // The old entry is removed before the new one goes in, so that no more than one contract call
  // waits. This test has to stand above the lines that zero g_nRequestedLevel.
  if (g_nRequestedLevel > 0 && g_nCurrentLevel > 1) {
    g_ActionMgr.RemoveType(ACTION_PHONE_CONTRACT);
    g_ActionMgr.Add(ACTION_PHONE_CONTRACT, 0, 0, 7000);
  }

  g_UserProfile.RaiseLevelStatus(g_nGameMode, g_nCurrentLevel, 1);
  g_nLevelTime = 0;
  // The requests are used up here, so the next area set-up does not apply them a second time.
  g_nRequestedLevel = g_nRequestedArea = 0;
  g_nRequestedMoney = 0;
  g_nRequestedSales = 0;
  g_AreaStats.Reset();
  KillSpritesById(kSpriteLevelPhone, false);
  KillSpritesById(SPRITE_TIP_ARROW, false);

  // The fade runs to its end before the intro is entered, so the intro's schedule does not start
  // behind a half-faded screen.
  FadeInArea();
  if (!SetSub(PLAYSUB_AREA_INTRO)) return false;
  g_ActionMgr.Add(ACTION_PLAY_SOUND, 3, 0, 350);
  return true;
}

// Shared by every way into a level. It clears the old goals but adds none; SetupLevelGoals does
// that in a separate step. Callers pass false for bSnapshot when they take the snapshot
// themselves, as SetSub_Reset does, or have just restored it, as Retry does. A snapshot that fails
// is logged, and the level starts all the same.
bool CPlayState::StartLevel(bool bSnapshot) {
  g_GoalMgr.ClearGoals();
  g_LevelMgr.LoadLevel(g_nCurrentLevel, g_nGameMode);
  DebugLog("CPlayState::StartLevel() - level %i of track %i\n", g_nCurrentLevel, g_nGameMode);
  if (IPlayPresentation* p = GetPlayPresentation())
    p->StartLevel(g_nGameMode, g_nCurrentLevel, g_LevelMgr.IsTutorialLevel());
  g_EndMgr.KillSprites();
  g_EndMgr.Reset();
  g_UserProfile.RaiseLevelStatus(g_nGameMode, g_nCurrentLevel, 1);
  g_nLevelTime = 0;
  g_EventMgr.SetCoolDown(CEventMgr::kLevelStartCoolDown);
  // The big spenders' wait starts with the level; the tutorial lets customers shop when it is ready.
  g_SimMgr.SetLastBigSpenderTime(g_nGameClock);
  g_bTutorialCustomersAllowed = false;
  if (g_LevelMgr.IsTutorialLevel()) AddSkipTutorialButton();
  else HideSkipTutorialButton();
  if (bSnapshot && !g_RetryMgr.TakeSnapshot())
    DebugLog("CPlayState::StartLevel() - the level's start could not be kept for a retry\n");
  // Career and sandbox keep separate last-played values in the profile. They are filled in before
  // SaveUser so that the written profile includes them.
  if (g_nGameMode == GAMEMODE_CAREER) {
    g_UserProfile.m_nLastCareerLevel = g_nCurrentLevel;
    g_UserProfile.m_nLastCareerMoney = g_Player.GetMoney();
  } else {
    g_UserProfile.m_nLastSandboxSales = g_GameStats.Get(STAT_SALES);
    g_UserProfile.m_nLastSandboxMoney = g_Player.GetMoney();
  }
  if (!g_sIniFile.empty()) g_UserMgr.SaveUser(g_sIniFile.c_str(), &g_UserProfile);
  // Makes the next AutoSave that is allowed write the file as well as the memory copy.
  g_bSavePending = true;
  return true;
}

// Returns false for a tutorial level, which gets no goals here, and also when a goal could not be
// added; in that second case the remaining goals are still added and the panels laid out.
bool CPlayState::SetupLevelGoals() {
  if (g_LevelMgr.IsTutorialLevel()) return false;
  g_nCurrentLevel = g_Player.GetLevel();
  g_LevelMgr.LoadLevel(g_nCurrentLevel, g_nGameMode);
  g_GoalMgr.StartLevel();
  g_MapMgr.ResetShopLevelTallies();
  g_GoalStats.Reset();
  bool bOk = true;
  for (int i = 0; i < kLevelGoals; ++i) {
    // Declared inside the loop so that values start at zero for each goal and none carry over from
    // the goal before.
    int nType = 0, an[4] = {};
    g_LevelMgr.GetGoal(i, &nType, &an[0], &an[1], &an[2], &an[3]);
    if (!g_GoalMgr.AddGoal(nType, an[0], an[1], an[2], an[3])) bOk = false;
  }
  g_GoalMgr.LoadTriggers();
  g_GoalMgr.RefreshAllPanels();
  g_GoalMgr.LayoutPanels(g_nGameClock + 100);
  if (g_nGameMode == GAMEMODE_CAREER && g_nCurrentArea == 1 && g_nCurrentLevel == 2 && !g_Player.IsTutorialSkipped())
    g_GoalMgr.SetTimerHold(true);
  // Lowered once the new goals stand, which arms the win test in Update again for this level.
  m_bLevelComplete = false;
  g_nLevelTime = 0;
  return bOk;
}

// Puts the level back to its snapshot and starts it again with new customers. Without a snapshot
// it returns false before touching anything.
bool CPlayState::Retry() {
  if (!g_RetryMgr.HasSnapshot()) return false;
  // An end sequence may still be running from the attempt being dropped; its sprites and the money
  // count-ups are cleared before the old values come back.
  if (g_EndMgr.GetState() != ENDSTATE_IDLE) {
    g_Player.ClearCountUps();
    g_EndMgr.KillSprites();
    g_EndMgr.Reset();
  }
  if (IPlayPresentation* p = GetPlayPresentation()) p->CancelShownTips();
  g_bPlayLoading = true;
  g_GoalMgr.HideAllTips();
  // The snapshot is checked whole before anything changes: a damaged one leaves the level as it is.
  if (!g_RetryMgr.Restore()) {
    DebugLog("CPlayState::Retry() - the level's start could not be restored\n");
    return false;
  }
  // No new snapshot is taken, so the restored one stays as it was and the same level can be
  // retried again.
  StartLevel(false);
  g_EventMgr.ClearAll();
  g_SimMgr.Reset();
  g_SimMgr.PlaceInitialCustomers(24);
  if (IPlayPresentation* p = GetPlayPresentation()) p->Reset();
  // Dropping the call queued by the abandoned attempt keeps it from ringing as well as the new
  // one, which comes after 3000 in area 1 and 7000 elsewhere.
  g_ActionMgr.RemoveType(ACTION_PHONE_CONTRACT);
  g_ActionMgr.Add(ACTION_PHONE_CONTRACT, 0, 0, g_nCurrentArea == 1 ? 3000 : 7000);
  return true;
}

bool CPlayState::OnLevelComplete() {
  // Saved before the bonus is taken and m_bLevelComplete is raised, so a save made here holds the
  // level as it was when the goals were met.
  AutoSave();
  if (IPlayPresentation* p = GetPlayPresentation()) p->CancelShownTips();
  g_GoalMgr.TakeBonus();
  g_ActionMgr.Add(ACTION_END_SEQUENCE, 0, 0, 500);
  // The panels are given a point on the game clock, while the queued actions take a delay. The end
  // sequence therefore comes at 500, the corner's exit and the sound at 750, and the panels leave
  // at 2000.
  g_GoalMgr.SlideOutPanels(g_nGameClock + 2000);
  g_ActionMgr.Add(ACTION_DISMISS_CORNER, 0, 0, 750);
  m_bLevelComplete = true;
  g_ActionMgr.Add(ACTION_PLAY_SOUND, 4, 0, 750);
  return true;
}

// When the next level opens an area, just that area's page is queued and the player's level is
// left as it is. Otherwise the level is raised and started here. This test comes before the
// maximum-level test, so finishing the last level can lead to a page; without one, a player at
// kMaxPlayerLevel gets false.
bool CPlayState::NextLevel() {
  g_nCurrentLevel = g_Player.GetLevel();
  const int nNext = g_Player.GetLevel() + 1;
  if (g_FeatureMgr.IsAreaStartLevel(nNext)) {
    // The level after the last has no area that opens at it; its page is the last area's.
    g_ActionMgr.Add(ACTION_AREA_PAGE, g_FeatureMgr.GetAreaOfLevel(nNext), 0, 500);
    return true;
  }
  if (g_Player.GetLevel() > kMaxPlayerLevel - 1) return false;
  g_Player.SetLevel(nNext);
  // The timer stands at 1000 while StartLevel takes the retry snapshot, and is shortened to 350
  // for the play that follows.
  g_Player.SetFeatureIntroTimer(1000);
  StartLevel(true);
  g_Player.SetFeatureIntroTimer(350);
  return true;
}

// Unlike NextLevel, this raises g_nCurrentLevel alone, leaves the player's own level untouched and
// does not look for the start of an area.
bool CPlayState::AdvanceLevel() {
  g_nCurrentLevel = std::min(g_nCurrentLevel + 1, 9999);
  return StartLevel(true);
}

void CPlayState::UnlockAreaPlots() {
  if (g_nCurrentArea != 1) return;
  CMapRow* pRow = g_MapMgr.GetRow(0);
  // The level tests are cumulative, so an area set up at level 5 has both plots opened together.
  // The arrows are queued at exactly 2 and 4, the levels at which a plot has newly opened.
  if (pRow && g_nCurrentLevel >= 2 && pRow->m_nPlotCount > 2) pRow->m_aPlots[2].SetLocked(false);
  if (pRow && g_nCurrentLevel >= 4 && pRow->m_nPlotCount > 0) pRow->m_aPlots[0].SetLocked(false);
  if (g_nCurrentLevel == 2 || g_nCurrentLevel == 4) g_ActionMgr.Add(ACTION_EMPTY_PLOT_ARROWS, 0, 0, 1500);
}

void CPlayState::AddButtons() {
  AddKivButton(CTRL_PLAY_MENU, 985, 749, CMD_PLAY_MENU, "PLAY_BUTTONS_MENU", GUICTRL_HOVER_TRACK);
  AddKivButton(CTRL_PLAY_MINIMIZE, 1008, 6, CMD_PLAY_MINIMIZE, "GAME_BUTTONS_PLAYMINIMIZE", GUICTRL_HOVER_TRACK);
  AddKivButton(CTRL_PLAY_CLOSE, 1019, 6, CMD_PLAY_CLOSE, "GAME_BUTTONS_PLAYCLOSE", GUICTRL_HOVER_TRACK);
  PlaceWindowButtons(-14, 7);
}

// When the picture does not fill the target, the buttons move from their fixed place to the
// target's own top right corner. With a right edge of 1194, a top of 0 and offsets of -14 and 7,
// minimise goes to 1180, 7 and close to 1191, 7.
void CPlayState::PlaceWindowButtons(int nDx, int nDy) {
  int x = 1008, y = 6;
  CQelScreenMgr* pScreen = g_Kiv.IsValid() ? g_Kiv.m_pScreenMgr : nullptr;
  if (pScreen && pScreen->IsInitialised() && !pScreen->GetLayout().bFillsTarget) {
    const RECT& r = pScreen->GetLayout().targetInGame;
    x = int(r.right) + nDx;
    y = int(r.top) + nDy;
  }
  // The window's own buttons do this while it is a window.
  const bool bHide = !g_Kiv.IsValid() || g_Kiv.IsWindowed();
  int dx = 0;
  for (int nId : {CTRL_PLAY_MINIMIZE, CTRL_PLAY_CLOSE}) {
    if (CQelGuiCtrl* pCtrl = g_PlayGuiCtrls.FindById(nId)) {
      pCtrl->SetCentre(x + dx, y, true);
      // Hiding and disabling go together, so that a button that cannot be seen does not take
      // clicks either.
      if (bHide) pCtrl->SetFlags(GUICTRL_SPRITE_HIDDEN | GUICTRL_DISABLED);
      else pCtrl->ClearFlags(GUICTRL_SPRITE_HIDDEN | GUICTRL_DISABLED);
    }
    // Advanced even when a button was not found, so the close button keeps its place 11 to the
    // right of minimise.
    dx += 11;
  }
}

void CPlayState::AddSkipTutorialButton() {
  if (g_PlayGuiCtrls.FindById(CTRL_PLAY_SKIP_TUTORIAL)) return;
  auto pButton = std::make_unique<CQelGuiKivButtonCtrl>();
  // Set before creation, because GUICTRL_FADE_IN is already among the flags the button is created
  // with.
  pButton->m_nFadeDuration = 750;
  if (!pButton->CreateByImageSetName(CTRL_PLAY_SKIP_TUTORIAL, 512, 745, kButtonDepth, CMD_PLAY_ASK_SKIP_TUTORIAL, &g_Kiv,
                                     "PLAY_BUTTONS_SKIPTUTORIAL", GUICTRL_FADE_IN | GUICTRL_HOVER_TRACK) ||
      !g_PlayGuiCtrls.Add(pButton.get(), true)) {
    DebugLog("CPlayState - the skip-tutorial button could not be made\n");
    return;
  }
  // It stays hidden while its sprite's logic waits, then fades in.
  CSprite* pSprite = pButton.release()->GetSprite();
  if (pSprite && pSprite->m_pLogic) pSprite->m_pLogic->m_nWait = 3000;
}

void CPlayState::HideSkipTutorialButton() {
  CQelGuiCtrl* pCtrl = g_PlayGuiCtrls.FindById(CTRL_PLAY_SKIP_TUTORIAL);
  // Disabled once it is on its way out.
  if (!pCtrl || pCtrl->HasFlag(GUICTRL_DISABLED)) return;
  // The cast relies on this id belonging to a CQelGuiKivButtonCtrl, which is what
  // AddSkipTutorialButton makes. Delay and duration are set before the fade-out flag goes up.
  static_cast<CQelGuiKivButtonCtrl*>(pCtrl)->m_nFadeDelay = 0;
  static_cast<CQelGuiKivButtonCtrl*>(pCtrl)->m_nFadeDuration = 750;
  pCtrl->SetFlags(GUICTRL_FADE_OUT | GUICTRL_DISABLED);
}

void CPlayState::AddCorners() {
  if (!g_Kiv.IsValid()) return;
  CImageSet* pSet = g_Kiv.m_pImageMgr->GetImageSet("PLAY_CORNERS");
  // The corners run clockwise from the top left, and corner i shows frame i + 1 of the set, so the
  // order of this list must match the order of the frames.
  const POINT kAt[] = {{7, 38}, {1017, 38}, {1017, 739}, {7, 739}};
  for (int i = 0; i < 4; ++i) {
    CSprite* pSprite =
        g_Kiv.m_pDynamicMgr->CreateSprite(SPRITE_PLAY_CORNER, kAt[i].x, kAt[i].y, kCornerDepth, "DoNothing", 0);
    if (pSprite && pSet) pSprite->SetImageSet(pSet, i + 1);
  }
}

void CPlayState::StartPlayMusic() {
  // Being static, the bag outlives the state: leaving play and coming back goes on drawing from
  // the same bag instead of starting a new one.
  static CQelShuffleBag s_Tracks;
  if (s_Tracks.GetCount() == 0) s_Tracks.Init(1, 8);
  PlayMusic(s_Tracks.Draw(1, true), kMusicFadeMs);
}

// Puts the map and the bars into both virtual pages, then draws in a loop until the fade is over.
// The loop holds up the caller, and no Update runs meanwhile. When no fade can begin, the frame is
// set directly and a single picture is drawn.
void CPlayState::FadeInArea() {
  if (!g_Kiv.IsValid()) return;
  // The bars' backgrounds join the map's here with the bars.
  if (g_MapMgr.GetRowCount() > 0) g_Kiv.m_pFixedMgr->CreateTileFromSetName(512, 384, CMapBackground::kSetName, 1, 0);
  if (IPlayPresentation* p = GetPlayPresentation()) p->AddBackgrounds();
  CPageMgr* pPages = g_Kiv.m_pPageMgr;
  g_Kiv.m_pFixedMgr->StampAndDiscard(pPages->m_pVirtPage1, pPages->m_pVirtPage2);
  if (BeginScreenFade(kFadeMs, kWidescreenFrame)) {
    do {
      DrawPagesAndSprites(true);
    } while (StepScreenFade());
  } else {
    g_GameMgr.SetWidescreenFrame(kWidescreenFrame);
    DrawPagesAndSprites(false);
  }
  ArrowCursor();
}

bool CPlayState::OnResume(int) { return Redraw(1); }

bool CPlayState::PreRedraw() { return true; }

// Loads both background pages again and adds the map and bar tiles over them. With nFlags at 0 the
// picture is prepared but not drawn.
bool CPlayState::Redraw(int nFlags) {
  if (!g_Kiv.IsValid()) return true;
  LoadBackground(kScreenName, 2);
  LoadBackground(kScreenName, 1);
  if (g_MapMgr.GetRowCount() > 0) g_Kiv.m_pFixedMgr->CreateTileFromSetName(512, 384, CMapBackground::kSetName, 1, 0);
  if (IPlayPresentation* p = GetPlayPresentation()) p->AddBackgrounds();
  if (nFlags) DrawPagesAndSprites(false);
  return true;
}

bool CPlayState::OnDisplayModeChanged() {
  CBaseState::OnDisplayModeChanged();
  // The buttons' place and visibility depend on the screen layout and on windowed mode, and a
  // change of display mode can alter both.
  PlaceWindowButtons(-16, 6);
  return true;
}

bool CPlayState::OnRestore() { return CBaseState::OnRestore(); }

// Holding Shift, or the overlay lock, shows the customer count and output size and takes
// precedence over T or D, which show the times. The high bit of GetAsyncKeyState tells that a key
// is down at this moment. False means no text was chosen.
bool CPlayState::DrawOverlay() {
  if (!g_bPlayDevMode || g_bPlayOverlayOff) return false;
  const bool bShift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  char sText[256];
  if (bShift || g_bPlayOverlayLock) {
    // The goal time joins here with the goals.
    char sAll[160];
    std::snprintf(sAll, sizeof sAll, "  Customers=%i%s", g_SimMgr.GetPeopleCount(),
                  g_bAllFeaturesUnlocked ? ", All Features Unlocked!" : "");
    int w = 0, h = 0;
    if (g_Kiv.m_pScreenMgr) {
      w = g_Kiv.m_pScreenMgr->GetOutputWidth();
      h = g_Kiv.m_pScreenMgr->GetOutputHeight();
    }
    std::snprintf(sText, sizeof sText, "%s size=%ix%i", sAll, w, h);
    return DrawFps(sText);
  }
  if ((GetAsyncKeyState('T') & 0x8000) || (GetAsyncKeyState('D') & 0x8000)) {
    char sLife[32], sSession[32], sPlay[32], sLevel[32], sGoal[32];
    FormatTimeMs(sLife, sizeof sLife, g_nAppLifeTime);
    FormatTimeMs(sSession, sizeof sSession, g_nSessionTime);
    FormatTimeMs(sPlay, sizeof sPlay, g_nTotalPlayTime);
    FormatTimeMs(sLevel, sizeof sLevel, g_nLevelTime);
    FormatTimeMs(sGoal, sizeof sGoal, 0);
    std::snprintf(sText, sizeof sText, ", AppLife=%s, AppSession=%s, Play=%s, Level=%s, Goal=%s", sLife, sSession,
                  sPlay, sLevel, sGoal);
    return DrawFps(sText);
  }
  return false;
}

bool CPlayState::OnMouseMove(WPARAM nFlags, int x, int y) {
  if (m_nSub == PLAYSUB_OFF) return true;
  // The map learns the position first, even when an open menu then takes the move and the buttons
  // do not hear of it.
  g_MapMgr.SetMousePos(x, y);
  IPlayPresentation* p = GetPlayPresentation();
  if (!p || !p->OnMouseMove(nFlags, x, y)) g_PlayGuiCtrls.OnMouseMove(nFlags, x, y);
  return true;
}

bool CPlayState::OnLButtonDown(WPARAM nFlags, int x, int y) {
  if (m_nSub == PLAYSUB_OFF) return true;
  // Raised before the block is tested, so a blocked click still counts as seen in this frame
  // although nobody is offered it.
  g_bLeftClickSeen = g_bClickSeen = true;
  // The block is tested before the click is offered to anyone, so a blocked click reaches nothing.
  if (AreClicksBlocked()) return true;
  g_nClickBlockDeadline = 0;
  for (const SClickStep& step : kClickOrder)
    if (step.pfn && PresentationInputAllowed(step.nInputArea) && step.pfn(nFlags, x, y)) return true;
  // The screen's own buttons come last and are not subject to the input-area test. When one takes
  // the click, g_bLeftClickSeen is lowered again and g_bClickTakenByControl raised, so that
  // readers can tell a button press from a click on the mall; g_bClickSeen stays up for both.
  if (g_PlayGuiCtrls.OnLButtonDown(nFlags, x, y)) {
    g_bLeftClickSeen = false;
    g_bClickTakenByControl = true;
  }
  return true;
}

bool CPlayState::OnRButtonDown(WPARAM nFlags, int x, int y) {
  if (m_nSub == PLAYSUB_OFF) return true;
  g_bRightClickSeen = true;
  g_PlayGuiCtrls.OnRButtonDown(nFlags, x, y);
  return true;
}

bool CPlayState::OnLButtonUp(WPARAM nFlags, int x, int y) {
  if (m_nSub == PLAYSUB_OFF) return true;
  IPlayPresentation* p = GetPlayPresentation();
  // The presentation is asked first, as for moves, and a release it takes does not reach the
  // buttons.
  if (!p || !p->OnMouseUp(nFlags, x, y)) g_PlayGuiCtrls.OnLButtonUp(nFlags, x, y);
  return true;
}
