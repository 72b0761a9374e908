// What the presentation reads of the play screen around it: whether a play screen runs (the
// bubbles' buttons live in its GUI controls), whether it is restoring a saved game or setting up
// an area (bubbles and hosts then appear at once, without their effects), and whether the level
// played is the tutorial.
#pragma once

bool IsPlayScreenRunning();
bool IsPlayScreenLoading();
bool IsTutorialLevelPlayed();

// The play screen reports itself here while it runs; tests drive these too.
void SetPlayScreenRunning(bool bRunning);
void SetPlayScreenLoading(bool bLoading);
