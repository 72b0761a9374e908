// The options dialog (state 61): full screen and wide screen as check boxes, the effects, music
// and ambient volumes as sliders. The sliders are heard while they move; OK keeps the choices
// and saves them, Cancel puts the volumes back as they were when the dialog opened.
#pragma once

#include "game/shell/DialogBaseState.h"

class CQelGuiKivRadioCtrl;
class CQelGuiKivSliderCtrl;

enum : int {
  OPTIONS_CTRL_FULLSCREEN = 1,
  OPTIONS_CTRL_WIDESCREEN = 2,
  OPTIONS_CTRL_EFFECTS = 3,
  OPTIONS_CTRL_MUSIC = 4,
  OPTIONS_CTRL_AMBIENT = 5,
  // Each slider's press, change and release commands.
  CMD_OPTIONS_EFFECTS_PRESS = 42112,
  CMD_OPTIONS_EFFECTS_CHANGE = 42114,
  CMD_OPTIONS_EFFECTS_RELEASE = 42113,
  CMD_OPTIONS_MUSIC_PRESS = 42115,
  CMD_OPTIONS_MUSIC_CHANGE = 42117,
  CMD_OPTIONS_MUSIC_RELEASE = 42116,
  CMD_OPTIONS_AMBIENT_PRESS = 42123,
  CMD_OPTIONS_AMBIENT_CHANGE = 42125,
  CMD_OPTIONS_AMBIENT_RELEASE = 42124,
  CMD_OPTIONS_CLOSED = 42054,
};

class CDialogOptionsState : public CDialogBaseState {
 public:
  const char* GetDefaultPaneName() const override { return "GAME_DIALOGS_PANES_OPTIONS"; }
  int GetDefaultCloseCommand() const override { return CMD_OPTIONS_CLOSED; }
  bool OnInitDialog() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  // A slider's value (-1 without it) and a check box's state.
  int GetSliderValue(int nCtrlId);
  bool IsBoxChecked(int nCtrlId);

 private:
  CQelGuiKivSliderCtrl* Slider(int nCtrlId);
  CQelGuiKivRadioCtrl* Box(int nCtrlId);
  bool SlidersMoved();
  // Plays the tick at a slider's loudness.
  void Tick(int nCtrlId);

  int m_nEffects = 0;
  int m_nMusic = 0;
  int m_nAmbient = 0;
  bool m_bFullScreen = false;
  bool m_bUseWidescreen = false;
};
