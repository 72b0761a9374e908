// Joins the subsystems that may not include each other: the application installs the table that
// makes a state for each state id, the play screen's presentation for the simulation to report
// to, the simulation and the presentation's talk library for the game manager's start-up and
// shut-down (with the presentation's sprite logics for the logic registry). The program's main and
// the play driver both call it before the game starts.
#pragma once

// Installs the state table, the presentations and the simulation; calling it again changes nothing.
void WireSubsystems();
// Takes it away again, before the subsystems shut down.
void UnwireSubsystems();
