// The game's program: the program entry with the game's application.
#include <string>

#include "game/app/Wiring.h"
#include "game/shell/GameApp.h"
#include "game/shell/ProgramEntry.h"

int main(int argc, char** argv) {
  WireSubsystems();
  static int s_nInstance;
  const std::string sCmdLine = JoinCommandLine(argc, argv);
  return RunProgramEntry(&s_nInstance, sCmdLine.c_str(), g_GameApp);
}
