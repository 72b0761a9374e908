// The play screen's presentation as the simulation reaches it: the shop menus, the host, the
// bubbles, the bars, the corner portraits, the search, the phone and the tips answer here.
#pragma once

#include "game/sim/PlayPresentation.h"

class CPlayScreen : public IPlayPresentation {
 public:
  void Reset() override;
  bool OpenMenuForPlot(CPlot* pPlot, int nMenuType) override;
  bool IsMenuOpen() const override;
  const CPlot* GetMenuPlot() const override;
  void FadeDarkening(int nMs) override;
  bool IsInputAllowed(int nArea) const override;
  void UpdatePart(int nPart) override;
  bool OnPartClick(int nPart, WPARAM nFlags, int x, int y) override;
  void EndPart(int nPart) override;
  void OnMouseMove(WPARAM nFlags, int x, int y) override;
  bool OnMouseUp(WPARAM nFlags, int x, int y) override;
  bool OnCommand(int nId, LPARAM lParam) override;
  void OnLevelStart(int nLevel) override;
  void OnLevelWon() override;
  void AddBackgrounds() override;
  bool IsCallInProgress() const override;
  bool OnPersonClicked(CPersonInst* pPerson) override;
  CPersonType* GetWantedType() const override;

  // The presentation's sprite logics given to the logic registry (and to an engine already
  // running), and its timed actions to the action manager; the application calls it before the
  // game starts.
  static void RegisterLogics();
};
