/*
 * Passes the game manager's start-up, shut-down and save calls on to the global managers, holding
 * no state of its own. The play state is the one part reached through a pointer that may be null,
 * so the calls that use it test it first.
 */
#include "game/sim/MallSimulation.h"

#include "game/sim/EventMgr.h"
#include "game/sim/FeatureMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonMgr.h"
#include "game/sim/PlayState.h"
#include "game/sim/ShopMgr.h"
#include "game/sim/SimMgr.h"

bool CMallSimulation::InitFeatures() { return g_FeatureMgr.Init(); }
bool CMallSimulation::InitShops() { return g_ShopMgr.Init(); }
bool CMallSimulation::InitPeople() {
  // The shops' and the people's logics join the registry before the engine takes it.
  CSimMgr::RegisterLogics();
  CEventMgr::RegisterLogics();
  return g_PersonMgr.Init();
}
void CMallSimulation::TermFeatures() { g_FeatureMgr.Term(); }
void CMallSimulation::TermMap() {
  g_MapMgr.Term();
  g_SimMgr.Term();
}
void CMallSimulation::TermPeople() { g_PersonMgr.Term(); }
void CMallSimulation::TermShops() { g_ShopMgr.Term(); }
bool CMallSimulation::HasPlayState() const { return g_pPlayState != nullptr; }
// Does nothing without a play state. The pointer is not cleared here, and HasPlayState goes by
// that pointer.
void CMallSimulation::TermPlayState() {
  if (g_pPlayState) g_pPlayState->Term();
}

// The buffer must reach past kFirstSlotOffset by kAreas whole slots, however few are in use; a
// smaller one is refused before anything is written.
bool CMallSimulation::SavePlayState(uint8_t* pBuffer, size_t nSize) {
  // The record and the slots lie below the save file's own bytes.
  if (!g_pPlayState || !pBuffer || nSize < CPlayState::kFirstSlotOffset + kAreas * CPlayState::kAreaSlotSize)
    return false;
  return g_pPlayState->Save(pBuffer) != nullptr;
}
bool CMallSimulation::HoldsSavedGame(const uint8_t* pBuffer) const { return CPlayState::CheckSavedRecord(pBuffer); }
int CMallSimulation::GetAreaOfLevel(int nLevel) const { return g_FeatureMgr.GetAreaOfLevel(nLevel); }
int CMallSimulation::GetLastAreaStartLevel(int nLevel) const { return g_FeatureMgr.GetLastAreaStartLevel(nLevel); }
int CMallSimulation::GetAreaStartMoney(int nArea, int nLevel) const {
  return CFeatureMgr::GetAreaStartMoney(nArea, nLevel);
}
