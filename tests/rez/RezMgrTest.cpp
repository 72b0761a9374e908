// Archive manager: format reading, lookups, merging, bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/QelLog.h"
#include "platform/QelResource.h"
#include "engine/rez/RezFile.h"
#include "tests/rez/RezFixtures.h"
#include "engine/rez/RezMgr.h"

using namespace rezfix;

namespace {

// The fixture tree used throughout: a few directories, several types, names of equal length
// (to show head insertion) and an empty item.
void MakeTree(const TempDir& dir) {
  WriteFile(dir / "src/INFO/GAME.QVF", "[BUILD]\nA=1\n");
  WriteFile(dir / "src/info/lang-english.qvf", "[string]\nID=HI\nval=Hi\n");
  WriteFile(dir / "src/GAME/IMAGES/C.PNG", "ccc");
  WriteFile(dir / "src/GAME/IMAGES/D.PNG", "dddd");
  WriteFile(dir / "src/GAME/IMAGES/LONGNAME.png", "long");
  WriteFile(dir / "src/GAME/SOUNDS/BEEP.WAV", "RIFFwav");
  WriteFile(dir / "src/GAME/SOUNDS/BEEP.OGG", "OggS");
  WriteFile(dir / "src/GAME/EMPTY.TXT", "");
  WriteFile(dir / "src/README", "no extension");
  fs::create_directories(dir / "src/GAME/NOTHING");
}

std::string Names(CRezDir* dir, CRezType* type) {
  std::string out;
  for (CRezItm* itm = dir->GetFirstItem(type); itm; itm = dir->GetNextItem(itm))
    out += std::string(out.empty() ? "" : ",") + itm->GetName();
  return out;
}

}  // namespace

TEST(RezMgr, TypeCodes) {
  EXPECT_EQ(CRezMgr::StringToType("WAV"), 0x00574156u);
  EXPECT_EQ(CRezMgr::StringToType(nullptr), 0u);
  EXPECT_EQ(CRezMgr::StringToType(""), 0u);
  char text[8];
  EXPECT_STREQ(CRezMgr::TypeToString(0x00574156u, text), "WAV");
  EXPECT_STREQ(CRezMgr::TypeToString(CRezMgr::StringToType("QVF"), text), "QVF");
  EXPECT_STREQ(CRezMgr::TypeToString(0, text), "");
}

// The same tree as a folder, as a packed file, from memory and from an embedded blob gives the
// same enumeration order and the same bytes.
TEST(RezMgr, FolderPackedMemoryAndResourceAgree) {
  TempDir dir;
  MakeTree(dir);
  ASSERT_TRUE(Rezpack({"pack", dir / "src", dir / "out.rez", "Fixture"}));

  CRezMgr folder, packed, memory, embedded;
  ASSERT_TRUE(folder.Open((dir / "src").c_str()));
  ASSERT_TRUE(packed.Open((dir / "out.rez").c_str()));
  std::string image = ReadFile(dir / "out.rez");
  ASSERT_TRUE(memory.OpenFromMemory(image.data(), image.size()));
  ASSERT_TRUE(QelAddResource("MAINTEST", "REZFILE", image.data(), image.size()));
  ASSERT_TRUE(embedded.OpenFromResource(nullptr, "MAINTEST"));

  std::string expect = Dump(folder);
  EXPECT_NE(expect.find("LANG-ENGLISH 22 [[string]"), std::string::npos) << expect;
  EXPECT_EQ(Dump(packed), expect);
  EXPECT_EQ(Dump(memory), expect);
  EXPECT_EQ(Dump(embedded), expect);
  EXPECT_STREQ(packed.GetTitle(), "Fixture");

  // Bucket by name length, newest first within a bucket: D (inserted after C) comes first.
  CRezDir* images = packed.GetDir("GAME_IMAGES");
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(Names(images, images->FindType(CRezMgr::StringToType("PNG"))), "D,C,LONGNAME");
  // Types go by code modulo 9: WAV (bucket 1) before OGG (bucket 8).
  CRezDir* sounds = packed.GetDir("GAME\\SOUNDS");
  ASSERT_NE(sounds, nullptr);
  char text[8];
  EXPECT_STREQ(CRezMgr::TypeToString(sounds->GetFirstType()->GetType(), text), "WAV");
  QelRemoveResource("MAINTEST", "REZFILE");
}

