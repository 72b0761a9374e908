// Synthetic input to a dialog on the screen, given through the X server by xdotool as a player's
// clicks would be: for tests that run under Xvfb.
#pragma once

#include <string>
#include <vector>

#include "platform/QelTypes.h"

// Waits (up to 20 s) for a visible window with the caption, then clicks the dialog's controls in
// order. False, with the reason, when a control is not on the screen or xdotool fails; the
// clicks are then not all given.
bool ClickDialogItems(HWND hDlg, const std::string& caption, const std::vector<int>& ids, std::string* pWhy);
