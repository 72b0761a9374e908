/*
 * Keeps the installed presentation in one file-local pointer, which each new install overwrites.
 */
#include "game/shell/GamePresentation.h"

namespace {
IGamePresentation* s_pPresentation = nullptr;
}  // namespace

void SetGamePresentation(IGamePresentation* pPresentation) { s_pPresentation = pPresentation; }
IGamePresentation* GetGamePresentation() { return s_pPresentation; }
