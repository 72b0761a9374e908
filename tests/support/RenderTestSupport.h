// Helpers for device and renderer tests: a hidden window under the dummy video driver and
// pixel-read helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/QelTypes.h"
#include "platform/QelWindow.h"

class IDirect3DDevice9;
class IDirect3DTexture9;

// A hidden window with the given client size, at (x, y).
class CQelTestWindow {
 public:
  CQelTestWindow(int nWidth, int nHeight, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT);
  ~CQelTestWindow();
  CQelTestWindow(const CQelTestWindow&) = delete;
  CQelTestWindow& operator=(const CQelTestWindow&) = delete;
  HWND Get() const { return m_hWnd; }

 private:
  HWND m_hWnd = nullptr;
};

// One 1024 x 768 window at (10, 20) for the whole program, never closed.
HWND SharedTestWindow();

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
