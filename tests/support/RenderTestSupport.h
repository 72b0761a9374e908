// Helpers for renderer tests: a hidden SDL window under the dummy video driver,
// a log that writes to a temporary file the test can read, and pixel-read
// helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/QelLog.h"
#include "platform/QelTypes.h"

class IDirect3DDevice9;
class IDirect3DTexture9;

class CQelTestWindow {
 public:
  CQelTestWindow(int nWidth, int nHeight);
  ~CQelTestWindow();
  CQelTestWindow(const CQelTestWindow&) = delete;
  CQelTestWindow& operator=(const CQelTestWindow&) = delete;
  HWND Get() const { return m_pWindow; }

 private:
  QelWindow* m_pWindow = nullptr;
};

// A log of its own in a temporary file, flushed on each write.
class CQelTestLog {
 public:
  CQelTestLog();
  ~CQelTestLog();
  CQelLog* Get() { return &m_log; }
  // Everything written so far.
  std::string Text() const;
  // Lines written since the last call (or since the start).
  std::string TakeNew();

 private:
  CQelLog m_log;
  std::string m_path;
  size_t m_nTaken = 0;
};

// A read-back image of 32-bit A8R8G8B8 pixels.
struct CQelTestImage {
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

CQelTestImage ReadBackBuffer(IDirect3DDevice9* pDevice);
CQelTestImage ReadLastPresented(IDirect3DDevice9* pDevice);
CQelTestImage ReadTexture(IDirect3DTexture9* pTexture);
// True when every channel of a and b differs by at most nTolerance.
bool PixelNear(uint32_t a, uint32_t b, int nTolerance);
