/*
 * Starts, runs and tears down an application made of one window and one game manager. Create
 * settles the descriptor, registers the window class, creates the window and then starts the
 * manager on it. Run dispatches messages and ticks the manager whenever the queue is empty.
 * RequestQuit asks the window to close and stops the ticking, but Run returns only when WM_QUIT
 * arrives. Create has to succeed before Run can do anything.
 */
#include "engine/core/QelGameApp.h"

#include <cstdio>
#include <cstring>

#include "platform/QelAccelerator.h"
#include "platform/QelCursor.h"
#include "engine/core/QelGameMgr.h"
#include "engine/core/QelGameStateMgr.h"
#include "engine/core/QelGameWnd.h"
#include "engine/core/QelLog.h"

namespace {

// Copies into a fixed field, cut to fit and always terminated (the command line comes from
// outside).
template <size_t N>
void CopyField(char (&dst)[N], const char* pSrc) {
  // Stops at N - 1 characters to leave room for the terminator; a null source gives an empty
  // field.
  size_t n = pSrc ? strnlen(pSrc, N - 1) : 0;
  if (n) std::memmove(dst, pSrc, n);
  dst[n] = '\0';
}

template <size_t N>
void Terminate(char (&field)[N]) {
  field[N - 1] = '\0';
}

// While the application is inactive, the pump waits this long for a message between idle steps
// instead of spinning.
constexpr DWORD kInactiveWaitMs = 10;

}  // namespace

CQelGameApp::CQelGameApp() {
  std::memset(&m_desc, 0, sizeof(m_desc));
  std::memset(&m_wndClass, 0, sizeof(m_wndClass));
  std::memset(&m_createParams, 0, sizeof(m_createParams));
  m_pWnd = nullptr;
  m_pMgr = nullptr;
  CQelGameApp::Reset();
}

// Runs this class's own Destroy, since any derived part is already gone by now.
CQelGameApp::~CQelGameApp() { CQelGameApp::Destroy(); }

bool CQelGameApp::Create(const QelGameAppDesc* pDesc, const WNDCLASSA* pWndClass, const QelCreateParams* pParams) {
  // dwSize carries the version constant, not a byte count, and must match it exactly.
  if (!pDesc || pDesc->dwSize != QEL_GAMEAPP_DESC_VERSION) {
    g_Log.Printf("CQelGameApp::Create - no descriptor, or one of another version\n");
    return false;
  }
  if (m_pWnd || m_pMgr) {
    // A second start would lose the first window and manager.
    g_Log.Printf("CQelGameApp::Create - already created\n");
    return false;
  }
  if (pWndClass && (!pWndClass->lpszClassName || !pWndClass->lpszClassName[0])) {
    g_Log.Printf("CQelGameApp::Create - the window class has no name\n");
    return false;
  }
  // Set before the window and manager exist, so a RequestQuit made while they start up is not
  // overwritten.
  m_bRunning = true;
  m_bQuitRequested = false;
  m_bClosePending = false;
  m_nExitCode = 0;
  m_nExitValue = 0;
  m_desc = *pDesc;
  // The descriptor was copied as raw memory, so its strings may lack a terminator; they are closed
  // here before being read as text.
  Terminate(m_desc.szCmdLine);
  Terminate(m_desc.szAppName);
  Terminate(m_desc.szTitle);
  Terminate(m_desc.szClassName);

  // The descriptor's instance wins, then the window class's, then the creation parameters'.
  m_hInstance = m_desc.hInstance;
  if (!m_hInstance && pWndClass) m_hInstance = pWndClass->hInstance;
  if (!m_hInstance && pParams) m_hInstance = pParams->hInstance;
  if (!m_hInstance) {
    g_Log.Printf("CQelGameApp::Create - no instance\n");
    return false;
  }
  if (!m_desc.szClassName[0]) {
    // The 8 extra bytes hold "Class" and the terminator, so only CopyField can shorten the name.
    // An application called "Demo" gets the class "DemoClass".
    char szClass[sizeof(m_desc.szAppName) + 8];
    snprintf(szClass, sizeof(szClass), "%sClass", m_desc.szAppName);
    CopyField(m_desc.szClassName, szClass);
  }
  if (!m_desc.szTitle[0]) CopyField(m_desc.szTitle, m_desc.szAppName);

  if (pWndClass) {
    m_wndClass = *pWndClass;
  } else {
    // Needs the instance and class name settled above, because it copies the one and points at the
    // other.
    FillWndClass(&m_wndClass);
  }
  if (pParams) {
    m_createParams = *pParams;
  } else {
    FillCreateParams(&m_createParams);
  }
  if (!RegisterClassA(&m_wndClass)) {
    g_Log.Printf("CQelGameApp::Create - RegisterClass failed for %s\n", m_wndClass.lpszClassName);
    return false;
  }
  // The result is ignored: without an accelerator table, Run just skips the translation.
  LoadAccel(m_desc.szAppName);

  m_pWnd = CreateWnd();
  m_pMgr = CreateMgr();
  bool bOk = m_pWnd && m_pMgr &&
             m_pWnd->Create(&m_createParams, this, (m_desc.dwFlags & QEL_APP_HIDDEN) ? SW_HIDE : SW_SHOWNORMAL);
  if (bOk) {
    // The manager receives the window, so the window must have been created first.
    bOk = m_pMgr->Init(m_pWnd, m_desc.szCmdLine);
    if (!bOk) g_Log.Printf("CQelGameApp::Create - the game manager did not start\n");
  } else {
    g_Log.Printf("CQelGameApp::Create - the window could not be created\n");
  }
  if (bOk) return true;
  // The manager goes first, while its window still exists, as in Destroy. Either pointer may be
  // null here.
  DeleteMgr();
  DeleteWnd();
  return false;
}

