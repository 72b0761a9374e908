// Modal dialogs made from the program's dialog templates, driven by a dialog procedure as on
// Windows. A template is data that the code owning the dialog registers; DialogBoxParamA builds a
// GTK 3 window from it and runs the procedure with WM_INITDIALOG and WM_COMMAND. GTK starts with
// the first dialog shown. With no display (see QelCanShowDialogs) a dialog answers IDOK at once,
// as if confirmed with nothing changed, and says so on stderr; its procedure is not run.
// A headless dialog (QelCreateHeadlessDialog) keeps its controls' states in memory, so tests can
// drive a dialog procedure without a window. Main thread only.
#pragma once

#include <cstddef>

#include "platform/QelTypes.h"
#include "platform/QelWindow.h"

typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define WM_INITDIALOG 0x0110

#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#endif
#define IDC_STATIC (-1)

#define BST_UNCHECKED 0
#define BST_CHECKED 1

// WM_COMMAND notification codes (the high word of wParam; lParam is the control's handle).
#define BN_CLICKED 0
#define CBN_SELCHANGE 1
#define EN_CHANGE 0x0300

// Combo box messages (SendDlgItemMessageA).
#define CB_ERR (-1)
#define CB_ADDSTRING 0x0143
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151

enum class QelDlgKind { Label, GroupBox, Edit, CheckBox, RadioButton, PushButton, DefPushButton, ComboBox };

// One control of a template. Places are dialog units, as on Windows: x and cx in quarters of the
// dialog font's average character width, y and cy in eighths of its height. A combo box's cy is
// ignored (its list drops down). Radio buttons that follow each other are one group; bGroup
// starts a new one. In texts "&" marks the mnemonic letter and "&&" is a plain "&".
struct QelDlgItem {
  QelDlgKind kind;
  int nId;
  const char* pText;
  short x, y, cx, cy;
  bool bGroup;
};

// A dialog template: the name DialogBoxParamA is given, the caption, the client size in dialog
// units and the controls in drawing and tab order (a group box before what it frames).
struct QelDlgTemplate {
  const char* pName;
  const char* pCaption;
  short cx, cy;
  const QelDlgItem* pItems;
  size_t nItems;
};

// Registers a template under its name (names compare ignoring ASCII case); it is not copied and
// must outlive the registration. A later one of the same name replaces it. False for a template
// without a name or controls.
bool QelAddDialogTemplate(const QelDlgTemplate* pTemplate);

// Runs the named template's dialog until its procedure calls EndDialog, and returns that result.
// -1 for a template that does not exist or no procedure; IDOK with no display. The instance and
// parent are not used: templates belong to the program, and the dialog is centred on the screen.
// Escape and the window's close button send WM_COMMAND IDCANCEL, as on Windows.
INT_PTR DialogBoxParamA(HINSTANCE hInstance, const char* lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define DialogBoxParam DialogBoxParamA

// Every call below refuses (FALSE, 0, CB_ERR or null) a handle that is no dialog or control, and a
// control id the dialog's template does not have. A headless dialog has every id.

// The control's handle, for EnableWindow, ShowWindow and SetWindowTextA.
HWND GetDlgItem(HWND hDlg, int nIdItem);
// Check boxes and radio buttons only.
BOOL CheckDlgButton(HWND hDlg, int nIdButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIdButton);
// Checks nIdCheck and clears the other buttons of nIdFirst..nIdLast.
BOOL CheckRadioButton(HWND hDlg, int nIdFirst, int nIdLast, int nIdCheck);
// The text as a decimal number: blanks around it allowed, a minus sign only when signed. Anything
// else, or a number out of range, gives 0 with *lpTranslated FALSE.
UINT GetDlgItemInt(HWND hDlg, int nIdItem, BOOL* lpTranslated, BOOL bSigned);
BOOL SetDlgItemInt(HWND hDlg, int nIdItem, UINT uValue, BOOL bSigned);
// Copies at most cchMax - 1 bytes of the text (UTF-8, never cut inside a character) and the end
// mark; returns the bytes copied. A combo box's text is its selected item's.
UINT GetDlgItemTextA(HWND hDlg, int nIdItem, char* lpString, int cchMax);
BOOL SetDlgItemTextA(HWND hDlg, int nIdItem, const char* lpString);
#define GetDlgItemText GetDlgItemTextA
#define SetDlgItemText SetDlgItemTextA
// The combo box messages above; anything else gives 0.
LRESULT SendDlgItemMessageA(HWND hDlg, int nIdItem, UINT uMsg, WPARAM wParam, LPARAM lParam);
#define SendDlgItemMessage SendDlgItemMessageA
// A control or a whole dialog; returns whether it was disabled before.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);
// The desktop's warning sound (nothing without a shown dialog). The type is not used.
BOOL MessageBeep(UINT uType);
// Ends the modal dialog with the result once the procedure returns.
BOOL EndDialog(HWND hDlg, INT_PTR nResult);

// Whether DialogBoxParamA would show a window: there is a display and SDL's video driver is not a
// headless one. GTK may still fail to open the display, which is taken as no display.
bool QelCanShowDialogs();

// Tests drive shown dialogs from here: called once a dialog is on the screen (null: no call).
typedef void (*QelDialogShownFn)(HWND hDlg);
void QelSetDialogShownHook(QelDialogShownFn pFn);
// Where a shown dialog's control is on the screen, in pixels (right and bottom exclusive).
BOOL QelGetDlgItemScreenRect(HWND hDlg, int nIdItem, RECT* pRect);

// A dialog without a window. Destroy it with QelDestroyHeadlessDialog.
HWND QelCreateHeadlessDialog();
void QelDestroyHeadlessDialog(HWND hDlg);
// Whether EndDialog was called, and with which result.
bool QelHeadlessDialogEnded(HWND hDlg, INT_PTR* pResult);

