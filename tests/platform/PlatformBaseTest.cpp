/*
 * Checks the small platform services: the clock, the random sequence, the critical section, disk
 * names with whole-file reads and writes, and the program folder. The disk tests build their files
 * in a fresh folder under /tmp and address them by full path. The fake clock holds only inside the
 * test that creates it, while the random seed and the program folder are set through free
 * functions, so the tests reseed or put back what they changed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/QelClock.h"
#include "platform/QelCriticalSection.h"
#include "platform/QelDiskName.h"
#include "platform/QelProgramFolder.h"
#include "platform/QelRandom.h"
#include "tests/support/TempFolder.h"

namespace {

// mkdtemp writes the final name over the X's, so the template has to be a writable array, not a
// literal. A failure comes back as an empty string.
std::string MakeTempDir() {
  char tmpl[] = "/tmp/vendaro-test-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  return dir ? std::string(dir) : std::string();
}

}  // namespace

TEST(FakeClock, MovesOnlyWhenToldAndWraps) {
  // Starts 16 ms before the 32-bit counter wraps, so the 32 ms sleep crosses it: 0xFFFFFFF0 + 0x20
  // = 0x100000010, of which 0x10 remains.
  CQelScopedFakeClock clock(0xFFFFFFF0u);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
  FILETIME before;
  GetSystemTimeAsFileTime(&before);
  Sleep(0x20);  // a sleep advances the fake clock instead of blocking
  EXPECT_EQ(timeGetTime(), 0x10u);
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(clock->SleepCalls(), 1u);
  FILETIME after;
  GetSystemTimeAsFileTime(&after);
  // A FILETIME is one 64-bit count of 100 ns steps in two halves; they are joined first because a
  // carry between them would spoil a subtraction of the low halves. 32 ms is 320000 steps, with no
  // trace of the tick count's wrap.
  uint64_t b = (uint64_t(before.dwHighDateTime) << 32) | before.dwLowDateTime;
  uint64_t a = (uint64_t(after.dwHighDateTime) << 32) | after.dwLowDateTime;
  EXPECT_EQ(a - b, 0x20u * 10000u);  // UTC follows the fake milliseconds
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
}

TEST(SystemClock, UtcIsAfter2020) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  uint64_t t = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // The count starts in 1601. Unix time merely scaled to 100 ns steps would be near 1.7e16 and
  // fail here.
  EXPECT_GT(t, 132223104000000000ULL);  // 2020-01-01
}

TEST(Random, MatchesTheRuntimeSequence) {
  QelSrand(1);
  // The runtime's first values for seed 1.
  EXPECT_EQ(QelRand(), 41);
  EXPECT_EQ(QelRand(), 18467);
  EXPECT_EQ(QelRand(), 6334);
  // Seeding again restarts the sequence, so 41 returns instead of the fourth value.
  QelSrand(1);
  EXPECT_EQ(QelRand(), 41);
  for (int i = 0; i < 1000; ++i) {
    int r = QelRand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, QEL_RAND_MAX);
  }
}

TEST(CriticalSection, IsRecursive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  // The owning thread may enter again; a plain mutex would give false here. Each entry needs its
  // own leave, hence two before the delete.
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

TEST(DiskName, BackslashesAndCaseFallback) {
  std::string dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  // Neither Data nor Sub exists yet, so one call has to make both levels.
  ASSERT_TRUE(QelCreateDirectory((dir + "/Data/Sub").c_str()));
  { std::ofstream(dir + "/Data/Sub/Title.JPG") << "x"; }

  EXPECT_EQ(QelResolveDiskName((dir + "\\Data\\Sub\\Title.JPG").c_str()), dir + "/Data/Sub/Title.JPG");
  EXPECT_EQ(QelResolveDiskName((dir + "\\DATA\\sub\\title.jpg").c_str()), dir + "/Data/Sub/Title.JPG");
  // A missing name keeps its spelling from the first component that matches nothing.
  EXPECT_EQ(QelResolveDiskName((dir + "/data/NEW/File.txt").c_str()), dir + "/Data/NEW/File.txt");
  EXPECT_TRUE(QelFileExists((dir + "/data/SUB/title.jpg").c_str()));
  EXPECT_FALSE(QelFileExists(nullptr));
  EXPECT_EQ(QelResolveDiskName(nullptr), "");

  // The folder itself is named in the wrong case and still found. Sub-folders are listed with a
  // slash at the end.
  auto names = QelListDirectory((dir + "/data").c_str(), true);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "Sub/");
}

TEST(DiskName, AtomicWriteReplacesWholeFile) {
  std::string dir = MakeTempDir();
  std::string file = dir + "/save.bin";
  ASSERT_TRUE(QelWriteFileAtomic(file.c_str(), "first", 5));
  ASSERT_TRUE(QelWriteFileAtomic(file.c_str(), "second", 6));
  std::vector<unsigned char> data;
  ASSERT_TRUE(QelReadWholeFile(file.c_str(), data));
  EXPECT_EQ(std::string(data.begin(), data.end()), "second");
  EXPECT_FALSE(QelFileExists((file + ".tmp").c_str()));
  // A folder that does not exist: nothing is written, false is returned.
  EXPECT_FALSE(QelWriteFileAtomic((dir + "/missing/x.bin").c_str(), "x", 1));
  // The last argument is a size limit in bytes: the file holds 6, the limit is 3.
  EXPECT_FALSE(QelReadWholeFile(file.c_str(), data, 3));  // larger than allowed
}

TEST(DiskName, AtomicWriteNeverWritesThroughAPlantedLinkAndSetsTheMode) {
  namespace fs = std::filesystem;
  const std::string dir = MakeTempDir();
  const std::string victim = dir + "/victim", file = dir + "/Vendaro.ini";
  std::ofstream(victim) << "keep";
  // A writer that opened this name for its temporary file would follow the link and put "new" into
  // victim. The link is still in the listing below, so the data went through another name.
  fs::create_symlink(victim, file + ".tmp");
  ASSERT_TRUE(QelWriteFileAtomic(file.c_str(), "new", 3));
  EXPECT_EQ(TempFolder::Read(victim), "keep");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(TempFolder::Read(file), "new");
  // No temporary file is left beside it.
  EXPECT_EQ(QelListDirectory(dir.c_str()), (std::vector<std::string>{"Vendaro.ini", "Vendaro.ini.tmp", "victim"}));

  // Private files are the user's alone; shared ones get what a newly made file gets.
  const fs::perms kMask = fs::perms::mask;
  // The write above passed no access argument, so private is the default.
  EXPECT_EQ(fs::status(file).permissions() & kMask, fs::perms::owner_read | fs::perms::owner_write);
  FILE* log = QelFopenPrivateAppend((dir + "/log.txt").c_str());
  ASSERT_NE(log, nullptr);
  std::fclose(log);
  EXPECT_EQ(fs::status(dir + "/log.txt").permissions() & kMask, fs::perms::owner_read | fs::perms::owner_write);
  // Compared with a file the test makes itself, not with fixed bits, so the check holds under any
  // umask.
  ASSERT_TRUE(QelWriteFileAtomic((dir + "/VENDARO.rez").c_str(), "rez", 3, QelFileAccess::Shared));
  std::ofstream(dir + "/plain") << "x";
  EXPECT_EQ(fs::status(dir + "/VENDARO.rez").permissions(), fs::status(dir + "/plain").permissions());
  fs::remove_all(dir);
}

TEST(ProgramFolder, EndsWithSlashAndCanBeOverridden) {
  std::string real = QelGetProgramFolder();
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(real.back(), '/');
  EXPECT_EQ(QelGetProgramName(), "test_platform");
  QelSetProgramFolder("/tmp/x");
  EXPECT_EQ(QelGetProgramFolder(), "/tmp/x/");
  // An empty string drops the override, which would otherwise stay in force for the rest of the
  // process.
  QelSetProgramFolder("");
  EXPECT_EQ(QelGetProgramFolder(), real);
}
