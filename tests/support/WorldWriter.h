// World files written field by field for the world tests, the fuzz seeds and the benchmark, with
// the body packed by zlib on request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testworld {

using Bytes = std::vector<uint8_t>;

void PutU32(Bytes& b, size_t nOffset, uint32_t v);
void PutF32(Bytes& b, size_t nOffset, float v);
uint32_t GetU32(const Bytes& b, size_t nOffset);

struct Plane {
  uint32_t nFlags = 0x1;
  std::string sName = "MAIN";
  int nTileWidth = 32, nTileHeight = 32;
  int nColumns = 4, nRows = 3;
  int nScrollX = 0, nScrollY = 0;
  int nParallaxX = 100, nParallaxY = 100;
  std::vector<std::string> TileSets;
  std::vector<uint32_t> Tiles;  // columns x rows; empty: tile i is i
  int nValue = 0;
  std::vector<Bytes> Objects;   // object records, written one after the other
  uint32_t nRecordSize = 160;
};

struct World {
  uint32_t nHeaderSize = 1524;
  uint32_t nFlags = 0;
  std::string sName = "TESTWORLD";
  int nScrollX = 0, nScrollY = 0;
  int nValue = 0;
  std::vector<Plane> Planes;
  std::vector<Bytes> Trops;  // trop records
};

// The world file; with bCompressed the body after the header is packed and flag 0x2 set.
Bytes MakeWorld(const World& w, bool bCompressed = false);

Bytes SingleTrop(int nWidth, int nHeight, int nValue);
Bytes DoubleTrop(int nWidth, int nHeight, int nOutside, int nInside, int l, int t, int r, int b);
Bytes MaskTrop(int nWidth, int nHeight, const std::vector<uint8_t>& Cells);

// An object record: type id, cell, depth, frame, settings zero but for the given flags and the
// unset collision and clip rectangles, then the four names (logic, sprite, image set, ani).
struct Object {
  int nTypeId = 100;
  int nColumn = 0, nRow = 0;
  int nDepth = 10;
  int nFrame = 0;
  uint32_t nFlags = 0;
  std::string sLogic, sName, sImageSet, sAni;
};
Bytes MakeObject(const Object& o);

}  // namespace testworld