TEST(RezMgr, PathLookups) {
  TempDir dir;
  MakeTree(dir);
  WriteFile(dir / "src/X/NAME.DAT", "in x");
  WriteFile(dir / "src/NAME.DAT", "in root");
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open((dir / "src").c_str()));
  CRezDir* images = mgr.GetDir("GAME\\IMAGES");
  ASSERT_NE(images, nullptr);
  for (const char* path : {"GAME_IMAGES", "/GAME/IMAGES", "game:images", "\\GAME\\\\IMAGES\\"})
    EXPECT_EQ(mgr.GetDir(path), images) << path;
  for (const char* path : {"", "\\", "\\\\", "_", "GAME_NOPE", "//GAME"})
    EXPECT_EQ(mgr.GetDir(path), nullptr) << path;

  const DWORD png = CRezMgr::StringToType("PNG"), dat = CRezMgr::StringToType("DAT");
  CRezItm* c = mgr.GetRezItem("GAME_IMAGES_C", png);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(mgr.GetRezItem("\\game\\images\\c", png), c);
  EXPECT_EQ(mgr.GetRezItemByFileName("game/images/c.png"), c);
  EXPECT_EQ(mgr.GetRezItem("GAME_IMAGES_C", dat), nullptr);
  EXPECT_EQ(mgr.GetRezItemByFileName("info\\lang-english.qvf"),
            mgr.GetRezItem("INFO_LANG-ENGLISH", CRezMgr::StringToType("QVF")));
  EXPECT_NE(mgr.GetRezItemByFileName("README"), nullptr);
  // A one-letter first directory is not used: "X\NAME" is looked up where the lookup starts.
  CRezItm* name = mgr.GetRezItem("X\\NAME", dat);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name->Load()), name->GetSize()), "in root");
  EXPECT_EQ(mgr.GetRezItem(std::string(1023, 'A').c_str(), dat), nullptr);
}

TEST(RezMgr, ItemReads) {
  TempDir dir;
  MakeTree(dir);
  ASSERT_TRUE(Rezpack({"pack", dir / "src", dir / "out.rez"}));
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open((dir / "out.rez").c_str()));
  CRezItm* d = mgr.GetRezItemByFileName("GAME\\IMAGES\\D.PNG");
  ASSERT_NE(d, nullptr);
  char buf[8] = {};
  EXPECT_EQ(d->Read(buf, 3, 1), 3u);
  EXPECT_EQ(std::string(buf, 3), "ddd");
  EXPECT_EQ(d->Read(buf, 3), 0u) << "at the end";
  EXPECT_EQ(d->Read(buf, 8, 2), 2u) << "cut to the bytes left";
  EXPECT_EQ(d->Read(buf, 1, -5), 0u) << "negative position";
  d->Seek(-3);
  EXPECT_EQ(d->Read(buf, 1), 0u) << "negative cursor";
  ASSERT_NE(d->Load(), nullptr);
  EXPECT_EQ(d->Read(buf, 4, 0), 4u) << "from the loaded data";
  EXPECT_EQ(std::string(buf, 4), "dddd");
  EXPECT_TRUE(d->Unload());
  EXPECT_EQ(mgr.GetRezItemByFileName("GAME\\EMPTY.TXT")->Load(), nullptr);
  EXPECT_TRUE(mgr.Close());
  EXPECT_FALSE(mgr.IsOpen());
  EXPECT_EQ(mgr.GetDir("GAME"), nullptr);
}

