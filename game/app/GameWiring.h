// The wiring of the game's libraries into one program: the table that makes a state for each
// state id, and the logics the layers above the shell bring. The program's main and the play
// driver both call it before the game starts.
#pragma once

// Installs the state table and the logics; safe to call more than once.
void WireGame();
