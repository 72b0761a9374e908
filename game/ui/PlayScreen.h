// The play screen's presentation as the simulation reaches it: the shop menus, the host and the
// bubbles answer here. The bars, corners and phone answer as they are built.
#pragma once

#include "game/sim/PlayPresentation.h"

class CPlayScreen : public IPlayPresentation {
 public:
  void Reset() override;
  bool OpenMenuForPlot(CPlot* pPlot, int nMenuType) override;
  bool IsMenuOpen() const override;
  void FadeDarkening(int nMs) override;
  bool IsInputAllowed(int nArea) const override;

  // The presentation's sprite logics given to the logic registry (and to an engine already
  // running); the application calls it before the game starts.
  static void RegisterLogics();
};
