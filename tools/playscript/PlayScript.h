// A play script: input and checks, one command a line, played into the running game.
//   click X Y        a left click at game coordinates (the 1024 x 768 work area)
//   key NAME         a key pressed and let go: the virtual-key name without "VK_" (ESCAPE, F5)
//                    or a letter or digit, after "SHIFT+" and/or "CONTROL+" held around it
//   type TEXT        the text typed, character by character
//   wait MS [fast]   the game runs on for at least MS milliseconds of its clock; with "fast" its
//                    frames are left undrawn meanwhile (the game runs as ever, only quicker),
//                    and the last one is drawn again before the next command
//   shot NAME        the frame last presented, written as NAME.png
//   expect-state ID  the current state must be the one of that id
//   expect-log TEXT  the game's log must hold the text
//   dialog ID [N]    the dialog of that state id opens as its opener in the game opens it (the
//                    help at topic N); for dialogs whose screens of their own come later
//   level MODE N     play starts at level N of the mode ("career" or "sandbox") in the level's
//                    mall area: the play requests are set as the front end sets them, then the
//                    game's play command (40005) is posted; from play itself it starts play anew
//   command ID [N]   the command id posted to the game's window as a menu or cheat sends it
//                    (42039 switches play's developer mode), with N as its parameter
//   quit             the game's window is closed
//   restart          the game ends and starts again on the same data folder; the script goes on
// Blank lines and lines starting with "#" are skipped. A click or key that is the script's last
// line may end the game itself (an Exit button).
#pragma once

#include <string>
#include <vector>

struct SPlayCommand {
  enum Kind { kClick, kKey, kType, kWait, kShot, kExpectState, kExpectLog, kDialog, kLevel, kCommand, kQuit, kRestart };
  Kind kind = kQuit;
  int nLine = 0;
  int a = 0;  // x, key code, milliseconds, state id or game mode
  int b = 0;  // y, the help topic, the level, the command's parameter or a fast wait (1)
  std::vector<int> held;  // keys held around a key: SHIFT, CONTROL
  std::string sText;
};

class CPlayScript {
 public:
  // False with a message naming the line on the first line that is not a command.
  bool Parse(const std::string& sText, std::string* pError);
  bool Load(const std::string& sPath, std::string* pError);
  const std::vector<SPlayCommand>& Commands() const { return m_Commands; }

  // The virtual-key code of a key name (0 for none).
  static int KeyCode(const std::string& sName);
  // A key name with its held keys in front ("CONTROL+SHIFT+G"): false when a part names no key.
  static bool KeyChord(const std::string& sName, int* pKey, std::vector<int>* pHeld);

 private:
  std::vector<SPlayCommand> m_Commands;
};
