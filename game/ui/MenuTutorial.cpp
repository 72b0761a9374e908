/*
 * Keeps the tutorial's current menu step; a value outside the known steps becomes the free step.
 */
#include "game/ui/MenuTutorial.h"

namespace {
int s_nStep = TUTORIALMENU_FREE;
}  // namespace

int GetTutorialMenuStep() { return s_nStep; }
void SetTutorialMenuStep(int nStep) { s_nStep = nStep >= TUTORIALMENU_FREE && nStep <= TUTORIALMENU_SIGNS ? nStep : TUTORIALMENU_FREE; }
