// A window's frame: its rectangle, styles, menu and placement, as the engine's switch between
// windowed and full-screen mode uses them. Styles map to SDL: without a caption the window is
// borderless; the topmost extended style keeps it above others. There are no menus on Linux: a
// window keeps the handle it was given and shows nothing.
#pragma once

#include "platform/QelTypes.h"
#include "platform/QelWindow.h"

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))

// Screen position and size of the window (right and bottom exclusive); false for no window.
BOOL GetWindowRect(HWND hWnd, RECT* pRect);
LONG GetWindowLongA(HWND hWnd, int nIndex);
// Returns the former value; 0 for no window.
LONG SetWindowLongA(HWND hWnd, int nIndex, LONG nValue);
HMENU GetMenu(HWND hWnd);
BOOL SetMenu(HWND hWnd, HMENU hMenu);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
