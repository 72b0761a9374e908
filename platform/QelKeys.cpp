#include "platform/QelKeys.h"

#include <cstring>

#include "platform/QelWindow.h"
#include "platform/internal/QelWindowImpl.h"

namespace {

bool g_async[256];
bool g_sync[256];
// Where the mouse was last seen: the window and the client point of the latest mouse message
// delivered (SDL's or a script's), so the cursor position follows the input the game received.
HWND g_hMouseWnd = nullptr;
POINT g_mousePoint{0, 0};

void SetKey(bool* pTable, int vk, bool bDown) {
  if (vk > 0 && vk < 256) pTable[vk] = bDown;
}

// Win32 key messages name the generic modifier; the side is in the scan code or extended bit.
void SetModifier(bool* pTable, int generic, int left, int right, bool bRight, bool bDown) {
  SetKey(pTable, bRight ? right : left, bDown);
  pTable[generic] = pTable[left] || pTable[right];
}

}  // namespace

void QelNoteKeyMessage(bool bAsync, const MSG& msg) {
  bool* t = bAsync ? g_async : g_sync;
  if (bAsync && msg.message >= WM_MOUSEMOVE && msg.message <= WM_RBUTTONDBLCLK) {
    g_hMouseWnd = msg.hwnd;
    g_mousePoint.x = static_cast<int16_t>(LOWORD(msg.lParam));
    g_mousePoint.y = static_cast<int16_t>(HIWORD(msg.lParam));
  }
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      if (msg.wParam == 0 || msg.wParam > 0xFF) break;  // not a virtual key
      bool bDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      int vk = static_cast<int>(msg.wParam);
      bool bExtended = (msg.lParam >> 24) & 1;
      int scan = static_cast<int>((msg.lParam >> 16) & 0xFF);
      if (vk == VK_SHIFT) {
        SetModifier(t, VK_SHIFT, VK_LSHIFT, VK_RSHIFT, scan == 0x36, bDown);
      } else if (vk == VK_CONTROL) {
        SetModifier(t, VK_CONTROL, VK_LCONTROL, VK_RCONTROL, bExtended, bDown);
      } else if (vk == VK_MENU) {
        SetModifier(t, VK_MENU, VK_LMENU, VK_RMENU, bExtended, bDown);
      } else {
        SetKey(t, vk, bDown);
      }
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      t[VK_LBUTTON] = true;
      break;
    case WM_LBUTTONUP:
      t[VK_LBUTTON] = false;
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      t[VK_RBUTTON] = true;
      break;
    case WM_RBUTTONUP:
      t[VK_RBUTTON] = false;
      break;
    case WM_ACTIVATEAPP:
      // The key-ups of keys held while the focus goes away never arrive.
      if (msg.wParam == 0) std::memset(t, 0, sizeof(g_async));
      break;
    default:
      break;
  }
}

short GetAsyncKeyState(int vKey) {
  return (vKey > 0 && vKey < 256 && g_async[vKey]) ? static_cast<short>(0x8000) : 0;
}

short GetKeyState(int vKey) {
  return (vKey > 0 && vKey < 256 && g_sync[vKey]) ? static_cast<short>(0x8000) : 0;
}

bool QelLastMousePoint(HWND* phWnd, POINT* pPoint) {
  if (!g_hMouseWnd || !IsWindow(g_hMouseWnd)) return false;
  if (phWnd) *phWnd = g_hMouseWnd;
  if (pPoint) *pPoint = g_mousePoint;
  return true;
}
