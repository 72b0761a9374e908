// The special data folder, private folders and copies that never replace a file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/QelDiskName.h"
#include "platform/QelSpecialFolder.h"
#include "tests/support/TempFolder.h"

namespace {

// Gives the permission bits, or 0xFFFF when stat fails. That is more than the mask 07777 can let
// through, so a missing path cannot match an expected mode.
unsigned ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}

}  // namespace

TEST(UserFolders, DataFolderIsTheInjectedRootAndMadeOnRequest) {
  ScopedUserFolders folders;
  std::string path;
  // Without the request to create it, a folder that is not there yet is a failure and leaves the
  // path empty.
  EXPECT_FALSE(QelGetSpecialFolderPath(CSIDL_COMMON_APPDATA, false, path));
  EXPECT_TRUE(path.empty());
  ASSERT_TRUE(QelGetSpecialFolderPath(CSIDL_COMMON_APPDATA, true, path));
  EXPECT_EQ(path, folders.Data());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // Another folder id is refused even when creation is asked for.
  EXPECT_FALSE(QelGetSpecialFolderPath(0x1A, true, path));
  EXPECT_EQ(QelGetConfigHome(), folders.Root() / "config/");
}

TEST(UserFolders, XdgVariablesAndHomeFallback) {
  TempFolder home;
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  std::string oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  // The environment belongs to the whole process, so later tests would see these changes. The flag
  // keeps a variable that was unset apart from one that was set but empty, since oldData is "" for
  // both.
  bool hadData = getenv("XDG_DATA_HOME") != nullptr;
  setenv("HOME", home.str().c_str(), 1);
  std::string path;
  // The XDG rules accept only absolute paths, so this one counts as unset and the folder under
  // HOME is used.
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  ASSERT_TRUE(QelGetSpecialFolderPath(CSIDL_COMMON_APPDATA, true, path));
  EXPECT_EQ(path, home / ".local/share/");
  setenv("XDG_DATA_HOME", (home / "xdg").c_str(), 1);
  ASSERT_TRUE(QelGetSpecialFolderPath(CSIDL_COMMON_APPDATA, true, path));
  EXPECT_EQ(path, home / "xdg/");
  setenv("HOME", oldHome.c_str(), 1);
  if (hadData) setenv("XDG_DATA_HOME", oldData.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

TEST(UserFolders, PrivateFolderIsTheUsersAlone) {
  TempFolder dir;
  std::string made = dir / "a/b";
  ASSERT_TRUE(QelCreatePrivateDirectory(made.c_str()));
  EXPECT_EQ(ModeOf(made), 0700u);
  // A folder that others could write in loses that.
  std::string open = dir / "open";
  std::filesystem::create_directories(open);
  chmod(open.c_str(), 0777);
  ASSERT_TRUE(QelCreatePrivateDirectory(open.c_str()));
  // Only the write bits of group and others go: 0777 without 0022 is 0755. An existing folder is
  // not narrowed to 0700 as a new one is.
  EXPECT_EQ(ModeOf(open), 0755u);
  TempFolder::Write(dir / "file", "x");
  EXPECT_FALSE(QelCreatePrivateDirectory((dir / "file").c_str()));
}

TEST(UserFolders, CopyNeverReplacesAndLeavesTheSource) {
  TempFolder dir;
  TempFolder::Write(dir / "from/game.sav", "saved game");
  TempFolder::Write(dir / "to/old.sav", "keep me");
  std::filesystem::create_directories(dir / "to");
  ASSERT_TRUE(QelCopyFileNoReplace((dir / "from/game.sav").c_str(), (dir / "to/game.sav").c_str()));
  EXPECT_EQ(TempFolder::Read(dir / "to/game.sav"), "saved game");
  // The copy is readable and writable by its owner alone.
  EXPECT_EQ(ModeOf(dir / "to/game.sav"), 0600u);
  EXPECT_FALSE(QelCopyFileNoReplace((dir / "from/game.sav").c_str(), (dir / "to/old.sav").c_str()));
  EXPECT_EQ(TempFolder::Read(dir / "to/old.sav"), "keep me");
  EXPECT_EQ(TempFolder::Read(dir / "from/game.sav"), "saved game");
  // A folder as the source is refused, like a missing source.
  EXPECT_FALSE(QelCopyFileNoReplace((dir / "from").c_str(), (dir / "to/folder").c_str()));
  EXPECT_FALSE(QelCopyFileNoReplace((dir / "missing").c_str(), (dir / "to/missing").c_str()));
  // No temporary file is left behind.
  size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir / "to")) (void)e, ++entries;
  // The two are game.sav and old.sav, so the refused copies left nothing under their target names
  // either.
  EXPECT_EQ(entries, 2u);
}
