/*
 * Holds a decoded picture as a colour plane and a separate alpha plane, and picks the decoder by
 * the caller's format id. Decode empties the picture first and, on failure, empties it again but
 * keeps the reason. The PNG, JPEG, JPEG-2000 and PCX decoders get their storage from Allocate and
 * pass their rows, top first, to QelKitStoreTopRow, which reverses both the row order and the
 * colour order.
 */
#include "platform/QelKitImage.h"

#include "platform/internal/QelKitDecoders.h"

CQelKitImage::CQelKitImage(const BYTE* pData, size_t nSize, DWORD nFormat) {
  Decode(pData, nSize, nFormat);
}

// Both sides are limited before the area, so the 64-bit product cannot overflow. 16384 x 1024 is
// exactly kMaxPixels and passes; 16384 x 1025 does not.
bool CQelKitImage::SizeFits(unsigned long long nWidth, unsigned long long nHeight) {
  return nWidth > 0 && nHeight > 0 && nWidth <= kMaxSide && nHeight <= kMaxSide &&
         nWidth * nHeight <= kMaxPixels;
}

bool CQelKitImage::Decode(const BYTE* pData, size_t nSize, DWORD nFormat) {
  Destroy();
  if (!pData || nSize == 0) {
    m_sError = "no data";
    return false;
  }
  bool bOk = false;
  switch (nFormat) {
    case CXIMAGE_FORMAT_PNG: bOk = QelKitDecodePng(*this, pData, nSize); break;
    case CXIMAGE_FORMAT_JPG: bOk = QelKitDecodeJpeg(*this, pData, nSize); break;
    case CXIMAGE_FORMAT_JP2: bOk = QelKitDecodeJp2(*this, pData, nSize); break;
    case CXIMAGE_FORMAT_TGA: bOk = QelKitDecodeTga(*this, pData, nSize); break;
    case CXIMAGE_FORMAT_PCX: bOk = QelKitDecodePcx(*this, pData, nSize); break;
    default: m_sError = "unknown format"; break;
  }
  // A decoder may have filled some rows before failing. Destroy resets m_sError, so the reason is
  // carried across it.
  if (!bOk) {
    const char* sError = m_sError;
    Destroy();
    m_sError = sError;
  }
  return bOk;
}

bool CQelKitImage::Allocate(DWORD nWidth, DWORD nHeight, bool bAlpha) {
  Destroy();
  if (!SizeFits(nWidth, nHeight)) {
    m_sError = "image size out of range";
    return false;
  }
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_Bits.assign(size_t(nWidth) * nHeight * 3, 0);
  if (bAlpha) m_Alpha.assign(size_t(nWidth) * nHeight, 255);
  return true;
}

bool CQelKitImage::Create(DWORD nWidth, DWORD nHeight, DWORD nBpp, DWORD) {
  // Refuses 0, 2, 3, 5, 6 and 7; every accepted depth is stored as 24-bit colour.
  if (nBpp != 1 && nBpp != 4 && nBpp != 8 && nBpp <= 8) {
    Destroy();
    m_sError = "unsupported bit depth";
    return false;
  }
  return Allocate(nWidth, nHeight, false);
}

void CQelKitImage::Destroy() {
  m_nWidth = m_nHeight = 0;
  m_Bits.clear();
  m_Bits.shrink_to_fit();
  m_Alpha.clear();
  m_Alpha.shrink_to_fit();
  m_sError = "";
}

bool CQelKitImage::AlphaCreate() {
  if (!IsValid()) return false;
  if (m_Alpha.empty()) m_Alpha.assign(size_t(m_nWidth) * m_nHeight, 255);
  return true;
}

RGBQUAD CQelKitImage::GetPixelColor(LONG x, LONG y) const {
  RGBQUAD c{0, 0, 0, 0};
  if (!Inside(x, y)) return c;
  const BYTE* p = &m_Bits[(size_t(y) * m_nWidth + size_t(x)) * 3];
  c.rgbBlue = p[0];
  c.rgbGreen = p[1];
  c.rgbRed = p[2];
  c.rgbReserved = AlphaIsValid() ? m_Alpha[size_t(y) * m_nWidth + size_t(x)] : 0;
  return c;
}

void CQelKitImage::SetPixelColor(LONG x, LONG y, RGBQUAD c) {
  if (!Inside(x, y)) return;
  BYTE* p = &m_Bits[(size_t(y) * m_nWidth + size_t(x)) * 3];
  p[0] = c.rgbBlue;
  p[1] = c.rgbGreen;
  p[2] = c.rgbRed;
}

BYTE CQelKitImage::AlphaGet(LONG x, LONG y) const {
  if (!Inside(x, y) || !AlphaIsValid()) return 0;
  return m_Alpha[size_t(y) * m_nWidth + size_t(x)];
}

void CQelKitImage::AlphaSet(LONG x, LONG y, BYTE a) {
  if (!Inside(x, y) || !AlphaIsValid()) return;
  m_Alpha[size_t(y) * m_nWidth + size_t(x)] = a;
}

// nTopRow must be below the height, and pSrc must hold a full row in red, green, blue order. In a
// picture 10 rows high, top row 0 lands in kit row 9.
void QelKitStoreTopRow(CQelKitImage& img, DWORD nTopRow, const BYTE* pSrc, int nChannels) {
  const DWORD nRow = img.GetHeight() - 1 - nTopRow;
  BYTE* pDst = img.GetRow(nRow);
  const DWORD nWidth = img.GetWidth();
  for (DWORD x = 0; x < nWidth; ++x, pSrc += nChannels, pDst += 3) {
    pDst[0] = pSrc[2];
    pDst[1] = pSrc[1];
    pDst[2] = pSrc[0];
  }
  // The colour loop has moved pSrc past the row, so it steps back to pick up each fourth byte.
  // Without an alpha plane those bytes are dropped.
  if (nChannels == 4 && img.AlphaIsValid()) {
    pSrc -= size_t(nWidth) * 4;
    BYTE* pAlpha = img.AlphaGetRow(nRow);
    for (DWORD x = 0; x < nWidth; ++x) pAlpha[x] = pSrc[x * 4 + 3];
  }
}
