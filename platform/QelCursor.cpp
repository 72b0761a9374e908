/*
 * Maps the Win32 cursor calls onto SDL and keeps beside it what SDL does not: the current handle,
 * the show count and the clip rectangle. Points pass between client pixels and desktop points
 * through the window's position and its pixel scale. The mouse position is not polled but taken
 * from the last mouse message and converted when asked for.
 */
#include "platform/QelCursor.h"

#include <SDL.h>

#include "platform/internal/QelWindowImpl.h"

namespace {

// The standard cursors. Their SDL cursors are made on first use and stay until SDL video closes
// at exit (which frees them).
struct QelCursor {
  SDL_SystemCursor id;
  SDL_Cursor* pSdl;
};

QelCursor g_arrow{SDL_SYSTEM_CURSOR_ARROW, nullptr};
QelCursor g_wait{SDL_SYSTEM_CURSOR_WAIT, nullptr};
HCURSOR g_current = nullptr;
int g_nShowCount = 0;
bool g_bClipped = false;
RECT g_clip{0, 0, 0, 0};

// Client pixels per window point (HiDPI windows have more than one).
void PixelScale(HWND hWnd, int* pW, int* pH, int* pPw, int* pPh) {
  *pW = *pH = *pPw = *pPh = 1;
  SDL_GetWindowSize(hWnd->pSdl, pW, pH);
  SDL_GetWindowSizeInPixels(hWnd->pSdl, pPw, pPh);
  // Callers divide by these sizes, so a window that reports none is treated as having one pixel
  // per point.
  if (*pW <= 0 || *pH <= 0 || *pPw <= 0 || *pPh <= 0) *pW = *pH = *pPw = *pPh = 1;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE hInstance, const char* lpCursorName) {
  if (hInstance) return nullptr;
  auto id = reinterpret_cast<UINT_PTR>(lpCursorName);
  if (id == reinterpret_cast<UINT_PTR>(IDC_ARROW)) return &g_arrow;
  if (id == reinterpret_cast<UINT_PTR>(IDC_WAIT)) return &g_wait;
  return nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR hOld = g_current;
  g_current = hCursor;
  auto* p = static_cast<QelCursor*>(hCursor);
  // Another handle is remembered and returned by the next call, but SDL's cursor is left as it is.
  if (p != &g_arrow && p != &g_wait) p = nullptr;
  if (p && QelEnsureVideo()) {
    if (!p->pSdl) p->pSdl = SDL_CreateSystemCursor(p->id);
    if (p->pSdl) SDL_SetCursor(p->pSdl);
  }
  return hOld;
}

int ShowCursor(BOOL bShow) {
  // Hides add up: two of them take the count from 0 to -2, and the cursor shows again only after
  // two shows.
  g_nShowCount += bShow ? 1 : -1;
  if (QelEnsureVideo()) SDL_ShowCursor(g_nShowCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return g_nShowCount;
}

BOOL ClientToScreen(HWND hWnd, POINT* pPoint) {
  if (!pPoint || !IsWindow(hWnd) || !hWnd->pSdl) return FALSE;
  int x = 0, y = 0, w, h, pw, ph;
  SDL_GetWindowPosition(hWnd->pSdl, &x, &y);
  PixelScale(hWnd, &w, &h, &pw, &ph);
  // In a window 800 points and 1600 pixels wide, client x 400 lies 200 points from the window's
  // left edge. Multiplying first keeps the integer division from losing the scale.
  pPoint->x = x + pPoint->x * w / pw;
  pPoint->y = y + pPoint->y * h / ph;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, POINT* pPoint) {
  if (!pPoint || !IsWindow(hWnd) || !hWnd->pSdl) return FALSE;
  int x = 0, y = 0, w, h, pw, ph;
  SDL_GetWindowPosition(hWnd->pSdl, &x, &y);
  PixelScale(hWnd, &w, &h, &pw, &ph);
  pPoint->x = (pPoint->x - x) * pw / w;
  pPoint->y = (pPoint->y - y) * ph / h;
  return TRUE;
}

BOOL GetCursorPos(POINT* pPoint) {
  if (!pPoint) return FALSE;
  HWND hWnd = nullptr;
  POINT pt{0, 0};
  // Converted now, not when the message came, so the result follows a window that has moved since.
  // A window that is gone gives (0, 0).
  if (QelLastMousePoint(&hWnd, &pt) && ClientToScreen(hWnd, &pt)) {
    *pPoint = pt;
  } else {
    *pPoint = POINT{0, 0};
  }
  return TRUE;
}

BOOL ClipCursor(const RECT* pRect) {
  HWND hWnd = QelInputWindow();
  if (!pRect) {
    g_bClipped = false;
    if (hWnd && hWnd->pSdl) SDL_SetWindowMouseRect(hWnd->pSdl, nullptr);
    return TRUE;
  }
  g_clip = *pRect;
  // A reversed rectangle becomes an empty one, so the width and height passed to SDL are not
  // negative.
  if (g_clip.right < g_clip.left) g_clip.right = g_clip.left;
  if (g_clip.bottom < g_clip.top) g_clip.bottom = g_clip.top;
  g_bClipped = true;
  if (hWnd && hWnd->pSdl) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(hWnd->pSdl, &x, &y);
    // SDL takes the rectangle relative to the window: a clip left of 300 with the window at 100
    // becomes 200.
    SDL_Rect r{static_cast<int>(g_clip.left) - x, static_cast<int>(g_clip.top) - y,
               static_cast<int>(g_clip.right - g_clip.left), static_cast<int>(g_clip.bottom - g_clip.top)};
    SDL_SetWindowMouseRect(hWnd->pSdl, &r);
  }
  return TRUE;
}

BOOL GetClipCursor(RECT* pRect) {
  if (!pRect) return FALSE;
  if (g_bClipped) {
    *pRect = g_clip;
  } else {
    *pRect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return TRUE;
}
