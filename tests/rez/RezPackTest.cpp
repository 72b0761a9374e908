// rezpack on what it cannot pack or list faithfully: a refusal naming the file and a failed exit,
// never a part of the archive passed off as the whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/rez/RezFixtures.h"

using namespace rezfix;

namespace {

// A run that never started keeps code -1, which matches neither the 0 nor the 1 that the tests
// expect.
struct ToolRun {
  int code = -1;
  std::string output;  // standard output and error together
};

// Runs the tool through the shell. The single quotes keep spaces and the backslash of "A\B.TXT"
// literal, so an argument must not hold a single quote itself.
ToolRun RunRezpack(const std::vector<std::string>& args) {
  std::string cmd = "'" + RezpackPath() + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  ToolRun run;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return run;
  // The pipe is drained to its end before pclose, or a tool with much to print could block or be
  // cut off while writing.
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) run.output.append(buf, n);
  int status = pclose(pipe);
  // The status holds an exit code only after a normal exit; an end by signal gives -1 and can't
  // pass for a refusal's 1.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

TEST(RezPack, RefusesWhatTheArchiveWouldDropOrNeverFind) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // below src/; "name -> target" makes a link
    // For a link this is the link itself, not its target; for a bad folder name it is the folder,
    // not the file in it.
    const char* named;               // the file the refusal names, below src/
    const char* reason;
  };
  // The first case needs a file system that tells case apart, or the second write would just
  // replace the first file. In the second case TEXT and TEXTURE both begin with TEXT, so both
  // files would become item X of one type.
  const Case cases[] = {
      {"names that differ only in case", {"DIR/ITEM.TXT", "DIR/item.txt"}, "DIR/item.txt", "same item as"},
      {"extensions that share four letters", {"X.TEXT", "X.TEXTURE"}, "X.TEXTURE", "same item as"},
      {"a backslash in a name", {"A\\B.TXT"}, "A\\B.TXT", "no lookup can take"},
      {"a separator in a name", {"GAME/A_B.PNG"}, "GAME/A_B.PNG", "'_', which no lookup"},
      {"a separator in a folder name", {"A_B/X.PNG"}, "A_B", "folder name has '_'"},
      {"a broken link", {"GOOD.TXT", "GONE.TXT -> nowhere.txt"}, "GONE.TXT", "leads nowhere"},
      {"a link back to a holding folder", {"AA/X.TXT", "AA/UP -> .."}, "AA/UP", "folder that holds it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const std::string& f : c.files) {
      // "GONE.TXT -> nowhere.txt" has its arrow at 8: the first 8 characters are the link, and the
      // target starts at 12, past the 4 of " -> ".
      size_t arrow = f.find(" -> ");
      if (arrow == std::string::npos) {
        WriteFile(dir / ("src/" + f), "data");
      } else {
        fs::create_directories(fs::path(dir / ("src/" + f.substr(0, arrow))).parent_path());
        // The target is stored as written and need not exist. A relative one counts from the
        // link's own folder, so AA/UP leads to src.
        fs::create_symlink(f.substr(arrow + 4), dir / ("src/" + f.substr(0, arrow)));
      }
    }
    ToolRun run = RunRezpack({"pack", dir / "src", dir / "out.rez"});
    EXPECT_EQ(run.code, 1) << run.output;
    // The ": " after the path makes the match exact: src/A_B/X.PNG would not do for src/A_B.
    EXPECT_NE(run.output.find(dir / ("src/" + std::string(c.named)) + ": "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_FALSE(fs::exists(dir / "out.rez"));
  }

  // A file too large for an item's 32-bit size (sparse: it takes no disk space).
  TempDir dir;
  WriteFile(dir / "src/BIG.BIN", "");
  // 0x100000000 is one more than 32 bits can hold, the smallest size that must be refused.
  fs::resize_file(dir / "src/BIG.BIN", 0x100000000ull);
  ToolRun run = RunRezpack({"pack", dir / "src", dir / "out.rez"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.output.find(dir / "src/BIG.BIN: too large"), std::string::npos) << run.output;
}

TEST(RezPack, LinksOutOfTheFolderAreSkippedWithAWarning) {
  TempDir dir;
  WriteFile(dir / "outside/SECRET.TXT", "not for the archive");
  WriteFile(dir / "src/KEEP.TXT", "kept");
  fs::create_symlink(dir / "outside/SECRET.TXT", dir / "src/SECRET.TXT");
  fs::create_directory_symlink(dir / "outside", dir / "src/OUT");
  ToolRun run = RunRezpack({"pack", dir / "src", dir / "out.rez"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("warning: " + (dir / "src/OUT") + " leads out of"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("warning: " + (dir / "src/SECRET.TXT") + " leads out of"), std::string::npos);
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open((dir / "out.rez").c_str()));
  // Finding KEEP.TXT shows that lookups work, so the null results below mean the links were left
  // out.
  EXPECT_NE(mgr.GetRezItemByFileName("KEEP.TXT"), nullptr);
  EXPECT_EQ(mgr.GetRezItemByFileName("SECRET.TXT"), nullptr);
  EXPECT_EQ(mgr.GetDir("OUT"), nullptr);
}

TEST(RezPack, ListRefusesADamagedArchiveAndEscapesControlCharacters) {
  const std::string image = SmallArchive();

  // An archive built of one root block.
  auto withRoot = [](const std::string& block) {
    // "abc" goes in first, at 168, so the root block starts at 171. The records below that use 168
    // and 171 depend on this order.
    ArchiveBuilder b;
    b.Append("abc");
    return b.Finish(b.Append(block), block.size());
  };
  struct Case {
    const char* what;
    std::string archive;
    const char* reason;
  };
  // The record must state the size of the block it forms, so a first one with zeros is measured;
  // its length must not depend on those two numbers.
  const uint32_t selfSize = ArchiveBuilder::DirRecord("A", 0, 0).size();
  // The root at 0x7FFFFFF0 with 20 bytes ends at 0x80000004, past the signed 32-bit range as well
  // as the file.
  const Case cases[] = {
      {"a truncated body", image.substr(0, image.size() - 4), "can't read the directory block"},
      {"a root directory outside the file", ArchiveBuilder().Finish(0x7FFFFFF0u, 20), "can't read"},
      {"a damaged directory record", withRoot(ArchiveBuilder::Le32(1) + "ab"), "damaged directory record"},
      {"a directory that contains itself", withRoot(ArchiveBuilder::DirRecord("A", 171, selfSize)),
       "lists a directory that holds it"},
      {"an item outside the file", withRoot(ArchiveBuilder::ItemRecord("FAR", "TXT", 100000, 10)),
       "item FAR (10 bytes at 100000) lies outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "bad.rez", c.archive);
    ToolRun run = RunRezpack({"list", dir / "bad.rez"});
    EXPECT_EQ(run.code, 1) << run.output;
    // rfind from position 0 can match only at the very start, so no listed item may come before
    // the error.
    EXPECT_EQ(run.output.rfind("rezpack: " + (dir / "bad.rez") + ": damaged (", 0), 0u) << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }

  TempDir dir;
  WriteFile(dir / "good.rez", withRoot(ArchiveBuilder::ItemRecord("A\x01\tB", "TXT", 168, 3)));
  ToolRun run = RunRezpack({"list", dir / "good.rez"});
  EXPECT_EQ(run.code, 0) << run.output;
  // Tabs separate the columns, so a raw tab in the name would look like one more column.
  EXPECT_EQ(run.output, "A\\x01\\x09B.TXT\tTXT\t3\n");
}
