// The game's program: the program entry with the game's application.
#include <cstdlib>
#include <string>

#include "game/app/Wiring.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameMgr.h"
#include "game/shell/ProgramEntry.h"

int main(int argc, char** argv) {
  WireSubsystems();
  // A library that ends the process from inside a frame (Xlib does when the window is destroyed
  // under it) skips the shut-down: the options and profiles are still saved, while the globals
  // they are saved from are alive (handlers registered now run before the destructors of the
  // globals built before main).
  std::atexit([] { g_GameMgr.SaveAtExit(); });
  static int s_nInstance;
  const std::string sCmdLine = JoinCommandLine(argc, argv);
  return RunProgramEntry(&s_nInstance, sCmdLine.c_str(), g_GameApp);
}
