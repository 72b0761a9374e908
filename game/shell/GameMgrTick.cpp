// The game manager's frame tick, its routing of input to the current state and the game-wide
// command table.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "engine/core/QelGameWnd.h"
#include "engine/core/QelLog.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/Page.h"
#include "game/shell/BaseState.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameHelpers.h"
#include "game/shell/GameMgr.h"
#include "game/shell/GameServices.h"
#include "game/shell/GameSound.h"
#include "game/shell/OnlineServices.h"
#include "game/shell/PlayRequests.h"
#include "game/shell/StateMgr.h"
#include "game/shell/WebLink.h"
#include "libs/DSndMgr/DirectSoundMgr.h"
#include "platform/QelClock.h"
#include "platform/QelCursor.h"
#include "platform/QelKeys.h"
#include "platform/QelWindow.h"
#include "platform/QelWindowFrame.h"
#include "render/QelScreenMgr.h"

namespace {

// Milliseconds of pause owed after an Alt key is let go.
const int kAltPauseMs = 500;
// The frame delta the Alt countdown counts with when the last one was 0.
const DWORD kAltStepMs = 20;
// Caps what one frame can add to the game clock: after a 2500 ms stall the clock moves on by 100,
// while a 16 ms frame counts in full.
const DWORD kMaxGameFrameDelta = 100;

// The texts that posted commands carry, each kept until its command is handled.
std::map<LPARAM, std::string> s_PostedTexts;
// Starts at 1, so a text command that arrives with an lParam of 0 finds no text.
LPARAM s_nNextTextToken = 1;

// Moves the text out and erases its entry, so a token works once; an unknown or used token gives
// false and leaves *pText untouched.
bool TakePostedText(LPARAM nToken, std::string* pText) {
  auto it = s_PostedTexts.find(nToken);
  if (it == s_PostedTexts.end()) return false;
  *pText = std::move(it->second);
  s_PostedTexts.erase(it);
  return true;
}

CQelGameState* Current() { return g_StateMgr.GetCurrentState(); }

// The current state's hook of the same name with the input's arguments; false without a state.
template <class... A, class... B>
bool ToState(bool (CQelGameState::*pfnHook)(A...), B... args) {
  CQelGameState* p = Current();
  return p && (p->*pfnHook)(args...);
}
// Null both without a state and when the state is not a CBaseState; FullRedraw accepts either.
CBaseState* CurrentBase() { return dynamic_cast<CBaseState*>(Current()); }

bool NotPartOfTheGame(int nId, const char* pWhat) {
  g_Log.Printf("Command %i: %s is not part of the game yet\n", nId, pWhat);
  return false;
}

void FullRedraw(CBaseState* pState) {
  if (!pState) return;
  pState->PreRedraw();
  pState->Redraw(0);
}

}  // namespace

// A window message carries only numbers, so the text waits in s_PostedTexts and its token travels
// as the lParam. When the post fails no handler will come for the entry, so it is erased here. A
// null text is kept as an empty one.
bool CGameMgr::PostTextCommand(HWND hWnd, int nId, const char* pText) {
  const LPARAM nToken = s_nNextTextToken++;
  s_PostedTexts[nToken] = pText ? pText : "";
  if (PostMessageA(hWnd, WM_COMMAND, WPARAM(nId), nToken)) return true;
  s_PostedTexts.erase(nToken);
  return false;
}

