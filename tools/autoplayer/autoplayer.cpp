// autoplayer [--levels FIRST-LAST] [--continue] [--go-on] [--tries N] [--table PATH] [--log PATH] [--quiet]:
// plays the career's levels FIRST..LAST (default 1-75) headless through the player's input alone,
// from a new profile in the data folder that XDG_DATA_HOME and XDG_CONFIG_HOME name (both must be
// set), and writes the table of the levels (result, tier, game time, money, wall time) to PATH
// (default build/autoplayer-table.md beside the program's folder) with the game time per wall time
// below it. Exits 0 only when it won every level it played, 1 when a level was lost or the run
// stopped (the table names the level, its goals and their final values), 2 for a bad command line.
// --continue goes on with the career saved in that folder (the title's Continue) up to LAST. A
// level is tried N times (3); with --go-on a lost level does not end the run: the next one starts
// as the front end starts a chosen level, so the table shows every level.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/common/AutoPlayer.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: autoplayer [--levels FIRST-LAST] [--continue] [--go-on] [--tries N] [--table PATH] [--log PATH] "
               "[--quiet]\n");
  return 2;
}

bool ReadRange(const std::string& s, int* pFirst, int* pLast) {
  const size_t nDash = s.find('-');
  const std::string a = s.substr(0, nDash), b = nDash == std::string::npos ? a : s.substr(nDash + 1);
  if (a.empty() || b.empty() || a.find_first_not_of("0123456789") != std::string::npos ||
      b.find_first_not_of("0123456789") != std::string::npos || a.size() > 3 || b.size() > 3)
    return false;
  *pFirst = std::atoi(a.c_str());
  *pLast = std::atoi(b.c_str());
  return *pFirst >= 1 && *pLast >= *pFirst && *pLast <= 75;
}

}  // namespace

int main(int argc, char** argv) {
  SAutoPlayerOptions options;
  fs::path table = fs::absolute(argv[0]).parent_path().parent_path() / "autoplayer-table.md";
  for (int i = 1; i < argc; ++i) {
    const std::string sArg = argv[i];
    const bool bValue = i + 1 < argc;
    if (sArg == "--levels" && bValue) {
      if (!ReadRange(argv[++i], &options.nFirst, &options.nLast)) return Usage();
    } else if (sArg == "--table" && bValue) {
      table = argv[++i];
    } else if (sArg == "--log" && bValue) {
      options.sLogPath = argv[++i];
    } else if (sArg == "--tries" && bValue) {
      const std::string sTries = argv[++i];
      if (sTries.empty() || sTries.size() > 2 || sTries.find_first_not_of("0123456789") != std::string::npos) return Usage();
      options.nTries = std::atoi(sTries.c_str());
      if (options.nTries < 1) return Usage();
    } else if (sArg == "--continue") {
      options.bContinue = true;
    } else if (sArg == "--go-on") {
      options.bGoOn = true;
    } else if (sArg == "--quiet") {
      options.bQuiet = true;
    } else {
      return Usage();
    }
  }
  // A new profile is wanted: the run never plays in the user's own data folder by accident.
  const char* pData = std::getenv("XDG_DATA_HOME");
  const char* pConfig = std::getenv("XDG_CONFIG_HOME");
  if (!pData || !*pData || !pConfig || !*pConfig) {
    std::fprintf(stderr, "autoplayer: set XDG_DATA_HOME and XDG_CONFIG_HOME to a fresh folder for the new profile\n");
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // SIGTERM and SIGINT end the run as they end any program: the scripted input would never
  // deliver the quit message the windowing library makes of them.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);

  const SAutoPlayerRun run = RunAutoPlayer(options);
  const std::string sTable = "# The career played by the scripted player: levels " + std::to_string(run.nFirst) +
                             " to " + std::to_string(run.nLast) + "\n\n" + run.Table();
  const fs::path temp = table.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << sTable;
    if (!out.flush()) {
      std::fprintf(stderr, "autoplayer: cannot write %s\n", temp.string().c_str());
      return 1;
    }
  }
  std::error_code ec;
  fs::rename(temp, table, ec);
  if (ec) {
    std::fprintf(stderr, "autoplayer: cannot write %s\n", table.string().c_str());
    return 1;
  }
  std::fputs(sTable.c_str(), stdout);
  if (!run.AllWon()) {
    std::fprintf(stderr, "autoplayer: %s\n",
                 run.sProblem.empty() ? "not every level was won (see the table)" : run.sProblem.c_str());
    return 1;
  }
  return 0;
}
