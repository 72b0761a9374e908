// The assembled folder archive VENDARO.rez/ holds the info files start-up reads, where it
// reads them, and packs into one file that reads back alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/QelInfo.h"
#include "engine/rez/QelRezWrapRezMgr.h"
#include "tests/rez/RezFixtures.h"
#include "engine/rez/RezMgr.h"

using namespace rezfix;

namespace {

std::string ContentFolder() {
  const char* bin = std::getenv("VENDARO_BINARY_DIR");
  return std::string(bin ? bin : ".") + "/bin/VENDARO.rez";
}

std::string ToolPath(const char* name) {
  const char* bin = std::getenv("VENDARO_BINARY_DIR");
  return fs::absolute(std::string(bin ? bin : ".") + "/bin/" + name).string();
}

// Runs a shell command; its standard output, and whether it exited with 0.
std::string RunTool(const std::string& cmd, bool& ok) {
  ok = false;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof(buf), pipe)) out.append(buf, n);
  ok = pclose(pipe) == 0;
  return out;
}

}  // namespace

TEST(DefaultContent, StartUpInfoFiles) {
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open(ContentFolder().c_str())) << ContentFolder();
  CQelRezWrapRezMgr rez(&mgr);
  CQelInfo info;
  for (const char* name : {"info\\game.qvf", "info\\build.qvf", "info\\language.qvf"})
    EXPECT_TRUE(info.Load(name, &rez)) << name;
  std::string language = info.GetString("language", nullptr, nullptr, "default", "?");
  EXPECT_EQ(language, "english");
  std::string text = "info\\lang-" + language + ".qvf";
  EXPECT_TRUE(info.Load(text.c_str(), &rez)) << text;

  EXPECT_STREQ(info.GetString("locale", nullptr, nullptr, "region", "?"), "northamerica");
  EXPECT_STREQ(info.GetString("BUILD", nullptr, nullptr, "VERSION_SUFFIX", "?"), "unl");
  EXPECT_STREQ(info.GetString("BUILD", nullptr, nullptr, "REGISTRY_FOLDER", "?"),
               "Software\\Pymora\\Vendaro");
  EXPECT_EQ(info.GetInt("BUILD", nullptr, nullptr, "TITLE_LOGO2_X", 0), 913);
  EXPECT_TRUE(info.GetBool("BUILD", nullptr, nullptr, "DO_TITLE_LOGO2", false));
  EXPECT_FALSE(info.GetBool("debug", nullptr, nullptr, "relpacexchartest", true));
  EXPECT_STREQ(info.GetString("string", "ID", "GAME_TITLE", "val", "?"), "Vendaro!");
  EXPECT_STREQ(info.GetString("string", "ID", "THOUSANDS_SEPARATOR", "val", "?"), ",");
  EXPECT_EQ(info.GetInt("string", "ID", "CURRENCY_DIVISOR", "val", 0), 1);
}

TEST(DefaultContent, PacksAndDumps) {
  TempDir dir;
  ASSERT_TRUE(Rezpack({"pack", ContentFolder(), dir / "VENDARO.rez"}));
  CRezMgr folder, packed;
  ASSERT_TRUE(folder.Open(ContentFolder().c_str()));
  ASSERT_TRUE(packed.Open((dir / "VENDARO.rez").c_str()));
  EXPECT_EQ(Dump(packed), Dump(folder));

  // qvfdump reads the info files of the assembled folder and of the packed file alike.
  for (const std::string& archive : {ContentFolder(), dir / "VENDARO.rez"}) {
    bool ok = false;
    std::string out = RunTool("'" + ToolPath("qvfdump") + "' -r '" + archive +
                                  "' 'info\\build.qvf' 'info\\lang-english.qvf' 2>/dev/null",
                              ok);
    EXPECT_TRUE(ok) << archive;
    EXPECT_NE(out.find("[BUILD]\nMORE_GAMES_URL=\n"), std::string::npos) << archive << out;
    EXPECT_NE(out.find("[string]\nID=GAME_TITLE\nval=Vendaro!\n"), std::string::npos) << out;
  }
}

// Without an archive, qvfdump reads bare names (files and meta files) from the working folder,
// where the author runs it.
TEST(QvfDump, BareNamesFromTheWorkingFolder) {
  TempDir dir;
  WriteFile(dir / "mine.qvf", "[s]\nk=v\n");
  WriteFile(dir / "meta.qvf", "[[info\\\\x.qvf]\n[s]\nk=v\n");
  for (const char* args : {"mine.qvf", "-m meta.qvf 'info\\x.qvf'"}) {
    bool ok = false;
    std::string out = RunTool(
        "cd '" + dir.str() + "' && '" + ToolPath("qvfdump") + "' " + args + " 2>/dev/null", ok);
    EXPECT_TRUE(ok) << args;
    EXPECT_EQ(out, "[s]\nk=v\n") << args;
  }
}

// A folder, or a file with nothing that reads as info text, is said to be so, with a failed exit.
TEST(QvfDump, FoldersAndUnreadableInputAreRefused) {
  TempDir dir;
  fs::create_directories(dir / "folder.qvf");
  WriteFile(dir / "binary.qvf", std::string("\0\x01\x02garbage\xff", 11));
  const struct {
    std::string args;
    std::string line;
  } cases[] = {
      {"folder.qvf", "qvfdump: folder.qvf is a folder, not an info file\n"},
      {"binary.qvf", "qvfdump: binary.qvf holds nothing that reads as info file text\n"},
      {"-r '" + ContentFolder() + "' info", "qvfdump: info is a folder, not an info file\n"},
  };
  for (const auto& c : cases) {
    bool ok = true;
    RunTool("cd '" + dir.str() + "' && '" + ToolPath("qvfdump") + "' " + c.args + " 2>err.txt", ok);
    EXPECT_FALSE(ok) << c.args;
    // The tool's own line, after the store's load lines.
    std::string err = ReadFile(dir / "err.txt");
    EXPECT_EQ(err.substr(err.rfind("qvfdump: ") == std::string::npos ? 0 : err.rfind("qvfdump: ")), c.line)
        << err;
  }
}
