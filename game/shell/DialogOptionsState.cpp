/*
 * Lets the player change the screen mode and three volumes, with the volumes applied live and the
 * screen choices held back until OK. OnInitDialog records the starting values, which later serve
 * as the reference for detecting changes and for undoing them. Slider commands pass through
 * OnCommand and change the sound at once. OnOK then stores everything and picks a close command
 * for a screen change, while OnCancel restores the recorded volumes.
 */
#include "game/shell/DialogOptionsState.h"

#include "engine/kiv/Kiv.h"
#include "engine/sound/SoundMgr.h"
#include "game/shell/AmbientMgr.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "gui/QelGuiKivRadioCtrl.h"
#include "gui/QelGuiKivSliderCtrl.h"
#include "game/shell/ProgramEntry.h"
#include "platform/QelWindow.h"

namespace {

const DWORD kCtrlFlags = 0x280;
const char kBoxes[] = "GAME_DIALOGS_CHECKBOXES";
const char kKnobs[] = "GAME_DIALOGS_SLIDERS";
const int kTrackX0 = 63;
// The knob travels 254 pixels between the two ends, for values from 0 to 100.
const int kTrackX1 = 317;

struct SBox {
  int nId, x, y, nUncheck, nCheck, nExtend;
};
const SBox kFullScreenBox{OPTIONS_CTRL_FULLSCREEN, 72, 125, 42055, 42061, 205};
const SBox kWidescreenBox{OPTIONS_CTRL_WIDESCREEN, 72, 177, 45290, 45291, 220};

struct SSlider {
  int nId, y, nPress, nChange, nRelease;
};
const SSlider kSliders[] = {
    {OPTIONS_CTRL_EFFECTS, 265, CMD_OPTIONS_EFFECTS_PRESS, CMD_OPTIONS_EFFECTS_CHANGE, CMD_OPTIONS_EFFECTS_RELEASE},
    {OPTIONS_CTRL_MUSIC, 344, CMD_OPTIONS_MUSIC_PRESS, CMD_OPTIONS_MUSIC_CHANGE, CMD_OPTIONS_MUSIC_RELEASE},
    {OPTIONS_CTRL_AMBIENT, 423, CMD_OPTIONS_AMBIENT_PRESS, CMD_OPTIONS_AMBIENT_CHANGE, CMD_OPTIONS_AMBIENT_RELEASE},
};

void SetMusicGroupVolume(int nVolume) {
  // Without a sound manager the change is dropped here.
  if (g_Kiv.m_pSoundMgr) g_Kiv.m_pSoundMgr->SetGroupVolume(kSoundGroupMusic, nVolume);
}

}  // namespace

bool CDialogOptionsState::OnInitDialog() {
  SGameOptions& o = g_GameMgr.m_Options;
  // The effects volume is read from the live master volume, the same variable the slider writes;
  // the other two come from the stored options.
  m_nEffects = g_nKivMasterVolume;
  m_nMusic = o.nMusicVolume;
  m_nAmbient = o.nAmbientVolume;
  m_bFullScreen = g_Kiv.IsValid() && !g_Kiv.IsWindowed();
  // The option is stored as "ignore", the box shows "use", so the value is inverted here and again
  // in OnOK.
  m_bUseWidescreen = !o.bIgnoreWidescreenResolutions;

  AddDialogButtons(&g_DialogParams, DLGBTN_OK, DLGBTN_CANCEL, 0, 0);
  for (const SBox* b : {&kFullScreenBox, &kWidescreenBox}) {
    auto* pBox = new CQelGuiKivRadioCtrl;
    if (!pBox->CreateByImageSetName(b->nId, b->x, b->y, kDialogButtonDepth, b->nUncheck, b->nCheck, GetWorld(),
                                    kBoxes, kCtrlFlags)) {
      // The box has not been passed to AddControl yet, so it must be freed here; the sliders below
      // follow the same rule.
      delete pBox;
      return false;
    }
    pBox->ExtendRight(b->nExtend);
    pBox->SetCheck(b->nId == OPTIONS_CTRL_FULLSCREEN ? m_bFullScreen : m_bUseWidescreen);
    if (!AddControl(pBox, b->x, b->y)) return false;
  }
  for (const SSlider& s : kSliders) {
    const int nValue = s.nId == OPTIONS_CTRL_EFFECTS ? m_nEffects : s.nId == OPTIONS_CTRL_MUSIC ? m_nMusic : m_nAmbient;
    auto* pSlider = new CQelGuiKivSliderCtrl;
    if (!pSlider->CreateByImageSetName(s.nId, s.nPress, s.nChange, s.nRelease, GetWorld(), kKnobs, kTrackX0, s.y,
                                       kTrackX1, s.y, 0, 100, nValue, kDialogButtonDepth, g_hMainWnd, 0,
                                       kCtrlFlags)) {
      delete pSlider;
      return false;
    }
    if (!AddControl(pSlider, pSlider->m_nCentreX, pSlider->m_nCentreY)) return false;
  }
  return true;
}

