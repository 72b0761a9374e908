#include "game/app/Wiring.h"

#include "game/sim/PlayPresentation.h"
#include "game/ui/PlayScreen.h"

namespace {

CPlayScreen s_PlayScreen;

}  // namespace

void WireSubsystems() { SetPlayPresentation(&s_PlayScreen); }

void UnwireSubsystems() { SetPlayPresentation(nullptr); }
