// The saved game's record and area slots read from any bytes: the input is the buffer's start
// (the record) and also the slot of area 3. Whatever loads is in range; nothing reads or writes
// outside the buffer. The same bytes are then the body of each section of the shop events and
// the play screen (corners, phone, tips, search, bottom bar), which load or are refused in range
// with no engine behind them. The mall's other bodies have their own target (simsave).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/shell/GameServices.h"
#include "game/sim/EventMgr.h"
#include "game/sim/PlayState.h"
#include "game/sim/PlayValues.h"
#include "game/sim/Player.h"
#include "game/sim/SaveCursor.h"
#include "game/ui/BottomBar.h"
#include "game/ui/CornerMgr.h"
#include "game/ui/PhoneMgr.h"
#include "game/ui/TipMgr.h"
#include "game/ui/WaldoMgr.h"

namespace {

// The section body the bytes start with, read by one manager.
template <class T>
bool LoadBody(T& mgr, const uint8_t* data, size_t size) {
  CSaveReader in(data, size);
  return mgr.Load(in);
}

}  // namespace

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

  if (LoadBody(g_EventMgr, data, size) && (g_EventMgr.GetCount() < 0 || g_EventMgr.GetCount() > CEventMgr::kSlots))
    std::abort();
  g_EventMgr.ClearAll();
  if (LoadBody(g_CornerMgr, data, size) &&
      (g_CornerMgr.GetState() < CORNERSTATE_EMPTY || g_CornerMgr.GetState() > CORNERSTATE_LEAVING))
    std::abort();
  g_CornerMgr.Clear();
  if (LoadBody(g_PhoneMgr, data, size) &&
      (g_PhoneMgr.GetState() < PHONESTATE_IDLE || g_PhoneMgr.GetState() > PHONESTATE_HUNG_UP))
    std::abort();
  g_PhoneMgr.Clear();
  if (LoadBody(g_TipMgr, data, size) && (g_TipMgr.GetTipSet() < 1 || g_TipMgr.GetTipSet() > 99)) std::abort();
  g_TipMgr.Clear();
  if (LoadBody(g_WaldoMgr, data, size) && (g_WaldoMgr.GetCountdown() < 0 || g_WaldoMgr.GetFinds() < 0)) std::abort();
  g_WaldoMgr.Clear();
  LoadBody(g_BottomBar, data, size);
  g_BottomBar.Term();
  return 0;
}
