// Mouse cursors: the standard arrow and wait cursors, and the show count.
#pragma once

#include "platform/QelTypes.h"

#define IDC_ARROW ((const char*)(UINT_PTR)32512)
#define IDC_WAIT ((const char*)(UINT_PTR)32514)

// The standard cursors with a null instance; named cursor resources do not exist (null).
HCURSOR LoadCursorA(HINSTANCE hInstance, const char* lpCursorName);
#define LoadCursor LoadCursorA
// Returns the previous cursor.
HCURSOR SetCursor(HCURSOR hCursor);
// The cursor shows while the count is 0 or more; returns the new count.
int ShowCursor(BOOL bShow);

// Screen coordinates are the desktop's, in points; a window's client point maps to them through
// ClientToScreen. ClipCursor holds the mouse inside the rectangle (inclusive left and top,
// exclusive right and bottom, as on Win32) over the window that takes input; null frees it.
// GetClipCursor gives the rectangle in force (the whole desktop when none).
BOOL ClipCursor(const RECT* pRect);
BOOL GetClipCursor(RECT* pRect);
BOOL ClientToScreen(HWND hWnd, POINT* pPoint);
BOOL ScreenToClient(HWND hWnd, POINT* pPoint);
// The mouse position on the desktop: where the latest mouse message delivered to a window put it
// (input from SDL or from a script alike); (0, 0) before any.
BOOL GetCursorPos(POINT* pPoint);
