/*
 * Keeps the installed simulation in one file-local pointer; installing null removes it.
 */
#include "game/shell/GameSimulation.h"

namespace {

IGameSimulation* s_pSimulation = nullptr;

}  // namespace

void SetGameSimulation(IGameSimulation* pSimulation) { s_pSimulation = pSimulation; }

IGameSimulation* GetGameSimulation() { return s_pSimulation; }
