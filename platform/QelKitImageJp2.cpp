// JPEG-2000 through OpenJPEG: a JP2 file or a bare codestream; grey, grey + alpha, RGB and
// RGBA pictures of any precision become 8-bit RGB with an optional alpha plane.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/internal/QelKitDecoders.h"

namespace {

struct Jp2Source {
  const BYTE* pData;
  size_t nSize;
  size_t nPos;
};

OPJ_SIZE_T ReadFn(void* pBuffer, OPJ_SIZE_T nBytes, void* pUser) {
  auto* pSrc = static_cast<Jp2Source*>(pUser);
  const size_t nLeft = pSrc->nSize - pSrc->nPos;
  if (nLeft == 0) return OPJ_SIZE_T(-1);
  const size_t n = std::min<size_t>(nBytes, nLeft);
  std::memcpy(pBuffer, pSrc->pData + pSrc->nPos, n);
  pSrc->nPos += n;
  return n;
}

OPJ_OFF_T SkipFn(OPJ_OFF_T nBytes, void* pUser) {
  auto* pSrc = static_cast<Jp2Source*>(pUser);
  if (nBytes < 0) {
    const size_t nBack = std::min<size_t>(size_t(-nBytes), pSrc->nPos);
    pSrc->nPos -= nBack;
    return -OPJ_OFF_T(nBack);
  }
  const size_t n = std::min<size_t>(size_t(nBytes), pSrc->nSize - pSrc->nPos);
  pSrc->nPos += n;
  return OPJ_OFF_T(n);
}

OPJ_BOOL SeekFn(OPJ_OFF_T nPos, void* pUser) {
  auto* pSrc = static_cast<Jp2Source*>(pUser);
  if (nPos < 0 || size_t(nPos) > pSrc->nSize) return OPJ_FALSE;
  pSrc->nPos = size_t(nPos);
  return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

// The JP2 file signature box; anything else is tried as a bare codestream.
bool IsJp2File(const BYTE* p, size_t n) {
  static const BYTE kSig[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  return n >= 12 && std::memcmp(p, kSig, 12) == 0;
}

BYTE To8(const opj_image_comp_t& c, OPJ_INT32 v) {
  if (c.sgnd) v += 1 << (c.prec - 1);
  const OPJ_INT32 nMax = (1 << c.prec) - 1;
  v = std::clamp(v, 0, nMax);
  if (c.prec == 8) return BYTE(v);
  return BYTE((int64_t(v) * 255 + nMax / 2) / nMax);
}

struct Jp2Objects {
  opj_codec_t* pCodec = nullptr;
  opj_stream_t* pStream = nullptr;
  opj_image_t* pImage = nullptr;
  ~Jp2Objects() {
    if (pImage) opj_image_destroy(pImage);
    if (pStream) opj_stream_destroy(pStream);
    if (pCodec) opj_destroy_codec(pCodec);
  }
};

bool Convert(CQelKitImage& img, const opj_image_t& image) {
  const OPJ_UINT32 nComps = image.numcomps;
  if (nComps < 1 || nComps > 4 || image.x1 <= image.x0 || image.y1 <= image.y0) {
    img.SetError("unsupported JPEG-2000 layout");
    return false;
  }
  const OPJ_UINT32 nWidth = image.comps[0].w, nHeight = image.comps[0].h;
  const bool bGrey = nComps <= 2;
  const bool bAlpha = nComps == 2 || nComps == 4;
  for (OPJ_UINT32 i = 0; i < nComps; ++i) {
    const opj_image_comp_t& c = image.comps[i];
    // Subsampled chroma is not produced by any of our tools; such pictures are refused.
    if (!c.data || c.w != nWidth || c.h != nHeight || c.prec < 1 || c.prec > 16) {
      img.SetError("unsupported JPEG-2000 layout");
      return false;
    }
  }
  if (!img.Allocate(nWidth, nHeight, bAlpha)) return false;
  std::vector<BYTE> Row(size_t(nWidth) * 4);
  for (OPJ_UINT32 y = 0; y < nHeight; ++y) {
    for (OPJ_UINT32 x = 0; x < nWidth; ++x) {
      const size_t i = size_t(y) * nWidth + x;
      BYTE* p = &Row[size_t(x) * 4];
      p[0] = To8(image.comps[0], image.comps[0].data[i]);
      p[1] = bGrey ? p[0] : To8(image.comps[1], image.comps[1].data[i]);
      p[2] = bGrey ? p[0] : To8(image.comps[2], image.comps[2].data[i]);
      p[3] = bAlpha ? To8(image.comps[nComps - 1], image.comps[nComps - 1].data[i]) : 255;
    }
    QelKitStoreTopRow(img, y, Row.data(), 4);
  }
  return true;
}

}  // namespace

bool QelKitDecodeJp2(CQelKitImage& img, const BYTE* pData, size_t nSize) {
  Jp2Objects o;
  Jp2Source Src{pData, nSize, 0};
  o.pCodec = opj_create_decompress(IsJp2File(pData, nSize) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  o.pStream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  if (!o.pCodec || !o.pStream) {
    img.SetError("out of memory");
    return false;
  }
  opj_set_info_handler(o.pCodec, Quiet, nullptr);
  opj_set_warning_handler(o.pCodec, Quiet, nullptr);
  opj_set_error_handler(o.pCodec, Quiet, nullptr);
  opj_stream_set_user_data(o.pStream, &Src, nullptr);
  opj_stream_set_user_data_length(o.pStream, nSize);
  opj_stream_set_read_function(o.pStream, ReadFn);
  opj_stream_set_skip_function(o.pStream, SkipFn);
  opj_stream_set_seek_function(o.pStream, SeekFn);
  opj_dparameters_t Params;
  opj_set_default_decoder_parameters(&Params);
  if (!opj_setup_decoder(o.pCodec, &Params) || !opj_decoder_set_strict_mode(o.pCodec, OPJ_TRUE) ||
      !opj_read_header(o.pStream, o.pCodec, &o.pImage) || !o.pImage) {
    img.SetError("corrupt JPEG-2000 header");
    return false;
  }
  if (o.pImage->x1 < o.pImage->x0 || o.pImage->y1 < o.pImage->y0 ||
      !CQelKitImage::SizeFits(o.pImage->x1 - o.pImage->x0, o.pImage->y1 - o.pImage->y0) ||
      o.pImage->numcomps < 1 || o.pImage->numcomps > 4) {
    img.SetError("image size out of range");
    return false;
  }
  if (!opj_decode(o.pCodec, o.pStream, o.pImage) || !opj_end_decompress(o.pCodec, o.pStream)) {
    img.SetError("corrupt JPEG-2000 data");
    return false;
  }
  return Convert(img, *o.pImage);
}
