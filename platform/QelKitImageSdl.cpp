// Targa and PCX through SDL2_image's decoders; colour keys and alpha channels become alpha.
#include <SDL.h>
#include <SDL_image.h>

#include "platform/internal/QelKitDecoders.h"

namespace {

// Frees its surface on every return path of the decoder; a null pointer is allowed, so a failed
// load or conversion needs no special case.
struct SurfaceHolder {
  SDL_Surface* p = nullptr;
  ~SurfaceHolder() {
    if (p) SDL_FreeSurface(p);
  }
};

WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

// SDL2_image trusts the Targa header: sizes are bounded and the pixel data is checked to be all
// there (walking the run-length packets) before its decoder runs.
bool TgaLooksWhole(const BYTE* p, size_t n) {
  // The fixed header is 18 bytes, so this must precede the reads up to p[16].
  if (n < 18) return false;
  const int nType = p[2];
  const bool bRle = nType >= 9;
  if (nType != 1 && nType != 2 && nType != 3 && nType != 9 && nType != 10 && nType != 11) return false;
  const DWORD nWidth = Le16(p + 12), nHeight = Le16(p + 14);
  const int nBits = p[16];
  if (!CQelKitImage::SizeFits(nWidth, nHeight)) return false;
  if (nBits != 8 && nBits != 15 && nBits != 16 && nBits != 24 && nBits != 32) return false;
  // The pixel data follows the header, an identification field of p[0] bytes and the colour map,
  // whose entries are rounded up to whole bytes: 15 bits take 2.
  size_t nPos = 18 + size_t(p[0]);
  if (p[1] == 1) nPos += size_t(Le16(p + 5)) * ((p[7] + 7) / 8);
  else if (p[1] != 0 || nType == 1 || nType == 9) return false;
  const size_t nPixel = size_t(nBits + 7) / 8;
  const size_t nPixels = size_t(nWidth) * nHeight;
  // Must come before the subtractions below: n - nPos is unsigned and would wrap to a huge count.
  if (nPos > n) return false;
  if (!bRle) return (n - nPos) / nPixel >= nPixels;
  for (size_t nDone = 0; nDone < nPixels;) {
    if (nPos >= n) return false;
    const BYTE nHead = p[nPos++];
    // With 24-bit pixels, head 0x82 means one stored pixel (3 bytes) shown 3 times, and 0x02 means
    // 3 stored pixels (9 bytes). A last packet reaching past the picture's end is accepted.
    const size_t nCount = size_t(nHead & 0x7F) + 1;
    const size_t nBytes = (nHead & 0x80) ? nPixel : nPixel * nCount;
    if (nBytes > n - nPos) return false;
    nPos += nBytes;
    nDone += nCount;
  }
  return true;
}

// The PCX header's sizes, bounded before SDL2_image allocates from them. Its decoder reads the
// edges and the line length as signed 16-bit numbers, so each must stay below 0x8000.
bool PcxHeaderFits(const BYTE* p, size_t n) {
  if (n < 128 || p[0] != 10) return false;
  const int nXMin = Le16(p + 4), nYMin = Le16(p + 6), nXMax = Le16(p + 8), nYMax = Le16(p + 10);
  // The edges are inclusive, so equal ones give a width or height of 1, and 0 to 319 gives 320.
  if (nXMax < nXMin || nYMax < nYMin || nXMax >= 0x8000 || nYMax >= 0x8000 || Le16(p + 66) >= 0x8000) return false;
  const DWORD nWidth = DWORD(nXMax - nXMin + 1), nHeight = DWORD(nYMax - nYMin + 1);
  const int nBits = p[3], nPlanes = p[65];
  const DWORD nLine = Le16(p + 66);
  // A line must hold one plane's packed pixels: 10 pixels of 1 bit need 2 bytes. For that width
  // the upper limit is 44.
  return CQelKitImage::SizeFits(nWidth, nHeight) && (nBits == 1 || nBits == 2 || nBits == 4 || nBits == 8) &&
         nPlanes >= 1 && nPlanes <= 4 && nLine >= (nWidth * nBits + 7) / 8 && nLine <= 4 * nWidth + 4;
}

}  // namespace

bool QelKitDecodeSdl(CQelKitImage& img, const BYTE* pData, size_t nSize, DWORD nFormat) {
  // SDL_RWFromConstMem takes the size as an int, so a larger one would not survive the cast.
  if (nSize > size_t(INT32_MAX)) {
    img.SetError("image data too large");
    return false;
  }
  const bool bTga = nFormat == CXIMAGE_FORMAT_TGA;
  if (bTga ? !TgaLooksWhole(pData, nSize) : !PcxHeaderFits(pData, nSize)) {
    img.SetError(bTga ? "corrupt or truncated Targa data" : "corrupt PCX header");
    return false;
  }
  SDL_RWops* pRw = SDL_RWFromConstMem(pData, int(nSize));
  if (!pRw) {
    img.SetError("out of memory");
    return false;
  }
  SurfaceHolder Src;
  Src.p = bTga ? IMG_LoadTGA_RW(pRw) : IMG_LoadPCX_RW(pRw);
  // The typed SDL2_image loaders leave the stream open, so it is closed here whether or not
  // decoding worked.
  SDL_RWclose(pRw);
  if (!Src.p) {
    img.SetError(bTga ? "corrupt Targa data" : "corrupt PCX data");
    return false;
  }
  if (Src.p->w <= 0 || Src.p->h <= 0 || !CQelKitImage::SizeFits(DWORD(Src.p->w), DWORD(Src.p->h))) {
    img.SetError("image size out of range");
    return false;
  }
  // Asked of the decoded surface, because the converted one has an alpha mask in any case.
  const bool bAlpha = Src.p->format->Amask != 0 || SDL_HasColorKey(Src.p);
  SurfaceHolder Rgba;
  Rgba.p = SDL_ConvertSurfaceFormat(Src.p, SDL_PIXELFORMAT_RGBA32, 0);
  if (!Rgba.p || SDL_LockSurface(Rgba.p) != 0) {
    img.SetError("out of memory");
    return false;
  }
  // A failed Allocate skips the row loop but still reaches the unlock. Rows are stepped by pitch,
  // which may exceed width times 4.
  bool bOk = img.Allocate(DWORD(Rgba.p->w), DWORD(Rgba.p->h), bAlpha);
  for (int y = 0; bOk && y < Rgba.p->h; ++y)
    QelKitStoreTopRow(img, DWORD(y), static_cast<const BYTE*>(Rgba.p->pixels) + size_t(y) * Rgba.p->pitch, 4);
  SDL_UnlockSurface(Rgba.p);
  return bOk;
}
