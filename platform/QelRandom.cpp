/*
 * Advances the calling thread's seed for each number; seed 1 first gives 41.
 */
#include "platform/QelRandom.h"

namespace {
thread_local uint32_t t_nSeed = 1;
}

int QelRand() {
  t_nSeed = t_nSeed * 214013u + 2531011u;
  return static_cast<int>((t_nSeed >> 16) & 0x7FFF);
}

void QelSrand(uint32_t seed) { t_nSeed = seed; }
