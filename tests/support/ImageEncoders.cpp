/*
 * Builds small test pictures and encodes them in memory as PNG, JPEG, JPEG 2000, Targa and PCX,
 * with helpers that put the bytes into a scratch directory. Pictures hold four bytes a pixel in
 * the order red, green, blue, alpha, top row first. PNG, JPEG and JPEG 2000 go through their
 * libraries, while Targa and PCX are packed by hand so that a test can choose unusual layouts. The
 * indexed forms share one palette builder, whose first-seen order decides both the colour table
 * and the pixel values. The shorter Targa, PCX and JPEG 2000 functions fill in a form or planes
 * and pass them to the general encoder.
 */
#include "tests/support/ImageEncoders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <zlib.h>

namespace testimg {

// The result depends on the size and bAlpha alone, so a test can rebuild the expected pixels.
// Colour values wrap at 256: at x = 7, y = 0 red is 259, stored as 3. Alpha climbs from 0 at the
// first pixel to 255 at the last; in a 4 x 4 picture pixel 5 gets 5 * 255 / 15 = 85.
Picture MakePattern(int nWidth, int nHeight, bool bAlpha) {
  Picture p{nWidth, nHeight, std::vector<uint8_t>(size_t(nWidth) * nHeight * 4)};
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      uint8_t* q = p.At(x, y);
      q[0] = uint8_t(x * 37 + y * 11);
      q[1] = uint8_t(y * 53 + x * 3);
      q[2] = uint8_t((x ^ y) * 29 + 7);
      q[3] = bAlpha ? uint8_t((x + y * nWidth) * 255 / std::max(1, nWidth * nHeight - 1)) : 255;
    }
  return p;
}

Picture MakeGradient(int nWidth, int nHeight) {
  Picture p{nWidth, nHeight, std::vector<uint8_t>(size_t(nWidth) * nHeight * 4)};
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      uint8_t* q = p.At(x, y);
      // The divisor is held at 1 or more, so a picture one pixel wide or high does not divide by
      // zero and gets 0 in that channel. At width 3 the middle column is 255 / 2 = 127.
      q[0] = uint8_t(x * 255 / std::max(1, nWidth - 1));
      q[1] = uint8_t(y * 255 / std::max(1, nHeight - 1));
      q[2] = 128;
      q[3] = 255;
    }
  return p;
}

namespace {

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
  // The pointer is the output vector given to png_set_write_fn. libpng calls this many times in
  // file order, so appending is enough.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Nothing is buffered here, but the function must exist: given a null flush function, libpng falls
// back on its own, which treats the pointer as a FILE.
void PngFlush(png_structp) {}

// The picture's distinct colours in first-seen order, and each pixel's index.
std::vector<uint32_t> Palette(const Picture& pic, std::vector<uint8_t>& index) {
  std::map<uint32_t, uint8_t> seen;
  std::vector<uint32_t> colours;
  index.resize(size_t(pic.nWidth) * pic.nHeight);
  for (size_t i = 0; i < index.size(); ++i) {
    const uint8_t* q = &pic.Rgba[i * 4];
    // Red lies in the low byte and alpha in the top one, and the encoders unpack entries by the
    // same shifts. Alpha is part of the key, so one colour at two alpha values takes two entries.
    const uint32_t c = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
    auto it = seen.find(c);
    if (it == seen.end()) {
      // Checked before the insertion, because an index is one byte: the 257th colour would wrap to
      // index 0 and be confused with the first.
      if (colours.size() == 256) throw std::runtime_error("more than 256 colours");
      it = seen.emplace(c, uint8_t(colours.size())).first;
      colours.push_back(c);
    }
    index[i] = it->second;
  }
  return colours;
}

}  // namespace

