#include "tests/support/DialogInput.h"

#include <algorithm>
#include <cstdlib>

#include "platform/QelDialog.h"

namespace {

// The caption as an xdotool name pattern (a regular expression) inside single quotes.
std::string NamePattern(const std::string& caption) {
  std::string s = "'^";
  for (char c : caption) {
    if (c == '\'') {
      s += "'\\''";
      continue;
    }
    if (std::string(".[]()*+?{}|^$\\").find(c) != std::string::npos) s += '\\';
    s += c;
  }
  return s + "$'";
}

}  // namespace

bool ClickDialogItems(HWND hDlg, const std::string& caption, const std::vector<int>& ids, std::string* pWhy) {
  std::string command = "timeout 20 xdotool search --sync --onlyvisible --name " + NamePattern(caption) +
                        " >/dev/null && xdotool";
  for (int id : ids) {
    RECT r;
    if (!QelGetDlgItemScreenRect(hDlg, id, &r)) {
      if (pWhy) *pWhy = "control " + std::to_string(id) + " is not on the screen";
      return false;
    }
    // Near the left end (a check box's box), halfway down.
    int x = r.left + std::min<int>(10, (r.right - r.left) / 2);
    int y = (r.top + r.bottom) / 2;
    command += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
  }
  // The clicks wait in the X server until the dialog's own loop takes them.
  if (std::system(command.c_str()) != 0) {
    if (pWhy) *pWhy = "xdotool did not find or click the window: " + command;
    return false;
  }
  return true;
}
