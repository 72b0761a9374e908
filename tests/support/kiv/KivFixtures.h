// Shared fixtures of the engine tests: a scratch folder read as an archive and an engine started
// on a headless window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/ImageEncoders.h"
#include "tests/support/RenderTestSupport.h"
#include "engine/kiv/Kiv.h"
#include "platform/QelD3D9.h"
#include "render/QelD3DMgr.h"
#include "engine/core/QelLog.h"
#include "render/QelScreenMgr.h"
#include "platform/QelWindowFrame.h"
#include "engine/rez/RezMgr.h"
#include "engine/sound/SoundMgr.h"

namespace kivfix {

using testimg::ScratchDir;

// One window for the whole test program, on SDL's dummy video driver.
inline HWND TestWindow() { return SharedTestWindow(); }


inline void OpenLog() {
  if (!g_Log.IsOpen()) g_Log.Open(nullptr, false, true);
}

// Frames of an engine's screen, read back after they were shown.
class CFrameReader {
 public:
  explicit CFrameReader(CKiv* pKiv) : m_pKiv(pKiv) { QelD3DTest::KeepPresentedFrames(Device(), true); }
  // Begins a frame on an opaque black screen.
  void Begin() {
    ASSERT_TRUE(m_pKiv->m_pScreenMgr->BeginFrame());
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
  }
  // Ends it and reads what was shown.
  void End() {
    m_pKiv->m_pScreenMgr->EndFrame();
    int w = 0, h = 0;
    ASSERT_TRUE(QelD3DTest::ReadLastPresented(Device(), &m_Pixels, &w, &h));
    m_nWidth = w;
  }
  DWORD At(int x, int y) const { return m_Pixels[size_t(y) * m_nWidth + x] | 0xFF000000; }

 private:
  IDirect3DDevice9* Device() const { return m_pKiv->m_pD3DMgr->GetDevice(); }
  CKiv* m_pKiv;
  std::vector<uint32_t> m_Pixels;
  int m_nWidth = 0;
};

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
