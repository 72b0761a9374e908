// Shared pieces of the text system tests: DejaVu Sans from the system font folder, an archive
// source served from memory, kit images read top-down, and short draw and measure calls.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/QelKitImage.h"
#include "engine/core/QelRez.h"
#include "render/text/QelText.h"
#include "tests/support/RenderTestSupport.h"
#include "tests/support/core/TestLog.h"

namespace textfix {

// Below the default font folder.
constexpr const char* kSansFile = "dejavu/DejaVuSans.ttf";
constexpr const char* kSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kSize = 20 * 64;  // 20-pixel glyphs

inline std::string ReadFileBytes(const char* pPath) {
  std::ifstream in(pPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Archive items from memory, allocated for the caller as the archive reader does (new[]).
class CMapRez : public CQelRez {
 public:
  std::map<std::string, std::string> items;
  int nReads = 0;
  bool ReadItem(const char* pName, void** ppBuffer, int* pSize, char**, int*) override {
    auto it = items.find(pName);
    if (it == items.end()) return false;
    ++nReads;
    if (!ppBuffer) {
      *pSize = int(it->second.size());
      return true;
    }
    char* p = new char[it->second.size() + 1];
    memcpy(p, it->second.data(), it->second.size());
    *ppBuffer = p;
    *pSize = int(it->second.size());
    return true;
  }
};

struct Rect {
  int left, top, right, bottom;
};

// A kit image filled with one colour, read and written top-down.
struct Canvas {
  CQelKitImage image;
  Canvas(int w, int h, BYTE grey = 0) {
    image.Create(DWORD(w), DWORD(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.SetPixelColor(x, y, RGBQUAD{grey, grey, grey, 0});
  }
  int W() const { return int(image.GetWidth()); }
  int H() const { return int(image.GetHeight()); }
  // 0x00RRGGBB of the pixel at (x, y) counted from the top.
  uint32_t At(int x, int y) const {
    RGBQUAD q = image.GetPixelColor(x, H() - 1 - y);
    return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
  }
  // The box of pixels that differ from the background (inclusive); false when there are none.
  bool Ink(uint32_t background, Rect* pBox) const {
    Rect box{W(), H(), -1, -1};
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x)
        if (At(x, y) != background) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x);
          box.bottom = std::max(box.bottom, y);
        }
    *pBox = box;
    return box.right >= 0;
  }
  int CountNot(uint32_t background) const {
    int n = 0;
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x) n += At(x, y) != background;
    return n;
  }
};

// A text system with DejaVu Sans as "Sans" (from the system font folder) and a log to read.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text.SetLog(log.Get());
    ASSERT_TRUE(text.Init(nullptr, nullptr, nullptr, false));
    ASSERT_NE(text.AddFont(kSansFile, "Sans", true, 0, false, 3000), nullptr) << log.Text();
    log.TakeNew();
  }

  // Lays the text out only; the rectangle comes back as the text's bounds.
  bool Measure(const char* pText, Rect* pRect, DWORD nFlags, int nSize = kSize, int nShadowX = 0, int nShadowY = 0,
               int nLineSpacing = 0) {
    return text.Draw(nullptr, nullptr, pText, &pRect->left, &pRect->top, &pRect->right, &pRect->bottom, "Sans",
                     nSize, nSize, 0xFFFFFF, 255, nShadowX, nShadowY, 0, 255, nLineSpacing,
                     nFlags | QELTEXT_MEASURE_ONLY, 0);
  }
  bool Paint(Canvas& canvas, const char* pText, Rect rect, DWORD nFlags, DWORD nColor, BYTE nOpacity = 255,
             int nSize = kSize, int nShadowX = 0, int nShadowY = 0, DWORD nShadowColor = 0) {
    return text.DrawToImage(&canvas.image, pText, &rect.left, &rect.top, &rect.right, &rect.bottom, "Sans", nSize,
                            nSize, nColor, nOpacity, nShadowX, nShadowY, nShadowColor, 255, 0, nFlags, 0);
  }

  CQelTestLog log;
  CQelText text;
};

}  // namespace textfix
