/*
 * Answers Win32 frame calls by pairing SDL with a small record per window. The record is seeded
 * from the SDL flags when first needed; after that, style and menu queries read the record, while
 * position and size are asked of SDL at the time of the call. Setters change both sides, so a
 * style read back matches what SDL was told.
 */
#include "platform/QelWindowFrame.h"

#include <map>

#include "platform/internal/QelWindowImpl.h"

namespace {

struct Frame {
  LONG nStyle;
  LONG nExStyle;
  HMENU hMenu;
};

// The styles last set on each window; a window never set reads its styles from SDL.
std::map<HWND, Frame>& Frames() {
  static std::map<HWND, Frame> s_frames;
  return s_frames;
}

Frame& FrameOf(HWND hWnd) {
  auto it = Frames().find(hWnd);
  if (it != Frames().end()) return it->second;
  const Uint32 nFlags = SDL_GetWindowFlags(hWnd->pSdl);
  LONG nStyle = (nFlags & SDL_WINDOW_BORDERLESS) ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  if (nFlags & SDL_WINDOW_SHOWN) nStyle |= WS_VISIBLE;
  const LONG nExStyle = (nFlags & SDL_WINDOW_ALWAYS_ON_TOP) ? WS_EX_TOPMOST : 0;
  // Even a getter stores the record here, so the SDL flags are sampled once per handle. References
  // to map entries stay valid when other windows are added.
  return Frames()[hWnd] = Frame{nStyle, nExStyle, nullptr};
}

}  // namespace

BOOL GetWindowRect(HWND hWnd, RECT* pRect) {
  if (!IsWindow(hWnd) || !pRect) return FALSE;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(hWnd->pSdl, &x, &y);
  // A window at 100,50 sized 800 x 600 gives 100,50,900,650.
  SDL_GetWindowSize(hWnd->pSdl, &w, &h);
  *pRect = RECT{x, y, x + w, y + h};
  return TRUE;
}

LONG GetWindowLongA(HWND hWnd, int nIndex) {
  if (!IsWindow(hWnd)) return 0;
  const Frame& f = FrameOf(hWnd);
  if (nIndex == GWL_STYLE) return f.nStyle;
  return nIndex == GWL_EXSTYLE ? f.nExStyle : 0;
}

LONG SetWindowLongA(HWND hWnd, int nIndex, LONG nValue) {
  if (!IsWindow(hWnd) || (nIndex != GWL_STYLE && nIndex != GWL_EXSTYLE)) return 0;
  Frame& f = FrameOf(hWnd);
  // Binding the chosen field lets both styles share the read-old, write-new steps.
  LONG& nField = nIndex == GWL_STYLE ? f.nStyle : f.nExStyle;
  const LONG nOld = nField;
  nField = nValue;
  if (nIndex == GWL_STYLE) {
    // WS_CAPTION is two bits and contains WS_BORDER, so the whole mask must match: WS_BORDER alone
    // (0x00800000) still gives a borderless window.
    SDL_SetWindowBordered(hWnd->pSdl, (nValue & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
  } else {
    SDL_SetWindowAlwaysOnTop(hWnd->pSdl, (nValue & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
  }
  return nOld;
}

HMENU GetMenu(HWND hWnd) { return IsWindow(hWnd) ? FrameOf(hWnd).hMenu : nullptr; }

BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  if (!IsWindow(hWnd)) return FALSE;
  FrameOf(hWnd).hMenu = hMenu;
  return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags) {
  if (!IsWindow(hWnd)) return FALSE;
  // HWND_TOPMOST and HWND_NOTOPMOST are marker values, only compared and never dereferenced.
  // Another value here leaves the stacking as it is.
  if (!(uFlags & SWP_NOZORDER) && (hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST)) {
    const bool bTop = hWndInsertAfter == HWND_TOPMOST;
    Frame& f = FrameOf(hWnd);
    f.nExStyle = bTop ? (f.nExStyle | WS_EX_TOPMOST) : (f.nExStyle & ~WS_EX_TOPMOST);
    SDL_SetWindowAlwaysOnTop(hWnd->pSdl, bTop ? SDL_TRUE : SDL_FALSE);
  }
  // A zero or negative size is skipped without failing the call.
  if (!(uFlags & SWP_NOSIZE) && cx > 0 && cy > 0) SDL_SetWindowSize(hWnd->pSdl, cx, cy);
  if (!(uFlags & SWP_NOMOVE)) SDL_SetWindowPosition(hWnd->pSdl, x, y);
  if (uFlags & SWP_SHOWWINDOW) {
    ShowWindow(hWnd, SW_SHOW);
    FrameOf(hWnd).nStyle |= WS_VISIBLE;
  }
  return TRUE;
}
