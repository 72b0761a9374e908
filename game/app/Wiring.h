// Joins the subsystems that may not include each other: the application installs the play
// screen's presentation for the simulation to report to.
#pragma once

// Installs the presentation; calling it again changes nothing.
void WireSubsystems();
// Takes it away again, before the subsystems shut down.
void UnwireSubsystems();
