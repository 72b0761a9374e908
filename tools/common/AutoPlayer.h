// A scripted player of the career: it runs the real game headless on the driven clock, plays
// levels FIRST..LAST from a new profile through the player's input alone (clicks and keys posted
// as window messages through the scripted message source) and reads only what a player could see
// through the game's own queries: money, goals and their values, shops, plots, open menus,
// events, the phone, dialogs and the goal timer. Its strategy is a plain one: open the shops the
// goals ask for, stock, decorate and staff them, serve the customers at the registers, answer
// every event, advertise and add flair when the goals ask for it and money allows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SAutoLevelResult {
  int nLevel = 0;
  bool bWon = false;
  int nTier = 0;              // the goal timer's tier the level was won in: 1 green, 2 yellow, 3 red (0: lost)
  uint32_t nGameMs = 0;       // game time from the level's start to its end, every try
  int64_t nMoney = 0;         // the player's money when the level ended
  int64_t nWallMs = 0;        // wall time spent on the level
  int nTries = 0;             // how many times the level was played
  std::string sGoals;         // the goals with their final values, "Shops 2/2, Decor 0/1"
};

struct SAutoPlayerRun {
  int nFirst = 0, nLast = 0;
  std::vector<SAutoLevelResult> levels;
  uint64_t nGameMs = 0;
  int64_t nWallMs = 0;
  bool bStarted = false;
  std::string sProblem;  // why the run stopped early (empty when it played every level)
  // Every level of the range played and won.
  bool AllWon() const;
  // The table of the levels (Markdown) with the totals below it.
  std::string Table() const;
};

struct SAutoPlayerOptions {
  int nFirst = 1, nLast = 75;
  // The career saved in the data folder goes on (the title's Continue) from the level it was
  // left at, instead of a new one; levels after nLast are not played.
  bool bContinue = false;
  // A lost level's goes on at the next level as the front end starts a chosen level.
  bool bGoOn = false;
  int nTries = 3;          // how many times a level is played before it counts as lost
  bool bQuiet = false;     // no progress lines on stdout
  std::string sLogPath;    // the game's log (empty: none)
};

// Plays the levels; the data folder must be set (XDG_DATA_HOME and XDG_CONFIG_HOME or the user
// folder roots) and should be fresh unless the career is continued. When a level's tries are all
// lost the run stops, or with bGoOn goes on at the next level.
SAutoPlayerRun RunAutoPlayer(const SAutoPlayerOptions& options);
