/*
 * Gives render tests a window to draw on and copies of what a device or texture holds, as 32-bit
 * pixels to compare. The three readers start from an empty image and let QelD3DTest fill in its
 * pixels and size; PixelNear then compares single pixels.
 */
#include "tests/support/RenderTestSupport.h"

#include <cstdlib>

#include "platform/QelD3D9.h"

CQelTestWindow::CQelTestWindow(int nWidth, int nHeight, int x, int y) {
  // Registering again fails while another test window lives; the class is there either way.
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "QelTestWindow";
  RegisterClassA(&wc);
  m_hWnd = CreateWindowExA(0, "QelTestWindow", "test", WS_OVERLAPPEDWINDOW, x, y, nWidth, nHeight, nullptr, nullptr,
                           nullptr, nullptr);
}

CQelTestWindow::~CQelTestWindow() {
  if (m_hWnd) DestroyWindow(m_hWnd);
}

HWND SharedTestWindow() {
  // Allocated on the first call and never deleted, so its destructor does not run at program exit.
  static CQelTestWindow* s_pWindow = new CQelTestWindow(1024, 768, 10, 20);
  return s_pWindow->Get();
}

CQelTestImage ReadBackBuffer(IDirect3DDevice9* pDevice) {
  CQelTestImage image;
  QelD3DTest::ReadBackBuffer(pDevice, &image.pixels, &image.width, &image.height);
  return image;
}

CQelTestImage ReadLastPresented(IDirect3DDevice9* pDevice) {
  CQelTestImage image;
  QelD3DTest::ReadLastPresented(pDevice, &image.pixels, &image.width, &image.height);
  return image;
}

CQelTestImage ReadTexture(IDirect3DTexture9* pTexture) {
  CQelTestImage image;
  QelD3DTest::ReadTexture(pTexture, &image.pixels, &image.width, &image.height);
  return image;
}

bool PixelNear(uint32_t a, uint32_t b, int nTolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    // Signed differences let either side be the larger: channels 0x10 and 0x12 differ by 2, which
    // passes with nTolerance 2 but not with 1.
    if (std::abs(ca - cb) > nTolerance) return false;
  }
  return true;
}
