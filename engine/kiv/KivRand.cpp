/*
 * Steps a 32-bit linear congruential state and returns its bits 16 to 30; after KivSrand(0) the
 * first result is 2531011 >> 16 = 38.
 */
#include "engine/kiv/KivRand.h"

#include "platform/QelClock.h"

namespace {
DWORD s_nState = 0;
bool s_bSeeded = false;
}  // namespace

void KivSrand(DWORD nSeed) {
  s_nState = nSeed;
  s_bSeeded = true;
}

int KivRand() {
  if (!s_bSeeded) KivSrand(timeGetTime());
  s_nState = s_nState * 214013u + 2531011u;
  return int((s_nState >> 16) & 0x7FFF);
}
