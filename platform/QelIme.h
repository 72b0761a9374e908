// Input method contexts: a window composes text through its context; with none it takes typed
// characters only, without compositions.
#pragma once

#include "platform/QelTypes.h"

typedef void* HIMC;

// Gives the window the context (null detaches it) and returns the one it had; every window
// starts with a context of its own.
HIMC ImmAssociateContext(HWND hWnd, HIMC hImc);
