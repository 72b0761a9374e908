// The text system's layout and drawing: any UTF-8 text with any layout flags, sizes, offsets and
// rectangle, measured and drawn into a small kit image, must be handled safely; with clipping on,
// no pixel outside the rectangle may change.
//
// Input: 12 bytes of parameters, then the text (up to the first zero byte).
//   0-1 flags (low 14 bits), 2 size in pixels (1-64), 3 size fraction, 4-7 rectangle (signed),
//   8 shadow offsets (two signed nibbles), 9 line spacing (signed), 10 spacing adjustment
//   (signed, 1/16 pixel), 11 opacity.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/QelKitImage.h"
#include "render/text/QelText.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

CQelText& Text() {
  static CQelText* s_pText = [] {
    auto* p = new CQelText;
    p->SetLog(nullptr);
    p->Init(nullptr, nullptr, nullptr, false);
    if (!p->AddFont("dejavu/DejaVuSans.ttf", "Sans", true, 0, false, 3000) ||
        !p->AddFont("dejavu/DejaVuSans.ttf", "Chars", true, 0, true, 2200))
      std::abort();  // the fuzzer needs its font
    return p;
  }();
  return *s_pText;
}

int Signed(uint8_t b) { return int(int8_t(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 12) return 0;
  const DWORD nFlags = DWORD(pData[0] | (pData[1] << 8)) & 0x3FFF;
  const int nSizePx = 1 + pData[2] % 64;
  const int nSizeX = nSizePx * 64 + pData[3] % 64;
  const int nSizeY = (pData[3] & 0x80) ? nSizePx * 64 : nSizeX;
  const int nShadowX = Signed(uint8_t(pData[8] << 4)) / 16, nShadowY = Signed(pData[8]) / 16;
  const int nLineSpacing = Signed(pData[9]);
  const int nSpacingAdj = Signed(pData[10]) * 4;
  const BYTE nOpacity = pData[11];
  std::string sText(reinterpret_cast<const char*>(pData + 12), nSize - 12);
  sText.resize(strlen(sText.c_str()));
  const char* pFont = (pData[1] & 0x80) ? "Chars" : "Sans";
  CQelText& text = Text();

  // Measure.
  int l = Signed(pData[4]), t = Signed(pData[5]), r = Signed(pData[6]), b = Signed(pData[7]);
  text.Draw(nullptr, nullptr, sText.c_str(), &l, &t, &r, &b, pFont, nSizeX, nSizeY, 0xFFFFFF, nOpacity, nShadowX,
            nShadowY, 0x000000, 0x80, nLineSpacing, nFlags | QELTEXT_MEASURE_ONLY, nSpacingAdj);

  // Draw with and without clipping.
  CQelKitImage image;
  if (!image.Create(kWidth, kHeight)) std::abort();
  for (DWORD nClip : {DWORD(0), DWORD(QELTEXT_CLIP)}) {
    l = Signed(pData[4]), t = Signed(pData[5]), r = Signed(pData[6]), b = Signed(pData[7]);
    CQelKitImage before = image;
    DWORD nDrawFlags = (nFlags & ~DWORD(QELTEXT_MEASURE_ONLY | QELTEXT_CLIP)) | nClip;
    text.Draw(&image, nullptr, sText.c_str(), &l, &t, &r, &b, pFont, nSizeX, nSizeY, 0x40C0FF, nOpacity, nShadowX,
              nShadowY, 0x800000, 0xC0, nLineSpacing, nDrawFlags, nSpacingAdj);
    if (!nClip) continue;
    int x0 = std::min(l, r), x1 = std::max(l, r), y0 = std::min(t, b), y1 = std::max(t, b);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1) continue;
        RGBQUAD p = image.GetPixelColor(x, kHeight - 1 - y), q = before.GetPixelColor(x, kHeight - 1 - y);
        if (memcmp(&p, &q, sizeof p) != 0) std::abort();  // a pixel outside the clip changed
      }
  }
  return 0;
}
