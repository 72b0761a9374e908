#include "game/ui/PlayScreen.h"

void CPlayScreen::Reset() {}

bool CPlayScreen::OpenMenuForPlot(CPlot*, int) { return false; }

bool CPlayScreen::IsMenuOpen() const { return false; }
