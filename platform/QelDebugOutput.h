// The debugger output channel. Lines go to stderr when VENDARO_DEBUG_OUTPUT is set in the
// environment, and are dropped otherwise (there is no debugger to listen).
#pragma once

void OutputDebugStringA(const char* pText);
