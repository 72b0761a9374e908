// Inside the platform layer only: the GTK side of dialogs, for the window layer (which hands
// dialog and control handles on) and the platform tests (which look at the widgets).
#pragma once

#include "platform/QelDialog.h"

typedef struct _GtkWidget GtkWidget;

// ShowWindow and SetWindowTextA for a dialog's controls and the dialog itself (its caption).
BOOL QelDialogShowWindow(HWND hWnd, int nCmdShow);
BOOL QelDialogSetWindowText(HWND hWnd, const char* lpString);

// The widget of a shown dialog's control, and the dialog's window; null otherwise.
GtkWidget* QelDialogItemWidget(HWND hDlg, int nIdItem);
GtkWidget* QelDialogWindowWidget(HWND hDlg);
