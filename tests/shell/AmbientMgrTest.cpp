// The ambient loop's saved section: names held to their fields, and bad bytes refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/shell/AmbientMgr.h"

namespace {

TEST(AmbientMgr, ASavedSectionIsReadBackWithinItsFields) {
  struct Case {
    const char* what;
    std::vector<BYTE> item, sound;  // the first 64 and the next 64 bytes
    const char* wantItem;
    const char* wantSound;
  } cases[] = {
      {"plain", {'A', 'M', 'B', 0}, {'C', 'R', 'O', 'W', 'D', 0}, "AMB", "CROWD"},
      {"no terminator", std::vector<BYTE>(64, 'X'), std::vector<BYTE>(64, 'Y'),
       "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
       "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY"},
      {"control bytes", {'A', '\n', 'B', 0}, {0xE9, 0}, "", ""},
  };
  for (const Case& c : cases) {
    BYTE section[CAmbientMgr::kSaveSize] = {};
    std::memcpy(section, c.item.data(), c.item.size());
    std::memcpy(section + CAmbientMgr::kNameSize, c.sound.data(), c.sound.size());
    CAmbientMgr mgr;
    EXPECT_EQ(mgr.Load(section), section + CAmbientMgr::kSaveSize) << c.what;
    EXPECT_EQ(mgr.GetItemName(), c.wantItem) << c.what;
    EXPECT_EQ(mgr.GetSoundName(), c.wantSound) << c.what;
  }
  CAmbientMgr mgr;
  EXPECT_EQ(mgr.Load(nullptr), nullptr);
  EXPECT_EQ(mgr.Save(nullptr), nullptr);
  // A round trip of what is not playing keeps the names and a cleared flag.
  BYTE section[CAmbientMgr::kSaveSize];
  std::memset(section, 0x55, sizeof section);
  BYTE in[CAmbientMgr::kSaveSize] = {'I', 0};
  in[CAmbientMgr::kNameSize] = 'S';
  mgr.Load(in);
  EXPECT_EQ(mgr.Save(section), section + CAmbientMgr::kSaveSize);
  EXPECT_STREQ(reinterpret_cast<char*>(section), "I");
  EXPECT_STREQ(reinterpret_cast<char*>(section + CAmbientMgr::kNameSize), "S");
  EXPECT_EQ(section[2 * CAmbientMgr::kNameSize], 0);
}

}  // namespace
