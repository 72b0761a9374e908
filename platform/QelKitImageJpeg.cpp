// JPEG through libjpeg-turbo: grey, YCbCr and (Adobe, inverted) CMYK pictures become RGB.
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <vector>

#include "platform/internal/QelKitDecoders.h"

namespace {

// Mgr must stay the first member: the callbacks get a pointer to it from the library and cast it
// back to JpegError.
struct JpegError {
  jpeg_error_mgr Mgr;
  jmp_buf Jump;
  bool bTruncated;
};

// The library requires that error_exit does not return, so this jumps back to the setjmp in Run.
void OnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->Jump, 1); }
// The library pads a truncated stream with grey and only warns; such a picture is refused.
void OnMessage(j_common_ptr cinfo, int nLevel) {
  // Warnings arrive with level -1 and trace messages with 0 or more. Other warnings are let
  // through.
  if (nLevel < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<JpegError*>(cinfo->err)->bTruncated = true;
}

// Lives in the caller's frame, so its vectors are destroyed normally even after a longjmp into
// Run. The default sError stands for errors raised by the library.
struct JpegJob {
  CQelKitImage* pImg;
  std::vector<BYTE> Row;
  std::vector<BYTE> Rgb;
  const char* sError = "corrupt JPEG data";
};

bool Run(jpeg_decompress_struct* cinfo, JpegError* pErr, const BYTE* pData, size_t nSize,
         JpegJob* pJob) {
  // Has to come before the first library call, since OnError jumps here.
  if (setjmp(pErr->Jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, pData, static_cast<unsigned long>(nSize));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!CQelKitImage::SizeFits(cinfo->image_width, cinfo->image_height)) {
    pJob->sError = "image size out of range";
    return false;
  }
  // The library turns YCCK into CMYK but not CMYK into RGB, so that last step is done in the row
  // loop.
  const bool bCmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = bCmyk ? JCS_CMYK : JCS_RGB;
  // Set before jpeg_start_decompress, which reserves the large working buffers.
  cinfo->mem->max_memory_to_use = 256L * 1024 * 1024;
  jpeg_start_decompress(cinfo);
  const int nChannels = cinfo->output_components;
  if (nChannels != (bCmyk ? 4 : 3) ||
      !pJob->pImg->Allocate(cinfo->output_width, cinfo->output_height, false)) {
    pJob->sError = "unsupported JPEG layout";
    return false;
  }
  const DWORD nWidth = cinfo->output_width;
  pJob->Row.resize(size_t(nWidth) * nChannels);
  pJob->Rgb.resize(size_t(nWidth) * 3);
  while (cinfo->output_scanline < cinfo->output_height) {
    const DWORD nLine = cinfo->output_scanline;
    JSAMPROW pRow = pJob->Row.data();
    if (jpeg_read_scanlines(cinfo, &pRow, 1) != 1 || pErr->bTruncated) {
      pJob->sError = "truncated JPEG data";
      return false;
    }
    const BYTE* pSrc = pJob->Row.data();
    if (bCmyk) {
      // Adobe writes CMYK inverted: each stored value is 255 - ink.
      for (DWORD x = 0; x < nWidth; ++x, pSrc += 4) {
        // Multiplies the light left by the ink and by black, rounding: a stored 200 with black 128
        // gives (25600 + 127) / 255 = 100.
        for (int c = 0; c < 3; ++c) pJob->Rgb[x * 3 + c] = BYTE((pSrc[c] * pSrc[3] + 127) / 255);
      }
      pSrc = pJob->Rgb.data();
    }
    QelKitStoreTopRow(*pJob->pImg, nLine, pSrc, 3);
  }
  if (pErr->bTruncated) {
    pJob->sError = "truncated JPEG data";
    return false;
  }
  // Finishing reads on to the end marker, so data cut off after the last row can still set
  // bTruncated here.
  jpeg_finish_decompress(cinfo);
  return !pErr->bTruncated;
}

}  // namespace

bool QelKitDecodeJpeg(CQelKitImage& img, const BYTE* pData, size_t nSize) {
  if (nSize < 3 || pData[0] != 0xFF || pData[1] != 0xD8) {
    img.SetError("not a JPEG file");
    return false;
  }
  jpeg_decompress_struct cinfo{};
  JpegError Err{};
  // jpeg_std_error fills in the whole manager, so the two handlers are replaced after it.
  cinfo.err = jpeg_std_error(&Err.Mgr);
  Err.Mgr.error_exit = OnError;
  Err.Mgr.emit_message = OnMessage;
  JpegJob Job;
  Job.pImg = &img;
  const bool bOk = Run(&cinfo, &Err, pData, nSize, &Job);
  jpeg_destroy_decompress(&cinfo);
  // Set after Run because Allocate clears the image's error text.
  if (!bOk) img.SetError(Job.sError);
  return bOk;
}