TEST(RezMgr, MergeOverwriteAndKeep) {
  // Primary: DIR\ITEM.TXT "one" (listed twice; the first record wins) and DIR\OTHER.TXT
  // "other"; additional: dir\item.txt "two" in lower case, and a DIR listed with size 0 in a
  // third archive.
  ArchiveBuilder a;
  uint32_t one = a.Append("one"), other = a.Append("other"), dup = a.Append("dup");
  std::string dirBlock = ArchiveBuilder::ItemRecord("ITEM", "TXT", one, 3) +
                         ArchiveBuilder::ItemRecord("OTHER", "TXT", other, 5) +
                         ArchiveBuilder::ItemRecord("Item", "TXT", dup, 3);
  uint32_t dirPos = a.Append(dirBlock);
  std::string rootBlock = ArchiveBuilder::DirRecord("DIR", dirPos, dirBlock.size());
  std::string first = a.Finish(a.Append(rootBlock), rootBlock.size());

  ArchiveBuilder b;
  uint32_t two = b.Append("two");
  std::string bDir = ArchiveBuilder::ItemRecord("item", "TXT", two, 3);
  uint32_t bDirPos = b.Append(bDir);
  std::string bRoot = ArchiveBuilder::DirRecord("dir", bDirPos, bDir.size());
  std::string second = b.Finish(b.Append(bRoot), bRoot.size());

  ArchiveBuilder c;
  std::string cRoot = ArchiveBuilder::DirRecord("DIR", 200, 0);
  std::string third = c.Finish(c.Append(cRoot), cRoot.size());

  auto text = [](CRezMgr& mgr, const char* path) {
    CRezItm* itm = mgr.GetRezItemByFileName(path);
    return itm && itm->Load() ? std::string(reinterpret_cast<char*>(itm->Load()), itm->GetSize())
                              : std::string("-");
  };
  for (bool overwrite : {true, false}) {
    CRezMgr mgr;
    ASSERT_TRUE(mgr.OpenFromMemory(first.data(), first.size()));
    EXPECT_EQ(text(mgr, "DIR\\ITEM.TXT"), "one");  // loaded, then replaced
    ASSERT_TRUE(mgr.OpenAdditionalFromMemory(second.data(), second.size(), overwrite));
    ASSERT_TRUE(mgr.OpenAdditionalFromMemory(third.data(), third.size(), overwrite));
    EXPECT_EQ(text(mgr, "DIR\\ITEM.TXT"), overwrite ? "two" : "one");
    EXPECT_EQ(text(mgr, "DIR\\OTHER.TXT"), "other");
  }
  CRezMgr closed;
  EXPECT_FALSE(closed.OpenAdditionalFromMemory(second.data(), second.size(), TRUE))
      << "needs a primary archive";
}

// A folder merged over a packed archive: same rules, and the manager opens again after Close.
TEST(RezMgr, FolderMergedOverPackedArchive) {
  TempDir dir;
  WriteFile(dir / "base/DIR/ITEM.TXT", "one");
  WriteFile(dir / "base/DIR/OTHER.TXT", "other");
  WriteFile(dir / "extra/dir/item.txt", "two");
  WriteFile(dir / "extra/NEW/A.TXT", "new");
  ASSERT_TRUE(Rezpack({"pack", dir / "base", dir / "base.rez"}));
  CRezMgr mgr;
  for (bool overwrite : {false, true}) {
    ASSERT_TRUE(mgr.Open((dir / "base.rez").c_str()));
    ASSERT_TRUE(mgr.OpenAdditional((dir / "extra").c_str(), overwrite));
    CRezItm* item = mgr.GetRezItemByFileName("DIR\\ITEM.TXT");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(item->Load()), 3), overwrite ? "two" : "one");
    EXPECT_NE(mgr.GetRezItemByFileName("DIR\\OTHER.TXT"), nullptr);
    EXPECT_NE(mgr.GetRezItemByFileName("NEW\\A.TXT"), nullptr);
    EXPECT_FALSE(mgr.OpenAdditional((dir / "missing.rez").c_str()));
    EXPECT_TRUE(mgr.Close());
  }
}

