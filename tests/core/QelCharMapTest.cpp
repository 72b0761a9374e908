#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/QelCharMap.h"
#include "engine/core/QelRez.h"

namespace {

// An archive reader holding one item.
class CFakeRez : public CQelRez {
 public:
  CFakeRez(std::string name, std::string data) : m_name(std::move(name)), m_data(std::move(data)) {}
  bool ReadItem(const char* pName, void** ppBuffer, int* pSize, char**, int*) override {
    if (m_name != pName) return false;
    if (!ppBuffer) {
      if (pSize) *pSize = int(m_data.size());
      return true;
    }
    if (!*ppBuffer || !pSize) return false;  // this fake only fills the caller's buffer
    int n = std::min(*pSize < 0 ? int(m_data.size()) : *pSize, int(m_data.size()));
    std::memcpy(*ppBuffer, m_data.data(), size_t(n));
    *pSize = n;
    return true;
  }
  std::string m_name, m_data;
};

}  // namespace

TEST(CharMap, InitIsIdentity) {
  CQelCharMap map;
  map.Parse("0x0041,0x0042", 13);
  EXPECT_EQ(map.Map(0x41), 0x42);
  map.Init();
  for (int c : {0, 0x41, 0xE4, 0xFFFF}) EXPECT_EQ(map.Map(uint16_t(c)), c);
}

TEST(CharMap, ParsesLines) {
  CQelCharMap map;
  std::string text =
      "0x00E4,0x0061\r\n"          // plain
      " 0x00f6 ,\t0X006F  \n"       // blanks, tabs, either case
      "0x00FC,0x0075 junk 0x0041,0x0042\n"  // the rest of the line is ignored
      "0x0100,0x01\n"              // too short: nothing
      "0x0101\n,0x0061\n"          // broken over two lines: nothing
      "garbage0x2022,0x002A\r"     // unfitting characters are skipped
      "0x00C4,0x0041";             // no line end at the end
  map.Parse(text.data(), text.size());
  EXPECT_EQ(map.Map(0xE4), 0x61);
  EXPECT_EQ(map.Map(0xF6), 0x6F);
  EXPECT_EQ(map.Map(0xFC), 0x75);
  EXPECT_EQ(map.Map(0x41), 0x41);
  EXPECT_EQ(map.Map(0x100), 0x100);
  EXPECT_EQ(map.Map(0x101), 0x101);
  EXPECT_EQ(map.Map(0x2022), 0x2A);
  EXPECT_EQ(map.Map(0xC4), 0x41);
}

TEST(CharMap, LoadsThroughTheArchiveReader) {
  CQelCharMap map;
  CFakeRez rez("INFO/MAP.TXT", "0x00E9,0x0065\n");
  EXPECT_TRUE(map.Load(&rez, "INFO/MAP.TXT"));
  EXPECT_EQ(map.Map(0xE9), 0x65);
  EXPECT_FALSE(map.Load(&rez, "INFO/MISSING.TXT"));
  EXPECT_FALSE(map.Load(nullptr, "INFO/MAP.TXT"));
  CFakeRez empty("E", "");
  EXPECT_FALSE(map.Load(&empty, "E"));
}
