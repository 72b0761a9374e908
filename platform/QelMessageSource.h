// Where input messages come from. The default source turns SDL events into Win32 messages;
// tests install a scripted source that plays a list of messages and actions.
#pragma once

#include <deque>
#include <functional>

#include "platform/QelTypes.h"
#include "platform/QelWindow.h"

// Hands one input message to the queue; a null hwnd means the window that takes input.
typedef void (*QelDeliverFn)(const MSG& msg);

class IQelMessageSource {
 public:
  virtual ~IQelMessageSource() = default;
  // Delivers, in arrival order, the input that has come in since the last call. bQueueEmpty
  // tells whether the queue had nothing waiting.
  virtual void Collect(QelDeliverFn pfnDeliver, bool bQueueEmpty) = 0;
  // Waits up to ms for input; true when some is waiting.
  virtual bool Wait(DWORD ms) = 0;
};

// Installs a source (the caller keeps it); null restores the SDL source.
void QelSetMessageSource(IQelMessageSource* pSource);

// A script of steps: messages are delivered and calls run in order up to the next idle step.
// An idle step waits for the queue to run empty (also of what the steps before it delivered or
// posted) and then lets one peek find nothing, so the pump runs its idle step there.
// Once the script is done, Collect delivers nothing; after many empty collects it posts WM_QUIT
// (exit code -1) and sets Overrun(), so a test whose script forgot to quit ends instead of hanging.
class CQelScriptedMessageSource : public IQelMessageSource {
 public:
  void Add(HWND hWnd, UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  void AddIdle(int nCount = 1);
  void AddCall(std::function<void()> fn);
  bool Done() const { return m_steps.empty(); }
  bool Overrun() const { return m_bOverrun; }

  void Collect(QelDeliverFn pfnDeliver, bool bQueueEmpty) override;
  // Nothing more to play: sleeps ms (a fake clock advances) and returns false.
  bool Wait(DWORD ms) override;

 private:
  struct Step {
    int kind;  // 0 message, 1 idle, 2 call
    MSG msg;
    std::function<void()> fn;
  };
  std::deque<Step> m_steps;
  int m_nEmptyCollects = 0;
  bool m_bOverrun = false;
};

// Installs a scripted source for a scope.
class CQelScopedMessageSource {
 public:
  explicit CQelScopedMessageSource(IQelMessageSource* pSource) { QelSetMessageSource(pSource); }
  ~CQelScopedMessageSource() { QelSetMessageSource(nullptr); }
  CQelScopedMessageSource(const CQelScopedMessageSource&) = delete;
  CQelScopedMessageSource& operator=(const CQelScopedMessageSource&) = delete;
};
