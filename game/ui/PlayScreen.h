// The play screen's presentation as the simulation reaches it: the shop menus, the host and the
// bubbles answer here, and the play screen gives them its frames, its mouse and its menu
// commands. The bars, corners and phone answer as they are built.
#pragma once

#include "game/sim/PlayPresentation.h"

class CPlayScreen : public IPlayPresentation {
 public:
  void Reset() override;
  bool OpenMenuForPlot(CPlot* pPlot, int nMenuType) override;
  bool IsMenuOpen() const override;
  void FadeDarkening(int nMs) override;
  bool IsInputAllowed(int nArea) const override;
  bool SaveSection(const char* pName, CSaveWriter& out) const override;
  bool LoadSection(const char* pName, CSaveReader& in) override;
  void ReloadLevelTalks() override;
  void StartPlay() override;
  void EndPlay() override;
  void StartLevel(int nTrack, int nLevel, bool bTutorial) override;
  void UpdateMenus() override;
  void UpdateHost() override;
  bool OnHostClick(int x, int y) override;
  bool OnMenuMouseDown(WPARAM nFlags, int x, int y) override;
  bool OnMenuMouseMove(WPARAM nFlags, int x, int y) override;
  bool OnMenuMouseUp(WPARAM nFlags, int x, int y) override;
  bool OnMenuCommand(int nCode, int nId, LPARAM lParam) override;
  bool HostSay(const char* pTalkId, int nButtonKind, int nButtonId) override;
  void HurryHost() override;
  void CloseMenus() override;

  // The presentation's sprite logics given to the logic registry (and to an engine already
  // running); the application calls it before the game starts.
  static void RegisterLogics();
};