CQelGuiKivSliderCtrl* CDialogOptionsState::Slider(int nCtrlId) {
  // The cast gives null both when the id is missing and when it belongs to another kind of
  // control, so callers must test the result.
  return dynamic_cast<CQelGuiKivSliderCtrl*>(GetControls().FindById(nCtrlId));
}

CQelGuiKivRadioCtrl* CDialogOptionsState::Box(int nCtrlId) {
  return dynamic_cast<CQelGuiKivRadioCtrl*>(GetControls().FindById(nCtrlId));
}

int CDialogOptionsState::GetSliderValue(int nCtrlId) {
  CQelGuiKivSliderCtrl* p = Slider(nCtrlId);
  return p ? p->GetValue() : -1;
}

bool CDialogOptionsState::IsBoxChecked(int nCtrlId) {
  CQelGuiKivRadioCtrl* p = Box(nCtrlId);
  return p && p->IsChecked();
}

bool CDialogOptionsState::SlidersMoved() {
  return GetSliderValue(OPTIONS_CTRL_EFFECTS) != m_nEffects || GetSliderValue(OPTIONS_CTRL_MUSIC) != m_nMusic ||
         GetSliderValue(OPTIONS_CTRL_AMBIENT) != m_nAmbient;
}

void CDialogOptionsState::Tick(int nCtrlId) {
  const int nLoudness = GetSliderValue(nCtrlId);
  // The test above zero keeps the tick silent at volume 0 and also for a missing slider, which
  // reads as -1.
  if (g_Kiv.m_pSoundMgr && nLoudness > 0) g_Kiv.m_pSoundMgr->PlaySoundEx("GAME_TICK", nLoudness, 0, 0, FALSE);
}

bool CDialogOptionsState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  switch (nId) {
    case CMD_OPTIONS_EFFECTS_PRESS:
    case CMD_OPTIONS_EFFECTS_CHANGE:
      // Press and change both apply the value, but only a change ticks, so pressing the knob
      // without moving it makes no tick.
      g_nKivMasterVolume = GetSliderValue(OPTIONS_CTRL_EFFECTS);
      if (nId == CMD_OPTIONS_EFFECTS_CHANGE) Tick(OPTIONS_CTRL_EFFECTS);
      return true;
    case CMD_OPTIONS_EFFECTS_RELEASE:
      // The pop is a sample of the effects volume just chosen; the music and ambient releases
      // below are consumed without a sound.
      PlaySoundEffect("GAME_POP");
      return true;
    case CMD_OPTIONS_MUSIC_PRESS:
    case CMD_OPTIONS_MUSIC_CHANGE:
      SetMusicGroupVolume(GetSliderValue(OPTIONS_CTRL_MUSIC));
      if (nId == CMD_OPTIONS_MUSIC_CHANGE) Tick(OPTIONS_CTRL_MUSIC);
      return true;
    case CMD_OPTIONS_AMBIENT_PRESS:
    case CMD_OPTIONS_AMBIENT_CHANGE:
      g_AmbientMgr.SetVolume(GetSliderValue(OPTIONS_CTRL_AMBIENT));
      if (nId == CMD_OPTIONS_AMBIENT_CHANGE) Tick(OPTIONS_CTRL_AMBIENT);
      return true;
    case CMD_OPTIONS_MUSIC_RELEASE:
    case CMD_OPTIONS_AMBIENT_RELEASE:
      return true;
    default:
      return CDialogBaseState::OnCommand(nNotifyCode, nId, lParam);
  }
}

void CDialogOptionsState::OnOK() {
  SGameOptions& o = g_GameMgr.m_Options;
  if (SlidersMoved())
    g_GameMgr.SetVolumes(GetSliderValue(OPTIONS_CTRL_EFFECTS), GetSliderValue(OPTIONS_CTRL_MUSIC),
                         GetSliderValue(OPTIONS_CTRL_AMBIENT));
  // The old setting must be read before the next line overwrites it, or the change could not be
  // detected.
  const bool bIgnoreWasOn = o.bIgnoreWidescreenResolutions;
  o.bIgnoreWidescreenResolutions = !IsBoxChecked(OPTIONS_CTRL_WIDESCREEN);
  const bool bFullScreen = IsBoxChecked(OPTIONS_CTRL_FULLSCREEN);
  // Switching between window and full screen takes precedence, so changing both boxes sends only
  // the toggle. A changed wide screen box alone sends the reapply command in full screen; in a
  // window it is just saved.
  if (bFullScreen != m_bFullScreen) {
    SetCloseCommand(CMD_TOGGLE_SCREEN, 0);
  } else if (o.bIgnoreWidescreenResolutions != bIgnoreWasOn && bFullScreen) {
    SetCloseCommand(CMD_REAPPLY_SCREEN, 0);
  }
  // Saving comes last so that the new volumes and the wide screen choice are already in place.
  g_GameMgr.SaveOptions();
}

void CDialogOptionsState::OnCancel() {
  // Only the volumes need undoing, because the box choices are not written to the options before
  // OnOK. A slider moved away and back needs nothing, as its last change already applied the old
  // value.
  if (SlidersMoved()) g_GameMgr.SetVolumes(m_nEffects, m_nMusic, m_nAmbient);
}
