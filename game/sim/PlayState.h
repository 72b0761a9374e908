// The play screen's state: the mall seen from above. It owns no simulation data itself; it drives
// the play managers in a fixed order every frame, routes mouse and keyboard input to them in a
// fixed order, handles the play screen's commands and developer keys, runs the sub-states of an
// area (set-up, then normal play), and starts levels. While it exists g_pPlayState points at it.
//
// The managers it drives are listed in three tables (the frame order, the click order and the
// order they end in) in PlayState.cpp. A manager whose part of the game is not built yet keeps
// its row with no function: it is left out, and Init names it once in the log.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/shell/BaseState.h"
#include "platform/QelTypes.h"

class CQelGuiCtrlMgr;

// Sub-states of play.
enum : int {
  PLAYSUB_NONE = 0,
  PLAYSUB_NEW_AREA = 1,
  PLAYSUB_PLAY = 2,
  PLAYSUB_DIMMED = 5,
  PLAYSUB_AREA_INTRO = 9,
  PLAYSUB_AREA_INTRO2 = 10,
  PLAYSUB_AREA_INTRO3 = 11,
  PLAYSUB_LEVEL_ADVANCED = 12,
  PLAYSUB_GAME_OVER = 13,
  PLAYSUB_GAME_OVER2 = 14,
  PLAYSUB_OFF = 99,
};

// Commands of the play screen.
enum : int {
  CMD_PLAY_QUIT_DIALOG = 40013,
  CMD_PLAY_MENU = 40019,
  CMD_PLAY_SET_SUB = 42021,
  CMD_PLAY_DEV_MODE = 42039,
  CMD_PLAY_OVERLAY_OFF = 42041,
  CMD_PLAY_COMPLETE_LEVEL = 42042,
  CMD_PLAY_DEV_DISPLAY = 42192,
  CMD_PLAY_SET_SUB2 = 43034,
  CMD_PLAY_SUB_FOUR = 43035,
  CMD_PLAY_SAVE_AND_QUIT = 43040,
  CMD_PLAY_RESTART_SUB = 43067,
  CMD_PLAY_MINIMIZE = 43079,
  CMD_PLAY_CLOSE = 43080,
  CMD_PLAY_ADVANCE_AND_WAIT = 43142,
  CMD_PLAY_DEV_DISPLAY2 = 44056,
  CMD_PLAY_SKIP_LEVEL = 44060,
  CMD_PLAY_SKIP_LEVEL49 = 44061,
  CMD_PLAY_OVERLAY_LOCK = 44094,
  CMD_PLAY_SUB_EIGHT = 44205,
  CMD_PLAY_ADVANCE = 45043,
  CMD_PLAY_SKIP_TUTORIAL_YES = 45233,
  CMD_PLAY_SKIP_TUTORIAL = 45234,
  CMD_PLAY_CHEAT_MONEY = 45245,
  CMD_PLAY_ADD_MONEY = 45248,
  CMD_PLAY_NEXT_AREA = 45278,
  CMD_PLAY_SETUP_GOALS = 45279,
  CMD_PLAY_NEXT_LEVEL = 45282,
  CMD_PLAY_HOST_CONTINUE = 45284,
  CMD_PLAY_HOST_CLOSE = 45285,
  CMD_PLAY_UNLOCK_PLOTS = 45286,
  CMD_PLAY_ALL_FEATURES = 45287,
  CMD_PLAY_END_CONTINUE = 45295,
  CMD_PLAY_RETRY = 45296,
  CMD_PLAY_TIME_OUT = 45297,
  CMD_PLAY_RETRY_CLOSED = 45298,
  CMD_PLAY_RETRY_QUIT = 45299,
  CMD_PLAY_ASK_SKIP_TUTORIAL = 45302,
  CMD_PLAY_TO_MALL = 45307,
  CMD_PLAY_SHOPS_HELP = 45308,
};

// The play screen's buttons, and the sprites it puts up.
enum : int {
  CTRL_PLAY_MENU = 40019,
  CTRL_PLAY_MINIMIZE = 2802,
  CTRL_PLAY_CLOSE = 2803,
  CTRL_PLAY_SKIP_TUTORIAL = 45233,
  SPRITE_PLAY_CORNER = 6201,
  SPRITE_TIP_ARROW = 3201,
};

class CPlayState : public CBaseState {
 public:
  // One manager's step in a frame, and its end.
  struct SStep {
    const char* pName;
    void (*pfn)();
  };
  // One manager's offer of a left click, with the tutorial's input area it belongs to.
  struct SClickStep {
    const char* pName;
    int nInputArea;
    bool (*pfn)(WPARAM nFlags, int x, int y);
  };
  static constexpr int kAutoSaveMs = 1000;
  // The saved game's layout in the save buffer: 260-byte name tags, the game record from byte 0
  // up to the first area slot, and an 18000-byte slot for each mall area 1..8.
  static constexpr size_t kTagSize = 260;
  static constexpr size_t kFirstSlotOffset = 300000;
  static constexpr size_t kAreaSlotSize = 18000;

