#include "platform/QelWindow.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/QelClock.h"
#include "platform/QelCursor.h"
#include "platform/QelKeys.h"
#include "platform/internal/QelDialogImpl.h"
#include "platform/internal/QelWindowImpl.h"

namespace {

struct QelClass {
  WNDCLASSA wc;
  std::string name;
  ATOM atom;
};

// Main thread only: classes and windows. Other threads only post, which asks IsWindow, so the
// window list changes and that test take a lock.
std::deque<QelClass> g_classes;  // a deque: classes never move, so wc keeps pointing at name
std::vector<std::unique_ptr<QelWindow>> g_windows;
std::mutex g_windowsLock;
bool g_bAppActive = false;

// The queue may be posted to from any thread.
std::mutex g_queueLock;
std::deque<MSG> g_queue;
bool g_bQuit = false;
int g_nQuitCode = 0;

IQelMessageSource* g_pSource = nullptr;
// The thread that runs the windows (SDL's events are read there only).
std::thread::id g_windowThread;
bool g_bCollecting = false;

IQelMessageSource& Source() { return g_pSource ? *g_pSource : *QelSdlMessageSource(); }

void DeliverInput(const MSG& in);

// Takes in the input that has arrived, so that it comes before anything posted after it.
// A script step that posts while being played does not play further steps first.
void CollectInput(bool bQueueEmpty) {
  if (g_bCollecting) return;
  g_bCollecting = true;
  Source().Collect(&DeliverInput, bQueueEmpty);
  g_bCollecting = false;
}

QelClass* FindClass(const char* pName) {
  if (!pName) return nullptr;
  for (QelClass& c : g_classes) {
    if (strcasecmp(c.name.c_str(), pName) == 0) return &c;
  }
  return nullptr;
}

bool ClassInUse(const std::string& name) {
  for (const auto& w : g_windows) {
    if (strcasecmp(w->className.c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

MSG MakeMsg(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  MSG m = QelMakeMsg(hWnd, uMsg, wParam, lParam);
  m.time = timeGetTime();
  return m;
}

void DeliverInput(const MSG& in) {
  MSG m = in;
  if (!m.hwnd) m.hwnd = QelInputWindow();
  if (!IsWindow(m.hwnd)) return;
  QelNoteKeyMessage(true, m);
  std::lock_guard<std::mutex> lock(g_queueLock);
  g_queue.push_back(m);
}

bool IsWindowLocked(HWND hWnd) {
  for (const auto& w : g_windows) {
    if (w.get() == hWnd) return true;
  }
  return false;
}

bool Matches(const MSG& m, HWND hWnd, UINT wMin, UINT wMax) {
  if (hWnd && m.hwnd != hWnd) return false;
  if (wMin == 0 && wMax == 0) return true;
  return m.message >= wMin && m.message <= wMax;
}

// A message leaves the queue: the key state catches up, and a composition result becomes the
// one that handlers of this message see.
void OnRemoved(const MSG& m) {
  QelNoteKeyMessage(false, m);
  if (m.message == WM_IME_COMPOSITION && (m.lParam & GCS_RESULTSTR) && IsWindow(m.hwnd)) {
    QelWindow* w = m.hwnd;
    if (!w->pendingResults.empty()) {
      w->currentResult = std::move(w->pendingResults.front());
      w->pendingResults.pop_front();
    } else {
      w->currentResult.clear();
    }
  }
}

bool IsActivatingShow(int nCmdShow) {
  return nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW || nCmdShow == SW_RESTORE || nCmdShow == SW_MAXIMIZE;
}

// The video subsystem stays open once started and closes at exit (SDL frees the cursors then).
struct VideoHold {
  bool bTried = false;
  bool bOpen = false;
  ~VideoHold() {
    if (bOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};
VideoHold g_video;

}  // namespace

bool QelEnsureVideo() {
  if (!g_video.bTried) {
    g_video.bTried = true;
    g_windowThread = std::this_thread::get_id();
    // Closing the last window is a WM_CLOSE of that window, not a second quit request.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    g_video.bOpen = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!g_video.bOpen) SDL_Log("QelWindow: SDL video did not start: %s", SDL_GetError());
  }
  return g_video.bOpen;
}

bool QelNoDisplay() {
  auto dummy = [](const char* pDriver) {
    return pDriver && (strcmp(pDriver, "dummy") == 0 || strcmp(pDriver, "offscreen") == 0);
  };
  if (dummy(getenv("SDL_VIDEODRIVER"))) return true;
  if (SDL_WasInit(SDL_INIT_VIDEO) && dummy(SDL_GetCurrentVideoDriver())) return true;
  return !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY");
}

HWND QelWindowFromSdlId(Uint32 windowId) {
  for (const auto& w : g_windows) {
    if (w->pSdl && SDL_GetWindowID(w->pSdl) == windowId) return w.get();
  }
  return nullptr;
}

int QelWindowCount() { return static_cast<int>(g_windows.size()); }

HWND QelWindowAt(int nIndex) {
  return (nIndex >= 0 && nIndex < QelWindowCount()) ? g_windows[nIndex].get() : nullptr;
}

HWND QelInputWindow() {
  for (const auto& w : g_windows) {
    if (!w->bDestroying) return w.get();
  }
  return nullptr;
}

bool QelAppActive() { return g_bAppActive; }

void QelSetAppActive(bool bActive) { g_bAppActive = bActive; }

void QelSetMessageSource(IQelMessageSource* pSource) { g_pSource = pSource; }

ATOM RegisterClassA(const WNDCLASSA* pClass) {
  if (!pClass || !pClass->lpszClassName || !pClass->lpszClassName[0] || !pClass->lpfnWndProc) return 0;
  QelClass* pOld = FindClass(pClass->lpszClassName);
  if (pOld) {
    if (ClassInUse(pOld->name)) return 0;
    pOld->wc = *pClass;
    pOld->wc.lpszClassName = pOld->name.c_str();
    return pOld->atom;
  }
  g_classes.push_back(QelClass{*pClass, pClass->lpszClassName, static_cast<ATOM>(0xC000 + g_classes.size())});
  g_classes.back().wc.lpszClassName = g_classes.back().name.c_str();
  return g_classes.back().atom;
}

HWND CreateWindowExA(DWORD dwExStyle, const char* lpClassName, const char* lpWindowName, DWORD dwStyle, int x,
                     int y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                     void* lpParam) {
  QelClass* pClass = FindClass(lpClassName);
  if (!pClass || !QelEnsureVideo()) return nullptr;

  // The size asked for is the client size (the frame is the window manager's).
  int w = (nWidth == CW_USEDEFAULT || nWidth <= 0) ? 1024 : nWidth;
  int h = (nHeight == CW_USEDEFAULT || nHeight <= 0) ? 768 : nHeight;
  int px = (x == CW_USEDEFAULT) ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
  int py = (y == CW_USEDEFAULT) ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if ((dwStyle & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
  // A topmost popup over the whole screen is the full-screen window: the desktop's own mode.
  // Any other window may be resized by the user; the display surface lays the game out again.
  if ((dwStyle & WS_POPUP) && (dwExStyle & WS_EX_TOPMOST) && x == 0 && y == 0 &&
      w >= GetSystemMetrics(SM_CXSCREEN) && h >= GetSystemMetrics(SM_CYSCREEN)) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  } else {
    flags |= SDL_WINDOW_RESIZABLE;
  }

  auto pWnd = std::make_unique<QelWindow>();
  pWnd->pfnWndProc = pClass->wc.lpfnWndProc;
  pWnd->nClassStyle = pClass->wc.style;
  pWnd->className = pClass->name;
  pWnd->hCursor = pClass->wc.hCursor;
  pWnd->pSdl = SDL_CreateWindow(lpWindowName ? lpWindowName : "", px, py, w, h, flags);
  if (!pWnd->pSdl) {
    SDL_Log("QelWindow: SDL_CreateWindow failed: %s", SDL_GetError());
    return nullptr;
  }
  HWND hWnd = pWnd.get();
  {
    std::lock_guard<std::mutex> lock(g_windowsLock);
    g_windows.push_back(std::move(pWnd));
  }

  CREATESTRUCTA cs{};
  cs.lpCreateParams = lpParam;
  cs.hInstance = hInstance;
  cs.hMenu = hMenu;
  cs.hwndParent = hWndParent;
  cs.cy = h;
  cs.cx = w;
  cs.y = y;
  cs.x = x;
  cs.style = static_cast<LONG>(dwStyle);
  cs.lpszName = lpWindowName;
  cs.lpszClass = lpClassName;
  cs.dwExStyle = dwExStyle;
  if (SendMessageA(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hWnd);
    return nullptr;
  }
  if (!IsWindow(hWnd)) return nullptr;
  if (dwStyle & WS_VISIBLE) ShowWindow(hWnd, SW_SHOW);
  return hWnd;
}

BOOL SetWindowTextA(HWND hWnd, const char* lpString) {
  if (!IsWindow(hWnd)) return QelDialogSetWindowText(hWnd, lpString);
  if (!hWnd->pSdl) return FALSE;
  SDL_SetWindowTitle(hWnd->pSdl, lpString ? lpString : "");
  return TRUE;
}

void* BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint) {
  if (!pPaint) return nullptr;
  *pPaint = PAINTSTRUCT{};
  if (IsWindow(hWnd) && hWnd->pSdl) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(hWnd->pSdl, &w, &h);
    pPaint->rcPaint = RECT{0, 0, w, h};
  }
  return nullptr;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* pPaint) { return IsWindow(hWnd) && pPaint ? TRUE : FALSE; }

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  if (!IsWindow(hWnd)) return QelDialogShowWindow(hWnd, nCmdShow);
  BOOL bWasVisible = (SDL_GetWindowFlags(hWnd->pSdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
  switch (nCmdShow) {
    case SW_HIDE:
      SDL_HideWindow(hWnd->pSdl);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      SDL_MinimizeWindow(hWnd->pSdl);
      break;
    case SW_MAXIMIZE:
      SDL_ShowWindow(hWnd->pSdl);
      SDL_MaximizeWindow(hWnd->pSdl);
      break;
    case SW_RESTORE:
      SDL_ShowWindow(hWnd->pSdl);
      SDL_RestoreWindow(hWnd->pSdl);
      break;
    default:
      SDL_ShowWindow(hWnd->pSdl);
      break;
  }
  if (IsActivatingShow(nCmdShow)) {
    if (hWnd->hCursor) SetCursor(hWnd->hCursor);
    // Showing a window activates the application at once, as on Windows; the window system's
    // focus event follows later (or never, without a window manager).
    if (!g_bAppActive) {
      g_bAppActive = true;
      SendMessageA(hWnd, WM_ACTIVATEAPP, TRUE, 0);
    }
  }
  return bWasVisible;
}

BOOL DestroyWindow(HWND hWnd) {
  if (!IsWindow(hWnd) || hWnd->bDestroying) return FALSE;
  hWnd->bDestroying = true;
  SendMessageA(hWnd, WM_DESTROY, 0, 0);
  std::unique_ptr<QelWindow> pGone;
  {
    std::lock_guard<std::mutex> lock(g_windowsLock);
    auto it = std::find_if(g_windows.begin(), g_windows.end(), [hWnd](const auto& p) { return p.get() == hWnd; });
    if (it != g_windows.end()) {
      pGone = std::move(*it);
      g_windows.erase(it);
    }
  }
  {
    std::lock_guard<std::mutex> lock(g_queueLock);
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(), [hWnd](const MSG& m) { return m.hwnd == hWnd; }),
                  g_queue.end());
  }
  if (pGone && pGone->pSdl) SDL_DestroyWindow(pGone->pSdl);
  if (g_windows.empty()) g_bAppActive = false;
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  if (!hWnd) return FALSE;
  std::lock_guard<std::mutex> lock(g_windowsLock);
  return IsWindowLocked(hWnd);
}

LRESULT DefWindowProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hWnd)) return 0;
  switch (uMsg) {
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_UNICHAR:
      // A window that does not take code points gets the character as WM_CHAR when it has
      // one in the window's 8-bit set (Latin-1); others have none and are dropped.
      if (wParam == UNICODE_NOCHAR) return FALSE;
      if (wParam <= 0xFF) SendMessageA(hWnd, WM_CHAR, wParam, lParam);
      return FALSE;
    case WM_IME_CHAR:
      SendMessageA(hWnd, WM_UNICHAR, wParam, lParam);
      return 0;
    case WM_IME_COMPOSITION:
      if (lParam & GCS_RESULTSTR) {
        std::u32string result = hWnd->currentResult;
        for (char32_t c : result) {
          if (!IsWindow(hWnd)) break;
          SendMessageA(hWnd, WM_IME_CHAR, c, 1);
        }
      }
      return 0;
    default:
      return 0;
  }
}

BOOL PeekMessageA(MSG* pMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!pMsg) return FALSE;
  bool bEmpty;
  {
    std::lock_guard<std::mutex> lock(g_queueLock);
    bEmpty = g_queue.empty();
  }
  CollectInput(bEmpty);
  MSG found{};
  bool bFound = false;
  {
    std::lock_guard<std::mutex> lock(g_queueLock);
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
      if (!Matches(*it, hWnd, wMsgFilterMin, wMsgFilterMax)) continue;
      found = *it;
      bFound = true;
      if (wRemoveMsg & PM_REMOVE) g_queue.erase(it);
      break;
    }
    if (!bFound && g_bQuit && !hWnd && g_queue.empty() &&
        ((wMsgFilterMin == 0 && wMsgFilterMax == 0) || (wMsgFilterMin <= WM_QUIT && WM_QUIT <= wMsgFilterMax))) {
      found = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(g_nQuitCode), 0);
      bFound = true;
      if (wRemoveMsg & PM_REMOVE) g_bQuit = false;
    }
  }
  if (!bFound) return FALSE;
  if (wRemoveMsg & PM_REMOVE) OnRemoved(found);
  *pMsg = found;
  return TRUE;
}

