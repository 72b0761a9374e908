#include "tests/support/RenderTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/QelD3D9.h"
#include "platform/QelWindowImpl.h"

CQelTestWindow::CQelTestWindow(int nWidth, int nHeight) {
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  m_pWindow = new QelWindow;
  m_pWindow->pSdl = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, nWidth, nHeight,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
}

CQelTestWindow::~CQelTestWindow() {
  if (m_pWindow->pSdl) SDL_DestroyWindow(m_pWindow->pSdl);
  delete m_pWindow;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

CQelTestLog::CQelTestLog() {
  char name[] = "/tmp/vendaro-render-log-XXXXXX";
  int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  m_path = name;
  m_log.Open(m_path.c_str(), true, true);
}

CQelTestLog::~CQelTestLog() {
  m_log.Close();
  std::remove(m_path.c_str());
}

std::string CQelTestLog::Text() const {
  std::ifstream in(m_path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string CQelTestLog::TakeNew() {
  std::string all = Text();
  std::string fresh = m_nTaken < all.size() ? all.substr(m_nTaken) : std::string();
  m_nTaken = all.size();
  return fresh;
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
    if (std::abs(ca - cb) > nTolerance) return false;
  }
  return true;
}
