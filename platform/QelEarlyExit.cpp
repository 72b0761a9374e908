/*
 * Registers one exit callback on the first call; the callback reads the handler at exit time, so
 * later calls only swap it.
 */
#include "platform/QelEarlyExit.h"

#include <stdlib.h>

#include <cstdio>

namespace {

QelEarlyExitHandler g_pfnHandler = nullptr;

void OnExit(int nStatus, void*) {
  if (!g_pfnHandler || !g_pfnHandler()) return;
  std::fflush(nullptr);
  _Exit(nStatus);
}

}  // namespace

void QelSetEarlyExitHandler(QelEarlyExitHandler pfnHandler) {
  static bool s_bRegistered = false;
  g_pfnHandler = pfnHandler;
  if (!s_bRegistered) s_bRegistered = on_exit(OnExit, nullptr) == 0;
}