bool CQelGameApp::CreateFromArgs(HINSTANCE hInstance, const char* pTitle, const char* pName, const char* pCmdLine,
                                 DWORD dwFlags, int nWidth, int nHeight) {
  if (!hInstance) return false;
  QelGameAppDesc desc;
  // Strings left out stay empty, and Create then derives the title and class name from the
  // application name.
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = QEL_GAMEAPP_DESC_VERSION;
  desc.dwFlags = dwFlags;
  desc.hInstance = hInstance;
  desc.nWidth = nWidth;
  desc.nHeight = nHeight;
  if (pTitle) CopyField(desc.szTitle, pTitle);
  if (pName) CopyField(desc.szAppName, pName);
  if (pCmdLine) CopyField(desc.szCmdLine, pCmdLine);
  return Create(&desc, nullptr, nullptr);
}

bool CQelGameApp::CreateSimple(HINSTANCE hInstance, const char* pName) {
  // With no flags set the window is full-screen, so these default sizes are not used.
  return CreateFromArgs(hInstance, pName, pName, "", 0, CW_USEDEFAULT, CW_USEDEFAULT);
}

// Can be called repeatedly, because each handle and pointer is cleared as it is freed.
void CQelGameApp::Destroy() {
  if (m_hAccel) DestroyAcceleratorTable(m_hAccel);
  m_hAccel = nullptr;
  DeleteMgr();
  DeleteWnd();
}

// Only forgets the window, manager and accelerator table without freeing them, so it must not be
// called while they are owned.
void CQelGameApp::Reset() {
  m_pWnd = nullptr;
  m_pMgr = nullptr;
  m_hInstance = nullptr;
  m_hAccel = nullptr;
  m_bActive = false;
  m_bRunning = false;
  m_bQuitRequested = false;
  m_bClosePending = false;
  m_nExitCode = 0;
  m_nExitValue = 0;
}

int CQelGameApp::Run() {
  if (!m_pWnd || !IsWindow(m_pWnd->GetHandle())) return 0;
  HWND hMain = m_pWnd->GetHandle();
  // A quit requested before there was a window is delivered now.
  if (m_bClosePending && !m_pWnd->IsClosing()) PostMessageA(hMain, WM_CLOSE, 0, 0);
  m_bClosePending = false;
  for (;;) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      OnIdle();
      // States are deleted here, after the tick or dispatch has returned, rather than in the
      // middle of it.
      CQelGameStateMgr::DeleteDeferredStates();
      // Nothing ticks while inactive (or quitting): wait for a message rather than spin.
      if (!(m_bActive && m_bRunning)) MsgWaitForMultipleObjects(0, nullptr, FALSE, kInactiveWaitMs, QS_ALLINPUT);
      continue;
    }
    if (msg.message == WM_QUIT) return 1;
    // Accelerators are translated and the key still goes on like any other message; Alt chords
    // arrive as WM_SYSKEYDOWN, which no state reads as a key, so they act once.
    if (m_hAccel && msg.hwnd == hMain) TranslateAcceleratorA(hMain, m_hAccel, &msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    CQelGameStateMgr::DeleteDeferredStates();
  }
}

void CQelGameApp::RequestQuit(int nExitCode, int nExitValue) {
  // The first request wins; later ones do not change its exit values.
  if (m_bQuitRequested) return;
  m_bQuitRequested = true;
  if (m_pWnd && IsWindow(m_pWnd->GetHandle())) {
    if (!m_pWnd->IsClosing()) PostMessageA(m_pWnd->GetHandle(), WM_CLOSE, 0, 0);
  } else {
    m_bClosePending = true;
  }
  // The close message was only posted, so these values are stored before the pump handles it.
  m_nExitCode = nExitCode;
  m_nExitValue = nExitValue;
  m_bRunning = false;
}

