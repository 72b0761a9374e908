/*
 * Starts real child programs and checks what the start and wait calls report about them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/QelProcess.h"
#include "tests/support/TempFolder.h"

TEST(Process, RunsWithoutAShellAndGivesTheExitCodeAndTheOutput) {
  TempFolder dir;
  const std::string sOut = dir / "out.txt";
  // The argument reaches the program as it stands: no shell splits or expands it.
  const int64_t h = QelStartProcess({"sh", "-c", "echo \"$0\"; exit 3", "a b;$HOME"}, sOut);
  ASSERT_GT(h, 0);
  EXPECT_EQ(QelWaitProcess(h), 3);
  std::ifstream in(sOut);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "a b;$HOME\n");
  // The first wait used up the handle, so a second gives -1.
  EXPECT_EQ(QelWaitProcess(h), -1);
  const int64_t hKilled = QelStartProcess({"sh", "-c", "kill -9 $$"}, "");
  // Death by a signal is reported as 128 plus its number, here 137.
  EXPECT_EQ(QelWaitProcess(hKilled), 128 + 9);
  EXPECT_EQ(QelStartProcess({"no-such-program-here"}, ""), 0);
  EXPECT_EQ(QelStartProcess({"true"}, (dir / "missing/out.txt")), 0);
  EXPECT_EQ(QelStartProcess({}, ""), 0);
}