TEST(RezMgr, BadArchives) {
  ArchiveBuilder good;
  uint32_t data = good.Append("abc");
  std::string itemBlock = ArchiveBuilder::ItemRecord("A", "TXT", data, 3);
  uint32_t subPos = good.Append(itemBlock);
  std::string rootBlock = ArchiveBuilder::DirRecord("SUB", subPos, itemBlock.size());
  uint32_t rootPos = good.Append(rootBlock);
  const std::string image = good.Finish(rootPos, rootBlock.size());
  {
    CRezMgr mgr;
    ASSERT_TRUE(mgr.OpenFromMemory(image.data(), image.size()));
    ASSERT_NE(mgr.GetRezItemByFileName("SUB\\A.TXT"), nullptr);
    EXPECT_EQ(mgr.GetProblem(), "");
  }

  // Headers that are refused, for the primary and for an additional archive.
  std::vector<std::string> refused;
  for (size_t at : {0, 63, 126}) {
    std::string bad = image;
    bad[at] = 'x';
    refused.push_back(bad);
  }
  refused.push_back(ArchiveBuilder().Finish(rootPos, rootBlock.size(), 2));
  refused.push_back(image.substr(0, 100));
  refused.push_back(std::string(400, 'z'));
  for (const std::string& bad : refused) {
    CRezMgr mgr;
    EXPECT_FALSE(mgr.OpenFromMemory(bad.data(), bad.size()));
    CRezMgr merged;
    ASSERT_TRUE(merged.OpenFromMemory(image.data(), image.size()));
    EXPECT_FALSE(merged.OpenAdditionalFromMemory(bad.data(), bad.size(), TRUE));
  }

  // Damaged directories: the header is valid, so the archive opens; nothing is read out of
  // bounds and what lies outside stays absent.
  struct Case {
    const char* what;
    std::string block;
  };
  std::vector<Case> cases = {
      {"item beyond the image", ArchiveBuilder::ItemRecord("FAR", "TXT", 100000, 10)},
      {"size past the end", ArchiveBuilder::ItemRecord("LONG", "TXT", data, 0xFFFFFFF0u)},
      {"keys past the block", ArchiveBuilder::ItemRecord("KEYS", "TXT", data, 3, 0x40000000u)},
      {"name past the block", ArchiveBuilder::Le32(0) + std::string(28, '\1') + "NONUL"},
      {"short record", ArchiveBuilder::Le32(1) + "ab"},
      {"subdir block outside", ArchiveBuilder::DirRecord("OUT", 0x7FFFFFF0u, 0x1000)},
  };
  for (const Case& c : cases) {
    ArchiveBuilder b;
    b.Append("abc");
    uint32_t pos = b.Append(c.block);
    std::string bad = b.Finish(pos, c.block.size());
    CRezMgr mgr;
    ASSERT_TRUE(mgr.OpenFromMemory(bad.data(), bad.size())) << c.what;
    EXPECT_NE(mgr.GetProblem(), "") << c.what;  // read on, but not whole
    for (const char* name : {"FAR.TXT", "LONG.TXT"}) {
      if (CRezItm* itm = mgr.GetRezItemByFileName(name)) {
        EXPECT_EQ(itm->Load(), nullptr) << c.what;
        char buf[4];
        EXPECT_EQ(itm->Read(buf, 4, 1000), 0u) << c.what;
      }
    }
    EXPECT_EQ(mgr.GetRezItemByFileName("KEYS.TXT"), nullptr) << c.what;
  }

  // A root block larger than the image, and blocks that list themselves or each other.
  {
    std::string bad = ArchiveBuilder().Finish(168, 0x7FFFFFFF);
    CRezMgr mgr;
    EXPECT_TRUE(mgr.OpenFromMemory(bad.data(), bad.size()));
  }
  {
    ArchiveBuilder b;
    // The block at 168 lists "A" and "B", both pointing back at itself.
    uint32_t size = 2 * ArchiveBuilder::DirRecord("A", 0, 0).size();
    std::string block =
        ArchiveBuilder::DirRecord("A", 168, size) + ArchiveBuilder::DirRecord("B", 168, size);
    uint32_t pos = b.Append(block);
    std::string bad = b.Finish(pos, block.size());
    CRezMgr mgr;
    EXPECT_TRUE(mgr.OpenFromMemory(bad.data(), bad.size()));
    // Each level reads the block again until the reads would exceed the image's length.
    EXPECT_NE(mgr.GetDir("A"), nullptr);
    EXPECT_NE(mgr.GetDir("B_B_B"), nullptr);
  }
}

