/*
 * Answers from a test replacement when one is set, otherwise from the system: sysinfo for the
 * memory, the password database and then USER for the login name.
 */
#include "platform/QelSystemInfo.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

uint64_t g_nMemoryOverride = 0;
QelUserNameFn g_pfnUserName = nullptr;

bool RealUserName(std::string& out) {
  out.clear();
  // sysconf gives -1 when it has no size to suggest, hence the fixed fallback.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name) {
    out = found->pw_name;
    return true;
  }
  const char* env = std::getenv("USER");
  if (env && *env) {
    out = env;
    return true;
  }
  return false;
}

}  // namespace

uint64_t QelGetTotalPhysicalMemory() {
  if (g_nMemoryOverride) return g_nMemoryOverride;
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // totalram counts blocks of mem_unit bytes; widening it first keeps the product in 64 bits.
  return static_cast<uint64_t>(info.totalram) * (info.mem_unit ? info.mem_unit : 1);
}

bool QelGetUserName(std::string& out) {
  out.clear();
  bool ok = g_pfnUserName ? g_pfnUserName(out) : RealUserName(out);
  // A source may have written something before failing.
  if (!ok) out.clear();
  return ok && !out.empty();
}

void QelSetTotalPhysicalMemory(uint64_t nBytes) { g_nMemoryOverride = nBytes; }
void QelSetUserNameFn(QelUserNameFn pFn) { g_pfnUserName = pFn; }
