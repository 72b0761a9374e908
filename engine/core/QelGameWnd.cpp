/*
 * Connects the one main window to the application and the game manager. The window procedure finds
 * the window object through a global pointer, offers each message to PreProcessMessage and then
 * looks up its hook in a table. A hook that returns true ends the message with result 0; false
 * hands it to DefWindowProcA. Keyboard, IME, paint and system command hooks forward to the
 * manager, while commands are tried on the application first. Create registers the object before
 * the window exists, and Reset unregisters it.
 */
#include "engine/core/QelGameWnd.h"

#include "engine/core/QelGameApp.h"
#include "engine/core/QelGameMgr.h"

// The one registered window; while it is set, Create refuses any other.
CQelGameWnd* g_pQelGameWnd = nullptr;

namespace {

// Window and mouse points: signed 16-bit halves of lParam (a window left of or above the main
// screen has negative coordinates).
int LowSigned(LPARAM l) { return static_cast<int16_t>(LOWORD(l)); }
// A high word of 0xFFF6 gives -10, where HIWORD alone would give 65526.
int HighSigned(LPARAM l) { return static_cast<int16_t>(HIWORD(l)); }

// A mouse point in window coordinates, mapped by the manager into game coordinates.
POINT ConvertMousePoint(CQelGameWnd& w, LPARAM lParam) {
  POINT pt{LowSigned(lParam), HighSigned(lParam)};
  // Without a manager, as after OnDestroy, the point stays in window coordinates.
  if (CQelGameMgr* pMgr = w.GetMgr()) pMgr->MapMousePoint(&pt);
  return pt;
}

// Returns true when the message is handled. The lambdas in the table capture nothing, which is
// what lets them convert to this plain function pointer.
typedef bool (*Route)(CQelGameWnd& w, HWND h, WPARAM wp, LPARAM lp);

struct RouteRow {
  UINT uMsg;
  Route route;
};

// Builds a table row whose hook receives the already mapped point, so mouse hooks must not map it
// again.
#define QEL_MOUSE_ROUTE(msg, hook)                             \
  {                                                            \
    msg, [](CQelGameWnd& w, HWND, WPARAM wp, LPARAM lp) {      \
      POINT pt = ConvertMousePoint(w, lp);                     \
      return w.hook(wp, static_cast<int>(pt.x), static_cast<int>(pt.y)); \
    }                                                          \
  }

// The messages the main window handles and the hook each one reaches.
const RouteRow kRoutes[] = {
    {WM_CREATE, [](CQelGameWnd& w, HWND, WPARAM, LPARAM lp) { return w.OnCreate(lp); }},
    {WM_DESTROY, [](CQelGameWnd& w, HWND, WPARAM, LPARAM) { return w.OnDestroy(); }},
    // Positions and sizes are window measures, not mouse points: the game's mapping of the
    // mouse into its work area does not apply to them.
    {WM_MOVE, [](CQelGameWnd& w, HWND, WPARAM, LPARAM lp) { return w.OnMove(LowSigned(lp), HighSigned(lp)); }},
    {WM_SIZE, [](CQelGameWnd& w, HWND, WPARAM wp, LPARAM lp) { return w.OnSize(wp, LOWORD(lp), HIWORD(lp)); }},
    {WM_PAINT, [](CQelGameWnd& w, HWND, WPARAM, LPARAM) { return w.OnPaint(); }},
    {WM_CLOSE, [](CQelGameWnd& w, HWND, WPARAM, LPARAM) { return w.OnClose(); }},
    {WM_ACTIVATEAPP, [](CQelGameWnd& w, HWND, WPARAM wp, LPARAM lp) { return w.OnActivateApp(wp, lp); }},
    {WM_KEYDOWN, [](CQelGameWnd& w, HWND, WPARAM wp, LPARAM lp) { return w.OnKeyDown(wp, lp); }},
    {WM_KEYUP, [](CQelGameWnd& w, HWND, WPARAM wp, LPARAM lp) { return w.OnKeyUp(wp, lp); }},
    {WM_CHAR, [](CQelGameWnd& w, HWND, WPARAM wp, LPARAM lp) { return w.OnChar(wp, lp); }},
    {WM_SYSKEYDOWN, [](CQelGameWnd& w, HWND, WPARAM wp, LPARAM lp) { return w.OnSysKeyDown(wp, lp); }},
    {WM_UNICHAR, [](CQelGameWnd& w, HWND, WPARAM wp, LPARAM lp) { return w.OnUniChar(wp, lp); }},
    {WM_IME_CHAR, [](CQelGameWnd& w, HWND, WPARAM wp, LPARAM lp) { return w.OnImeChar(wp, lp); }},
    {WM_IME_STARTCOMPOSITION,
     [](CQelGameWnd& w, HWND h, WPARAM wp, LPARAM lp) { return w.OnImeStartComposition(h, wp, lp); }},
    {WM_IME_ENDCOMPOSITION,
     [](CQelGameWnd& w, HWND h, WPARAM wp, LPARAM lp) { return w.OnImeEndComposition(h, wp, lp); }},
    {WM_IME_COMPOSITION, [](CQelGameWnd& w, HWND h, WPARAM wp, LPARAM lp) { return w.OnImeComposition(h, wp, lp); }},
    {WM_COMMAND, [](CQelGameWnd& w, HWND, WPARAM wp, LPARAM lp) { return w.HandleCommand(wp, lp); }},
    {WM_SYSCOMMAND, [](CQelGameWnd& w, HWND, WPARAM wp, LPARAM) { return w.OnSysCommand(wp); }},
    QEL_MOUSE_ROUTE(WM_MOUSEMOVE, OnMouseMove),
    QEL_MOUSE_ROUTE(WM_LBUTTONDOWN, OnLButtonDown),
    QEL_MOUSE_ROUTE(WM_LBUTTONUP, OnLButtonUp),
    QEL_MOUSE_ROUTE(WM_LBUTTONDBLCLK, OnLButtonDblClk),
    QEL_MOUSE_ROUTE(WM_RBUTTONDOWN, OnRButtonDown),
    QEL_MOUSE_ROUTE(WM_RBUTTONUP, OnRButtonUp),
    QEL_MOUSE_ROUTE(WM_RBUTTONDBLCLK, OnRButtonDblClk),
};

#undef QEL_MOUSE_ROUTE

}  // namespace

