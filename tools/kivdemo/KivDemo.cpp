// kivdemo [OUT.png]: starts the engine on a window, loads a background page and a few image sets
// from the content archive beside the program, draws one frame and writes it as a PNG.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/kiv/Image.h"
#include "engine/kiv/ImageMgr.h"
#include "engine/kiv/ImageSet.h"
#include "engine/kiv/Kiv.h"
#include "engine/kiv/Page.h"
#include "platform/QelD3D9.h"
#include "render/QelD3DMgr.h"
#include "engine/core/QelLog.h"
#include "platform/QelPngWriter.h"
#include "platform/QelProgramFolder.h"
#include "render/QelScreenMgr.h"
#include "platform/QelWindowFrame.h"
#include "engine/rez/RezMgr.h"
#include "engine/kiv/Visual.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Draws frame 1 of a set on page 1 (or stamps it into page 2) with its centre at (x, y).
bool Show(CKiv& kiv, const char* sSet, int x, int y, CVisual& v, int nPage) {
  CImage* pImage = kiv.m_pImageMgr->GetImage(sSet, 1);
  if (!pImage) {
    std::fprintf(stderr, "kivdemo: image set %s has no frame 1\n", sSet);
    return false;
  }
  v.m_nPosX = x;
  v.m_nPosY = y;
  CPage* pPage = nPage == 2 ? static_cast<CPage*>(kiv.m_pPageMgr->m_pVirtPage2) : kiv.m_pPageMgr->m_pVirtPage1;
  return pImage->Draw(&v, pPage) != 0;
}

LRESULT OnMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  const char* sOut = argc > 1 ? argv[1] : "kivdemo.png";
  g_Log.Open(nullptr, false, true);
  WNDCLASSA wc{};
  wc.lpfnWndProc = OnMessage;
  wc.lpszClassName = "KivDemo";
  RegisterClassA(&wc);
  HWND hWnd = CreateWindowExA(0, "KivDemo", "kivdemo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth, kHeight,
                              nullptr, nullptr, nullptr, nullptr);
  if (!hWnd) {
    std::fprintf(stderr, "kivdemo: no window\n");
    return 1;
  }
  CKiv kiv;
  if (!kiv.Init(hWnd, kWidth, kHeight, 32, KIVFLAG_WINDOWED | KIVFLAG_CLAMP_LOGIC_WAIT, nullptr, nullptr)) {
    std::fprintf(stderr, "kivdemo: the engine did not start (error %d)\n", kiv.m_nLastError);
    return 1;
  }
  QelD3DTest::KeepPresentedFrames(kiv.m_pD3DMgr->GetDevice(), true);
  CRezMgr rez;
  const std::string sArchive = QelGetProgramFolder() + "VENDARO.rez";
  if (!rez.Open(sArchive.c_str())) {
    std::fprintf(stderr, "kivdemo: cannot open %s\n", sArchive.c_str());
    return 1;
  }
  // The background from a PNG item, image sets from PNG, JPEG and JPEG-2000 items.
  if (!kiv.m_pPageMgr->LoadPageFromRezItem(rez.GetRezItem("TITLE\\IMAGES\\SCREENS\\FRAME1", CRezMgr::StringToType("PNG")), 2)) {
    std::fprintf(stderr, "kivdemo: no background: %s", g_Log.GetLastMessage().c_str());
    return 1;
  }
  const int nTitle = kiv.m_pImageMgr->LoadDirTree(rez.GetDir("TITLE\\IMAGES"), "TITLE", "_");
  const int nLoading = kiv.m_pImageMgr->LoadSet(rez.GetDir("LOADING\\SCREENS"), "LOADING_SCREENS");
  const int nFrames = kiv.m_pImageMgr->LoadSet(rez.GetDir("WIDESCREEN\\FRAMES"), "WIDESCREEN_FRAMES");
  std::printf("kivdemo: %d title sets, %d loading frames, %d wide-screen frames, %zu sets in all\n", nTitle,
              nLoading, nFrames, kiv.m_pImageMgr->GetSetCount());

  // One shop stamped into the background, three drawn on the frame: plain, translucent, turned.
  CVisual stamp, plain, faded, turned;
  bool bOk = Show(kiv, "TITLE_SHOPS_SHOP01", 160, 560, stamp, 2);
  CQelScreenMgr& screen = *kiv.m_pScreenMgr;
  screen.BeginFrame();
  kiv.m_pPageMgr->m_pVirtPage2->DrawToScreen();
  bOk = Show(kiv, "TITLE_SHOPS_SHOP02", 400, 560, plain, 1) && bOk;
  faded.m_nDrawFlags = VISFLAG_TRANSLUCENT;
  faded.m_nTranslucency = 128;
  bOk = Show(kiv, "TITLE_SHOPS_SHOP03", 640, 560, faded, 1) && bOk;
  turned.m_fRotation = float(M_PI / 12);
  bOk = Show(kiv, "TITLE_SHOPS_SHOP05", 880, 560, turned, 1) && bOk;
  screen.EndFrame();
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!QelD3DTest::ReadLastPresented(kiv.m_pD3DMgr->GetDevice(), &pixels, &w, &h) ||
      !QelWritePng(sOut, pixels.data(), w, h, w)) {
    std::fprintf(stderr, "kivdemo: cannot write %s\n", sOut);
    return 1;
  }
  std::printf("kivdemo: wrote %s\n", sOut);
  kiv.Term();
  DestroyWindow(hWnd);
  return bOk ? 0 : 1;
}
