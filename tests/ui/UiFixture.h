// The play-screen presentation on the game's default content, headless: the engine at the play
// screen's size, the text system with the game's fonts, the pictures of the bubbles, the host,
// the menus and the shops, the feature table, the shop kinds and the talk files; a driver of
// frames on the game clock and the engine clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/QelInfo.h"
#include "engine/kiv/DynamicMgr.h"
#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Sprite.h"
#include "engine/rez/QelRezWrapRezMgr.h"
#include "engine/rez/RezMgr.h"
#include "game/shell/DialogBaseState.h"
#include "game/shell/GameClock.h"
#include "game/shell/GameServices.h"
#include "game/shell/ProgramEntry.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/Player.h"
#include "game/sim/PlayValues.h"
#include "game/sim/ShopMgr.h"
#include "game/ui/MenuMgr.h"
#include "game/ui/PlayContext.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/TalkMgr.h"
#include "game/ui/Talker.h"
#include "gui/QelGuiCtrlMgr.h"
#include "gui/QelGuiKivButtonCtrl.h"
#include "platform/QelClock.h"
#include "render/text/QelText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/kiv/KivFixtures.h"

namespace uifix {

// The game's log written to a file of its own while it lives, to read the lines it got.
class CLogLines {
 public:
  CLogLines() : m_sPath(MakeTempFile("vendaro-ui-log")) {
    g_Log.Close();
    g_Log.Open(m_sPath.c_str(), true, false);
  }
  ~CLogLines() {
    g_Log.Close();
    std::remove(m_sPath.c_str());
    kivfix::OpenLog();
  }
  std::string Text() const { return TempFolder::Read(m_sPath); }
  bool Has(const std::string& sPart) const { return Text().find(sPart) != std::string::npos; }

 private:
  std::string m_sPath;
};

// The pictures the tests show, by archive folder and image-set prefix.
inline const char* const kImageFolders[][2] = {
    {"GAME_IMAGES_TALKERS", "GAME_TALKERS"}, {"GAME_IMAGES_MENUS", "GAME_MENUS"},
    {"GAME_IMAGES_BUTTONS", "GAME_BUTTONS"}, {"GAME_IMAGES_SHOPS", "GAME_SHOPS"},
    {"GAME_IMAGES_PLOTS", "GAME_PLOTS"},     {"GAME_IMAGES_DUMMY", "GAME_DUMMY"},
    {"GAME_IMAGES_BARS", "GAME_BARS"},       {"GAME_IMAGES_CORNER", "GAME_CORNER"},
    {"GAME_IMAGES_PHONE", "GAME_PHONE"},     {"GAME_IMAGES_PEOPLE", "GAME_PEOPLE"},
    {"GAME_IMAGES_WALDO", "GAME_WALDO"},     {"GAME_IMAGES_POPUPS", "GAME_POPUPS"},
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kivfix::OpenLog();
    const char* pBinary = std::getenv("VENDARO_BINARY_DIR");
    ASSERT_TRUE(pBinary);
    ASSERT_TRUE(m_Rez.Open((std::string(pBinary) + "/bin/VENDARO.rez").c_str()));
    g_pRezMgr = &m_Rez;
    g_pRez = &m_Wrap;
    ASSERT_TRUE(g_Kiv.Init(kivfix::TestWindow(), 1024, 768, 32, KIVFLAG_WINDOWED, nullptr, nullptr));
    g_Info.Load("INFO\\GAME.QVF", g_pRez);
    g_Info.Load("INFO\\LANG-ENGLISH.QVF", g_pRez);
    ASSERT_TRUE(g_Text.Init(&g_Info, g_pRez, CQelText::kDefaultFontFolder, true));
    for (const auto& f : kImageFolders)
      if (CRezDir* pDir = m_Rez.GetDir(f[0])) g_Kiv.m_pImageMgr->LoadDirTree(pDir, f[1], "_");
    CPlayScreen::RegisterLogics();
    ASSERT_TRUE(g_FeatureMgr.Init());
    ASSERT_TRUE(g_ShopMgr.Init());
    ASSERT_TRUE(g_TalkMgr.LoadAll());
    g_hMainWnd = kivfix::TestWindow();
    g_PlayGuiCtrls.Init(g_hMainWnd, nullptr);
    TakeCommands();
    SetPlayScreenRunning(true);
    SetPlayScreenLoading(false);
    g_nGameClock = 1000;
    g_nFrameDelta = 0;
    // The engine's clock starts now, so its first frame counts one frame's time.
    g_nKivTime = timeGetTime();
    g_nGameMode = GAMEMODE_CAREER;
    g_bSimFrozen = false;
    g_LevelMgr.SetLevel(10, GAMEMODE_CAREER);
    g_Player.NewCareer();
    g_Player.SetLevel(10);
    g_Player.SetMoney(100000);
    g_ActionMgr.ClearAll();
    ASSERT_TRUE(g_MenuMgr.Reset());
  }
  void TearDown() override {
    g_MenuMgr.CloseAllNow();
    g_MenuMgr.GetBubble().Release();
    g_Host.Release();
    g_PlayGuiCtrls.RemoveAll();
    g_MapMgr.Term();
    g_ActionMgr.ClearAll();
    g_TalkMgr.ReleaseAll();
    g_ShopMgr.Term();
    g_FeatureMgr.Term();
    SetPlayScreenRunning(false);
    SetPlayScreenLoading(false);
    g_Kiv.Term();
    g_Text.Term();
    TakeCommands();
    g_hMainWnd = nullptr;
    g_pRezMgr = nullptr;
    g_pRez = nullptr;
  }

  // One frame of play: the clocks move on, then the GUI controls, the menus, the host, the
  // timed actions and the sprites run.
  void Frame(int nMs = 16) {
    m_Clock->Advance(DWORD(nMs));
    g_nFrameDelta = DWORD(nMs);
    g_nGameClock += DWORD(nMs);
    g_PlayGuiCtrls.Update();
    g_MenuMgr.Update();
    g_Host.Update();
    g_ActionMgr.Update();
    g_Player.Update();
    g_Kiv.m_pDynamicMgr->Update(1);
  }
  void Run(int nMs, int nStep = 16) {
    for (int t = 0; t < nMs; t += nStep) Frame(nStep);
  }
  // The area of the first career level, its plots empty.
  void LoadArea(int nArea = 1) {
    char sPlots[16], sBackground[24];
    std::snprintf(sPlots, sizeof sPlots, "Plots%02i", nArea);
    std::snprintf(sBackground, sizeof sBackground, "Background%02i", nArea);
    ASSERT_TRUE(g_MapMgr.LoadArea(sPlots, sBackground));
  }
  CSprite* SpriteOf(DWORD nSerial) { return g_Kiv.m_pDynamicMgr->GetSpriteBySerial(nSerial); }
  // The messages posted to the game window since the last call: (command, lParam) of each
  // WM_COMMAND.
  std::vector<std::pair<int, LPARAM>> TakeCommands() {
    std::vector<std::pair<int, LPARAM>> out;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message == WM_COMMAND) out.push_back({int(LOWORD(m.wParam)), m.lParam});
    return out;
  }

  CQelScopedFakeClock m_Clock{1000};
  CRezMgr m_Rez;
  CQelRezWrapRezMgr m_Wrap{&m_Rez};
};

}  // namespace uifix
