// Saved bodies of the mall's managers: any bytes load or are refused, and what loads stays in the
// ranges the game relies on (money never negative, levels 0..99, tracks 2 or 3, checkout lines of
// at most six, at most 200 people); the loaded timed actions and people then run one frame safely.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/shell/GameClock.h"
#include "game/sim/ActionMgr.h"
#include "game/sim/LevelMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"
#include "game/sim/SimMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    CSaveReader in(data, size);
    CPlayer player;
    if (player.Load(in) && (player.GetMoney() < 0 || player.GetBanked() < 0 || player.GetLevel() < 0 ||
                            player.GetLevel() > 99))
      std::abort();
  }
  {
    CSaveReader in(data, size);
    CLevelMgr level;
    if (level.Load(in) && (level.GetLevel() < 0 || level.GetLevel() > 99 ||
                           (level.GetTrack() != 2 && level.GetTrack() != 3) || level.GetLevelTimeSecs() < 1))
      std::abort();
  }
  {
    CSaveReader in(data, size);
    CMapRow row;
    if (row.Load(in)) {
      if (row.m_nPlotCount < 0 || row.m_nPlotCount > CMapRow::kPlots) std::abort();
      for (const CPlot& p : row.m_aPlots)
        if (p.m_Queue.GetCount() < 0 || p.m_Queue.GetCount() > CRegisterQueue::kSpots || p.m_Shop.m_nRating < 0 ||
            p.m_Shop.m_nRating > 50)
          std::abort();
    }
    CSaveReader mapIn(data, size);
    g_MapMgr.Load(mapIn);
  }
  // The people's section read from the same bytes, repeated to its full size.
  static uint8_t s_people[CSimMgr::kSaveSize];
  if (size) {
    for (size_t i = 0; i < sizeof s_people; ++i) s_people[i] = data[i % size];
    CSaveReader in(s_people, sizeof s_people);
    if (g_SimMgr.Load(in)) {
      if (g_SimMgr.GetPeopleCount() < 0 || g_SimMgr.GetPeopleCount() > CSimMgr::kSlots ||
          g_SimMgr.GetSpawnTarget() > CSimMgr::kMaxSpawn || g_SimMgr.GetPendingSpawns() < 0)
        std::abort();
      g_nFrameDelta = 16;
      g_SimMgr.Update();
    }
    g_SimMgr.Term();
  }
  // A table of actions read from the same bytes, repeated to its full size.
  static uint8_t s_table[CActionMgr::kSaveSize];
  if (size) {
    for (size_t i = 0; i < sizeof s_table; ++i) s_table[i] = data[i % size];
    CSaveReader in(s_table, sizeof s_table);
    if (g_ActionMgr.Load(in)) {
      g_nFrameDelta = 16;
      g_nGameClock += 16;
      g_ActionMgr.Update();
      g_ActionMgr.ClearAll();
    }
  }
  return 0;
}
