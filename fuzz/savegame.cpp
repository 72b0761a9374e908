// The saved game's record and area slots read from any bytes: the input is the buffer's start
// (the record) and also the slot of area 3. Whatever loads is in range; nothing reads or writes
// outside the buffer. The managers' own bodies have their own target (simsave).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/shell/GameServices.h"
#include "game/sim/PlayState.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> s_buffer(kSaveGameBufferSize);
  std::memset(s_buffer.data(), 0, s_buffer.size());
  std::memcpy(s_buffer.data(), data, std::min(size, size_t(CPlayState::kFirstSlotOffset)));
  const size_t nSlot = CPlayState::kFirstSlotOffset + 2 * CPlayState::kAreaSlotSize;
  std::memcpy(&s_buffer[nSlot], data, std::min(size, size_t(CPlayState::kAreaSlotSize)));
  static CPlayState s_Play;
  g_nGameMode = GAMEMODE_CAREER;
  if (s_Play.Load(s_buffer.data())) {
    if (g_nCurrentArea < 1 || g_nCurrentArea > 8 || g_nCurrentLevel < 0 || g_nCurrentLevel > 99 ||
        (g_nGameMode != GAMEMODE_CAREER && g_nGameMode != GAMEMODE_SANDBOX) || g_Player.GetMoney() < 0)
      std::abort();
  }
  for (int nArea = 0; nArea <= 9; ++nArea) s_Play.ReadAreaSlot(s_buffer.data(), nArea);
  return 0;
}