LRESULT QelGameWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CQelGameWnd* pWnd = g_pQelGameWnd;
  // The window being created has no handle in its object yet.
  if (pWnd && !pWnd->m_hWnd && uMsg == WM_CREATE) pWnd->m_hWnd = hWnd;
  // Messages sent before WM_CREATE, such as WM_NCCREATE, also end here, because the object does
  // not have its handle yet.
  if (!pWnd || pWnd->m_hWnd != hWnd) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  if (pWnd->PreProcessMessage(uMsg, wParam, lParam)) return 0;
  for (const RouteRow& row : kRoutes) {
    if (row.uMsg != uMsg) continue;
    if (row.route(*pWnd, hWnd, wParam, lParam)) return 0;
    // The first matching row is the only one tried, so a second row for the same message would
    // never be reached.
    break;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

CQelGameWnd::CQelGameWnd() : m_hWnd(nullptr), m_pApp(nullptr), m_pMgr(nullptr), m_bClosing(false) {}

// By now the derived part is gone, so a WM_DESTROY sent from here reaches only this class's hooks.
// A derived window that needs its own OnDestroy has to call Destroy earlier.
CQelGameWnd::~CQelGameWnd() { CQelGameWnd::Destroy(); }

// The application's manager must exist before this call, because its pointer is copied here and
// not fetched again. If window creation fails the object stays registered, so Destroy or Reset has
// to run before the next Create.
bool CQelGameWnd::Create(const QelCreateParams* pParams, CQelGameApp* pApp, int nShowCmd) {
  if (!pParams || !pApp || g_pQelGameWnd) return false;
  m_pApp = pApp;
  m_pMgr = pApp->GetMgr();
  // Must come before CreateWindowExA, which sends WM_CREATE before it returns; the window
  // procedure would otherwise find no object.
  g_pQelGameWnd = this;
  m_bClosing = false;
  HWND hWnd = CreateWindowExA(pParams->dwExStyle, pParams->lpClassName, pParams->lpWindowName, pParams->dwStyle,
                              pParams->x, pParams->y, pParams->nWidth, pParams->nHeight, pParams->hWndParent,
                              pParams->hMenu, pParams->hInstance, pParams->lpParam);
  m_hWnd = hWnd;
  if (!m_hWnd) return false;
  ShowWindow(m_hWnd, nShowCmd);
  return true;
}

// The handle can outlive the window, for instance after OnClose, hence the IsWindow test.
// DestroyWindow sends WM_DESTROY before it returns and OnDestroy needs the application pointer, so
// Reset comes last.
void CQelGameWnd::Destroy() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  Reset();
}

// Forgets the window without destroying it; later messages for its handle go straight to
// DefWindowProcA.
void CQelGameWnd::Reset() {
  m_hWnd = nullptr;
  m_pApp = nullptr;
  m_pMgr = nullptr;
  m_bClosing = false;
  // Only the registered instance clears the global (a refused second window must not).
  if (g_pQelGameWnd == this) g_pQelGameWnd = nullptr;
}

bool CQelGameWnd::PreProcessMessage(UINT, WPARAM, LPARAM) { return false; }
bool CQelGameWnd::OnCommand(int, int, LPARAM) { return false; }
// Runs inside CreateWindowExA: the handle, application and manager pointers are set, but Create
// has not yet called ShowWindow. Creation goes on whether this returns true or false.
bool CQelGameWnd::OnCreate(LPARAM) { return false; }

// The flag keeps a repeated WM_CLOSE from destroying the window twice. Returning true matters as
// well, since DefWindowProcA answers WM_CLOSE with its own DestroyWindow.
bool CQelGameWnd::OnClose() {
  if (m_bClosing) return true;
  m_bClosing = true;
  DestroyWindow(m_hWnd);
  return true;
}

