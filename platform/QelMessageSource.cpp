#include "platform/QelMessageSource.h"

#include "platform/QelClock.h"
#include "platform/internal/QelWindowImpl.h"

namespace {
// Empty collects after the script ends before the source gives up on the test.
constexpr int kOverrunCollects = 100000;
}  // namespace

void CQelScriptedMessageSource::Add(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Step s{};
  s.kind = 0;
  s.msg = QelMakeMsg(hWnd, uMsg, wParam, lParam);
  m_steps.push_back(s);
}

void CQelScriptedMessageSource::AddIdle(int nCount) {
  for (int i = 0; i < nCount; ++i) {
    Step s{};
    s.kind = 1;
    m_steps.push_back(s);
  }
}

void CQelScriptedMessageSource::AddCall(std::function<void()> fn) {
  Step s{};
  s.kind = 2;
  s.fn = std::move(fn);
  m_steps.push_back(std::move(s));
}

void CQelScriptedMessageSource::Collect(QelDeliverFn pfnDeliver, bool bQueueEmpty) {
  if (m_steps.empty()) {
    if (!m_bOverrun && ++m_nEmptyCollects > kOverrunCollects) {
      m_bOverrun = true;
      PostQuitMessage(-1);
    }
    return;
  }
  while (!m_steps.empty()) {
    if (m_steps.front().kind == 1) {
      if (bQueueEmpty) m_steps.pop_front();
      return;
    }
    Step s = std::move(m_steps.front());
    m_steps.pop_front();
    if (s.kind == 0) {
      s.msg.time = timeGetTime();
      pfnDeliver(s.msg);
    } else if (s.fn) {
      s.fn();
    }
    // What was just delivered (or posted by the call) is waiting now: an idle step that follows
    // waits until the pump has handled it. A call that posted nothing leaves the queue empty.
    MSG waiting;
    if (bQueueEmpty && PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) bQueueEmpty = false;
  }
}

bool CQelScriptedMessageSource::Wait(DWORD ms) {
  if (!m_steps.empty()) return true;
  Sleep(ms);
  return false;
}
