// An owner window on SDL's dummy driver whose posted WM_COMMAND ids the tests read back, the
// mouse buttons' async state set through scripted input, and a control that records its calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/QelGuiCtrl.h"
#include "gui/QelGuiCtrlMgr.h"
#include "platform/QelKeys.h"
#include "platform/QelMessageSource.h"
#include "platform/QelWindow.h"

// Command ids as Commands() gives them.
using Cmds = std::vector<int>;

class GuiFixture : public ::testing::Test {
 protected:
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "GuiTestClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    m_hWnd = CreateWindowExA(0, "GuiTestClass", "gui", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
    SetButton(VK_LBUTTON, false);
    SetButton(VK_RBUTTON, false);
    Commands();
    ASSERT_TRUE(m_Mgr.Init(m_hWnd, this));
  }
  void TearDown() override {
    m_Mgr.RemoveAll();
    CQelGuiCtrlMgr::SetButtonsSwapped(false);
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // The async state follows input as it arrives: a scripted button message sets it.
  void SetButton(int vk, bool bDown) {
    CQelScriptedMessageSource src;
    CQelScopedMessageSource scope(&src);
    UINT uMsg = vk == VK_LBUTTON ? (bDown ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (bDown ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    src.Add(m_hWnd, uMsg, 0, 0);
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    while (PeekMessageA(&m, nullptr, uMsg, uMsg, PM_REMOVE)) {
    }
  }

  // The command ids posted to the owner window since the last call, in order.
  std::vector<int> Commands() {
    std::vector<int> out;
    MSG m;
    while (PeekMessageA(&m, m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
      EXPECT_EQ(m.lParam, 0);
      out.push_back(static_cast<int>(m.wParam));
    }
    return out;
  }

  // A full click at a game-area point.
  bool Click(int x, int y) {
    m_Mgr.OnLButtonDown(MK_LBUTTON, x, y);
    return m_Mgr.OnLButtonUp(0, x, y);
  }

  HWND m_hWnd = nullptr;
  CQelGuiCtrlMgr m_Mgr;
};

// Records every call the container makes, as one letter each, with the relative point.
class CRecordingCtrl : public CQelGuiCtrl {
 public:
  CRecordingCtrl(int nId, int l, int t, int r, int b, DWORD nFlags = GUICTRL_HOVER_TRACK, bool* pDeleted = nullptr)
      : m_pDeleted(pDeleted) {
    Create(nId, l, t, r, b, 0, nFlags);
  }
  ~CRecordingCtrl() override {
    if (m_pDeleted) *m_pDeleted = true;
  }
  bool OnMouseMove(WPARAM k, int x, int y) override {
    Note("M", x, y);
    return CQelGuiCtrl::OnMouseMove(k, x, y);
  }
  bool OnLButtonDown(WPARAM, int x, int y) override { return Note("D", x, y), m_bResult; }
  bool OnRButtonDown(WPARAM, int x, int y) override { return Note("R", x, y), m_bResult; }
  bool OnLButtonUp(WPARAM, int x, int y) override { return Note("U", x, y), m_bResult; }
  void SetPressed(bool b) override { m_sCalls += b ? "P+ " : "P- "; }
  bool Notify(int nCode) override {
    m_sCalls += "N" + std::to_string(nCode) + " ";
    return true;
  }
  bool Update() override {
    ++m_nUpdates;
    return CQelGuiCtrl::Update();
  }
  void Note(const char* p, int x, int y) { m_sCalls += std::string(p) + std::to_string(x) + "," + std::to_string(y) + " "; }

  std::string m_sCalls;
  int m_nUpdates = 0;
  bool m_bResult = true;
  bool* m_pDeleted;
};
