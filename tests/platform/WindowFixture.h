// A window of a recording class, on SDL's dummy driver: every message its procedure gets is kept.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/QelWindow.h"

struct RecordedMsg {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class WindowFixture : public ::testing::Test {
 protected:
  static std::vector<RecordedMsg>& Log() {
    static std::vector<RecordedMsg> s_log;
    return s_log;
  }
  static LRESULT Record(HWND h, UINT m, WPARAM w, LPARAM l) {
    Log().push_back({h, m, w, l});
    return DefWindowProcA(h, m, w, l);
  }

  void SetUp() override {
    Log().clear();
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Record;
    wc.lpszClassName = "TestClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    m_hWnd = CreateWindowExA(0, "TestClass", "test", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
    Drain();
  }
  void TearDown() override {
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    Drain();
  }
  // Takes every waiting message (and a pending quit) without dispatching.
  static void Drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    Log().clear();
  }
  // Takes every waiting message, translating and dispatching it as the pump does.
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) break;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  std::vector<RecordedMsg> Of(UINT uMsg) const {
    std::vector<RecordedMsg> out;
    for (const RecordedMsg& r : Log()) {
      if (r.message == uMsg) out.push_back(r);
    }
    return out;
  }

  HWND m_hWnd = nullptr;
};
