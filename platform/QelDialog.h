// Modal dialogs made from the program's dialog templates ("STARTUP_OPTIONS" and the developer
// dialogs), driven by a dialog procedure as on Windows. No template can be shown on Linux yet:
// DialogBoxParamA reports that the dialog could not be created, and callers go on as when no
// dialog was asked for. The control calls work on a dialog's own record of its buttons' check
// states, which a headless dialog (QelCreateHeadlessDialog) also has.
#pragma once

#include "platform/QelTypes.h"

typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define WM_INITDIALOG 0x0110
#define BST_UNCHECKED 0
#define BST_CHECKED 1

// The value the dialog procedure ended the dialog with, or -1 when the dialog cannot be shown.
INT_PTR DialogBoxParamA(HINSTANCE hInstance, const char* lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define DialogBoxParam DialogBoxParamA

// False for a handle that is not a dialog.
BOOL CheckDlgButton(HWND hDlg, int nIdButton, UINT uCheck);
// BST_CHECKED or BST_UNCHECKED (also for a control never set or a handle that is no dialog).
UINT IsDlgButtonChecked(HWND hDlg, int nIdButton);
// Checks nIdCheck and clears every other button of nIdFirst..nIdLast.
BOOL CheckRadioButton(HWND hDlg, int nIdFirst, int nIdLast, int nIdCheck);
// Ends the modal dialog with the result.
BOOL EndDialog(HWND hDlg, INT_PTR nResult);

// A dialog without a window: its buttons' check states and the result it was ended with. Tests
// drive dialog procedures through one; destroy it with QelDestroyHeadlessDialog.
HWND QelCreateHeadlessDialog();
void QelDestroyHeadlessDialog(HWND hDlg);
// Whether EndDialog was called, and with which result.
bool QelHeadlessDialogEnded(HWND hDlg, INT_PTR* pResult);
