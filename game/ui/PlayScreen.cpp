#include "game/ui/PlayScreen.h"

void CPlayScreen::Reset() {}

bool CPlayScreen::OpenMenuForPlot(CPlot*, int) { return false; }

bool CPlayScreen::IsMenuOpen() const { return false; }

void CPlayScreen::FadeDarkening(int) {}

// Until the tutorial exists, every input area takes clicks.
bool CPlayScreen::IsInputAllowed(int) const { return true; }