// Returns 1 on every path, but only the last one runs a frame. The Alt and developer pauses return
// early, so the game clock, the frame count, the music fade list and the state's Update all stand
// still during them.
int CGameMgr::Tick() {
  // Only ticks that ran a frame count as play: a pause must not add to the life time.
  if (m_bLastTickRanFrame) {
    // g_nFrameDelta still holds the previous tick's value here, as the new one is read further
    // down. A frame of 16 ms is thus added to both times at the start of the next tick.
    g_nSessionTime += g_nFrameDelta;
    g_nAppLifeTime += g_nFrameDelta;
  }
  m_bLastTickRanFrame = false;
  // Bit 0x8000 is set while the key is down. As long as either Alt key is held, each tick raises
  // the countdown to at least 500 ms, so the pause runs on after the release.
  if ((GetAsyncKeyState(VK_LMENU) | GetAsyncKeyState(VK_RMENU)) & 0x8000) {
    g_nAltCountdown = std::max(g_nAltCountdown, kAltPauseMs);
    Sleep(10);
    return 1;
  }
  if (g_nAltCountdown > 0) {
    // This path does not measure a new delta, so the last frame's value is used again on each tick
    // of the countdown. A value of 0 would give it no step to count with.
    if (g_nFrameDelta == 0) g_nFrameDelta = kAltStepMs;
    UpdateCountdown(&g_nAltCountdown, 0);
    Sleep(10);
    return 1;
  }
  if (g_bDevPause && g_bDevMode) return 1;
  CQelGameMgr::Tick();
  g_MusicFadeList.Update();
  // The base class tick has run by now; from here on, everything in the frame sees this capped
  // delta.
  g_nFrameDelta = std::min(GetFrameDelta(), kMaxGameFrameDelta);
  g_nGameClock += g_nFrameDelta;
  m_bLastTickRanFrame = true;

  POINT pt{0, 0};
  GetCursorPos(&pt);
  // The cursor goes from screen to client coordinates and then through MapMousePoint, which
  // changes x and y in place. The state's Update below reads the results from the globals.
  if (m_pWnd) ScreenToClient(m_pWnd->GetHandle(), &pt);
  int x = pt.x, y = pt.y;
  MapMousePoint(&x, &y);
  g_nCursorX = x;
  g_nCursorY = y;

  ++g_nFrameCount;
  // 0 means that no redraw is due. The counter has just gone up, so a request for g_nFrameCount +
  // 1 is met on the next full frame; paused ticks do not count. The request is cleared before the
  // redraw, so one made during the redraw is kept.
  if (g_nRedrawFrame && g_nRedrawFrame == g_nFrameCount) {
    g_nRedrawFrame = 0;
    FullRedraw(CurrentBase());
  }
  if (CQelGameState* pState = Current()) pState->Update();
  if (g_Kiv.m_pDSMgr) g_Kiv.m_pDSMgr->UpdateEffects(DWORD(-1));
  Sleep(0);
  return 1;
}

// Runs two whole ticks from inside a command handler. The current state is updated in them and may
// change, so callers must read Current() again afterwards. With Alt held, neither tick runs a
// frame.
void CGameMgr::RunTwoFrames() {
  Tick();
  Tick();
}

// The current state may paint for itself; if it declines or there is none, the frame is rebuilt
// from the second virtual page with the dynamics drawn over it. Nothing is drawn in full screen,
// during a mode change or before the engine is valid.
bool CGameMgr::OnPaint() {
  if (!m_pWnd) return false;
  if (g_Kiv.IsValid() && !g_Kiv.m_bModeChange && g_Kiv.IsWindowed() && g_Kiv.m_pScreenMgr) {
    CQelGameState* pState = Current();
    if (!pState || !pState->OnPaint()) {
      g_Kiv.m_pScreenMgr->BeginFrame();
      g_Kiv.m_pPageMgr->m_pVirtPage2->DrawToScreen();
      g_Kiv.m_pDynamicMgr->DrawAll(g_Kiv.m_pPageMgr->m_pVirtPage1);
      g_Kiv.m_pScreenMgr->EndFrame();
    }
  }
  // The empty pair marks the window as painted; without it Windows would go on sending WM_PAINT.
  PAINTSTRUCT ps;
  BeginPaint(m_pWnd->GetHandle(), &ps);
  EndPaint(m_pWnd->GetHandle(), &ps);
  return true;
}

HMENU CGameMgr::GetMenu() const { return m_pWnd ? ::GetMenu(m_pWnd->GetHandle()) : nullptr; }

