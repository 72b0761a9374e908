#include "platform/QelShell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace {

// Handlers started earlier and not yet reaped.
std::vector<pid_t> s_Started;

// Reaps the handlers that have ended, so none stays behind as a zombie.
void ReapStarted() {
  for (size_t i = 0; i < s_Started.size();) {
    if (waitpid(s_Started[i], nullptr, WNOHANG) != 0) s_Started.erase(s_Started.begin() + long(i));
    else ++i;
  }
}

bool RealSpawn(const std::vector<std::string>& argv) {
  ReapStarted();
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // Not waited for: xdg-open hands over to the browser and ends; it is reaped on a later call.
  s_Started.push_back(pid);
  return true;
}

QelSpawnFn s_pSpawn = RealSpawn;

bool StartsWithNoCase(const char* p, const char* pPrefix) { return strncasecmp(p, pPrefix, std::strlen(pPrefix)) == 0; }

bool IsWebLink(const char* p) {
  size_t nScheme = 0;
  if (StartsWithNoCase(p, "http://")) nScheme = 7;
  else if (StartsWithNoCase(p, "https://")) nScheme = 8;
  else return false;
  if (p[nScheme] == 0) return false;
  for (const unsigned char* q = reinterpret_cast<const unsigned char*>(p); *q; ++q)
    if (*q <= 32 || *q == 127) return false;
  return true;
}

}  // namespace

void QelSetSpawnFn(QelSpawnFn pFn) { s_pSpawn = pFn ? pFn : RealSpawn; }

bool QelOpenWebLink(const char* pUrl) {
  if (!pUrl || !IsWebLink(pUrl)) return false;
  return s_pSpawn({"xdg-open", pUrl});
}

bool QelOpenFolder(const char* pPath) {
  if (!pPath || pPath[0] != '/') return false;
  for (const unsigned char* q = reinterpret_cast<const unsigned char*>(pPath); *q; ++q)
    if (*q < 32 || *q == 127) return false;
  struct stat st {};
  if (stat(pPath, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return s_pSpawn({"xdg-open", pPath});
}
