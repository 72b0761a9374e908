/*
 * Paces the game's frames and measures them, while the input hooks stay empty for a derived
 * manager. Init binds the object to a window that already has a handle and starts the clocks. Tick
 * then takes the time step since the last Tick, waits out the rest of the frame period if a rate
 * is set, and counts the frame. Reset unbinds the manager and clears that shared timing state.
 */
#include "engine/core/QelGameMgr.h"

#include "platform/QelClock.h"
#include "engine/core/QelGameWnd.h"
#include "engine/core/QelUtil.h"

namespace {
// The longest frame delta handed on: a long stall does not become one huge step.
constexpr DWORD kMaxFrameDelta = 100;
}  // namespace

CQelGameMgr::CQelGameMgr() { CQelGameMgr::Reset(); }

CQelGameMgr::~CQelGameMgr() { CQelGameMgr::Reset(); }

bool CQelGameMgr::Init(CQelGameWnd* pWnd, const char*) {
  if (!pWnd || !pWnd->GetHandle()) return false;
  m_pWnd = pWnd;
  m_pApp = pWnd->GetApp();
  // The manager starts unpaced, so a rate set before Init is lost; call SetFrameRate afterwards.
  m_nFrameRate = 0;
  ResetFpsCounter(true);
  ResetFrameClock();
  return true;
}

void CQelGameMgr::Term() { Reset(); }

void CQelGameMgr::Reset() {
  m_pWnd = nullptr;
  m_pApp = nullptr;
  m_bSleep = false;
  m_nFps = 0;
  m_nFrameRate = 0;
  m_nFrameCount = 0;
  m_nFpsStart = 0;
  m_nFramePeriod = 0;
  m_nFrameStart = 0;
  m_nFrameDelta = 0;
  m_nFrameEnd = 0;
}

bool CQelGameMgr::IsInit() { return m_pWnd != nullptr; }

void CQelGameMgr::SetFrameRate(int nFramesPerSecond) {
  // A negative rate would make a huge period (a frozen game): it runs unpaced instead.
  m_nFrameRate = nFramesPerSecond > 0 ? nFramesPerSecond : 0;
  // At rate 0 the old period is kept but not used, since Tick tests the rate first.
  if (m_nFrameRate) m_nFramePeriod = 1000 / static_cast<DWORD>(m_nFrameRate);
}

void CQelGameMgr::ResetFpsCounter(bool bClearLast) {
  m_nFrameCount = 0;
  m_nFpsStart = timeGetTime();
  if (bClearLast) m_nFps = 0;
}

void CQelGameMgr::ResetFrameClock() {
  m_nFrameStart = timeGetTime();
  m_nFrameDelta = 0;
  m_nFrameEnd = 0;
}

void CQelGameMgr::BusyWait(DWORD nMs) { BusyWaitMs(nMs + 1); }

// The step is measured before the wait, so time spent waiting shows up in the next Tick's delta.
// With a 16 ms period, a last frame end at 1000 and now at 1010, since is 10 and the wait is 6.
int CQelGameMgr::Tick() {
  // Paired with timeEndPeriod below; an early return between the two would leave the finer timer
  // resolution on.
  timeBeginPeriod(1);
  DWORD now = timeGetTime();
  // Unsigned subtraction survives the wrap of timeGetTime: from 0xFFFFFFFE to 3 gives 5.
  m_nFrameDelta = now - m_nFrameStart;
  if (m_nFrameDelta > kMaxFrameDelta) m_nFrameDelta = kMaxFrameDelta;
  m_nFrameStart = now;
  DWORD last = now;
  if (m_nFrameRate) {
    // Zero means no frame has ended since the clock was reset, so the first one does not wait.
    if (m_nFrameEnd) {
      DWORD since = now - m_nFrameEnd;
      if (since < m_nFramePeriod) {
        DWORD wait = m_nFramePeriod - since;
        if (m_bSleep) {
          Sleep(wait);
        } else {
          BusyWait(wait);
        }
      }
    }
    last = timeGetTime();
  }
  ++m_nFrameCount;
  m_nFrameEnd = last;
  if (m_nFrameStart - m_nFpsStart >= 1000) {
    m_nFps = m_nFrameCount;
    m_nFrameCount = 0;
    m_nFpsStart = now;
  }
  timeEndPeriod(1);
  return 1;
}

int CQelGameMgr::TickInactive() { return 0; }

// False from these hooks lets the window pass the message on to DefWindowProcA.
bool CQelGameMgr::OnCommand(int, int, LPARAM) { return false; }
bool CQelGameMgr::OnPaint() { return false; }
bool CQelGameMgr::OnMouseMove(WPARAM, int, int) { return false; }
bool CQelGameMgr::OnLButtonDown(WPARAM, int, int) { return false; }
bool CQelGameMgr::OnRButtonDown(WPARAM, int, int) { return false; }
bool CQelGameMgr::OnLButtonUp(WPARAM, int, int) { return false; }
bool CQelGameMgr::OnRButtonUp(WPARAM, int, int) { return false; }
bool CQelGameMgr::OnSysCommand(WPARAM) { return false; }
bool CQelGameMgr::OnSysKeyDown(WPARAM, LPARAM) { return false; }
bool CQelGameMgr::OnKeyDown(WPARAM, LPARAM) { return false; }
bool CQelGameMgr::OnKeyUp(WPARAM, LPARAM) { return false; }
bool CQelGameMgr::OnChar(WPARAM, LPARAM) { return false; }
bool CQelGameMgr::OnImeChar(WPARAM, LPARAM) { return false; }
bool CQelGameMgr::OnUniChar(WPARAM, LPARAM) { return false; }
bool CQelGameMgr::OnImeComposition(HWND, WPARAM, LPARAM) { return false; }
bool CQelGameMgr::OnImeStartComposition(HWND, WPARAM, LPARAM) { return false; }
bool CQelGameMgr::OnImeEndComposition(HWND, WPARAM, LPARAM) { return false; }
bool CQelGameMgr::MapMousePoint(POINT*) { return true; }
