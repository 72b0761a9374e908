// png2jpg IN.png OUT.jpg [quality]: writes a PNG picture as a baseline JPEG (libjpeg-turbo),
// so the content carries real JPEG items. Transparent pixels are laid over black.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "tools/common/PngRead.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: png2jpg IN.png OUT.jpg [quality 1-100]\n");
    return 2;
  }
  // atoi gives 0 for text that isn't a number, which the range check then rejects.
  const int quality = argc == 4 ? std::atoi(argv[3]) : 90;
  if (quality < 1 || quality > 100) {
    std::fprintf(stderr, "png2jpg: quality must be 1 to 100\n");
    return 2;
  }
  RgbaPicture picture;
  if (!ReadPngRgba(argv[1], picture)) return 1;

  std::FILE* file = std::fopen(argv[2], "wb");
  if (!file) {
    std::perror(argv[2]);
    return 1;
  }
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  // The error manager must be in place before jpeg_create_compress. Its standard fatal handler
  // prints the message and exits the process, so the calls below return no status to test.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = picture.width;
  cinfo.image_height = picture.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space and reset the quality, so this call sits between the
  // two.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(picture.width * 3);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    const unsigned char* src = &picture.pixels[size_t(cinfo.next_scanline) * picture.width * 4];
    for (unsigned x = 0; x < picture.width; ++x) {
      const unsigned a = src[x * 4 + 3];
      // Scaling by alpha blends with black: 200 at alpha 128 gives 25600 / 255 = 100, and alpha
      // 255 changes nothing.
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = (unsigned char)(src[x * 4 + c] * a / 255);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  // Writes out the remaining data, so it must precede fclose.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (std::fclose(file) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
