// Shared fixtures of the engine tests: a scratch folder read as an archive and an engine started
// on a headless window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "ImageEncoders.h"
#include "Kiv.h"
#include "QelD3DMgr.h"
#include "QelLog.h"
#include "QelScreenMgr.h"
#include "QelWindowFrame.h"
#include "RezMgr.h"
#include "SoundMgr.h"

namespace kivfix {

namespace fs = std::filesystem;

struct ScratchDir {
  fs::path path = fs::temp_directory_path() / ("vendaro-kiv-" + std::to_string(std::random_device{}()));
  ScratchDir() { fs::create_directories(path); }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string File(const std::string& rel, const testimg::Bytes& data) const {
    const fs::path p = path / rel;
    fs::create_directories(p.parent_path());
    EXPECT_TRUE(testimg::WriteFile(p.string(), data));
    return p.string();
  }
};

// One window for the whole test program, on SDL's dummy video driver.
inline HWND TestWindow() {
  static HWND s_hWnd = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KivTestWindow";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "KivTestWindow", "kiv", WS_OVERLAPPEDWINDOW, 10, 20, 1024, 768, nullptr, nullptr,
                           nullptr, nullptr);
  }();
  return s_hWnd;
}


inline void OpenLog() {
  if (!g_Log.IsOpen()) g_Log.Open(nullptr, false, true);
}

// An engine whose DirectSound start can be made to fail.
class CKivNoSound : public CKiv {
 protected:
  bool StartDirectSound(DWORD nCoopLevel) override { return !m_bFail && CKiv::StartDirectSound(nCoopLevel); }

 public:
  bool m_bFail = true;
};

// A 1024 x 768 windowed engine.
inline std::unique_ptr<CKiv> StartEngine(DWORD nFlags = KIVFLAG_WINDOWED, int nWidth = 1024, int nHeight = 768) {
  OpenLog();
  auto p = std::make_unique<CKiv>();
  EXPECT_TRUE(p->Init(TestWindow(), nWidth, nHeight, 32, nFlags, nullptr, nullptr)) << p->m_nLastError;
  return p;
}

}  // namespace kivfix