Bytes EncodePng(const Picture& pic, PngKind kind, bool bInterlaced) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error inside libpng jumps back to this point with a nonzero value, so it has to be set
  // before the calls that can fail.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png encode");
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  // nBytes is the size of one pixel in the rows built below and must agree with the colour type
  // and depth, since libpng works out the row length from those two. Rgb16 has three samples of
  // two bytes, hence 6.
  int nColour = PNG_COLOR_TYPE_RGB, nDepth = 8, nBytes = 3;
  std::vector<uint8_t> index;
  std::vector<uint32_t> colours;
  switch (kind) {
    case PngKind::Rgb: break;
    case PngKind::Rgba: nColour = PNG_COLOR_TYPE_RGB_ALPHA; nBytes = 4; break;
    case PngKind::Grey: nColour = PNG_COLOR_TYPE_GRAY; nBytes = 1; break;
    case PngKind::Rgb16: nDepth = 16; nBytes = 6; break;
    case PngKind::Palette:
    case PngKind::PaletteTrns: nColour = PNG_COLOR_TYPE_PALETTE; nBytes = 1; colours = Palette(pic, index); break;
  }
  png_set_IHDR(png, info, pic.nWidth, pic.nHeight, nDepth, nColour,
               bInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Just the two palette kinds fill colours. The palette and its alpha table must be set before
  // png_write_info, which writes them ahead of the image data. PngKind::Palette leaves the alpha
  // out.
  if (!colours.empty()) {
    std::vector<png_color> pal(colours.size());
    std::vector<png_byte> trns(colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
      pal[i] = {png_byte(colours[i]), png_byte(colours[i] >> 8), png_byte(colours[i] >> 16)};
      trns[i] = png_byte(colours[i] >> 24);
    }
    png_set_PLTE(png, info, pal.data(), int(pal.size()));
    if (kind == PngKind::PaletteTrns) png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
  }
  png_write_info(png, info);
  std::vector<uint8_t> rows(size_t(pic.nWidth) * pic.nHeight * nBytes);
  for (int y = 0; y < pic.nHeight; ++y)
    for (int x = 0; x < pic.nWidth; ++x) {
      const uint8_t* q = pic.At(x, y);
      uint8_t* d = &rows[(size_t(y) * pic.nWidth + x) * nBytes];
      switch (kind) {
        case PngKind::Rgb: std::memcpy(d, q, 3); break;
        case PngKind::Rgba: std::memcpy(d, q, 4); break;
        case PngKind::Grey: d[0] = q[0]; break;
        case PngKind::Rgb16:
          // For 100 the value is 25700 - 127 = 25573: its high byte is 99, but divided by 257 it
          // rounds to 100. For 200 it is 51527, with high byte 201 and nearest value 200. 0 and
          // 255 get no offset because it would leave the 16-bit range.
          for (int c = 0; c < 3; ++c) {
            // q x 257 is exactly q at 8 bits; the offset keeps it nearest q while cutting off
            // the low byte would give another value.
            const int v = q[c] * 257 + (q[c] == 0 || q[c] == 128 || q[c] == 255 ? 0 : q[c] < 128 ? -127 : 127);
            // PNG stores 16-bit samples with the high byte first.
            d[c * 2] = uint8_t(v >> 8);
            d[c * 2 + 1] = uint8_t(v);
          }
          break;
        default: d[0] = index[size_t(y) * pic.nWidth + x]; break;
      }
    }
  // png_write_image goes over the rows once for each interlace pass, so the whole picture has to
  // be ready and reachable by row.
  std::vector<png_bytep> pointers(pic.nHeight);
  for (int y = 0; y < pic.nHeight; ++y) pointers[y] = &rows[size_t(y) * pic.nWidth * nBytes];
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes EncodeJpeg(const Picture& pic, int nQuality, bool bGrey) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  // The standard handler ends the process on a fatal libjpeg error, so such a failure does not
  // come back to the caller.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* pOut = nullptr;
  unsigned long nOut = 0;
  jpeg_mem_dest(&cinfo, &pOut, &nOut);
  cinfo.image_width = pic.nWidth;
  cinfo.image_height = pic.nHeight;
  cinfo.input_components = bGrey ? 1 : 3;
  cinfo.in_color_space = bGrey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults are chosen from in_color_space, so that must be set first; the quality comes
  // afterwards because this call would overwrite it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, nQuality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(size_t(pic.nWidth) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop. Grey pictures take
  // the red channel as it is, without weighing the three colours, and use the first third of the
  // row buffer.
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    for (int x = 0; x < pic.nWidth; ++x) {
      if (bGrey) row[x] = pic.At(x, y)[0];
      else std::memcpy(&row[size_t(x) * 3], pic.At(x, y), 3);
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Starting from a null pointer, jpeg_mem_dest allocates the buffer with malloc and leaves it to
  // the caller, so it is copied and then freed. Its address and size are final once
  // jpeg_finish_compress has run.
  Bytes out(pOut, pOut + nOut);
  free(pOut);
  return out;
}

namespace {

// OpenJPEG goes back to fill in box lengths after writing what follows them, so the sink keeps a
// position apart from the size. pos may lie before the end of data.
struct Jp2Sink {
  Bytes data;
  size_t pos = 0;
};
OPJ_SIZE_T Jp2Write(void* p, OPJ_SIZE_T n, void* user) {
  auto* s = static_cast<Jp2Sink*>(user);
  // Grows just when the write passes the end; a write after seeking back replaces bytes in place
  // and keeps what follows.
  if (s->pos + n > s->data.size()) s->data.resize(s->pos + n);
  std::memcpy(s->data.data() + s->pos, p, n);
  s->pos += n;
  return n;
}
OPJ_OFF_T Jp2Skip(OPJ_OFF_T n, void* user) {
  auto* s = static_cast<Jp2Sink*>(user);
  // The skip counts from the current position, while Jp2Seek sets an absolute one. Both fill any
  // gap past the end with zeros.
  s->pos += size_t(n);
  if (s->pos > s->data.size()) s->data.resize(s->pos);
  return n;
}
OPJ_BOOL Jp2Seek(OPJ_OFF_T n, void* user) {
  auto* s = static_cast<Jp2Sink*>(user);
  s->pos = size_t(n);
  if (s->pos > s->data.size()) s->data.resize(s->pos);
  return OPJ_TRUE;
}

}  // namespace

Bytes EncodeJp2Planes(int nWidth, int nHeight, const std::vector<Jp2Plane>& planes, Jp2Space space,
                      bool bCodestream) {
  // e-sYCC is encoded as sYCC here and relabelled in the finished file.
  const OPJ_COLOR_SPACE nSpace = space == Jp2Space::Srgb                                 ? OPJ_CLRSPC_SRGB
                                 : space == Jp2Space::Sycc || space == Jp2Space::Esycc ? OPJ_CLRSPC_SYCC
                                                                                       : OPJ_CLRSPC_UNSPECIFIED;
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 0;  // lossless
  params.cp_disto_alloc = 1;
  params.irreversible = 0;
  // One resolution means no wavelet decomposition, so even a picture of a single pixel can be
  // encoded.
  params.numresolution = 1;
  std::vector<opj_image_cmptparm_t> cp(planes.size());
  for (size_t i = 0; i < planes.size(); ++i) {
    opj_image_cmptparm_t& c = cp[i];
    std::memset(&c, 0, sizeof c);
    c.dx = OPJ_UINT32(planes[i].nDx);
    c.dy = OPJ_UINT32(planes[i].nDy);
    // Rounded up, so a subsampled plane still covers an odd last column: width 5 at a step of 2
    // needs 3 samples. The caller's plane must have exactly this size, and the check comes before
    // the library objects exist, leaving nothing to release.
    c.w = OPJ_UINT32((nWidth + planes[i].nDx - 1) / planes[i].nDx);
    c.h = OPJ_UINT32((nHeight + planes[i].nDy - 1) / planes[i].nDy);
    c.prec = 8;
    if (planes[i].Samples.size() != size_t(c.w) * c.h) throw std::runtime_error("jp2 plane size");
  }
  opj_image_t* image = opj_image_create(OPJ_UINT32(planes.size()), cp.data(), nSpace);
  // The image area is given at full size, whatever the steps of the single planes.
  image->x1 = OPJ_UINT32(nWidth);
  image->y1 = OPJ_UINT32(nHeight);
  for (size_t i = 0; i < planes.size(); ++i) {
    image->comps[i].alpha = planes[i].bAlpha ? 1 : 0;
    std::copy(planes[i].Samples.begin(), planes[i].Samples.end(), image->comps[i].data);
  }
  opj_codec_t* codec = opj_create_compress(bCodestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  opj_setup_encoder(codec, &params, image);
  Jp2Sink sink;
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  opj_stream_set_user_data(stream, &sink, nullptr);
  opj_stream_set_write_function(stream, Jp2Write);
  opj_stream_set_skip_function(stream, Jp2Skip);
  opj_stream_set_seek_function(stream, Jp2Seek);
  // The first failure skips the remaining calls. The result is kept rather than thrown at once, so
  // that the stream, codec and image are released first.
  const bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                  opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok) throw std::runtime_error("jp2 encode");
  if (space == Jp2Space::Esycc) {
    // The encoder writes no e-sYCC: the colour box's enumerated space (after the method,
    // precedence and approximation bytes) becomes 24.
    static const uint8_t kColr[] = {'c', 'o', 'l', 'r'};
    auto it = std::search(sink.data.begin(), sink.data.end(), std::begin(kColr), std::end(kColr));
    // From the "colr" tag, bytes 4 to 6 are the three skipped fields and 7 to 10 the space, high
    // byte first, so it[10] is its low byte and must hold 18, sYCC. If the tag is not found the
    // distance is 0 and the test stops before reading. A bare codestream has no boxes, so e-sYCC
    // needs the JP2 form.
    if (bCodestream || sink.data.end() - it < 11 || it[10] != 18) throw std::runtime_error("jp2 colour box");
    it[10] = 24;
  }
  return sink.data;
}

Bytes EncodeJp2(const Picture& pic, int nComps, bool bCodestream) {
  std::vector<Jp2Plane> planes(nComps);
  // nComps may be 1 to 4, since c picks a byte within the pixel. One component is the red channel,
  // and the fourth is marked as alpha.
  for (int c = 0; c < nComps; ++c) {
    planes[c].bAlpha = c == 3;
    for (int i = 0; i < pic.nWidth * pic.nHeight; ++i) planes[c].Samples.push_back(pic.Rgba[size_t(i) * 4 + c]);
  }
  return EncodeJp2Planes(pic.nWidth, pic.nHeight, planes, Jp2Space::Srgb, bCodestream);
}

namespace {

// Low byte first, as Targa wants its numbers: 0x1234 becomes 34 12.
void Put16(Bytes& b, int v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// Rounds to the nearest of 32 levels: 4 gives 251 / 255 = 0, 5 gives 282 / 255 = 1 and 255 gives
// 31.
int To5(uint8_t c) { return (c * 31 + 127) / 255; }

// One colour as Targa stores it in nBits (blue first; 15 and 16 bits as 5-5-5 with the top bit
// set for alpha from 128 up).
void PutTgaColour(Bytes& b, const uint8_t* q, int nBits) {
  if (nBits == 15 || nBits == 16) {
    // Opaque red is 31 << 10 with the top bit set, 0xFC00, stored as 00 FC.
    Put16(b, To5(q[0]) << 10 | To5(q[1]) << 5 | To5(q[2]) | (q[3] >= 128 ? 0x8000 : 0));
    return;
  }
  b.insert(b.end(), {q[2], q[1], q[0]});
  if (nBits == 32) b.push_back(q[3]);
}

// Run-length packets over a stream of equal-sized items: runs of 2 or more repeat one item,
// everything else goes in literal packets; packets may cross rows.
Bytes TgaRunLength(const Bytes& items, size_t nItem) {
  // The header byte holds the count less one, with the top bit set for a run, so a packet covers 1
  // to 128 items. A B B B becomes 00 A 82 B.
  Bytes b;
  const size_t nCount = items.size() / nItem;
  auto same = [&](size_t i, size_t j) { return std::memcmp(&items[i * nItem], &items[j * nItem], nItem) == 0; };
  for (size_t i = 0; i < nCount;) {
    size_t nRun = 1;
    while (i + nRun < nCount && nRun < 128 && same(i, i + nRun)) ++nRun;
    if (nRun > 1) {
      b.push_back(uint8_t(0x80 | (nRun - 1)));
      b.insert(b.end(), &items[i * nItem], &items[(i + 1) * nItem]);
      i += nRun;
      continue;
    }
    // A literal packet stops before an item that equals its successor, leaving that pair to open
    // the next run. The first item needs no such test: the run search has just found it unlike its
    // neighbour or last in the stream.
    size_t nRaw = 1;
    while (i + nRaw < nCount && nRaw < 128 && !(i + nRaw + 1 < nCount && same(i + nRaw, i + nRaw + 1))) ++nRaw;
    b.push_back(uint8_t(nRaw - 1));
    b.insert(b.end(), &items[i * nItem], &items[(i + nRaw) * nItem]);
    i += nRaw;
  }
  return b;
}

}  // namespace

Bytes EncodeTgaAs(const Picture& pic, const TgaForm& f) {
  std::vector<uint8_t> index;
  std::vector<uint32_t> colours;
  if (f.nType == 1) colours = Palette(pic, index);
  // The run-length types lie 8 above the plain ones: true colour is 2 plain and 10 packed.
  const uint8_t nImageType = uint8_t(f.nType + (f.bRle ? 8 : 0));
  // The leading 3 is the length of the identification text "id!" written after the header, and the
  // two must change together.
  Bytes b = {3, uint8_t(f.nType == 1), nImageType};
  Put16(b, f.nType == 1 ? f.nMapFirst : 0);
  Put16(b, int(colours.size()));
  b.push_back(uint8_t(f.nType == 1 ? f.nMapBits : 0));
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, pic.nWidth);
  Put16(b, pic.nHeight);
  b.push_back(uint8_t(f.nBits));
  b.push_back(uint8_t(f.nAttributeBits | (f.bRightToLeft ? 0x10 : 0) | (f.bTopDown ? 0x20 : 0)));
  b.insert(b.end(), {'i', 'd', '!'});
  for (uint32_t c : colours) {
    const uint8_t q[4] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
    PutTgaColour(b, q, f.nMapBits);
  }
  Bytes items;
  for (int r = 0; r < pic.nHeight; ++r)
    for (int c = 0; c < pic.nWidth; ++c) {
      // r and c follow the order in the file, x and y the picture. In a bottom-up file 4 rows
      // high, the first stored row is y = 3.
      const int y = f.bTopDown ? r : pic.nHeight - 1 - r, x = f.bRightToLeft ? pic.nWidth - 1 - c : c;
      const uint8_t* q = pic.At(x, y);
      if (f.nType == 1) {
        // Pixel values count from the map's first entry: with nMapFirst 10 the first colour is
        // stored as 10. At 8 bits the sum has to stay within 255.
        const int nIndex = f.nMapFirst + index[size_t(y) * pic.nWidth + x];
        if (f.nBits == 8) items.push_back(uint8_t(nIndex));
        else Put16(items, nIndex);
      } else if (f.nType == 3) {
        items.push_back(q[0]);
        if (f.nBits == 16) items.push_back(q[3]);
      } else {
        PutTgaColour(items, q, f.nBits);
      }
    }
  // The item size must equal the bytes appended for each pixel, or packets would split pixels; 15
  // bits round up to 2 bytes.
  const Bytes data = f.bRle ? TgaRunLength(items, size_t(f.nBits + 7) / 8) : items;
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes EncodeTga(const Picture& pic, int nBits, bool bTopDown) {
  TgaForm f;
  f.nBits = nBits;
  f.nAttributeBits = nBits == 32 ? 8 : 0;
  f.bTopDown = bTopDown;
  return EncodeTgaAs(pic, f);
}

Bytes EncodeTgaRle(const Picture& pic) {
  TgaForm f;
  f.bRle = true;
  f.nBits = 32;
  f.nAttributeBits = 8;
  f.bTopDown = true;
  return EncodeTgaAs(pic, f);
}

Bytes EncodePcxAs(const Picture& pic, const PcxForm& f) {
  std::vector<uint8_t> index;
  std::vector<uint32_t> colours;
  // Eight bits in three or more planes is direct colour. Other forms store palette indexes,
  // limited by bits times planes: 1 bit in 4 planes allows 16 colours.
  const bool bIndexed = !(f.nBits == 8 && f.nPlanes >= 3);
  if (bIndexed) {
    colours = Palette(pic, index);
    if (colours.size() > (size_t(1) << (f.nBits * f.nPlanes))) throw std::runtime_error("too many colours for the PCX");
  }
  // A plane's row is rounded up to whole bytes and then to an even number: 5 pixels of 8 bits take
  // 6 bytes.
  const int nPitch = ((pic.nWidth * f.nBits + 7) / 8 + 1) & ~1;
  Bytes b(128, 0);
  b[0] = 10;  // manufacturer
  b[1] = 5;   // version
  b[2] = f.bRle ? 1 : 0;
  b[3] = uint8_t(f.nBits);
  // The header stores the last column and row, not the size: width 320 is written as 319, bytes 3F
  // 01.
  b[8] = uint8_t(pic.nWidth - 1);
  b[9] = uint8_t((pic.nWidth - 1) >> 8);
  b[10] = uint8_t(pic.nHeight - 1);
  b[11] = uint8_t((pic.nHeight - 1) >> 8);
  b[12] = 72;
  b[14] = 72;
  // Up to 16 colours fit in header bytes 16 to 63. The 256-colour form keeps its palette at the
  // end of the file instead.
  for (size_t i = 0; i < colours.size() && i < 16 && !(f.nBits == 8 && f.nPlanes == 1); ++i)
    for (int c = 0; c < 3; ++c) b[16 + i * 3 + c] = uint8_t(colours[i] >> (8 * c));
  b[65] = uint8_t(f.nPlanes);
  b[66] = uint8_t(nPitch);
  b[67] = uint8_t(nPitch >> 8);
  b[68] = 1;
  for (int y = 0; y < pic.nHeight; ++y) {
    std::vector<uint8_t> line(size_t(nPitch) * f.nPlanes, 0);
    for (int x = 0; x < pic.nWidth; ++x) {
      if (!bIndexed) {
        for (int c = 0; c < f.nPlanes; ++c) line[size_t(c) * nPitch + x] = pic.At(x, y)[c];
        continue;
      }
      const int nIndex = index[size_t(y) * pic.nWidth + x];
      if (f.nPlanes == 1) {
        const int nBit = x * f.nBits;
        // Pixels fill a byte from the top: with 2 bits each, index 3 at x = 1 is shifted by 8 - 2
        // - 2 = 4 and sets 0x30.
        line[nBit / 8] |= uint8_t(nIndex << (8 - f.nBits - nBit % 8));
      } else {
        // Each plane takes one bit of the index, the lowest in plane 0: index 5 sets the pixel's
        // bit in planes 0 and 2.
        for (int c = 0; c < f.nPlanes; ++c)
          line[size_t(c) * nPitch + x / 8] |= uint8_t(((nIndex >> c) & 1) << (7 - x % 8));
      }
    }
    // Runs may cross from one plane to the next but end with the row, and the count has six bits,
    // so it stops at 63.
    for (size_t x = 0; x < line.size();) {
      size_t run = 1;
      while (f.bRle && x + run < line.size() && run < 63 && line[x + run] == line[x]) ++run;
      // A byte with both top bits set reads as a count, so a lone C5 needs a count of one and
      // becomes C1 C5. Three 07 bytes become C3 07, and a single 07 stays as it is.
      if (f.bRle && (run > 1 || line[x] >= 0xC0)) b.push_back(uint8_t(0xC0 | run));
      b.push_back(line[x]);
      x += run;
    }
  }
  if (f.nBits == 8 && f.nPlanes == 1) {
    // Readers look for this marker 769 bytes before the end, so all 256 entries are written, with
    // black for the unused ones.
    b.push_back(12);
    for (int i = 0; i < 256; ++i) {
      const uint32_t c = i < int(colours.size()) ? colours[i] : 0;
      b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    }
  }
  return b;
}

Bytes EncodePcx(const Picture& pic) { return EncodePcxAs(pic, PcxForm{}); }

void PatchPngSize(Bytes& png, uint32_t nWidth, uint32_t nHeight) {
  // signature (8), length (4), "IHDR" at 12, data at 16, checksum at 29
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = uint8_t(nWidth >> (24 - 8 * i));
    png[20 + i] = uint8_t(nHeight >> (24 - 8 * i));
  }
  // The checksum covers the chunk type and its 13 data bytes, 17 from offset 12. Left stale, it
  // would get the file refused before the new size mattered. The image data stays that of the old
  // size.
  const uint32_t crc = uint32_t(crc32(crc32(0, nullptr, 0), &png[12], 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
}

bool WriteFile(const std::string& sPath, const Bytes& data) {
  FILE* f = std::fopen(sPath.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first in the expression so the file is closed even after a short write. Its
  // result counts because buffered bytes may fail to reach the disk until then.
  return std::fclose(f) == 0 && ok;
}

ScratchDir::ScratchDir()
    : path(std::filesystem::temp_directory_path() / ("vendaro-img-" + std::to_string(std::random_device{}()))) {
  std::filesystem::create_directories(path);
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports failure there instead of throwing, which from a
  // destructor would end the program.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::string ScratchDir::File(const std::string& sRelative, const Bytes& data) const {
  // sRelative may name subdirectories, which are created as needed. It has to be relative: joining
  // an absolute path would drop the scratch directory.
  const std::filesystem::path p = path / sRelative;
  std::filesystem::create_directories(p.parent_path());
  if (!WriteFile(p.string(), data)) throw std::runtime_error("cannot write " + p.string());
  return p.string();
}

}  // namespace testimg
