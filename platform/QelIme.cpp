/*
 * Swaps a window's input context; an invalid window yields null.
 */
#include "platform/QelIme.h"

#include "platform/internal/QelWindowImpl.h"

HIMC ImmAssociateContext(HWND hWnd, HIMC hImc) {
  if (!IsWindow(hWnd)) return nullptr;
  HIMC hOld = hWnd->hImc;
  hWnd->hImc = hImc;
  return hOld;
}
