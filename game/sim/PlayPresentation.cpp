/*
 * Holds the one presentation pointer that the header's inline helpers read through
 * GetPlayPresentation.
 */
#include "game/sim/PlayPresentation.h"

namespace {

IPlayPresentation* s_pPresentation = nullptr;

}  // namespace

void SetPlayPresentation(IPlayPresentation* pPresentation) { s_pPresentation = pPresentation; }

IPlayPresentation* GetPlayPresentation() { return s_pPresentation; }
