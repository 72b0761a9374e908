/*
 * Turns key-down messages into commands by looking them up in tables of chords. Registering keeps
 * a list of entries under a name, loading copies that list into a new table whose address is the
 * handle, and translating sends the first entry that fits the key and the modifiers held. A handle
 * is looked up among the live tables before it is used, so a null or unknown one matches nothing.
 */
#include "platform/QelAccelerator.h"

#include <strings.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/QelKeys.h"
#include "platform/QelWindow.h"

namespace {

struct QelAccelTable {
  std::vector<ACCEL> entries;
};

struct Resource {
  std::string name;
  std::vector<ACCEL> entries;
};

// Never destroyed: a process ended by exit() runs static destructors in an
// order no caller controls, and the application frees its tables after that.
std::vector<Resource>& Resources() {
  static auto* p = new std::vector<Resource>();
  return *p;
}
std::vector<std::unique_ptr<QelAccelTable>>& Tables() {
  static auto* p = new std::vector<std::unique_ptr<QelAccelTable>>();
  return *p;
}

// The top bit of the key state tells whether the key is down; the low bit is only its toggle.
bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

QelAccelTable* FindTable(HACCEL h) {
  for (const auto& t : Tables()) {
    if (t.get() == h) return t.get();
  }
  return nullptr;
}

}  // namespace

void QelRegisterAcceleratorResource(const char* pName, const ACCEL* pEntries, int nCount) {
  if (!pName || !pName[0] || nCount < 0 || (nCount > 0 && !pEntries)) return;
  std::vector<ACCEL> entries(pEntries, pEntries + nCount);
  for (Resource& r : Resources()) {
    if (strcasecmp(r.name.c_str(), pName) == 0) {
      r.entries = std::move(entries);
      return;
    }
  }
  Resources().push_back(Resource{pName, std::move(entries)});
}

HACCEL LoadAcceleratorsA(HINSTANCE, const char* lpTableName) {
  if (!lpTableName) return nullptr;
  for (const Resource& r : Resources()) {
    if (strcasecmp(r.name.c_str(), lpTableName) == 0) {
      // A copy, so registering the name again leaves loaded tables as they were. Each load makes a
      // table of its own to destroy.
      Tables().push_back(std::make_unique<QelAccelTable>(QelAccelTable{r.entries}));
      return Tables().back().get();
    }
  }
  return nullptr;
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
  auto& tables = Tables();
  auto it = std::find_if(tables.begin(), tables.end(), [hAccel](const auto& p) { return p.get() == hAccel; });
  if (it == tables.end()) return FALSE;
  tables.erase(it);
  return TRUE;
}

int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, const MSG* pMsg) {
  QelAccelTable* pTable = FindTable(hAccTable);
  if (!pTable || !pMsg || !IsWindow(hWnd)) return 0;
  if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return 0;
  BYTE mods = (Held(VK_SHIFT) ? FSHIFT : 0) | (Held(VK_CONTROL) ? FCONTROL : 0) | (Held(VK_MENU) ? FALT : 0);
  for (const ACCEL& a : pTable->entries) {
    // Only virtual-key entries: the program's tables name keys, not characters.
    if (!(a.fVirt & FVIRTKEY) || a.key != pMsg->wParam) continue;
    // Ctrl+Shift held gives 0x0C, which an entry with FCONTROL alone (0x08) does not match.
    // FNOINVERT is outside the mask and has no effect.
    if ((a.fVirt & (FSHIFT | FCONTROL | FALT)) != mods) continue;
    // The handler runs inside this call and may destroy the table; the loop returns without
    // reading it again.
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
