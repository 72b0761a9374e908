/*
 * Loads a picture, fades it in, holds it for a set time and then asks for the title. Init picks
 * the picture and keeps its file name in m_sPicture, so that LoadPicture can bring the same one
 * back on Redraw. Update waits for the deadline Init set and posts the change as a window command,
 * while a click or key changes the state directly.
 */
#include "game/shell/Logo2State.h"

#include "engine/kiv/Kiv.h"
#include "engine/kiv/Page.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/ScreenFade.h"
#include "game/shell/StateMgr.h"
#include "platform/QelClock.h"
#include "platform/QelKeys.h"
#include "platform/QelWindow.h"
#include "render/QelScreenMgr.h"

namespace {

// Tick count at which Update asks for the title. Init sets it after the fade loop, so the time
// spent fading does not shorten the display.
DWORD s_nDeadline = 0;

bool LoadFileIntoPages(const std::string& sPath) {
  if (!g_Kiv.IsValid()) return false;
  return g_Kiv.m_pPageMgr->LoadPageFromFile(sPath.c_str(), 2) && g_Kiv.m_pPageMgr->LoadPageFromFile(sPath.c_str(), 1);
}

}  // namespace

bool CLogo2State::LoadPicture() {
  if (!m_sPicture.empty()) return LoadFileIntoPages(m_sPicture);
  return LoadBackground("Logo2", 2) && LoadBackground("Logo2", 1);
}

bool CLogo2State::Init(int nId, int nParam1, int nParam2, int nParam3) {
  if (!CBaseState::Init(nId, nParam1, nParam2, nParam3)) return false;
  m_bChangeAsked = false;
  m_sPicture.clear();
  const std::string& sPartner = g_GameMgr.GetPartnerLogo2File();
  const std::string sExternal = g_sProgramPath + g_GameMgr.m_Build.sExternalLogo2Screen;
  // The partner file comes first, then the external file, then the background. m_sPicture is set
  // only after a load succeeds, so an empty one means the background.
  if (!sPartner.empty() && LoadFileIntoPages(sPartner)) {
    m_sPicture = sPartner;
  } else if (!g_GameMgr.m_Build.sExternalLogo2Screen.empty() && FileExists(sExternal.c_str()) &&
             LoadFileIntoPages(sExternal)) {
    m_sPicture = sExternal;
  } else {
    LoadPicture();
  }
  if (BeginScreenFade(kScreenFadeMs, "")) {
    do {
      DrawFrame(true);
    } while (StepScreenFade());
  } else {
    g_GameMgr.SetWidescreenFrame("");
    DrawFrame(false);
  }
  s_nDeadline = GetTickCount() + kLogo2ShowMs;
  return true;
}

void CLogo2State::Term() {
  CBaseState::Term();
  Reset();
}

bool CLogo2State::Update() {
  // The signed difference stays right when the tick count wraps: a deadline of 0x100 seen at
  // 0xFFFFFF00 gives -512, so the wait goes on.
  if (!m_bChangeAsked && int32_t(GetTickCount() - s_nDeadline) >= 0 && g_hMainWnd) {
    // Asked once: while the title is not part of the game the second logo stays as it is.
    m_bChangeAsked = true;
    PostMessageA(g_hMainWnd, WM_COMMAND, CMD_CHANGE_STATE, STATE_TITLE);
  }
  return true;
}

bool CLogo2State::OnLButtonDown(WPARAM, int, int) {
  g_StateMgr.ChangeState(STATE_TITLE);
  return true;
}

bool CLogo2State::OnKeyDown(WPARAM nVirtKey, LPARAM) {
  if (nVirtKey == VK_SPACE || nVirtKey == VK_ESCAPE) g_StateMgr.ChangeState(STATE_TITLE);
  return true;
}

// What Init chose comes back: a partner picture is not replaced by the default one.
bool CLogo2State::Redraw(int) { return LoadPicture(); }

void CLogo2State::DrawFrame(bool bInRunningFrame) { DrawPagesAndSprites(bInRunningFrame); }
