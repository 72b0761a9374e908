// Test fixtures made with the libraries' own encoders (PNG, JPEG, JPEG-2000) and small Targa
// and PCX files written byte by byte. Pixels are given top row first, 4 bytes each (R, G, B, A).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testimg {

using Bytes = std::vector<uint8_t>;

struct Picture {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint8_t> Rgba;  // top row first
  uint8_t* At(int x, int y) { return &Rgba[(size_t(y) * nWidth + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &Rgba[(size_t(y) * nWidth + x) * 4]; }
};

// A picture of distinct colours (every pixel differs from its neighbours), alpha from 0 to 255
// across it when bAlpha, else 255.
Picture MakePattern(int nWidth, int nHeight, bool bAlpha);
// Smooth gradient, for lossy encoders.
Picture MakeGradient(int nWidth, int nHeight);

enum class PngKind { Rgb, Rgba, Grey, Palette, PaletteTrns, Rgb16 };
// Palette kinds use only the picture's first 256 distinct colours and need no more.
Bytes EncodePng(const Picture& pic, PngKind kind, bool bInterlaced = false);
Bytes EncodeJpeg(const Picture& pic, int nQuality, bool bGrey = false);
// nComps 3 (RGB) or 4 (RGBA); bCodestream writes a bare J2K codestream instead of a JP2 file.
Bytes EncodeJp2(const Picture& pic, int nComps, bool bCodestream = false);
// One 8-bit component of a JPEG-2000 picture, every nDx-th column of every nDy-th row, rows first.
struct Jp2Plane {
  int nDx = 1;
  int nDy = 1;
  std::vector<int> Samples;
  bool bAlpha = false;
};
// The colour space a JP2 file's colour box names (a bare codestream names none).
enum class Jp2Space { Unspecified, Srgb, Sycc, Esycc };
// Lossless: a decoder gets the samples back as given.
Bytes EncodeJp2Planes(int nWidth, int nHeight, const std::vector<Jp2Plane>& planes, Jp2Space space,
                      bool bCodestream = false);
// How a Targa is written. Colour-mapped files map the picture's distinct colours, from nMapFirst
// on; 15- and 16-bit colours keep 5 bits a channel and (16) an alpha bit set from 128 up; grey
// files store the red channel (and at 16 bits the alpha).
struct TgaForm {
  int nType = 2;  // 1 colour-mapped, 2 true colour, 3 grey
  bool bRle = false;
  int nBits = 24;  // of a stored pixel, the index for colour-mapped files
  int nMapBits = 24;
  int nMapFirst = 0;
  int nAttributeBits = 0;
  bool bRightToLeft = false;
  bool bTopDown = false;
};
Bytes EncodeTgaAs(const Picture& pic, const TgaForm& form);
// Uncompressed true-colour Targa, 24 or 32 bits (with 8 attribute bits), stored bottom-up or top-down.
Bytes EncodeTga(const Picture& pic, int nBits, bool bTopDown);
// Run-length 32-bit Targa.
Bytes EncodeTgaRle(const Picture& pic);
// How a PCX is written: 8 bits in 3 or 4 planes store the channels (alpha last); every other
// layout stores indexes of the picture's distinct colours (the 256-colour palette at the end for
// 8 bits in one plane, else the header's 16).
struct PcxForm {
  int nBits = 8;
  int nPlanes = 1;
  bool bRle = true;
};
Bytes EncodePcxAs(const Picture& pic, const PcxForm& form);
// 8-bit run-length PCX with a 256-colour palette (first 256 distinct colours of the picture).
Bytes EncodePcx(const Picture& pic);

// Rewrites the IHDR size of a PNG (with a valid checksum), for sizes no encoder would make.
void PatchPngSize(Bytes& png, uint32_t nWidth, uint32_t nHeight);

bool WriteFile(const std::string& sPath, const Bytes& data);

// A fresh folder below the system's temporary folder, removed again at the end; File writes
// one file below it (making its folders) and returns its path.
struct ScratchDir {
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string File(const std::string& sRelative, const Bytes& data) const;
  std::filesystem::path path;
};

}  // namespace testimg
