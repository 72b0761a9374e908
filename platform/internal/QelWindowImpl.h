// Inside the platform layer only: what a window handle points at. The window layer owns these
// objects; other platform parts (the renderer) reach the SDL window through QelWindowSdl().
#pragma once

#include <SDL.h>

#include <deque>
#include <string>

#include "platform/QelMessageSource.h"
#include "platform/QelTypes.h"
#include "platform/QelWindow.h"

struct QelWindow {
  SDL_Window* pSdl = nullptr;

  WNDPROC pfnWndProc = nullptr;
  UINT nClassStyle = 0;
  std::string className;
  HCURSOR hCursor = nullptr;
  bool bDestroying = false;
  // Input method: the composition being edited, results not yet taken from the queue, and the
  // result of the WM_IME_COMPOSITION being handled now.
  // The input method context (ImmAssociateContext); without one no composition starts. A
  // window's own context is its own address.
  void* hImc = this;
  bool bComposing = false;
  std::u32string composition;
  std::deque<std::u32string> pendingResults;
  std::u32string currentResult;
};

inline SDL_Window* QelWindowSdl(HWND hWnd) { return hWnd ? hWnd->pSdl : nullptr; }

inline MSG QelMakeMsg(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hWnd;
  m.message = uMsg;
  m.wParam = wParam;
  m.lParam = lParam;
  return m;
}

// Between the window layer and its SDL input translation.
HWND QelWindowFromSdlId(Uint32 windowId);
// The live windows, oldest first, and the one that takes input without a window of its own.
int QelWindowCount();
HWND QelWindowAt(int nIndex);
HWND QelInputWindow();
// The application's activation as last told to the windows (by WM_ACTIVATEAPP).
bool QelAppActive();
void QelSetAppActive(bool bActive);
// Key and button state: the async table follows input as it is delivered, the sync table
// follows messages as they are taken from the queue.
void QelNoteKeyMessage(bool bAsync, const MSG& msg);
// The window and client point of the latest mouse message delivered; false before any.
bool QelLastMousePoint(HWND* phWnd, POINT* pPoint);
IQelMessageSource* QelSdlMessageSource();
// Holds SDL video open for the process once anything needs it; false when it cannot start.
bool QelEnsureVideo();
// No display to show system windows on: SDL's dummy or offscreen video driver, or neither an X
// nor a Wayland display in the environment. Message boxes and dialogs then answer on their own.
bool QelNoDisplay();
