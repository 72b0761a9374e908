// Reads a PNG file into 8-bit RGBA pixels for the content encoders (png2jpg, png2jp2).
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

struct RgbaPicture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<unsigned char> pixels;  // width * height * 4, rows top down
  bool opaque = true;                 // every alpha is 255
};

// Returns false and writes a message naming the file to stderr when it cannot be read.
inline bool ReadPngRgba(const char* path, RgbaPicture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    std::fprintf(stderr, "%s: %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = image.width;
  out.height = image.height;
  out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "%s: %s\n", path, image.message);
    png_image_free(&image);
    return false;
  }
  out.opaque = true;
  for (size_t i = 3; i < out.pixels.size(); i += 4) {
    if (out.pixels[i] != 255) {
      out.opaque = false;
      break;
    }
  }
  return true;
}