  CPlayState();
  ~CPlayState() override;

  bool Init(int nId, int nParam1, int nParam2, int nParam3) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  bool OnResume(int nStateId) override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM nKey, LPARAM lParam) override;
  bool OnMouseMove(WPARAM nFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM nFlags, int x, int y) override;
  bool OnRButtonDown(WPARAM nFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM nFlags, int x, int y) override;
  bool OnDisplayModeChanged() override;
  bool OnRestore() override;
  bool PreRedraw() override;
  bool Redraw(int nFlags) override;
  bool DrawOverlay() override;

  // Stores the sub-state and runs its entry step; false (and sub-state 0) when that fails.
  bool SetSub(int nSub);
  int GetSub() const { return m_nSub; }
  int GetSubTime() const { return m_nSubTime; }
  bool IsLevelComplete() const { return m_bLevelComplete; }
  // A new area: the level started, the start money, the map of the area, its plot locks.
  bool SetSub_Reset();
  bool StartLevel(bool bSnapshot);
  bool SetupLevelGoals();
  bool NextLevel();
  bool AdvanceLevel();
  bool OnLevelComplete();
  // The level from its start again (money, banked money and the map as they were); false without
  // a snapshot or when it cannot be restored, and then nothing changes.
  bool Retry();
  // When play may be saved: the game is written into the save buffer, and into the save file
  // when a save is pending. True when the buffer was written.
  bool AutoSave();
  // The saved game (PlayStateSave.cpp). Save writes the slot of the current area, then the game
  // record, and gives the position after the record (null on failure); Load reads the record
  // and gives the position after it (null at the first section that fails).
  const uint8_t* Save(uint8_t* pBuffer);
  const uint8_t* Load(const uint8_t* pBuffer);
  bool WriteAreaSlot(uint8_t* pBuffer, int nArea);
  // The map of that area from its slot (with the player's section of the record, except in the
  // career after level 50); false for a slot never written or unreadable.
  bool ReadAreaSlot(const uint8_t* pBuffer, int nArea);
  // Whether the buffer holds a saved game the loader can begin on, without loading it: the
  // record's start tag and its first section's tag, and every area slot either never written or
  // framed as that area's own (at least one written). A query: nothing in the game changes.
  static bool CheckSavedRecord(const uint8_t* pBuffer);
  // The record's section names in order (up to nMax into pNames); the count of sections.
  static int GetSectionNames(const char** pNames, int nMax);
  // Entering a saved area: the level started again over the loaded map.
  bool InitForAreaLoad();
  void UnlockAreaPlots();
  void AddSkipTutorialButton();
  void HideSkipTutorialButton();
  // The pair is stored with its due time: game clock + delay.
  void ScheduleRestart(int nSub, int nDelay);
  void ScheduleCommand(int nCommand, int nDelay);
  bool IsRestartPending() const { return m_nRestartSub != 0; }
  static CQelGuiCtrlMgr* GetPlayGuiCtrls();
  // How many areas were set up in this play state.
  int GetAreaStarts() const { return m_nAreaStarts; }

  // The tables (their rows, in order, and their length).
  static const SStep* GetFrameOrder(int* pCount);
  static const SClickStep* GetClickOrder(int* pCount);
  static const SStep* GetEndOrder(int* pCount);
  // The managers of the tables that are not part of the game yet, each named once.
  static int CountAbsentManagers();

 private:
  // Starts a play run: the requests checked, the clock, the run's identity.
  void NewPlayRun();
  // Continuing: the game record loaded from the save buffer (false when play goes elsewhere).
  bool RestoreSavedGame();
  // An area entered from the mall map with the map kept in its area slot.
  bool EnterSavedArea();
  void AddButtons();
  void PlaceWindowButtons(int nDx, int nDy);
  void AddCorners();
  void StartPlayMusic();
  // The bars' and the map's pictures as fixed tiles, then the screen faded in.
  void FadeInArea();
  void PostPending();
  void ResetGameClock();
  bool RunCommand(int nId, LPARAM lParam);
  bool OnDialogReply(LPARAM nReply);
  bool OnDevKey(int nKey, bool bShift, bool bCtrl);
  void SkipLevelCheat(bool bLevel49);
  void FillAreaWithShops(int nArea);
  void AddMoneyAndRevenue(int64_t nAmount);
  void SendCommand(int nId, LPARAM lParam);
  void PostCommand(int nId, LPARAM lParam);

  bool m_bActive;
  int m_nSub;
  int m_nSubTime;
  int m_nRestartSub;
  DWORD m_nRestartDue;
  int m_nDelayedCmd;
  DWORD m_nDelayedCmdDue;
  int m_anReserved[3];
  int m_nAutoSaveTimer;
  bool m_bLevelComplete;
  int m_nAreaStarts;
  bool m_bTerminating;
};

extern CPlayState* g_pPlayState;
