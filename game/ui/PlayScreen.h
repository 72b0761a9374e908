// The play screen's presentation as the simulation reaches it. The menus, bubbles, bars and
// corners answer here as they are built; until then nothing opens and no menu is open.
#pragma once

#include "game/sim/PlayPresentation.h"

class CPlayScreen : public IPlayPresentation {
 public:
  void Reset() override;
  bool OpenMenuForPlot(CPlot* pPlot, int nMenuType) override;
  bool IsMenuOpen() const override;
  void FadeDarkening(int nMs) override;
  bool IsInputAllowed(int nArea) const override;
};
