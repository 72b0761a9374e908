// Modal dialogs made from the program's dialog templates ("STARTUP_OPTIONS" and the developer
// dialogs). No template can be shown on Linux yet: every call reports that the dialog could not
// be created, and callers go on as when no dialog was asked for.
#pragma once

#include "QelTypes.h"

typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The value the dialog procedure ended the dialog with, or -1 when the dialog cannot be shown.
INT_PTR DialogBoxParamA(HINSTANCE hInstance, const char* lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define DialogBoxParam DialogBoxParamA
