// PNG through libpng: every colour type becomes 8-bit RGB; palette transparency, tRNS keys and
// alpha channels become the alpha plane.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/internal/QelKitDecoders.h"

namespace {

// Read cursor over the caller's block; nPos does not pass nSize, so the subtraction in
// ReadFromMemory cannot wrap.
struct PngSource {
  const BYTE* pData;
  size_t nSize;
  size_t nPos;
};

// Kept in the frame of QelKitDecodePng, so the buffers are released after a longjmp too. sError
// keeps its default when libpng itself reports the error.
struct PngJob {
  CQelKitImage* pImg;
  std::vector<BYTE> Rows;
  std::vector<png_bytep> Pointers;
  const char* sError = "corrupt PNG data";
};

void ReadFromMemory(png_structp png, png_bytep pOut, png_size_t nCount) {
  auto* pSrc = static_cast<PngSource*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below runs only when enough bytes are left. OnError
  // drops the text, and the caller sees the default message of PngJob.
  if (nCount > pSrc->nSize - pSrc->nPos) png_error(png, "truncated PNG data");
  std::memcpy(pOut, pSrc->pData + pSrc->nPos, nCount);
  pSrc->nPos += nCount;
}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Runs the decode; returns false after a libpng error. Kept apart so that nothing with a
// destructor lives in the frame that longjmp returns to.
bool Run(png_structp png, png_infop info, PngJob* pJob) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Has to precede png_read_info, which then fails on a side above the limit. The area is checked
  // separately below: 8192 x 4096 passes here but is over kMaxPixels.
  png_set_user_limits(png, CQelKitImage::kMaxSide, CQelKitImage::kMaxSide);
  png_read_info(png, info);
  png_uint_32 nWidth = 0, nHeight = 0;
  int nDepth = 0, nColour = 0, nInterlace = 0;
  png_get_IHDR(png, info, &nWidth, &nHeight, &nDepth, &nColour, &nInterlace, nullptr, nullptr);
  if (!CQelKitImage::SizeFits(nWidth, nHeight)) {
    pJob->sError = "image size out of range";
    return false;
  }
  // Decided from the file's own colour type and tRNS chunk, before the conversions requested below
  // change the layout.
  const bool bAlpha = (nColour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  if (nColour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (nColour == PNG_COLOR_TYPE_GRAY || nColour == PNG_COLOR_TYPE_GRAY_ALPHA) {
    if (nDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (nDepth == 16) png_set_scale_16(png);  // rounded, not cut, to 8 bits
  if (!bAlpha) png_set_strip_alpha(png);
  png_set_interlace_handling(png);
  // Applies the requested conversions to info, so the channel count and row size read next
  // describe the converted rows.
  png_read_update_info(png, info);
  const int nChannels = png_get_channels(png, info);
  // The buffer and row pointers below assume tightly packed 8-bit RGB or RGBA, so any other result
  // is refused.
  if (nChannels != (bAlpha ? 4 : 3) || png_get_rowbytes(png, info) != size_t(nWidth) * nChannels) {
    pJob->sError = "unsupported PNG layout";
    return false;
  }
  if (!pJob->pImg->Allocate(nWidth, nHeight, bAlpha)) {
    pJob->sError = "image size out of range";
    return false;
  }
  // The whole picture is buffered because an interlaced file fills its rows over several passes,
  // which png_read_image runs by itself.
  pJob->Rows.resize(size_t(nWidth) * nHeight * nChannels);
  pJob->Pointers.resize(nHeight);
  for (png_uint_32 y = 0; y < nHeight; ++y)
    pJob->Pointers[y] = pJob->Rows.data() + size_t(y) * nWidth * nChannels;
  png_read_image(png, pJob->Pointers.data());
  for (png_uint_32 y = 0; y < nHeight; ++y)
    QelKitStoreTopRow(*pJob->pImg, y, pJob->Pointers[y], nChannels);
  return true;
}

}  // namespace

bool QelKitDecodePng(CQelKitImage& img, const BYTE* pData, size_t nSize) {
  // Only compares the signature. Src still starts at 0, so libpng reads those eight bytes again
  // itself.
  if (nSize < 8 || png_sig_cmp(pData, 0, 8) != 0) {
    img.SetError("not a PNG file");
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) {
    img.SetError("out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  PngSource Src{pData, nSize, 0};
  PngJob Job;
  Job.pImg = &img;
  bool bOk = false;
  if (info) {
    png_set_read_fn(png, &Src, ReadFromMemory);
    bOk = Run(png, info, &Job);
  }
  // Reached after success and failure alike, including when info could not be created.
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  // Comes after Run because Allocate resets the image's error.
  if (!bOk) img.SetError(Job.sError);
  return bOk;
}
