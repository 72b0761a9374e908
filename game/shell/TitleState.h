// The title screen (state 3), the game's hub: a new or continued career and sandbox (the sandbox
// unlocked by career progress), the options and the profile list, a greeting for the current
// profile, the version, and the title music. Its picture is made of animated sprites: a shelf,
// the title logo that pulses and throws stars, and three shop pictures that drop in, stay five
// seconds and drop out again in a loop. The commands of its buttons and of the dialogs it opens
// come back to its OnCommand.
#pragma once

#include "game/shell/BaseState.h"
#include "gui/QelGuiCtrlMgr.h"

class CDynamic;

// The title's commands.
enum : int {
  CMD_TITLE_NEW_CAREER = 24201,
  CMD_TITLE_CAREER_AGAIN = 24202,
  CMD_TITLE_CONTINUE_CAREER = 24203,
  CMD_TITLE_NEW_SANDBOX = 24204,
  CMD_TITLE_CONTINUE_SANDBOX = 24206,
  CMD_TITLE_PROFILES = 44075,
  CMD_TITLE_DELETE_PROFILE_REPLY = 44076,
  CMD_TITLE_PROFILE_MESSAGE_REPLY = 44077,
  CMD_TITLE_TELL_FRIEND = 45165,
  CMD_TITLE_MUSIC_AND_SIDE = 45240,
  CMD_TITLE_EXIT = 45270,
  CMD_TITLE_SANDBOX_LOCKED = 45301,
  CMD_TITLE_NEW_CAREER_REPLY = 53015,
};

// The title's sprites.
enum : int {
  kTitleLogoSpriteId = 7101,
  kTitleStarSpriteId = 7102,
  kTitleShelfSpriteId = 7103,
  kTitleFirstShopSpriteId = 7104,
  kTitleTipArrowSpriteId = 3201,
};

// Presses of the hidden unlock (command 45239) that open the sandbox.
constexpr int kTitleUnlockPresses = 7;
// The career level from which the sandbox is open.
constexpr int kSandboxUnlockLevel = 19;
// Time on the screen before the tip arrow shows (locked sandbox only).
constexpr int kTitleTipArrowMs = 25000;
// Time from entering the title to its music.
constexpr int kTitleMusicDelayMs = 1500;

class CTitleState : public CBaseState {
 public:
  CTitleState() = default;
  ~CTitleState() override;

  bool Init(int nId, int nParam1, int nParam2, int nParam3) override;
  void Term() override;
  void Reset() override;
  bool OnLeave(int nNextStateId) override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM nVirtKey, LPARAM lParam) override;
  bool OnMouseMove(WPARAM nKeyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM nKeyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM nKeyFlags, int x, int y) override;
  bool OnDisplayModeChanged() override;
  bool OnRestore() override;
  bool Redraw(int nFlags) override;

  // Locked while the current profile's highest open level of the career and its last career
  // level are both below 19, unless the profile has the sandbox forced open.
  static bool IsSandboxLocked();

  // The hidden-press count starts again, the picture is drawn and the buttons are made again.
  void RebuildScreen();
  // The background (title picture, partner logo, version and welcome) and the sprites; inside a
  // frame that is already running (a screen fade) only the background page and the sprites.
  void DrawFrame(bool bInRunningFrame);
  void CreateButtons();
  void CreateSideButtons();
  // Once: the title music from its start.
  void StartTitleMusic();
  // The picture "title.jpg" (a build parameter) of the program folder into the background.
  bool LoadExternalTitleImage();
  bool DrawTitleLogo2();
  void DrawVersionText();
  void DrawWelcomeText();

  CQelGuiCtrlMgr& GetControls() { return m_Ctrls; }

  // What the screen keeps for the whole run: the hidden presses, the music and the prompts.
  static int GetHiddenPresses();
  static bool IsTitleMusicStarted();
  static bool WasTipArrowShown();
  // The size of the welcome line for a name of that many characters.
  static int WelcomeTextSize(int nNameLength);

 private:
  // The title picture (and the partner logo) stamped into the background, then the texts.
  void BuildBackground() override;
  // A profile change is kept: the current profile into its slot, every profile saved, the
  // screen made again.
  void SaveUsersAndRebuild();
  void OnProfileListClosed(LPARAM nButton);
  void OnDialogReply(LPARAM nReply, bool* pHandled);
  void CreateTitleSprites();
  void ShowTipArrow();

  CQelGuiCtrlMgr m_Ctrls;
  // The maker's picture when it is no button (made once per set of buttons).
  DWORD m_nMakerSpriteSerial = 0;
  bool m_bLogo2Loaded = false;
};

// The title sprites' logics.
int TitleShelfLogic(CDynamic* pDynamic);
int TitleLogoLogic(CDynamic* pDynamic);
int TitleStarLogic(CDynamic* pDynamic);
int TitleShopLogic(CDynamic* pDynamic);
