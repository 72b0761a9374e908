/*
 * Lays out a world file in memory: header, plane records of 160 bytes, then each plane's tile map,
 * set names and objects, and last the trop block. MakeWorld appends these variable parts and
 * writes their offsets back into records already in place; packing comes at the very end. The trop
 * and object builders make the byte strings that callers put into World and Plane beforehand.
 */
#include "tests/support/WorldWriter.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace testworld {

// Low byte first: 0x12345678 is stored as 78 56 34 12. A buffer that is too short grows with
// zeros; it is never cut.
void PutU32(Bytes& b, size_t nOffset, uint32_t v) {
  if (b.size() < nOffset + 4) b.resize(nOffset + 4);
  for (int i = 0; i < 4; ++i) b[nOffset + i] = uint8_t(v >> (8 * i));
}

void PutF32(Bytes& b, size_t nOffset, float v) {
  uint32_t u = 0;
  std::memcpy(&u, &v, 4);
  PutU32(b, nOffset, u);
}

// The range is not checked: four bytes must exist from nOffset on.
uint32_t GetU32(const Bytes& b, size_t nOffset) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(b[nOffset + i]) << (8 * i);
  return v;
}

namespace {

void PutText(Bytes& b, size_t nOffset, const std::string& s) {
  if (b.size() < nOffset + s.size() + 1) b.resize(nOffset + s.size() + 1);
  std::memcpy(b.data() + nOffset, s.data(), s.size());
  b[nOffset + s.size()] = 0;
}

size_t Append(Bytes& b, const Bytes& part) {
  const size_t n = b.size();
  b.insert(b.end(), part.begin(), part.end());
  return n;
}

}  // namespace

Bytes MakeWorld(const World& w, bool bCompressed) {
  // The last header field ends at byte 752, so a smaller nHeaderSize still gets 1524 bytes of
  // room, while the size field keeps the number given.
  const size_t nHeader = w.nHeaderSize < 752 ? 1524 : w.nHeaderSize;
  Bytes b(nHeader + w.Planes.size() * 160, 0);
  PutU32(b, 0, w.nHeaderSize);
  PutU32(b, 8, w.nFlags | (bCompressed ? 0x2 : 0));
  PutText(b, 16, w.sName);
  PutU32(b, 720, uint32_t(w.nScrollX));
  PutU32(b, 724, uint32_t(w.nScrollY));
  PutU32(b, 732, uint32_t(w.Planes.size()));
  PutU32(b, 736, uint32_t(nHeader));
  PutU32(b, 748, uint32_t(w.nValue));
  for (size_t i = 0; i < w.Planes.size(); ++i) {
    const Plane& p = w.Planes[i];
    const size_t r = nHeader + i * 160;
    PutU32(b, r + 0, p.nRecordSize);
    PutU32(b, r + 8, p.nFlags);
    PutText(b, r + 16, p.sName);
    PutU32(b, r + 88, uint32_t(p.nTileWidth));
    PutU32(b, r + 92, uint32_t(p.nTileHeight));
    PutU32(b, r + 96, uint32_t(p.nColumns));
    PutU32(b, r + 100, uint32_t(p.nRows));
    PutU32(b, r + 104, uint32_t(p.nScrollX));
    PutU32(b, r + 108, uint32_t(p.nScrollY));
    PutU32(b, r + 112, uint32_t(p.nParallaxX));
    PutU32(b, r + 116, uint32_t(p.nParallaxY));
    PutU32(b, r + 124, uint32_t(p.TileSets.size()));
    PutU32(b, r + 128, uint32_t(p.Objects.size()));
    PutU32(b, r + 144, uint32_t(p.nValue));
    Bytes map;
    // A negative count gives zero cells, though the record above keeps the number as given.
    const size_t nCells = size_t(p.nColumns > 0 ? p.nColumns : 0) * size_t(p.nRows > 0 ? p.nRows : 0);
    for (size_t c = 0; c < nCells; ++c) PutU32(map, c * 4, c < p.Tiles.size() ? p.Tiles[c] : uint32_t(c));
    // Append returns where the part begins, counted from the start of the unpacked file, header
    // included.
    PutU32(b, r + 132, uint32_t(Append(b, map)));
    std::string names;
    for (const std::string& s : p.TileSets) names += (names.empty() ? "" : ",") + s;
    PutU32(b, r + 136, uint32_t(Append(b, Bytes(names.begin(), names.end() + 0))));
    // This zero ends the comma-separated list; without it the text would run into whatever is
    // appended next.
    b.push_back(0);
    Bytes objects;
    for (const Bytes& o : p.Objects) objects.insert(objects.end(), o.begin(), o.end());
    PutU32(b, r + 140, objects.empty() ? 0 : uint32_t(Append(b, objects)));
  }
  if (!w.Trops.empty()) {
    Bytes block(32, 0);
    PutU32(block, 8, uint32_t(w.Trops.size()));
    for (const Bytes& t : w.Trops) block.insert(block.end(), t.begin(), t.end());
    PutU32(b, 740, uint32_t(Append(b, block)));
  }
  // Set before packing and before the header is copied, so a compressed file also carries the
  // unpacked body size.
  PutU32(b, 744, uint32_t(b.size() - nHeader));
  if (!bCompressed) return b;
  uLongf nPacked = compressBound(uLong(b.size() - nHeader));
  Bytes out(nHeader + nPacked);
  std::memcpy(out.data(), b.data(), nHeader);
  if (compress2(out.data() + nHeader, &nPacked, b.data() + nHeader, uLong(b.size() - nHeader), 9) != Z_OK)
    throw std::runtime_error("compress2 failed");
  // compress2 has replaced the upper bound in nPacked with the real length, so the spare bytes at
  // the end are cut off.
  out.resize(nHeader + nPacked);
  return out;
}

