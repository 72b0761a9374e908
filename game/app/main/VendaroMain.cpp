// The game's program: the program entry with the game's application.
#include <string>

#include "game/app/Wiring.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameMgr.h"
#include "game/shell/ProgramEntry.h"
#include "platform/QelEarlyExit.h"

int main(int argc, char** argv) {
  WireSubsystems();
  // A library that ends the process from inside a frame (Xlib does when the window is destroyed
  // under it) skips the shut-down: the options and profiles are still saved, while the globals
  // they are saved from are alive, and the process then ends with its status.
  QelSetEarlyExitHandler([] { return g_GameMgr.SaveAtExit(); });
  static int s_nInstance;
  const std::string sCmdLine = JoinCommandLine(argc, argv);
  return RunProgramEntry(&s_nInstance, sCmdLine.c_str(), g_GameApp);
}
