// A translation table of 16-bit characters, loaded from a text item of lines such as
// "0x00E4,0x0061".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CQelRez;

class CQelCharMap {
 public:
  static constexpr int kEntries = 65536;
  // A mapping file holds at most one short line per entry; anything far larger is refused.
  static constexpr int kMaxItemSize = 8 << 20;

  CQelCharMap();
  // Every entry maps to itself.
  void Init();
  // Reads the whole item through the archive reader and applies its mappings. False when it
  // cannot be read or is empty.
  bool Load(CQelRez* pRez, const char* pItemName);
  // Applies the mappings of a text held in memory.
  void Parse(const char* pText, size_t nSize);

  uint16_t Map(uint16_t c) const { return m_entries[c]; }
  uint16_t operator[](uint16_t c) const { return m_entries[c]; }

 private:
  std::vector<uint16_t> m_entries;
};