void CQelGameApp::OnIdle() {
  if (!m_bRunning || !m_pMgr) return;
  if (m_bActive) {
    m_pMgr->Tick();
  } else {
    m_pMgr->TickInactive();
  }
}

void CQelGameApp::ReleaseMgr() { DeleteMgr(); }

bool CQelGameApp::OnCommand(int, int, LPARAM) { return false; }

bool CQelGameApp::LoadAccel(const char* pName) {
  if (!pName || !pName[0]) return false;
  if (m_hAccel) DestroyAcceleratorTable(m_hAccel);
  // Needs m_hInstance. The old table is already destroyed, so a failed load leaves none.
  m_hAccel = LoadAcceleratorsA(m_hInstance, pName);
  return m_hAccel != nullptr;
}

void CQelGameApp::OnQuit() {}

CQelGameWnd* CQelGameApp::CreateWnd() { return new CQelGameWnd(); }

CQelGameMgr* CQelGameApp::CreateMgr() { return new CQelGameMgr(); }

void CQelGameApp::DeleteWnd() {
  CQelGameWnd* p = m_pWnd;
  // Cleared before the delete, so code reached from the destructor finds no window instead of a
  // half-destroyed one.
  m_pWnd = nullptr;
  delete p;
}

void CQelGameApp::DeleteMgr() {
  CQelGameMgr* p = m_pMgr;
  m_pMgr = nullptr;
  delete p;
}

void CQelGameApp::FillWndClass(WNDCLASSA* pClass) {
  if (!pClass) return;
  std::memset(pClass, 0, sizeof(*pClass));
  bool bWindowed = m_desc.dwFlags & QEL_APP_WINDOWED;
  if (m_desc.dwFlags & QEL_APP_DBLCLKS) pClass->style |= CS_DBLCLKS;
  if (m_desc.dwFlags & QEL_APP_OWNDC) pClass->style |= CS_OWNDC;
  pClass->lpfnWndProc = &QelGameWndProc;
  pClass->hInstance = m_hInstance;
  pClass->hIcon = LoadIconA(m_hInstance, m_desc.szAppName);
  pClass->hCursor = bWindowed ? LoadCursorA(nullptr, IDC_ARROW) : LoadCursorA(m_hInstance, m_desc.szAppName);
  pClass->hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Points into m_desc, so the class structure relies on the descriptor staying in place.
  pClass->lpszClassName = m_desc.szClassName;
}

void CQelGameApp::FillCreateParams(QelCreateParams* pParams) {
  if (!pParams) return;
  std::memset(pParams, 0, sizeof(*pParams));
  DWORD flags = m_desc.dwFlags;
  bool bWindowed = flags & QEL_APP_WINDOWED;
  pParams->hInstance = m_hInstance;
  if (bWindowed && !(flags & QEL_APP_NO_MENU)) pParams->hMenu = LoadMenuA(m_hInstance, m_desc.szAppName);
  if (bWindowed) {
    pParams->nWidth = m_desc.nWidth;
    pParams->nHeight = m_desc.nHeight;
    if (flags & QEL_APP_CENTER) {
      // Centres on the primary screen: a width of 640 on a 1920-pixel screen gives x = 960 - 320 =
      // 640.
      pParams->x = GetSystemMetrics(SM_CXSCREEN) / 2 - m_desc.nWidth / 2;
      pParams->y = GetSystemMetrics(SM_CYSCREEN) / 2 - m_desc.nHeight / 2;
    } else {
      pParams->x = CW_USEDEFAULT;
      pParams->y = CW_USEDEFAULT;
    }
    // The popup flag takes precedence over caption-only when both are set.
    if (flags & QEL_APP_POPUP) {
      pParams->dwStyle = WS_POPUP | WS_BORDER;
    } else if (flags & QEL_APP_CAPTION_ONLY) {
      pParams->dwStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    } else {
      pParams->dwStyle = WS_OVERLAPPEDWINDOW;
    }
    // Of the three styles, only WS_OVERLAPPEDWINDOW has the sizing frame, so the others are
    // unaffected.
    if (flags & QEL_APP_NO_SIZE_FRAME) pParams->dwStyle &= ~static_cast<DWORD>(WS_THICKFRAME);
    pParams->dwExStyle = (flags & QEL_APP_POPUP) ? 0 : WS_EX_APPWINDOW;
  } else {
    // Full screen takes the primary screen's size and ignores the one in the descriptor.
    pParams->nWidth = GetSystemMetrics(SM_CXSCREEN);
    pParams->nHeight = GetSystemMetrics(SM_CYSCREEN);
    pParams->x = 0;
    pParams->y = 0;
    pParams->dwStyle = WS_POPUP | WS_SYSMENU;
    pParams->dwExStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
  }
  pParams->lpWindowName = m_desc.szTitle;
  pParams->lpClassName = m_desc.szClassName;
}