// This and the handlers below pass the input on unchanged. False means that the state did not take
// it or that there is no state.
bool CGameMgr::OnMouseMove(WPARAM k, int x, int y) { return ToState(&CQelGameState::OnMouseMove, k, x, y); }
bool CGameMgr::OnLButtonDown(WPARAM k, int x, int y) { return ToState(&CQelGameState::OnLButtonDown, k, x, y); }
bool CGameMgr::OnRButtonDown(WPARAM k, int x, int y) { return ToState(&CQelGameState::OnRButtonDown, k, x, y); }
bool CGameMgr::OnLButtonUp(WPARAM k, int x, int y) { return ToState(&CQelGameState::OnLButtonUp, k, x, y); }
bool CGameMgr::OnRButtonUp(WPARAM k, int x, int y) { return ToState(&CQelGameState::OnRButtonUp, k, x, y); }
bool CGameMgr::OnChar(WPARAM w, LPARAM l) { return ToState(&CQelGameState::OnChar, w, l); }
bool CGameMgr::OnImeChar(WPARAM w, LPARAM l) { return ToState(&CQelGameState::OnImeChar, w, l); }
bool CGameMgr::OnUniChar(WPARAM w, LPARAM l) { return ToState(&CQelGameState::OnUniChar, w, l); }
bool CGameMgr::OnImeComposition(HWND h, WPARAM w, LPARAM l) {
  return ToState(&CQelGameState::OnImeComposition, h, w, l);
}
bool CGameMgr::OnImeStartComposition(HWND h, WPARAM w, LPARAM l) {
  return ToState(&CQelGameState::OnImeStartComposition, h, w, l);
}
bool CGameMgr::OnImeEndComposition(HWND h, WPARAM w, LPARAM l) {
  return ToState(&CQelGameState::OnImeEndComposition, h, w, l);
}

bool CGameMgr::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  CQelGameState* p = Current();
  if (p && p->OnKeyDown(wParam, lParam)) return true;
  // Reached only when the state leaves the key alone. Key messages still arrive while Tick returns
  // early, so the same key also ends the pause.
  if (wParam == VK_PAUSE && g_bDevMode) {
    g_bDevPause = !g_bDevPause;
    return true;
  }
  return false;
}

bool CGameMgr::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  // Commands that arrive before start-up or once shut-down began find no game to act on.
  if (!m_bStarted || m_bTermDone) return false;
  if (CQelGameState* pState = Current()) {
    // The state has first refusal, so it can override a game-wide command by returning true.
    if (pState->OnCommand(nNotifyCode, nId, lParam)) return true;
  }
  return RunGameCommand(nId, lParam);
}

