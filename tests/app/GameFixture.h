// The whole game, headless: the program entry with the game's application on the default
// content beside the test program, a fake clock that every presented frame moves on by a frame
// period (drawing takes that long here, as at 60 frames a second),
// user folders in a temporary folder, and input played from a script once the pump runs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/QelGameState.h"
#include "engine/kiv/Kiv.h"
#include "game/shell/BaseState.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameClock.h"
#include "game/shell/LoadingState.h"
#include "game/shell/LogoState.h"
#include "game/app/Wiring.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameServices.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/StateMgr.h"
#include "platform/QelClock.h"
#include "platform/QelD3D9.h"
#include "platform/QelMessageSource.h"
#include "platform/QelProgramFolder.h"
#include "platform/QelSpecialFolder.h"
#include "platform/QelWindow.h"
#include "tests/support/TempFolder.h"

// A screen (put in the title's place) that leaves input to the manager and notes what reaches
// it: it takes command 777, and keeps the last command offered with its lParam and the clock.
struct SProbe {
  int nTaken = 0;
  int nPreRedraws = 0;
  int nRedraws = 0;
  int nLastCommand = 0;
  LPARAM nLastParam = 0;
  DWORD nLastClock = 0;
};
inline SProbe g_Probe;

class CProbeState : public CBaseState {
 public:
  bool OnCommand(int, int nId, LPARAM lParam) override {
    g_Probe.nLastCommand = nId;
    g_Probe.nLastParam = lParam;
    g_Probe.nLastClock = g_nGameClock;
    return nId == 777 && ++g_Probe.nTaken;
  }
  bool PreRedraw() override { return ++g_Probe.nPreRedraws; }
  bool Redraw(int) override { return ++g_Probe.nRedraws; }
};

template <class T>
CBaseState* MakeTestState() {
  return new T;
}
inline const SStateCreator kProbeTable[] = {{STATE_LOGO, MakeTestState<CLogoState>},
                                            {STATE_LOADING, MakeTestState<CLoadingState>},
                                            {STATE_TITLE, MakeTestState<CProbeState>},
                                            {STATE_DIALOGS_GENERIC, MakeTestState<CDialogGenericState>}};

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    s_pFixture = this;
    QelSetUserFolderRoots(m_Root / "data", m_Root / "config");
    QelD3DTest::SetPresentObserver(&OnPresent);
    QelD3DTest::KeepPresentedFramesOfNewDevices(true);
    WireSubsystems();
  }
  void TearDown() override {
    QelSetMessageSource(nullptr);
    // A start-up that failed destroyed its window outside the pump: its quit message is left.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    QelD3DTest::SetPresentObserver(nullptr);
    QelD3DTest::KeepPresentedFramesOfNewDevices(false);
    QelSetUserFolderRoots("", "");
    QelSetProgramFolder("");
    WireSubsystems();
    s_pFixture = nullptr;
  }

  std::string DataFolder() const { return m_Root / "data/Pymora/Vendaro/"; }
  std::string IniFile() const { return DataFolder() + "Vendaro.ini"; }
  std::string LogFile() const { return DataFolder() + QelGetProgramName() + ".log"; }
  std::string Log() const { return TempFolder::Read(LogFile()); }
  // The options file before start-up: logging on, and the lines given.
  void Options(const std::string& sLines = "") {
    TempFolder::Write(IniFile(), "[Internal]\nEnableLogging=1\n" + sLines);
  }

  // The script, played from the pump's first step.
  void Frames(int n) { m_Script.AddIdle(n); }
  void Then(std::function<void()> fn) { m_Script.AddCall(std::move(fn)); }
  void Input(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0) { m_Script.Add(nullptr, uMsg, wParam, lParam); }
  void Key(WPARAM nKey) {
    Input(WM_KEYDOWN, nKey, 1);
    Frames(1);
    Input(WM_KEYUP, nKey, LPARAM(0xC0000001u));
    Frames(1);
  }
  void Click(int x, int y) {
    Input(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Input(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Frames(1);
    Input(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Frames(1);
  }
  // A drawn frame takes the 16 ms frame period, so the pacing waits no more; a tick that draws
  // nothing waits the period out (one millisecond more when it spins, which waits "more than").
  static constexpr int kFrameMs = 16;
  void FramesFor(int nMs) { Frames((nMs + kFrameMs - 1) / kFrameMs); }
  void CloseGame() {
    Then([] { PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0); });
  }
  int CurrentStateId() const {
    const CQelGameState* p = g_StateMgr.GetCurrentState();
    return p ? p->GetId() : -1;
  }

  // The program entry with the game: the script takes over input once start-up is done.
  int RunGame(const char* pCmdLine = "") {
    SProgramEntryHooks hooks;
    hooks.pfnBeforeRun = [](CQelGameApp&) { QelSetMessageSource(&s_pFixture->m_Script); };
    static int s_nInstance;
    const int nResult = RunProgramEntry(&s_nInstance, pCmdLine, g_GameApp, hooks);
    QelSetMessageSource(nullptr);
    return nResult;
  }

  CQelScopedFakeClock m_Clock{1000};
  CQelScriptedMessageSource m_Script;
  TempFolder m_Root;

 private:
  static void OnPresent() {
    if (s_pFixture) s_pFixture->m_Clock->Advance(kFrameMs);
  }
  static inline GameFixture* s_pFixture = nullptr;
};