Bytes SingleTrop(int nWidth, int nHeight, int nValue) {
  Bytes b(20, 0);
  PutU32(b, 0, 1);
  PutU32(b, 8, uint32_t(nWidth));
  PutU32(b, 12, uint32_t(nHeight));
  PutU32(b, 16, uint32_t(nValue));
  return b;
}

Bytes DoubleTrop(int nWidth, int nHeight, int nOutside, int nInside, int l, int t, int r, int bottom) {
  Bytes b(40, 0);
  PutU32(b, 0, 2);
  const int v[] = {nWidth, nHeight, nOutside, nInside, l, t, r, bottom};
  for (int i = 0; i < 8; ++i) PutU32(b, 8 + 4 * size_t(i), uint32_t(v[i]));
  return b;
}

Bytes MaskTrop(int nWidth, int nHeight, const std::vector<uint8_t>& Cells) {
  Bytes b(16, 0);
  PutU32(b, 0, 3);
  PutU32(b, 8, uint32_t(nWidth));
  PutU32(b, 12, uint32_t(nHeight));
  b.insert(b.end(), Cells.begin(), Cells.end());
  return b;
}

Bytes MakeObject(const Object& o) {
  Bytes b(284, 0);
  PutU32(b, 0, uint32_t(o.nTypeId));
  const std::string* names[] = {&o.sLogic, &o.sName, &o.sImageSet, &o.sAni};
  // The names are stored without terminators, so these lengths, at bytes 4 to 19, are what
  // separates them; the texts follow in the same order.
  for (int i = 0; i < 4; ++i) PutU32(b, 4 + 4 * size_t(i), uint32_t(names[i]->size()));
  PutU32(b, 20, uint32_t(o.nColumn));
  PutU32(b, 24, uint32_t(o.nRow));
  PutU32(b, 28, uint32_t(o.nDepth));
  PutU32(b, 32, uint32_t(o.nFrame));
  PutU32(b, 36, o.nFlags);
  // Collision rectangles 1 to 3 and the clip rectangle unset (left 0x80000000).
  for (size_t r = 0; r < 4; ++r) PutU32(b, 44 + 16 * r, 0x80000000u);
  for (const std::string* s : names) b.insert(b.end(), s->begin(), s->end());
  return b;
}

}  // namespace testworld
