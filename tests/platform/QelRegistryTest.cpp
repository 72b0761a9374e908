/*
 * Writes string values through the registry calls and checks both what reads back and the exact
 * text of the file that holds them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/QelRegistry.h"
#include "tests/support/TempFolder.h"

TEST(Registry, ValuesRoundTripInTheConfigFolder) {
  ScopedUserFolders folders;
  std::string file = QelGetRegistryFile();
  EXPECT_EQ(file, folders.Root() / "config/Pymora/Vendaro/registry.ini");
  std::string value;
  EXPECT_FALSE(QelReadRegistryString("Software\\Pymora\\Vendaro", "Version", value));

  // The repeated write of Version comes last, after a second key was added, so the file check can
  // tell replacing from appending: v1.6 takes the place of v1.5 and stays ahead of ExePath.
  ASSERT_TRUE(QelWriteRegistryString("Software\\Pymora\\Vendaro", "Version", "v1.5"));
  ASSERT_TRUE(QelWriteRegistryString("Software\\Pymora\\Vendaro", "ExePath", "/opt/game/"));
  ASSERT_TRUE(QelWriteRegistryString("Software\\Other", "Version", "v9"));
  ASSERT_TRUE(QelWriteRegistryString("Software\\Pymora\\Vendaro", "Version", "v1.6"));
  // Key paths and value names ignore case, as the registry does.
  ASSERT_TRUE(QelReadRegistryString("SOFTWARE\\pymora\\vendaro", "version", value));
  EXPECT_EQ(value, "v1.6");
  ASSERT_TRUE(QelReadRegistryString("Software\\Other", "Version", value));
  EXPECT_EQ(value, "v9");
  EXPECT_EQ(TempFolder::Read(file),
            "[Software\\Pymora\\Vendaro]\nVersion=v1.6\nExePath=/opt/game/\n\n"
            "[Software\\Other]\nVersion=v9\n");

  // The folder is the user's alone; texts that would not read back are refused.
  struct stat st;
  ASSERT_EQ(stat((folders.Root() / "config/Pymora/Vendaro").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A line break in the value would split the entry over two lines of the file.
  EXPECT_FALSE(QelWriteRegistryString("Software\\Pymora\\Vendaro", "Version", "a\nb"));
  EXPECT_FALSE(QelWriteRegistryString("Software\\Pymora\\Vendaro", "", "x"));
  // A refused write must leave the stored value as it was.
  ASSERT_TRUE(QelReadRegistryString("Software\\Pymora\\Vendaro", "Version", value));
  EXPECT_EQ(value, "v1.6");
}
