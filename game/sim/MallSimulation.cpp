#include "game/sim/MallSimulation.h"

#include "game/sim/FeatureMgr.h"
#include "game/sim/MapMgr.h"
#include "game/sim/PersonMgr.h"
#include "game/sim/PlayState.h"
#include "game/sim/ShopMgr.h"

bool CMallSimulation::InitFeatures() { return g_FeatureMgr.Init(); }
bool CMallSimulation::InitShops() { return g_ShopMgr.Init(); }
bool CMallSimulation::InitPeople() { return g_PersonMgr.Init(); }
void CMallSimulation::TermFeatures() { g_FeatureMgr.Term(); }
void CMallSimulation::TermMap() { g_MapMgr.Term(); }
void CMallSimulation::TermPeople() { g_PersonMgr.Term(); }
void CMallSimulation::TermShops() { g_ShopMgr.Term(); }
bool CMallSimulation::HasPlayState() const { return g_pPlayState != nullptr; }
void CMallSimulation::TermPlayState() {
  if (g_pPlayState) g_pPlayState->Term();
}
