/*
 * Turns 32-bit pixels into a tightly packed RGBA buffer, has libpng encode that in memory, and
 * hands the finished bytes to the atomic file writer. Nothing touches the disk until encoding has
 * succeeded.
 */
#include "platform/QelPngWriter.h"

#include <png.h>

#include <vector>

#include "platform/QelDiskName.h"

bool QelWritePng(const char* pPath, const uint32_t* pPixels, int nWidth, int nHeight, int nPitchPixels) {
  if (!pPath || !pPixels || nWidth < 1 || nHeight < 1 || nPitchPixels < nWidth) return false;
  // Rows as R, G, B, A bytes whatever the machine's byte order.
  std::vector<uint8_t> rgba(size_t(nWidth) * nHeight * 4);
  for (int y = 0; y < nHeight; ++y) {
    const uint32_t* pRow = pPixels + size_t(y) * nPitchPixels;
    uint8_t* pOut = &rgba[size_t(y) * nWidth * 4];
    for (int x = 0; x < nWidth; ++x, pOut += 4) {
      // Shifts pick the channels by value, so 0x80112233 becomes the bytes 11 22 33 80, alpha
      // last.
      uint32_t p = pRow[x];
      pOut[0] = uint8_t(p >> 16);
      pOut[1] = uint8_t(p >> 8);
      pOut[2] = uint8_t(p);
      pOut[3] = uint8_t(p >> 24);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(nWidth);
  image.height = png_uint_32(nHeight);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t nSize = 0;
  // With a null buffer libpng only measures and stores the needed size in nSize. The second call
  // encodes, and nSize then holds the bytes to write.
  if (!png_image_write_to_memory(&image, nullptr, &nSize, 0, rgba.data(), 0, nullptr) || nSize == 0) return false;
  std::vector<uint8_t> encoded(nSize);
  if (!png_image_write_to_memory(&image, encoded.data(), &nSize, 0, rgba.data(), 0, nullptr)) return false;
  return QelWriteFileAtomic(pPath, encoded.data(), nSize, QelFileAccess::Shared);
}
