// The engine's own random numbers (the ani player picks its sounds with them).
#pragma once

#include "platform/QelTypes.h"

// 0..32767 from a 32-bit state seeded on first use from the multimedia clock.
int KivRand();
// Seeds the state (tests; the engine itself seeds from the clock).
void KivSrand(DWORD nSeed);
