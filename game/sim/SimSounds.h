// The few effects the mall's managers play, by name on the engine's sound manager at the
// effects volume. Nothing plays while sound is off or the engine has no sound manager.
#pragma once

// Pan -100 (left) .. 100 (right).
void PlaySimSound(const char* pName, int nPan = 0);
// The effect named pName followed by n ("GAME_SHOPS_ADCROWD" 3 is "GAME_SHOPS_ADCROWD3").
void PlaySimSoundNumbered(const char* pName, int n, int nPan = 0);
// "GAME_END_COUNTUP" 1 or 2 (1 with a 70 % chance), at most once per 50 ms of the frame clock;
// bBonus plays "GAME_END_BONUSCOUNTUP" on its own throttle.
void PlaySimCountUpTick(bool bBonus);
