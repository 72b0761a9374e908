// Accelerator tables: key chords that become WM_COMMAND. The program registers its tables as
// named resources; LoadAcceleratorsA finds them by name (without case).
#pragma once

#include "platform/QelTypes.h"

struct MSG;

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;  // FVIRTKEY and the modifiers that must be held (no others may be)
  WORD key;    // virtual-key code
  WORD cmd;    // command id
};

// Adds or replaces the accelerator resource of that name.
void QelRegisterAcceleratorResource(const char* pName, const ACCEL* pEntries, int nCount);

// Null when no resource has the name.
HACCEL LoadAcceleratorsA(HINSTANCE hInstance, const char* lpTableName);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// A WM_KEYDOWN or WM_SYSKEYDOWN matching an entry (key and exactly its modifiers, as of that
// message) sends WM_COMMAND (id, 1) to the window and returns 1; otherwise 0.
int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, const MSG* pMsg);