BOOL PostMessageA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Never an idle step of a script: this is not a peek.
  if (std::this_thread::get_id() == g_windowThread) CollectInput(false);
  // The window test and the post are one step, so a window being destroyed takes every message
  // posted to it along.
  std::lock_guard<std::mutex> windowsLock(g_windowsLock);
  if (hWnd && !IsWindowLocked(hWnd)) return FALSE;
  std::lock_guard<std::mutex> lock(g_queueLock);
  g_queue.push_back(MakeMsg(hWnd, uMsg, wParam, lParam));
  return TRUE;
}

LRESULT SendMessageA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hWnd) || !hWnd->pfnWndProc) return 0;
  return hWnd->pfnWndProc(hWnd, uMsg, wParam, lParam);
}

void PostQuitMessage(int nExitCode) {
  std::lock_guard<std::mutex> lock(g_queueLock);
  g_bQuit = true;
  g_nQuitCode = nExitCode;
}

BOOL TranslateMessage(const MSG* pMsg) {
  if (!pMsg) return FALSE;
  if (pMsg->message == WM_KEYUP || pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_SYSKEYUP) return TRUE;
  if (pMsg->message != WM_KEYDOWN) return FALSE;
  bool bCtrl = GetKeyState(VK_CONTROL) & 0x8000;
  bool bAlt = GetKeyState(VK_MENU) & 0x8000;
  WPARAM vk = pMsg->wParam;
  WPARAM ch = 0;
  if (vk == VK_BACK) {
    ch = 8;
  } else if (vk == VK_TAB && !bCtrl) {
    ch = 9;
  } else if (vk == VK_RETURN) {
    ch = bCtrl ? 10 : 13;
  } else if (vk == VK_ESCAPE) {
    ch = 27;
  } else if (bCtrl && !bAlt && vk >= 'A' && vk <= 'Z') {
    ch = vk - 'A' + 1;
  }
  if (ch && IsWindow(pMsg->hwnd)) {
    // The character is the next message, as if it were typed right after the key.
    std::lock_guard<std::mutex> lock(g_queueLock);
    g_queue.push_front(MakeMsg(pMsg->hwnd, WM_CHAR, ch, pMsg->lParam));
  }
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* pMsg) {
  if (!pMsg || !pMsg->hwnd) return 0;
  return SendMessageA(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE*, BOOL, DWORD dwMilliseconds, DWORD) {
  if (nCount != 0) return WAIT_FAILED;
  {
    std::lock_guard<std::mutex> lock(g_queueLock);
    if (!g_queue.empty() || g_bQuit) return WAIT_OBJECT_0;
  }
  return Source().Wait(dwMilliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

int GetSystemMetrics(int nIndex) {
  if (nIndex != SM_CXSCREEN && nIndex != SM_CYSCREEN) return 0;
  SDL_DisplayMode mode{};
  int display = 0;
  if (HWND h = QelInputWindow()) display = std::max(0, SDL_GetWindowDisplayIndex(h->pSdl));
  if (!QelEnsureVideo() || SDL_GetDesktopDisplayMode(display, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
    return nIndex == SM_CXSCREEN ? 1024 : 768;
  }
  return nIndex == SM_CXSCREEN ? mode.w : mode.h;
}

HGDIOBJ GetStockObject(int nObject) {
  // Only the black brush is asked for; the renderer paints the whole window anyway.
  static int s_blackBrush;
  return nObject == BLACK_BRUSH ? &s_blackBrush : nullptr;
}

HICON LoadIconA(HINSTANCE, const char*) { return nullptr; }

HMENU LoadMenuA(HINSTANCE, const char*) { return nullptr; }
