// Stand-in: the window calls of the engine core (rectangle, styles, menu, show, place), kept per
// window handle in memory.
#pragma once

#include <map>

#include "QelTypes.h"

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SW_HIDE 0
#define SW_SHOW 5
#define WS_VISIBLE 0x10000000L
#define WS_SYSMENU 0x00080000L
#define WS_OVERLAPPEDWINDOW 0x00CF0000L
#define WS_EX_TOPMOST 0x00000008L
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_SHOWWINDOW 0x0040
#define SWP_FRAMECHANGED 0x0020
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))

struct QelWindowStandInState {
  RECT rect{100, 100, 1124, 868};
  LONG style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  LONG exStyle = 0;
  HMENU menu = nullptr;
  bool visible = true;
  bool topmost = false;
};

// A handle seen for the first time, null included, gets a default entry, so this lookup has no
// failure case. A map keeps its elements in place when others are added, so a caller may hold the
// reference.
inline QelWindowStandInState& QelWindowStandIn(HWND h) {
  static std::map<HWND, QelWindowStandInState> windows;
  return windows[h];
}
inline BOOL GetWindowRect(HWND h, RECT* r) {
  if (!h || !r) return FALSE;
  *r = QelWindowStandIn(h).rect;
  return TRUE;
}
// An index other than SM_CXSCREEN gives the screen height.
inline int GetSystemMetrics(int n) { return n == SM_CXSCREEN ? 1920 : 1080; }
inline LONG GetWindowLongA(HWND h, int n) {
  return n == GWL_STYLE ? QelWindowStandIn(h).style : QelWindowStandIn(h).exStyle;
}
inline LONG SetWindowLongA(HWND h, int n, LONG v) {
  // As in GetWindowLongA, an index other than GWL_STYLE means the extended style.
  LONG& f = n == GWL_STYLE ? QelWindowStandIn(h).style : QelWindowStandIn(h).exStyle;
  const LONG old = f;
  f = v;
  return old;
}
inline HMENU GetMenu(HWND h) { return QelWindowStandIn(h).menu; }
inline BOOL SetMenu(HWND h, HMENU m) {
  QelWindowStandIn(h).menu = m;
  return TRUE;
}
inline BOOL ShowWindow(HWND h, int n) {
  // Only this flag changes; the WS_VISIBLE bit in the style stays as it was.
  QelWindowStandIn(h).visible = n != SW_HIDE;
  return TRUE;
}
inline BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  QelWindowStandInState& s = QelWindowStandIn(h);
  if (after == HWND_TOPMOST) s.topmost = true;
  if (after == HWND_NOTOPMOST) s.topmost = false;
  if (!(flags & SWP_NOMOVE)) {
    // The far edges shift first because they need the old corner: moving the default rectangle to
    // x 0 gives right 1124 + (0 - 100) = 1024, so the width stays 1024.
    s.rect.right += x - s.rect.left;
    s.rect.bottom += y - s.rect.top;
    s.rect.left = x;
    s.rect.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    // The size counts from the corner as the move above left it.
    s.rect.right = s.rect.left + cx;
    s.rect.bottom = s.rect.top + cy;
  }
  if (flags & SWP_SHOWWINDOW) s.visible = true;
  return TRUE;
}