// True means that the command is known, not that it worked: failures are traced, shown in a dialog
// or posted as a further command. Only an unknown id gives false.
bool CGameMgr::RunGameCommand(int nId, LPARAM lParam) {
  HWND hWnd = m_pWnd ? m_pWnd->GetHandle() : nullptr;
  CQelGameState* pState = Current();
  const int nStateId = pState ? pState->GetId() : -1;
  switch (nId) {
    case CMD_GOTO_TITLE:
    case CMD_TITLE:
      g_StateMgr.ChangeState(STATE_TITLE);
      return true;
    case CMD_QUIT:
      RunTwoFrames();
      // Read afresh, because pState dates from before the two frames. During play the player is
      // asked first, and the answer is acted on under CMD_DIALOG_CLOSED; elsewhere the window is
      // told to close at once.
      if (Current() && Current()->GetId() == STATE_PLAY) {
        ShowYesNoDialog("GAME_DIALOGS_HEADERS_QUITCONFIRMATION", "MSG_QUITCONFIRMATION_PLAY", true,
                        CMD_QUIT_CONFIRMED);
      } else if (hWnd) {
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
      }
      return true;
    case CMD_PLAY:
    case CMD_PLAY_AGAIN:
      RunTwoFrames();
      g_StateMgr.ChangeState(STATE_PLAY);
      return true;
    case CMD_ABOUT:
      ShowAboutDialog();
      return true;
    case CMD_TOGGLE_SCREEN:
      if (!ToggleScreen()) DebugTrace("Toggle Screen failed!!!\n");
      return true;
    case CMD_GOTO_MALL:
      g_StateMgr.ChangeState(STATE_MALL);
      return true;
    case CMD_OPTIONS:
      OpenDialog(STATE_DIALOGS_OPTIONS, true, 512, 350);
      return true;
    case CMD_CHANGE_STATE:
      g_StateMgr.ChangeState(int(lParam));
      return true;
    case CMD_PUSH_STATE:
      g_StateMgr.PushState(int(lParam));
      return true;
    case CMD_PUSH_OPTIONS:
      RunTwoFrames();
      g_StateMgr.PushState(STATE_DIALOGS_OPTIONS);
      return true;
    case CMD_REDRAW:
      FullRedraw(CurrentBase());
      return true;
    case CMD_OK_TEXT: {
      std::string sText;
      // A token without a text shows no dialog, yet the command still counts as handled.
      if (TakePostedText(lParam, &sText)) ShowOkDialogText(sText.c_str(), false, CMD_DIALOG_OK);
      return true;
    }
    case CMD_CANT_RUN_WINDOWED:
      ShowOkDialog(m_pRefusedModeText, true, CMD_DIALOG_OK);
      return true;
    case CMD_TITLE_UNLESS_THERE:
      if (nStateId != STATE_TITLE) g_StateMgr.ChangeState(STATE_TITLE);
      return true;
    case CMD_POST_EMAIL_CAPTURE:
      PostEmailCapture();
      return true;
    case CMD_EMAIL_CAPTURE:
      ShowEmailCaptureDialog();
      return true;
    case CMD_MORE_GAMES:
      RunTwoFrames();
      OpenWebLink(m_Build.sMoreGamesUrl.c_str());
      return true;
    case CMD_LAUNCH_WEB_LINK:
      LaunchWebLink(int(lParam));
      return true;
    case CMD_WEB_LINK_IF_CONFIRMED:
      OpenWebLinkIfConfirmed(int(lParam));
      return true;
    case CMD_CONTINUE:
      RunTwoFrames();
      if (!ContinueGame()) ShowOkDialog("ERROR_LOADGAME", false, CMD_DIALOG_OK);
      return true;
    case CMD_LOAD_ERROR:
      ShowOkDialog("ERROR_LOADGAME", false, CMD_DIALOG_OK);
      return true;
    case CMD_REAPPLY_SCREEN:
      ReapplyScreenSetup();
      return true;
    case CMD_LOAD_CAREER_AREA:
    case CMD_LOAD_SANDBOX_AREA:
      // The mode is set before the load and is not put back here when the load fails.
      g_nGameMode = nId == CMD_LOAD_CAREER_AREA ? GAMEMODE_CAREER : GAMEMODE_SANDBOX;
      if (!LoadGameForArea(int(lParam)) && hWnd) PostMessageA(hWnd, WM_COMMAND, CMD_LOAD_ERROR, 0);
      return true;
    case CMD_RESTORE_LAST_LEVEL:
      if (!RestoreLastLevel() && hWnd) {
        // Posted messages are handled in order, so the change to the title comes first and the
        // error dialog after it.
        PostMessageA(hWnd, WM_COMMAND, CMD_CHANGE_STATE, STATE_TITLE);
        PostMessageA(hWnd, WM_COMMAND, CMD_LOAD_ERROR, 0);
      }
      return true;
    case CMD_TIME_STATS: {
      char sLife[32], sSession[32], sText[256];
      FormatTimeMs(sLife, sizeof sLife, g_nAppLifeTime);
      FormatTimeMs(sSession, sizeof sSession, g_nSessionTime);
      std::snprintf(sText, sizeof sText, "App Life Time = %s\n\nApp Session Time = %s", sLife, sSession);
      ShowOkDialogText(sText, false, CMD_DIALOG_OK);
      return true;
    }
    case CMD_DIALOG_CLOSED:
      // Each closed dialog may report here, so the lParam must name the quit question and the
      // pressed button must be Yes before the window is closed.
      if (lParam == CMD_QUIT_CONFIRMED && g_nDialogPressedButton == DLGBTN_YES && hWnd)
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
      return true;
    default:
      return false;
  }
}
