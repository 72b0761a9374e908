// Options files with profiles: any text loads at most five profiles, every one with a GUID that
// may name a save file, and the list written back loads again the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "game/shell/GameMgr.h"
#include "game/shell/ProgramEntry.h"
#include "game/shell/UserMgr.h"

namespace {
// The options file of this run, removed at exit.
struct SScratchFile {
  std::string name = (std::filesystem::temp_directory_path() /
                      ("fuzz-profiles-" + std::to_string(std::random_device{}()) + ".ini")).string();
  ~SScratchFile() { std::remove(name.c_str()); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const SScratchFile s_scratch;
  const std::string& s_file = s_scratch.name;
  {
    std::ofstream out(s_file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  g_sIniFile = s_file;
  CGameMgr mgr;
  mgr.LoadOptions();
  if (mgr.m_Options.nMusicVolume < 0 || mgr.m_Options.nMusicVolume > 100) std::abort();
  if (std::strlen(mgr.m_Options.szAppGuid) >= sizeof mgr.m_Options.szAppGuid) std::abort();

  CUserMgr users;
  int count = users.LoadAll(s_file.c_str());
  if (count < 0 || count > kMaxUsers) std::abort();
  std::string names[kMaxUsers];
  for (int i = 0; i < count; ++i) {
    const CUserProfile* p = users.GetUser(i);
    if (!p || !CUserProfile::IsValidGuid(p->m_szGuid)) std::abort();
    if (std::strlen(p->m_szName) >= sizeof p->m_szName) std::abort();
    names[i] = p->m_szName;
  }
  if (users.SaveAll(s_file.c_str(), nullptr) == count && count > 0) {
    CUserMgr again;
    if (again.LoadAll(s_file.c_str()) != count) std::abort();
    for (int i = 0; i < count; ++i)
      if (names[i] != again.GetUser(i)->m_szName) std::abort();
  }
  return 0;
}
