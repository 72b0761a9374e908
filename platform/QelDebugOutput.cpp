/*
 * Writes text to stderr if an environment variable was set at the first call.
 */
#include "platform/QelDebugOutput.h"

#include <cstdio>
#include <cstdlib>

void OutputDebugStringA(const char* pText) {
  static const bool enabled = std::getenv("VENDARO_DEBUG_OUTPUT") != nullptr;
  if (enabled && pText) std::fputs(pText, stderr);
}
