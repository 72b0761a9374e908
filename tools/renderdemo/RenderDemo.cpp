// renderdemo [OUT.png]: draws a test scene through the display surface into a
// 1280 x 800 output (a background, translucent and tinted sprites, a rotated
// and scaled sprite, a wide-screen frame around the 1024 x 768 game area) and
// writes the presented frame as a PNG. Headless: the device draws off screen
// with the software renderer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "render/QelD3DMgr.h"
#include "platform/QelPngWriter.h"
#include "render/QelScreenMgr.h"
#include "tests/support/render/RenderTestTextures.h"

namespace {

constexpr int kOutputWidth = 1280, kOutputHeight = 800;
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;

uint32_t Argb(int a, int r, int g, int b) {
  auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// Sky above, a tiled floor below.
uint32_t Background(int x, int y) {
  if (y < 420) {
    float t = y / 420.0f;
    return Argb(255, int(90 + 150 * t), int(150 + 80 * t), int(225 - 40 * t));
  }
  bool bLight = ((x / 64) + ((y - 420) / 48)) % 2 == 0;
  int shade = (y - 420) / 6;
  return bLight ? Argb(255, 205 - shade, 175 - shade, 130 - shade) : Argb(255, 160 - shade, 120 - shade, 85 - shade);
}

// A white disc with a soft edge, for tinting.
uint32_t Disc(int x, int y) {
  float d = std::hypot(x + 0.5f - 64.0f, y + 0.5f - 64.0f);
  float a = std::clamp((60.0f - d) / 3.0f, 0.0f, 1.0f);
  int shade = int(255 - std::max(0.0f, d - 20.0f) * 1.2f);
  return Argb(int(a * 255), shade, shade, shade);
}

// A rounded panel with a dark border.
uint32_t Panel(int x, int y) {
  const int w = 320, h = 180, r = 24;
  int cx = std::clamp(x, r, w - 1 - r), cy = std::clamp(y, r, h - 1 - r);
  float d = std::hypot(float(x - cx), float(y - cy));
  if (d > r) return 0;
  bool bBorder = d > r - 6 || x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
  return bBorder ? Argb(255, 60, 40, 90) : Argb(255, 245, 240, 255);
}

// A striped banner with an outline, to show rotation and scaling.
uint32_t Banner(int x, int y) {
  if (x < 3 || y < 3 || x >= 157 || y >= 57) return Argb(255, 40, 20, 10);
  return ((x + y) / 12) % 2 ? Argb(255, 250, 210, 40) : Argb(255, 220, 50, 40);
}

// The wide-screen frame: dark wood with a gold bevel around the game area.
const RECT kFrameRegion{133, 0, 1232, 791}, kGameRect{171, 12, 1194, 779};
uint32_t Frame(int x, int y) {
  int dx = std::max({int(kGameRect.left) - x, x - int(kGameRect.right), 0});
  int dy = std::max({int(kGameRect.top) - y, y - int(kGameRect.bottom), 0});
  int edge = std::max(dx, dy);
  if (edge > 0 && edge <= 8) return Argb(255, 230 - edge * 12, 180 - edge * 10, 60);
  int grain = int(18 * std::sin(x * 0.05f + std::sin(y * 0.02f) * 3.0f));
  bool bStripe = ((x + y) / 40) % 2 == 0;
  return Argb(255, 110 + grain + (bStripe ? 12 : 0), 60 + grain / 2, 30);
}

}  // namespace

int main(int argc, char** argv) {
  const char* pOut = argc > 1 ? argv[1] : "renderdemo.png";
  CQelD3DMgr d3d;
  if (!d3d.Init(nullptr, kOutputWidth, kOutputHeight, false, 0)) {
    std::fprintf(stderr, "renderdemo: the device did not start\n");
    return 1;
  }
  QelD3DTest::KeepPresentedFrames(d3d.GetDevice(), true);
  auto pFrame = MakeTexture(d3d, 1366, 800, false, Frame);
  auto pBackground = MakeTexture(d3d, 1024, 768, false, Background);
  auto pDisc = MakeTexture(d3d, 128, 128, true, Disc);
  auto pPanel = MakeTexture(d3d, 320, 180, true, Panel);
  auto pBanner = MakeTexture(d3d, 160, 60, false, Banner);
  if (!pFrame || !pBackground || !pDisc || !pPanel || !pBanner) {
    std::fprintf(stderr, "renderdemo: textures could not be made\n");
    return 1;
  }
  CQelScreenMgr screen;
  if (!screen.Init(&d3d, 1024, 768, kOutputWidth, kOutputHeight, pFrame.get(), &kFrameRegion, &kGameRect, 0)) {
    std::fprintf(stderr, "renderdemo: no layout for the output\n");
    return 1;
  }
  screen.BeginFrame(false);
  screen.DrawTexture(pBackground.get(), 0, 0, nullptr, kWhite, nullptr);
  // Tinted discs on the floor, then translucent ones overlapping them.
  const struct {
    float x, y;
    D3DCOLOR color;
  } discs[] = {{140, 470, 0xFFFF5050u}, {300, 520, 0xFF50E060u}, {460, 470, 0xFF5080FFu}, {620, 540, 0xFFFFD040u},
               {700, 450, 0x80FF40FFu}, {780, 500, 0x8040FFFFu}, {860, 450, 0x80FFFFFFu}};
  for (const auto& d : discs) screen.DrawTexture(pDisc.get(), d.x, d.y, nullptr, d.color, nullptr);
  // A translucent panel over the sky and the floor, and a corner of it drawn
  // through a source rectangle.
  screen.DrawTexture(pPanel.get(), 80, 300, nullptr, 0xB0FFFFFFu, nullptr);
  const RECT corner{0, 0, 79, 59};
  screen.DrawTexture(pPanel.get(), 900, 40, nullptr, 0xFFFFFFFFu, &corner);
  // The banner scaled and turned about its middle.
  const D3DXVECTOR3 centre{80, 30, 0};
  screen.DrawTextureEx(pBanner.get(), 560, 210, 1.6f, 1.2f, -0.35f, &centre, kWhite, nullptr);
  screen.DrawTextureEx(pBanner.get(), 820, 300, 0.75f, 0.75f, 0.6f, &centre, 0xFFA0C0FFu, nullptr);
  screen.EndFrame();

  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!QelD3DTest::ReadLastPresented(d3d.GetDevice(), &pixels, &w, &h) || !QelWritePng(pOut, pixels.data(), w, h, w)) {
    std::fprintf(stderr, "renderdemo: could not write %s\n", pOut);
    return 1;
  }
  std::printf("renderdemo: wrote %s (%d x %d)\n", pOut, w, h);
  return 0;
}
