// JPEG-2000 through OpenJPEG: a JP2 file or a bare codestream; grey, grey + alpha, RGB, RGBA,
// sYCC and e-sYCC pictures of up to 16 bits, subsampled components included, become 8-bit RGB
// with an optional alpha plane.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/internal/QelKitDecoders.h"

namespace {

// Read cursor over the caller's block, which it does not own. The three callbacks below keep nPos
// at or below nSize, so nSize - nPos cannot wrap.
struct Jp2Source {
  const BYTE* pData;
  size_t nSize;
  size_t nPos;
};

// A short read near the end is normal and returns the bytes copied; -1 is how OpenJPEG is told
// that the data has ended.
OPJ_SIZE_T ReadFn(void* pBuffer, OPJ_SIZE_T nBytes, void* pUser) {
  auto* pSrc = static_cast<Jp2Source*>(pUser);
  const size_t nLeft = pSrc->nSize - pSrc->nPos;
  if (nLeft == 0) return OPJ_SIZE_T(-1);
  const size_t n = std::min<size_t>(nBytes, nLeft);
  std::memcpy(pBuffer, pSrc->pData + pSrc->nPos, n);
  pSrc->nPos += n;
  return n;
}

// Moves are capped at both ends of the block and the distance really moved is returned, negative
// for a backward move: asked for -10 at position 4, it goes to 0 and returns -4.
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

// Seeking to nSize itself is allowed and leaves nothing to read; a position outside the block
// fails without moving the cursor.
OPJ_BOOL SeekFn(OPJ_OFF_T nPos, void* pUser) {
  auto* pSrc = static_cast<Jp2Source*>(pUser);
  if (nPos < 0 || size_t(nPos) > pSrc->nSize) return OPJ_FALSE;
  pSrc->nPos = size_t(nPos);
  return OPJ_TRUE;
}

// Swallows the library's messages; failures are noticed through the return values of its calls
// instead.
void Quiet(const char*, void*) {}

// The JP2 file signature box; anything else is tried as a bare codestream.
bool IsJp2File(const BYTE* p, size_t n) {
  static const BYTE kSig[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  return n >= 12 && std::memcmp(p, kSig, 12) == 0;
}

// A sample of nPrec bits as 8 bits, rounded.
BYTE Scale8(int64_t v, OPJ_UINT32 nPrec) {
  // Out-of-range values are clamped first, which the colour conversions rely on because their
  // results can fall below 0 or above the maximum. For 12 bits nMax is 4095, so 2048 becomes
  // (522240 + 2047) / 4095 = 128 and 4095 becomes 255.
  const int64_t nMax = (int64_t(1) << nPrec) - 1;
  v = std::clamp<int64_t>(v, 0, nMax);
  return nPrec == 8 ? BYTE(v) : BYTE((v * 255 + nMax / 2) / nMax);
}

// Signed samples are shifted up by half the range before scaling: at 8 bits, -128 becomes 0 and
// 127 becomes 255. The precision must be at least 1, which Convert checks beforehand.
BYTE To8(const opj_image_comp_t& c, OPJ_INT32 v) {
  return Scale8(c.sgnd ? int64_t(v) + (int64_t(1) << (c.prec - 1)) : int64_t(v), c.prec);
}

// Frees whichever handles were created, so QelKitDecodeJp2 can return at any step. It must not be
// copied, since both copies would free the same handles.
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

enum class Jp2Colour { Plain, Sycc, Esycc };

// sYCC and e-sYCC are turned into RGB as OpenJPEG's own tools do it; like them, a picture of
// three components whose second is subsampled is taken as sYCC whatever its colour box says.
Jp2Colour ColourOf(const opj_image_t& image) {
  if (image.numcomps < 3) return Jp2Colour::Plain;
  if (image.color_space == OPJ_CLRSPC_SYCC) return Jp2Colour::Sycc;
  if (image.color_space == OPJ_CLRSPC_EYCC) return Jp2Colour::Esycc;
  // This guess is made for exactly three components. A four-component picture is converted only
  // when its colour space says so.
  if (image.numcomps == 3 && image.comps[0].dx == image.comps[0].dy && image.comps[1].dx != 1)
    return Jp2Colour::Sycc;
  return Jp2Colour::Plain;
}

// Y, Cb, Cr at the precision nPrec into R, G, B at that precision.
void SyccToRgb(OPJ_INT32 y, OPJ_INT32 cb, OPJ_INT32 cr, OPJ_UINT32 nPrec, int64_t* pRgb) {
  // Chroma is centred on half the range, so at 8 bits a Cb and Cr of 128 leave R = G = B = y. The
  // offsets are cut towards zero: Cr 255 adds int64_t(1.402 * 127) = 178 to red. Results may leave
  // the sample range; Scale8 clamps them.
  const double fCb = double(int64_t(cb) - (int64_t(1) << (nPrec - 1)));
  const double fCr = double(int64_t(cr) - (int64_t(1) << (nPrec - 1)));
  pRgb[0] = y + int64_t(1.402 * fCr);
  pRgb[1] = y - int64_t(0.344 * fCb + 0.714 * fCr);
  pRgb[2] = y + int64_t(1.772 * fCb);
}

// e-sYCC: chroma is offset only where the component is unsigned; the results are rounded.
void EsyccToRgb(const opj_image_t& image, OPJ_INT32 y, OPJ_INT32 cb, OPJ_INT32 cr, int64_t* pRgb) {
  const int64_t nHalf = int64_t(1) << (image.comps[0].prec - 1);
  const float fY = float(y);
  const float fCb = float(image.comps[1].sgnd ? int64_t(cb) : int64_t(cb) - nHalf);
  const float fCr = float(image.comps[2].sgnd ? int64_t(cr) : int64_t(cr) - nHalf);
  pRgb[0] = int64_t(fY - 0.0000368f * fCb + 1.40199f * fCr + 0.5f);
  pRgb[1] = int64_t(1.0003f * fY - 0.344125f * fCb - 0.7141128f * fCr + 0.5f);
  pRgb[2] = int64_t(0.999823f * fY + 1.77204f * fCb - 0.000008f * fCr + 0.5f);
}

// For each pixel column (or row) of the picture, the sample of one component that covers it on
// the reference grid: subsampled components are spread over the pixels they cover.
std::vector<OPJ_UINT32> CoveringSamples(OPJ_UINT32 nCount, OPJ_UINT32 nStart, OPJ_UINT32 nStep,
                                        OPJ_UINT32 nCompStart, OPJ_UINT32 nCompStep, OPJ_UINT32 nCompCount) {
  std::vector<OPJ_UINT32> Index(nCount);
  for (OPJ_UINT32 i = 0; i < nCount; ++i) {
    // The pixel's position on the reference grid is divided by the component's step. With starts
    // at 0, a pixel step of 1 and a component step of 2, pixels 0 to 5 take samples 0, 0, 1, 1, 2,
    // 2. A position before the component's first sample uses sample 0 and one past the end uses
    // the last, so the index stays inside the component; nCompStep and nCompCount must not be
    // zero.
    const uint64_t nRef = (uint64_t(nStart) + i) * nStep;
    const uint64_t nSample = nRef / nCompStep;
    Index[i] = OPJ_UINT32(std::min<uint64_t>(nSample > nCompStart ? nSample - nCompStart : 0, nCompCount - 1));
  }
  return Index;
}

bool Convert(CQelKitImage& img, const opj_image_t& image) {
  const OPJ_UINT32 nComps = image.numcomps;
  const opj_image_comp_t& First = image.comps[0];
  const OPJ_UINT32 nWidth = First.w, nHeight = First.h;
  // The later steps depend on these checks: To8 shifts by prec - 1, CoveringSamples divides by dx
  // and dy and takes w - 1 and h - 1, and the pixel loop reads data directly.
  for (OPJ_UINT32 i = 0; i < nComps; ++i) {
    const opj_image_comp_t& c = image.comps[i];
    if (c.prec > 16) {
      img.SetError("JPEG-2000 samples of more than 16 bits are not supported");
      return false;
    }
    if (!c.data || c.prec < 1 || c.w == 0 || c.h == 0 || c.dx == 0 || c.dy == 0) {
      img.SetError("corrupt JPEG-2000 data");
      return false;
    }
  }
  const Jp2Colour Colour = ColourOf(image);
  const bool bGrey = nComps <= 2;
  // With two or four components the last one is alpha; the picture takes the size of the first
  // component.
  const bool bAlpha = nComps == 2 || nComps == 4;
  if (!img.Allocate(nWidth, nHeight, bAlpha)) return false;
  // The column and row of each component's sample are worked out once here, so the pixel loop only
  // looks them up, whatever the subsampling.
  std::vector<OPJ_UINT32> Cols[4], Rows[4];
  for (OPJ_UINT32 i = 0; i < nComps; ++i) {
    const opj_image_comp_t& c = image.comps[i];
    Cols[i] = CoveringSamples(nWidth, First.x0, First.dx, c.x0, c.dx, c.w);
    Rows[i] = CoveringSamples(nHeight, First.y0, First.dy, c.y0, c.dy, c.h);
  }
  std::vector<BYTE> Row(size_t(nWidth) * 4);
  OPJ_INT32 v[4] = {0, 0, 0, 0};
  for (OPJ_UINT32 y = 0; y < nHeight; ++y) {
    for (OPJ_UINT32 x = 0; x < nWidth; ++x) {
      for (OPJ_UINT32 i = 0; i < nComps; ++i)
        v[i] = image.comps[i].data[size_t(Rows[i][y]) * image.comps[i].w + Cols[i][x]];
      BYTE* p = &Row[size_t(x) * 4];
      if (Colour == Jp2Colour::Plain) {
        p[0] = To8(image.comps[0], v[0]);
        p[1] = bGrey ? p[0] : To8(image.comps[1], v[1]);
        p[2] = bGrey ? p[0] : To8(image.comps[2], v[2]);
      } else {
        int64_t Rgb[3];
        if (Colour == Jp2Colour::Sycc) SyccToRgb(v[0], v[1], v[2], First.prec, Rgb);
        else EsyccToRgb(image, v[0], v[1], v[2], Rgb);
        // The converted values are still at the first component's precision; this clamps them and
        // brings them to 8 bits.
        for (int k = 0; k < 3; ++k) p[k] = Scale8(Rgb[k], First.prec);
      }
      // The 255 is only a filler: without an alpha plane QelKitStoreTopRow ignores the fourth
      // byte.
      p[3] = bAlpha ? To8(image.comps[nComps - 1], v[nComps - 1]) : 255;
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
  // Src is a local that the stream only points to, so no free function is given. It has to stay
  // alive until decoding is over.
  opj_stream_set_user_data(o.pStream, &Src, nullptr);
  // Lets the library work out how many bytes remain in the stream.
  opj_stream_set_user_data_length(o.pStream, nSize);
  opj_stream_set_read_function(o.pStream, ReadFn);
  opj_stream_set_skip_function(o.pStream, SkipFn);
  opj_stream_set_seek_function(o.pStream, SeekFn);
  opj_dparameters_t Params;
  opj_set_default_decoder_parameters(&Params);
  // The calls run in this order and stop at the first failure. Strict mode makes a truncated
  // codestream an error instead of a partly decoded picture.
  if (!opj_setup_decoder(o.pCodec, &Params) || !opj_decoder_set_strict_mode(o.pCodec, OPJ_TRUE) ||
      !opj_read_header(o.pStream, o.pCodec, &o.pImage) || !o.pImage) {
    img.SetError("corrupt JPEG-2000 header");
    return false;
  }
  // The edges are unsigned, so their order is tested before subtracting; a reversed pair would
  // wrap to a huge size. The test comes before opj_decode so that an oversized picture is refused
  // before its samples are decoded.
  if (o.pImage->x1 < o.pImage->x0 || o.pImage->y1 < o.pImage->y0 ||
      !CQelKitImage::SizeFits(o.pImage->x1 - o.pImage->x0, o.pImage->y1 - o.pImage->y0) ||
      o.pImage->numcomps < 1) {
    img.SetError("image size out of range");
    return false;
  }
  // Convert keeps its samples and index tables in arrays of four.
  if (o.pImage->numcomps > 4) {
    img.SetError("JPEG-2000 with more than four components is not supported");
    return false;
  }
  if (!opj_decode(o.pCodec, o.pStream, o.pImage) || !opj_end_decompress(o.pCodec, o.pStream)) {
    img.SetError("corrupt JPEG-2000 data");
    return false;
  }
  return Convert(img, *o.pImage);
}