TEST(RezMgr, OpenRefusals) {
  TempDir dir;
  CRezMgr mgr;
  EXPECT_FALSE(mgr.Open((dir / "missing.rez").c_str()));
  WriteFile(dir / "garbage.rez", std::string(300, 'g'));
  ASSERT_TRUE(g_Log.Open(nullptr, false, true));
  EXPECT_FALSE(mgr.Open((dir / "garbage.rez").c_str()));
  EXPECT_NE(g_Log.GetLastMessage().find("garbage.rez"), std::string::npos) << g_Log.GetLastMessage();
  g_Log.Close();
  EXPECT_FALSE(mgr.Open(dir.str().c_str(), FALSE)) << "read-only only";
  EXPECT_FALSE(mgr.Open((dir / "new.rez").c_str(), TRUE, TRUE)) << "no new archives";
  EXPECT_FALSE(mgr.OpenFromResource(nullptr, "NO_SUCH_RESOURCE"));
  static const char kEmpty[1] = {0};
  QelAddResource("EMPTYREZ", "REZFILE", kEmpty, 0);
  EXPECT_FALSE(mgr.OpenFromResource(nullptr, "EMPTYREZ"));
  QelRemoveResource("EMPTYREZ", "REZFILE");
  EXPECT_FALSE(mgr.IsOpen());
}

// Links back to a folder's own ancestors are not followed: two of them would otherwise make the
// scan grow exponentially with the depth.
TEST(RezMgr, FolderArchiveLinkLoops) {
  TempDir dir;
  WriteFile(dir / "src/AA/X.TXT", "x");
  fs::create_directory_symlink("..", dir / "src/AA/L1");
  fs::create_directory_symlink("..", dir / "src/AA/L2");
  fs::create_directory_symlink("AA", dir / "src/BB");
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open((dir / "src").c_str()));
  EXPECT_NE(mgr.GetRezItemByFileName("AA\\X.TXT"), nullptr);
  EXPECT_NE(mgr.GetRezItemByFileName("BB\\X.TXT"), nullptr) << "a link to a sibling is read";
  EXPECT_EQ(mgr.GetDir("AA\\L1"), nullptr);
  EXPECT_EQ(mgr.GetDir("BB\\L2"), nullptr);
}

// A folder archive opens its files only when read and keeps at most four open.
TEST(RezMgr, FolderArchiveOpenFileLimit) {
  TempDir dir;
  for (int i = 0; i < 7; ++i) WriteFile(dir / ("src/F" + std::to_string(i) + ".BIN"), "12345678");
  WriteFile(dir / "src/f0.bin", "lower case twin");
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open((dir / "src").c_str()));
  CRezFileDirectoryEmulation* emu = nullptr;
  for (int i = 0; i < 7; ++i) {
    CRezItm* itm = mgr.GetRezItemByFileName(("F" + std::to_string(i) + ".BIN").c_str());
    ASSERT_NE(itm, nullptr);
    char buf[2];
    EXPECT_EQ(itm->Read(buf, 2, 0), 2u);
    emu = static_cast<CRezFileSingleFile*>(itm->GetFile())->GetOwner();
    EXPECT_LE(emu->GetOpenCount(), 4u);
  }
  EXPECT_EQ(emu->GetOpenCount(), 4u);
  // "F0.BIN" sorts before "f0.bin", so the first of the two names is the one kept.
  EXPECT_EQ(mgr.GetRezItemByFileName("f0.bin")->GetSize(), 8u);
}
