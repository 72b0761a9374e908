/*
 * Checks the log against real files: each fixture test gets its own temporary folder, writes
 * through a CQelLog and looks at what arrived. Open takes a file name, a switch for flushing after
 * each write and a switch for keeping the last message in memory. Where flushing is off, the log
 * is closed before the file is read. The cases include refused calls, names that can't be opened
 * and several threads writing at once.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/QelLog.h"

namespace {

class QelLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place and returns a pointer to this same array, so the
    // template must be writable and the path is copied into m_dir before the array goes out of
    // scope.
    char tmpl[] = "/tmp/vendaro-log-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    ASSERT_NE(dir, nullptr);
    m_dir = dir;
    m_path = m_dir + "/test.log";
  }
  void TearDown() override {
    std::remove(m_path.c_str());
    std::remove((m_dir + "/other.log").c_str());
    // A folder can only be removed once it is empty, so the files go first.
    std::remove(m_dir.c_str());
  }
  std::string ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string m_dir;
  std::string m_path;
};

}  // namespace

TEST_F(QelLogTest, WritesLinesExactlyAsFormatted) {
  CQelLog log;
  ASSERT_TRUE(log.Open(m_path.c_str(), false, false));
  EXPECT_TRUE(log.Printf("CQelInfo::Load failed error = %s\n", "bad"));
  // %05.1f pads 2.5 with zeros to five characters, giving 002.5.
  EXPECT_TRUE(log.Printf("%d-%05.1f|", 7, 2.5));
  log.Close();
  EXPECT_EQ(ReadFile(m_path), "CQelInfo::Load failed error = bad\n7-002.5|");
  // Reopening appends.
  ASSERT_TRUE(log.Open(m_path.c_str(), false, false));
  EXPECT_TRUE(log.Printf("more\n"));
  log.Close();
  EXPECT_EQ(ReadFile(m_path), "CQelInfo::Load failed error = bad\n7-002.5|more\n");
}

TEST_F(QelLogTest, ClosedLogRefusesAndSecondOpenChangesNothing) {
  CQelLog log;
  EXPECT_FALSE(log.Printf("before\n"));
  ASSERT_TRUE(log.Open(m_path.c_str(), true, false));
  std::string other = m_dir + "/other.log";
  EXPECT_FALSE(log.Open(other.c_str(), false, true));
  EXPECT_STREQ(log.GetFileName(), m_path.c_str());
  EXPECT_TRUE(log.Printf("inside\n"));
  EXPECT_EQ(log.GetLastMessage(), "");  // keep-last was not switched on by the refused Open
  log.Close();
  log.Close();  // a second Close does nothing
  EXPECT_FALSE(log.Printf("after\n"));
  EXPECT_EQ(ReadFile(m_path), "inside\n");
  EXPECT_FALSE(std::ifstream(other).good());
}

TEST_F(QelLogTest, FlushEachWritePutsEveryLineOnDiskAtOnce) {
  CQelLog log;
  ASSERT_TRUE(log.Open(m_path.c_str(), true, false));
  EXPECT_TRUE(log.Printf("one %i\n", 1));
  // The log is still open here, so the text is found only if Printf has already flushed it.
  EXPECT_EQ(ReadFile(m_path), "one 1\n");
  EXPECT_TRUE(log.Printf("two\n"));
  EXPECT_EQ(ReadFile(m_path), "one 1\ntwo\n");
  log.Close();
}

TEST_F(QelLogTest, KeepLastMessage) {
  CQelLog log;
  // Closed: PrintfKeepLast fills the buffer but reports false.
  EXPECT_FALSE(log.PrintfKeepLast("warning %s\n", "a"));
  EXPECT_EQ(log.GetLastMessage(), "warning a\n");

  // A null name writes no file but keeps the last message.
  ASSERT_TRUE(log.Open(nullptr, false, true));
  EXPECT_TRUE(log.Printf("first\n"));
  EXPECT_TRUE(log.Printf("second %d\n", 2));
  EXPECT_EQ(log.GetLastMessage(), "second 2\n");
  log.Close();
  EXPECT_EQ(log.GetLastMessage(), "");  // Close frees the buffer

  // Open without keep-last: Printf leaves the buffer alone, PrintfKeepLast fills it and writes.
  ASSERT_TRUE(log.Open(m_path.c_str(), false, false));
  EXPECT_TRUE(log.PrintfKeepLast("CQelD3DTexture::Lock failed because %s\n", "x"));
  EXPECT_TRUE(log.Printf("plain\n"));
  EXPECT_EQ(log.GetLastMessage(), "CQelD3DTexture::Lock failed because x\n");
  log.Close();
  EXPECT_EQ(ReadFile(m_path), "CQelD3DTexture::Lock failed because x\nplain\n");
}

TEST_F(QelLogTest, LongMessagesAreCutInTheBufferButWholeInTheFile) {
  CQelLog log;
  ASSERT_TRUE(log.Open(m_path.c_str(), false, true));
  std::string big(20000, 'z');
  EXPECT_TRUE(log.Printf("%s", big.c_str()));
  // One place of the buffer goes to the terminating zero, hence the minus 1.
  EXPECT_EQ(log.GetLastMessage(), std::string(CQelLog::kMessageBufferSize - 1, 'z'));
  log.Close();
  EXPECT_EQ(ReadFile(m_path), big);
}

TEST_F(QelLogTest, UnopenableFileLeavesTheLogWorking) {
  CQelLog log;
  std::string bad = m_dir + "/missing/folder/x.log";
  std::string longName = m_dir + "/" + std::string(400, 'n');
  // The folder doesn't exist, so no file can be created, yet Open reports success and the last
  // message is still kept.
  ASSERT_TRUE(log.Open(bad.c_str(), true, true));
  EXPECT_TRUE(log.Printf("no file %d\n", 1));
  EXPECT_EQ(log.GetLastMessage(), "no file 1\n");
  log.Close();
  ASSERT_TRUE(log.Open(longName.c_str(), false, false));
  EXPECT_EQ(std::string(log.GetFileName()).size(), size_t(CQelLog::kMaxFileName));
  log.Close();
  // TearDown knows only test.log and other.log; a file left here would keep it from removing the
  // folder. GetFileName still gives the name after Close.
  std::remove(log.GetFileName());  // the cut name is a real file in the temporary folder
}

// Eight writers of 1000 lines each, through flush-each-write and keep-last: every line arrives
// whole and none is lost.
TEST_F(QelLogTest, ThreadedWritersKeepLinesWhole) {
  CQelLog log;
  ASSERT_TRUE(log.Open(m_path.c_str(), true, true));
  constexpr int kThreads = 8;
  constexpr int kLines = 1000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kLines; ++i) {
        if (i % 2) log.Printf("thread %d line %d %s\n", t, i, "abcdefghijklmnopqrstuvwxyz");
        else log.PrintfKeepLast("thread %d line %d %s\n", t, i, "abcdefghijklmnopqrstuvwxyz");
        // Reads the last message while other threads may be replacing it, so the buffer is
        // contended for as well.
        if (i % 100 == 0) (void)log.GetLastMessage();
      }
    });
  }
  for (auto& th : threads) th.join();
  log.Close();

  std::istringstream in(ReadFile(m_path));
  std::set<std::pair<int, int>> seen;
  std::string line;
  while (std::getline(in, line)) {
    int t = -1, i = -1;
    char tail[64] = {};
    // Text from two lines mixed together would show up here or in the tail check. %63s leaves one
    // place in tail for the terminator.
    ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d %63s", &t, &i, tail), 3) << line;
    ASSERT_STREQ(tail, "abcdefghijklmnopqrstuvwxyz") << line;
    // insert reports false for a repeated pair; with the final count of 8 * 1000 = 8000 this shows
    // that every line arrived exactly once.
    EXPECT_TRUE(seen.insert({t, i}).second) << line;
  }
  EXPECT_EQ(seen.size(), size_t(kThreads * kLines));
}

TEST(QelLogGlobal, ExistsClosed) {
  EXPECT_FALSE(g_Log.IsOpen());
  EXPECT_FALSE(g_Log.Printf("nothing\n"));
}
