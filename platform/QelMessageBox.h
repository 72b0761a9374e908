// Message boxes. With a display they are SDL message boxes; headless (SDL's dummy or offscreen
// video driver, or no display at all) the text goes to stderr and a set answer is returned.
#pragma once

#include "platform/QelTypes.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONERROR 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONWARNING 0x00000030L
#define MB_ICONINFORMATION 0x00000040L
#define MB_ICONHAND MB_ICONERROR
#define MB_ICONEXCLAMATION MB_ICONWARNING
#define MB_ICONASTERISK MB_ICONINFORMATION
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int MessageBoxA(HWND hWnd, const char* lpText, const char* lpCaption, UINT uType);
#define MessageBox MessageBoxA

// The answer of a headless box: one of the ID values, or 0 for the box's default button (the
// initial setting). Tests set it.
void QelSetMessageBoxAnswer(int nAnswer);
