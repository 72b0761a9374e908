// The runtime's random generator: 15-bit results from a linear congruential generator,
// seed = seed * 214013 + 2531011, result (seed >> 16) & 0x7FFF. Each thread has its own seed,
// starting at 1, as the runtime's does. Used everywhere in place of std::rand.
#pragma once

#include <cstdint>

#define QEL_RAND_MAX 0x7FFF

int QelRand();
void QelSrand(uint32_t seed);
