// Inside the platform layer only: what a window handle points at. The window layer owns these
// objects; other platform parts (the renderer) reach the SDL window through QelWindowSdl().
#pragma once

#include <SDL.h>

#include "QelTypes.h"

struct QelWindow {
  SDL_Window* pSdl = nullptr;
};

inline SDL_Window* QelWindowSdl(HWND hWnd) { return hWnd ? hWnd->pSdl : nullptr; }
