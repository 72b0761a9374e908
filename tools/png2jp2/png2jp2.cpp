// png2jp2 IN.png OUT.jp2: writes a PNG picture as a lossless JPEG-2000 file (OpenJPEG, JP2
// container), so the content carries real JPEG-2000 items. A picture with transparency keeps
// its alpha as a fourth component.
#include <cstdio>

#include <openjpeg.h>

#include "tools/common/PngRead.h"

namespace {

// The format adds no newline because OpenJPEG's messages end with their own.
void ReportError(const char* msg, void*) { std::fprintf(stderr, "png2jp2: %s", msg); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png2jp2 IN.png OUT.jp2\n");
    return 2;
  }
  RgbaPicture picture;
  if (!ReadPngRgba(argv[1], picture)) return 1;

  const int components = picture.opaque ? 3 : 4;
  opj_image_cmptparm_t params[4]{};
  for (int c = 0; c < components; ++c) {
    params[c].dx = params[c].dy = 1;
    params[c].w = picture.width;
    params[c].h = picture.height;
    params[c].prec = 8;
    params[c].sgnd = 0;
  }
  opj_image_t* image = opj_image_create(components, params, OPJ_CLRSPC_SRGB);
  if (!image) {
    std::fprintf(stderr, "png2jp2: cannot create the image\n");
    return 1;
  }
  // The image area is set by hand because opj_image_create leaves it alone; with dx and dy of 1,
  // x1 and y1 equal the pixel size.
  image->x0 = image->y0 = 0;
  image->x1 = picture.width;
  image->y1 = picture.height;
  const size_t count = size_t(picture.width) * picture.height;
  for (int c = 0; c < components; ++c) {
    // Splits interleaved RGBA into one plane per component: pixel 2, component 1 comes from
    // pixels[9]. The stride stays 4 even when alpha is left out.
    for (size_t i = 0; i < count; ++i) image->comps[c].data[i] = picture.pixels[i * 4 + c];
  }
  // Marks the fourth plane as opacity, so that readers don't take it for a colour.
  if (components == 4) image->comps[3].alpha = 1;

  opj_cparameters_t cparams;
  opj_set_default_encoder_parameters(&cparams);
  cparams.tcp_numlayers = 1;
  // Rate 0 means no truncation, and the default reversible wavelet stays on, so samples come back
  // exactly.
  cparams.tcp_rates[0] = 0;  // lossless
  cparams.cp_disto_alloc = 1;
  // The colour transform mixes the first three components only; alpha is coded apart.
  cparams.tcp_mct = 1;

  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_set_error_handler(codec, ReportError, nullptr);
  bool ok = opj_setup_encoder(codec, &cparams, image);
  opj_stream_t* stream = ok ? opj_stream_create_default_file_stream(argv[2], OPJ_FALSE) : nullptr;
  if (!stream) {
    std::fprintf(stderr, "%s: cannot open for writing\n", argv[2]);
    ok = false;
  }
  ok = ok && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
       opj_end_compress(codec, stream);
  // Destroying the stream closes the file, so a partial output can then be removed below.
  if (stream) opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok) {
    std::fprintf(stderr, "%s: JPEG-2000 encoding failed\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
