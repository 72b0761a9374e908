// The screen fade every screen starts with: the old picture fades out, then the new one fades in.
// It blocks: a screen calls BeginScreenFade, draws its new picture into the frame left open, and
// then keeps calling StepScreenFade and drawing while that gives true. With a capture target the
// display surface fades the picture itself; otherwise the "GAME_FADE" picture is laid over it.
#pragma once

// False when no fade can run: the screen then sets its frame image and draws one frame itself.
bool BeginScreenFade(int nDurationMs, const char* pFrameName);
bool StepScreenFade();
// Waits out the rest of a step of ms since the last one and lets the sound fades go on.
void PaceScreenFadeStep(int nMs);

bool BeginRendererScreenFade(int nDurationMs, const char* pFrameName);
bool StepRendererScreenFade();
bool BeginImageScreenFade(int nDurationMs);
bool StepImageScreenFade();
