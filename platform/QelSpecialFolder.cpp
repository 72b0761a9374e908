/*
 * Works out the user's data and configuration base folders, taking a path from an override first,
 * then from an XDG variable, then from a default below the home folder. QelSetUserFolderRoots
 * stores the overrides under g_Mutex, and the two getters read them under the same lock but look
 * at the environment and the disk without it.
 */
#include "platform/QelSpecialFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/QelDiskName.h"

namespace {

std::mutex g_Mutex;
std::string g_DataOverride;
std::string g_ConfigOverride;

// Empty text stays empty instead of turning into "/", so an empty override still means "none";
// "/data" becomes "/data/" and "/data/" is kept.
std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // An unset or relative HOME falls through to the password database; without an absolute path
  // there either, the result is empty.
  if (home && home[0] == '/') return home;
  struct passwd pw;
  struct passwd* result = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result &&
      result->pw_dir && result->pw_dir[0] == '/')
    return result->pw_dir;
  return std::string();
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are invalid),
// else the fallback below the home folder.
std::string XdgFolder(const char* pVariable, const char* pFallback) {
  const char* value = std::getenv(pVariable);
  if (value && value[0] == '/') return WithSlash(value);
  std::string home = HomeFolder();
  // A home of "/home/u" and the fallback ".config" give "/home/u/.config/".
  return home.empty() ? std::string() : WithSlash(WithSlash(home) + pFallback);
}

}  // namespace

bool QelGetSpecialFolderPath(int nFolder, bool bCreate, std::string& out) {
  out.clear();
  if (nFolder != CSIDL_COMMON_APPDATA) return false;
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(g_Mutex);
    folder = g_DataOverride;
  }
  if (folder.empty()) folder = XdgFolder("XDG_DATA_HOME", ".local/share");
  if (folder.empty()) return false;
  // The base folder is the user's general one: made when missing, never changed otherwise.
  if (bCreate ? !QelCreateDirectory(folder.c_str(), 0700) : !QelIsDirectory(folder.c_str()))
    return false;
  out = folder;
  return true;
}

std::string QelGetConfigHome() {
  {
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (!g_ConfigOverride.empty()) return g_ConfigOverride;
  }
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}

void QelSetUserFolderRoots(const std::string& dataHome, const std::string& configHome) {
  std::lock_guard<std::mutex> lock(g_Mutex);
  g_DataOverride = WithSlash(dataHome);
  g_ConfigOverride = WithSlash(configHome);
}
