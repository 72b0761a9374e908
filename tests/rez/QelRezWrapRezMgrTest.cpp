// The archive reader over the archive manager, and info files read through it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/QelInfo.h"
#include "engine/rez/QelRezWrapRezMgr.h"
#include "tests/rez/RezFixtures.h"
#include "engine/rez/RezMgr.h"

using namespace rezfix;

namespace {

class RezReader : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir / "src/DATA/BIG.BIN", std::string(1000, 'b'));
    WriteFile(dir / "src/DATA/EMPTY.BIN", "");
    WriteFile(dir / "src/PICS/ZZ.PNG", "zz");
    WriteFile(dir / "src/PICS/A.PNG", "a");
    WriteFile(dir / "src/PICS/A.JPG", "jpeg");
    WriteFile(dir / "src/info/game.qvf", "[BUILD]\nVERSION_SUFFIX=unl\n");
    ASSERT_TRUE(mgr.Open((dir / "src").c_str()));
  }
  // Members are destroyed in reverse order: the reader goes before the manager it points to, and
  // the manager before the folder it reads from.
  TempDir dir;
  CRezMgr mgr;
  CQelRezWrapRezMgr rez{&mgr};
};

}  // namespace

TEST_F(RezReader, SizesLimitsAndBuffers) {
  int size = 0;
  // With no buffer the call only reports the item's size. Letter case and the kind of separator do
  // not matter.
  EXPECT_TRUE(rez.ReadItem("data\\big.bin", nullptr, &size, nullptr, nullptr));
  EXPECT_EQ(size, 1000);

  void* buffer = nullptr;
  // A null buffer pointer makes the reader allocate, and the caller frees the result with
  // delete[]. The incoming size is a limit, so 100 of the 1000 bytes arrive; with -1 below there
  // is no limit.
  size = 100;
  ASSERT_TRUE(rez.ReadItem("DATA/BIG.BIN", &buffer, &size, nullptr, nullptr));
  EXPECT_EQ(size, 100);
  EXPECT_EQ(std::string(static_cast<char*>(buffer), 100), std::string(100, 'b'));
  delete[] static_cast<char*>(buffer);

  buffer = nullptr;
  size = -1;
  ASSERT_TRUE(rez.ReadItem("DATA/BIG.BIN", &buffer, &size, nullptr, nullptr));
  EXPECT_EQ(size, 1000);
  delete[] static_cast<char*>(buffer);

  // A caller's buffer: the size is its capacity; an unknown capacity is refused.
  char mine[10];
  void* pMine = mine;
  size = 10;
  ASSERT_TRUE(rez.ReadItem("DATA/BIG.BIN", &pMine, &size, nullptr, nullptr));
  EXPECT_EQ(size, 10);
  size = -1;
  EXPECT_FALSE(rez.ReadItem("DATA/BIG.BIN", &pMine, &size, nullptr, nullptr));

  // An empty item succeeds, changes the size from 5 to 0 and allocates nothing, so there is
  // nothing to free.
  size = 5;
  buffer = nullptr;
  EXPECT_TRUE(rez.ReadItem("DATA/EMPTY.BIN", &buffer, &size, nullptr, nullptr));
  EXPECT_EQ(size, 0);
  EXPECT_EQ(buffer, nullptr);

  EXPECT_FALSE(rez.ReadItem("DATA/NONE.BIN", nullptr, &size, nullptr, nullptr));
  CQelRezWrapRezMgr none(nullptr);
  EXPECT_FALSE(none.ReadItem("DATA/BIG.BIN", nullptr, &size, nullptr, nullptr));
}

TEST_F(RezReader, WildcardNames) {
  // Directory order: JPG (code mod 9 = 0) before PNG (7); within PNG, A (length 1) before ZZ.
  char* fullName = nullptr;
  int nameSize = 0;
  int size = 0;
  // The result joins the folder as the caller spelled it, a slash and the stored name.
  // "pics/A.PNG" has 10 characters, and the returned size of 11 counts the terminating null.
  ASSERT_TRUE(rez.ReadItem("pics/*.png", nullptr, &size, &fullName, &nameSize));
  EXPECT_STREQ(fullName, "pics/A.PNG");
  EXPECT_EQ(nameSize, 11);
  EXPECT_EQ(size, 1);
  delete[] fullName;

  // The first match is PICS/A.JPG; six bytes leave room for "PICS/" and the null.
  char name[6];
  char* pName = name;
  nameSize = sizeof(name);
  ASSERT_TRUE(rez.ReadItem("PICS\\*", nullptr, &size, &pName, &nameSize));
  EXPECT_STREQ(name, "PICS/") << "cut to the caller's buffer";
  fullName = nullptr;
  ASSERT_TRUE(rez.ReadItem("PICS\\?Z.*", nullptr, &size, &fullName, nullptr));
  EXPECT_STREQ(fullName, "PICS/ZZ.PNG");
  delete[] fullName;

  fullName = nullptr;
  EXPECT_FALSE(rez.ReadItem("PICS\\*.GIF", nullptr, &size, &fullName, nullptr));
  EXPECT_EQ(fullName, nullptr);
  EXPECT_FALSE(rez.ReadItem("NODIR\\*.PNG", nullptr, &size, nullptr, nullptr));
  // A path that ends in a separator names no item and does not act as a wildcard.
  EXPECT_FALSE(rez.ReadItem("PICS\\", nullptr, &size, nullptr, nullptr));
}

TEST_F(RezReader, InfoFilesFromTheArchive) {
  CQelInfo info;
  ASSERT_TRUE(info.Load("info\\game.qvf", &rez));
  // The default "-" differs from the stored value, so a missing key would show.
  EXPECT_STREQ(info.GetString("BUILD", nullptr, nullptr, "VERSION_SUFFIX", "-"), "unl");
  EXPECT_FALSE(info.Load("info\\missing.qvf", &rez));
}
