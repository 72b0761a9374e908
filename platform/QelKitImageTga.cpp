// Targa: colour-mapped pictures (8- or 16-bit indexes into 15-, 16-, 24- or 32-bit entries, the
// map starting at any index), true colour of 15, 16, 24 and 32 bits, grey of 8 bits (16 with
// alpha), raw or run-length, stored from any corner. The header's attribute-bit count says
// whether 16-bit pixels carry an alpha bit and 32-bit ones an alpha byte (in map entries alike).
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/internal/QelKitDecoders.h"

namespace {

WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

BYTE Expand5(int v) { return BYTE((v * 255 + 15) / 31); }

struct TgaLayout {
  int nType = 0;  // 1 colour-mapped, 2 true colour, 3 grey
  bool bRle = false;
  DWORD nWidth = 0, nHeight = 0;
  int nBits = 0;  // bits of one stored pixel
  bool bAlpha = false;
  bool bRightToLeft = false, bTopDown = false;
  DWORD nMapFirst = 0, nMapLength = 0;
  int nMapBits = 0;
  size_t nMapPos = 0;   // where the colour map starts
  size_t nDataPos = 0;  // where the pixels start
};

const char* ReadHeader(const BYTE* p, size_t n, TgaLayout* pOut) {
  if (n < 18) return "corrupt or truncated Targa data";
  TgaLayout& t = *pOut;
  const int nImageType = p[2];
  if (nImageType == 32 || nImageType == 33) return "Huffman-compressed Targa is not supported";
  if (nImageType == 0) return "Targa without image data";
  t.bRle = nImageType >= 9;
  t.nType = t.bRle ? nImageType - 8 : nImageType;
  if (t.nType < 1 || t.nType > 3) return "not a Targa picture (unknown image type)";
  const int nMapType = p[1];
  if (nMapType > 1) return "not a Targa picture (unknown colour map type)";
  t.nMapFirst = Le16(p + 3);
  t.nMapLength = Le16(p + 5);
  t.nMapBits = p[7];
  t.nWidth = Le16(p + 12);
  t.nHeight = Le16(p + 14);
  t.nBits = p[16];
  const int nDescriptor = p[17];
  const int nAttributeBits = nDescriptor & 0x0F;
  t.bRightToLeft = (nDescriptor & 0x10) != 0;
  t.bTopDown = (nDescriptor & 0x20) != 0;
  if (nDescriptor & 0xC0) return "interleaved Targa is not supported";
  if (!CQelKitImage::SizeFits(t.nWidth, t.nHeight)) return "image size out of range";
  int nAlphaCarrier = 0;  // the depth whose pixels can carry alpha
  switch (t.nType) {
    case 1:
      if (nMapType != 1 || t.nMapLength == 0) return "colour-mapped Targa without a colour map";
      if (t.nMapBits != 15 && t.nMapBits != 16 && t.nMapBits != 24 && t.nMapBits != 32)
        return "Targa colour map entries of this size are not supported";
      if (t.nBits != 8 && t.nBits != 16) return "Targa colour indexes of this size are not supported";
      nAlphaCarrier = t.nMapBits;
      break;
    case 2:
      if (t.nBits != 15 && t.nBits != 16 && t.nBits != 24 && t.nBits != 32)
        return "true-colour Targa of this depth is not supported";
      nAlphaCarrier = t.nBits;
      break;
    default:
      if (t.nBits != 8 && t.nBits != 16) return "grey Targa of this depth is not supported";
      nAlphaCarrier = t.nBits == 16 ? 32 : 0;  // grey and alpha bytes
      break;
  }
  t.bAlpha = nAttributeBits > 0 && (nAlphaCarrier == 16 || nAlphaCarrier == 32);
  t.nMapPos = 18 + size_t(p[0]);
  const size_t nMapBytes = nMapType == 1 ? size_t(t.nMapLength) * ((t.nMapBits + 7) / 8) : 0;
  t.nDataPos = t.nMapPos + nMapBytes;
  if (t.nDataPos > n) return "corrupt or truncated Targa data";
  return nullptr;
}

// One 15- or 16-bit value as RGBA: five bits a channel, the top bit as alpha when it counts.
void From16(WORD v, bool bAlpha, BYTE* pRgba) {
  pRgba[0] = Expand5((v >> 10) & 31);
  pRgba[1] = Expand5((v >> 5) & 31);
  pRgba[2] = Expand5(v & 31);
  pRgba[3] = !bAlpha || (v & 0x8000) ? 255 : 0;
}

// One stored colour (blue first) of 15, 16, 24 or 32 bits as RGBA.
void FromStored(const BYTE* p, int nBits, bool bAlpha, BYTE* pRgba) {
  if (nBits <= 16) {
    From16(Le16(p), bAlpha && nBits == 16, pRgba);
    return;
  }
  pRgba[0] = p[2];
  pRgba[1] = p[1];
  pRgba[2] = p[0];
  pRgba[3] = nBits == 32 && bAlpha ? p[3] : 255;
}

// The stored pixels one at a time, each with how often it repeats (run-length packets).
class TgaPixels {
 public:
  TgaPixels(const BYTE* p, size_t n, size_t nPos, size_t nPixelBytes, bool bRle)
      : m_p(p), m_n(n), m_nPos(nPos), m_nPixelBytes(nPixelBytes), m_bRle(bRle) {}

