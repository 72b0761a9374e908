/*
 * Derives the program's folder and name from the link /proc/self/exe, each worked out once at
 * first use. A folder set at run time goes before the real one until it is cleared; the name is
 * not affected by it.
 */
#include "platform/QelProgramFolder.h"

#include <unistd.h>

#include <climits>
#include <mutex>

namespace {

std::mutex g_Mutex;
std::string g_Override;

std::string ExePath() {
  char buf[PATH_MAX + 1];
  // readlink adds no terminator, so the buffer has one byte more than the length passed.
  ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return std::string();
  buf[n] = 0;
  return std::string(buf);
}

const std::string& RealFolder() {
  static const std::string folder = [] {
    std::string exe = ExePath();
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
  }();
  return folder;
}

}  // namespace

const std::string& QelGetProgramFolder() {
  std::lock_guard<std::mutex> lock(g_Mutex);
  return g_Override.empty() ? RealFolder() : g_Override;
}

const std::string& QelGetProgramName() {
  static const std::string name = [] {
    std::string exe = ExePath();
    size_t slash = exe.rfind('/');
    std::string base = slash == std::string::npos ? exe : exe.substr(slash + 1);
    size_t dot = base.rfind('.');
    // "tool.bin" becomes "tool"; a name whose only dot comes first, such as ".tool", stays whole.
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return base;
  }();
  return name;
}

void QelSetProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_Mutex);
  g_Override = folder;
  if (!g_Override.empty() && g_Override.back() != '/') g_Override += '/';
}
