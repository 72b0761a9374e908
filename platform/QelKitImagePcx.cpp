// PCX, raw or run-length: 1-, 2-, 4- and 8-bit pixels packed in one plane, 1-bit pixels in two to
// four planes (the header's 16-colour palette), and three or four 8-bit planes (RGB, RGB and
// alpha). 8-bit single-plane pictures take the 256-colour palette at the end of the file. Other
// layouts are refused at the header, naming the layout.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/internal/QelKitDecoders.h"

namespace {

WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

constexpr size_t kHeaderBytes = 128;
constexpr size_t kPaletteBytes = 769;  // the marker 12 and 256 RGB entries

// Null for the layouts decoded here, else why the layout is refused.
const char* LayoutRefusal(int nBits, int nPlanes) {
  if ((nBits != 1 && nBits != 2 && nBits != 4 && nBits != 8) || nPlanes < 1 || nPlanes > 4)
    return "corrupt PCX header (bits per pixel or plane count)";
  switch (nBits * 10 + nPlanes) {
    case 11: case 21: case 41: case 81:  // packed in one plane
    case 12: case 13: case 14:           // bit planes
    case 83: case 84:                    // RGB, RGBA
      return nullptr;
    case 22: return "4-bit PCX of two 2-bit planes is not supported";
    case 23: return "6-bit PCX of three 2-bit planes is not supported";
    case 24: return "8-bit PCX of four 2-bit planes is not supported";
    case 42: return "8-bit PCX of two 4-bit planes is not supported";
    case 43: return "12-bit PCX of three 4-bit planes is not supported";
    case 44: return "16-bit PCX of four 4-bit planes is not supported";
    default: return "16-bit PCX of two 8-bit planes is not supported";
  }
}

// The bytes of the scan lines, one after another; run-length runs may cross lines and planes.
class PcxBytes {
 public:
  PcxBytes(const BYTE* p, size_t n, bool bRle) : m_p(p), m_n(n), m_bRle(bRle) {}

  // Gives the next nCount bytes (only counts them when pOut is null); false when the data ends first.
  bool Read(BYTE* pOut, size_t nCount) {
    if (!m_bRle) {
      if (nCount > m_n - m_nPos) return false;
      if (pOut) std::memcpy(pOut, m_p + m_nPos, nCount);
      m_nPos += nCount;
      return true;
    }
    while (nCount > 0) {
      if (m_nRun == 0) {
        if (m_nPos >= m_n) return false;
        const BYTE b = m_p[m_nPos++];
        if ((b & 0xC0) == 0xC0) {
          if (m_nPos >= m_n) return false;
          m_nRun = b & 0x3F;
          m_nValue = m_p[m_nPos++];
          continue;
        }
        m_nRun = 1;
        m_nValue = b;
      }
      const size_t k = std::min(m_nRun, nCount);
      if (pOut) {
        std::memset(pOut, m_nValue, k);
        pOut += k;
      }
      m_nRun -= k;
      nCount -= k;
    }
    return true;
  }

 private:
  const BYTE* m_p;
  size_t m_n;
  size_t m_nPos = 0;
  bool m_bRle;
  size_t m_nRun = 0;
  BYTE m_nValue = 0;
};

}  // namespace

bool QelKitDecodePcx(CQelKitImage& img, const BYTE* p, size_t n) {
  if (n < kHeaderBytes || p[0] != 10) {
    img.SetError("not a PCX file");
    return false;
  }
  if (p[2] > 1) {
    img.SetError("PCX of an unknown encoding is not supported");
    return false;
  }
  const int nBits = p[3], nPlanes = p[65];
  if (const char* sRefusal = LayoutRefusal(nBits, nPlanes)) {
    img.SetError(sRefusal);
    return false;
  }
  const int nXMin = Le16(p + 4), nYMin = Le16(p + 6), nXMax = Le16(p + 8), nYMax = Le16(p + 10);
  if (nXMax < nXMin || nYMax < nYMin) {
    img.SetError("corrupt PCX header (picture edges)");
    return false;
  }
  const DWORD nWidth = DWORD(nXMax - nXMin + 1), nHeight = DWORD(nYMax - nYMin + 1);
  const size_t nLine = Le16(p + 66);
  if (!CQelKitImage::SizeFits(nWidth, nHeight)) {
    img.SetError("image size out of range");
    return false;
  }
  if (nLine < (size_t(nWidth) * nBits + 7) / 8) {
    img.SetError("corrupt PCX header (line length)");
    return false;
  }
  // The palette: 256 colours after the pixels for 8-bit single-plane pictures, else the header's 16.
  BYTE Palette[256 * 3] = {};
  size_t nEnd = n;
  if (nBits == 8 && nPlanes == 1) {
    if (n < kHeaderBytes + kPaletteBytes || p[n - kPaletteBytes] != 12) {
      img.SetError("PCX without its 256-colour palette");
      return false;
    }
    nEnd = n - kPaletteBytes;
    std::memcpy(Palette, p + nEnd + 1, sizeof Palette);
  } else {
    std::memcpy(Palette, p + 16, 48);
    // Single-bit pictures whose two colours are the same (often both left 0) are black on white.
    if (nBits == 1 && nPlanes == 1 && std::memcmp(Palette, Palette + 3, 3) == 0) {
      std::memset(Palette, 0, 3);
      std::memset(Palette + 3, 255, 3);
    }
  }
  const size_t nScan = nLine * nPlanes;
  {
    PcxBytes Check(p + kHeaderBytes, nEnd - kHeaderBytes, p[2] == 1);
    if (!Check.Read(nullptr, nScan * nHeight)) {
      img.SetError("corrupt or truncated PCX data");
      return false;
    }
  }
  const bool bAlpha = nPlanes == 4 && nBits == 8;
  if (!img.Allocate(nWidth, nHeight, bAlpha)) return false;
  PcxBytes Data(p + kHeaderBytes, nEnd - kHeaderBytes, p[2] == 1);
  std::vector<BYTE> Scan(nScan);
  std::vector<BYTE> Row(size_t(nWidth) * 4, 255);
  for (DWORD y = 0; y < nHeight; ++y) {
    Data.Read(Scan.data(), nScan);
    for (DWORD x = 0; x < nWidth; ++x) {
      BYTE* pOut = &Row[size_t(x) * 4];
      if (nBits == 8 && nPlanes >= 3) {
        for (int c = 0; c < nPlanes; ++c) pOut[c] = Scan[c * nLine + x];
        continue;
      }
      int nIndex = 0;
      if (nPlanes == 1) {
        const size_t nBit = size_t(x) * nBits;
        nIndex = (Scan[nBit / 8] >> (8 - nBits - nBit % 8)) & ((1 << nBits) - 1);
      } else {
        for (int c = 0; c < nPlanes; ++c) nIndex |= ((Scan[c * nLine + x / 8] >> (7 - x % 8)) & 1) << c;
      }
      std::memcpy(pOut, Palette + nIndex * 3, 3);
    }
    QelKitStoreTopRow(img, y, Row.data(), 4);
  }
  return true;
}