bool CQelGameWnd::OnMove(int, int) { return false; }
bool CQelGameWnd::OnSize(WPARAM, int, int) { return false; }
// When this is false DefWindowProcA validates the window. A manager that returns true must do so
// itself, or WM_PAINT keeps coming.
bool CQelGameWnd::OnPaint() { return m_pMgr && m_pMgr->OnPaint(); }
bool CQelGameWnd::OnChar(WPARAM wParam, LPARAM lParam) { return m_pMgr && m_pMgr->OnChar(wParam, lParam); }
bool CQelGameWnd::OnImeChar(WPARAM wParam, LPARAM lParam) { return m_pMgr && m_pMgr->OnImeChar(wParam, lParam); }

bool CQelGameWnd::OnImeComposition(HWND hWnd, WPARAM wParam, LPARAM lParam) {
  return m_pMgr && m_pMgr->OnImeComposition(hWnd, wParam, lParam);
}

bool CQelGameWnd::OnImeStartComposition(HWND hWnd, WPARAM wParam, LPARAM lParam) {
  return m_pMgr && m_pMgr->OnImeStartComposition(hWnd, wParam, lParam);
}

bool CQelGameWnd::OnImeEndComposition(HWND hWnd, WPARAM wParam, LPARAM lParam) {
  return m_pMgr && m_pMgr->OnImeEndComposition(hWnd, wParam, lParam);
}

bool CQelGameWnd::OnUniChar(WPARAM wParam, LPARAM lParam) { return m_pMgr && m_pMgr->OnUniChar(wParam, lParam); }
bool CQelGameWnd::OnKeyDown(WPARAM wParam, LPARAM lParam) { return m_pMgr && m_pMgr->OnKeyDown(wParam, lParam); }
bool CQelGameWnd::OnKeyUp(WPARAM wParam, LPARAM lParam) { return m_pMgr && m_pMgr->OnKeyUp(wParam, lParam); }

// A manager that returns true for every key here also swallows Alt+F4, which DefWindowProcA turns
// into a close command.
bool CQelGameWnd::OnSysKeyDown(WPARAM wParam, LPARAM lParam) {
  return m_pMgr && m_pMgr->OnSysKeyDown(wParam, lParam);
}

bool CQelGameWnd::OnSysCommand(WPARAM wParam) { return m_pMgr && m_pMgr->OnSysCommand(wParam); }

// wParam is nonzero when the application gains activation and zero when it loses it.
bool CQelGameWnd::OnActivateApp(WPARAM wParam, LPARAM) {
  if (m_pApp) m_pApp->SetActive(wParam != 0);
  return false;
}

// The manager is released while the application pointer is still at hand, and m_pMgr is cleared so
// that later messages cannot reach it. OnQuit runs only for a requested quit, but the quit message
// that ends the pump is posted in either case.
bool CQelGameWnd::OnDestroy() {
  CQelGameApp* pApp = m_pApp;
  if (pApp) pApp->ReleaseMgr();
  m_pMgr = nullptr;
  if (pApp && pApp->IsQuitRequested()) pApp->OnQuit();
  PostQuitMessage(0);
  return false;
}

// Unlike the key hooks, the mouse hooks do not ask the manager; a derived window forwards them if
// it wants that.
bool CQelGameWnd::OnLButtonDown(WPARAM, int, int) { return false; }
bool CQelGameWnd::OnRButtonDown(WPARAM, int, int) { return false; }
bool CQelGameWnd::OnLButtonUp(WPARAM, int, int) { return false; }
bool CQelGameWnd::OnRButtonUp(WPARAM, int, int) { return false; }
bool CQelGameWnd::OnMouseMove(WPARAM, int, int) { return false; }
bool CQelGameWnd::OnLButtonDblClk(WPARAM, int, int) { return false; }
bool CQelGameWnd::OnRButtonDblClk(WPARAM, int, int) { return false; }

// Application, window and manager are asked in that order, and the first to return true stops the
// search. A wParam of 0x1A427 splits into notify code 1 (an accelerator) and id 42023,
// QEL_CMD_CHANGE_STATE.
bool CQelGameWnd::HandleCommand(WPARAM wParam, LPARAM lParam) {
  int nNotifyCode = HIWORD(wParam);
  int nId = LOWORD(wParam);
  if (m_pApp && m_pApp->OnCommand(nNotifyCode, nId, lParam)) return true;
  if (OnCommand(nNotifyCode, nId, lParam)) return true;
  return m_pMgr && m_pMgr->OnCommand(nNotifyCode, nId, lParam);
}

// Takes up to nCount queued messages of one kind off the queue and drops them undispatched. It
// stops early once none is left, and a count of zero or less removes nothing.
void CQelGameWnd::FlushMessages(UINT uMsg, int nCount) {
  if (!m_hWnd) return;
  MSG msg;
  for (int i = 0; i < nCount && PeekMessageA(&msg, m_hWnd, uMsg, uMsg, PM_REMOVE); ++i) {
  }
}