  // False when the data ends first.
  bool Next(const BYTE** ppPixel, size_t* pRepeat) {
    *pRepeat = 1;
    if (m_bRle && m_nRawLeft == 0) {
      if (m_nPos >= m_n) return false;
      const BYTE nHead = m_p[m_nPos++];
      const size_t nCount = size_t(nHead & 0x7F) + 1;
      if (nHead & 0x80) *pRepeat = nCount;
      else m_nRawLeft = nCount;
    }
    if (m_nRawLeft > 0) --m_nRawLeft;
    if (m_nPixelBytes > m_n - m_nPos) return false;
    *ppPixel = m_p + m_nPos;
    m_nPos += m_nPixelBytes;
    return true;
  }

 private:
  const BYTE* m_p;
  size_t m_n;
  size_t m_nPos;
  size_t m_nPixelBytes;
  bool m_bRle;
  size_t m_nRawLeft = 0;
};

// All pixels there, walked before anything is allocated.
bool PixelsWhole(const BYTE* p, size_t n, const TgaLayout& t) {
  const size_t nPixelBytes = size_t(t.nBits + 7) / 8;
  const size_t nPixels = size_t(t.nWidth) * t.nHeight;
  if (!t.bRle) return (n - t.nDataPos) / nPixelBytes >= nPixels;
  TgaPixels Pixels(p, n, t.nDataPos, nPixelBytes, true);
  const BYTE* pPixel = nullptr;
  size_t nRepeat = 0;
  for (size_t nDone = 0; nDone < nPixels; nDone += nRepeat)
    if (!Pixels.Next(&pPixel, &nRepeat)) return false;
  return true;
}

}  // namespace

bool QelKitDecodeTga(CQelKitImage& img, const BYTE* pData, size_t nSize) {
  TgaLayout t;
  if (const char* sRefusal = ReadHeader(pData, nSize, &t)) {
    img.SetError(sRefusal);
    return false;
  }
  if (!PixelsWhole(pData, nSize, t)) {
    img.SetError("corrupt or truncated Targa data");
    return false;
  }
  std::vector<BYTE> Map;
  if (t.nType == 1) {
    Map.resize(size_t(t.nMapLength) * 4);
    const size_t nEntryBytes = size_t(t.nMapBits + 7) / 8;
    for (DWORD i = 0; i < t.nMapLength; ++i)
      FromStored(pData + t.nMapPos + i * nEntryBytes, t.nMapBits, t.bAlpha, &Map[size_t(i) * 4]);
  }
  if (!img.Allocate(t.nWidth, t.nHeight, t.bAlpha)) return false;
  const size_t nPixelBytes = size_t(t.nBits + 7) / 8;
  const size_t nPixels = size_t(t.nWidth) * t.nHeight;
  TgaPixels Pixels(pData, nSize, t.nDataPos, nPixelBytes, t.bRle);
  std::vector<BYTE> Row(size_t(t.nWidth) * 4);
  size_t nDone = 0;
  while (nDone < nPixels) {
    const BYTE* pPixel = nullptr;
    size_t nRepeat = 0;
    if (!Pixels.Next(&pPixel, &nRepeat)) {
      img.SetError("corrupt or truncated Targa data");
      return false;
    }
    BYTE Rgba[4];
    if (t.nType == 1) {
      const DWORD nIndex = t.nBits == 8 ? pPixel[0] : Le16(pPixel);
      if (nIndex < t.nMapFirst || nIndex - t.nMapFirst >= t.nMapLength) {
        img.SetError("corrupt Targa data (colour index outside the colour map)");
        return false;
      }
      std::memcpy(Rgba, &Map[size_t(nIndex - t.nMapFirst) * 4], 4);
    } else if (t.nType == 2) {
      FromStored(pPixel, t.nBits, t.bAlpha, Rgba);
    } else {
      Rgba[0] = Rgba[1] = Rgba[2] = pPixel[0];
      Rgba[3] = t.nBits == 16 && t.bAlpha ? pPixel[1] : 255;
    }
    // Runs may go on over the end of a row; they stop at the end of the picture.
    for (nRepeat = std::min(nRepeat, nPixels - nDone); nRepeat > 0; --nRepeat, ++nDone) {
      const DWORD nRow = DWORD(nDone / t.nWidth), nCol = DWORD(nDone % t.nWidth);
      std::memcpy(&Row[size_t(t.bRightToLeft ? t.nWidth - 1 - nCol : nCol) * 4], Rgba, 4);
      if (nCol + 1 == t.nWidth) QelKitStoreTopRow(img, t.bTopDown ? nRow : t.nHeight - 1 - nRow, Row.data(), 4);
    }
  }
  return true;
}
