#include "QelCursor.h"

#include <SDL.h>

#include "QelWindowImpl.h"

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
  if (p != &g_arrow && p != &g_wait) p = nullptr;
  if (p && QelEnsureVideo()) {
    if (!p->pSdl) p->pSdl = SDL_CreateSystemCursor(p->id);
    if (p->pSdl) SDL_SetCursor(p->pSdl);
  }
  return hOld;
}

int ShowCursor(BOOL bShow) {
  g_nShowCount += bShow ? 1 : -1;
  if (QelEnsureVideo()) SDL_ShowCursor(g_nShowCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return g_nShowCount;
}
