/*
 * Moves text to and from SDL's clipboard, or a string in memory while the fake is on, and reports
 * an empty text as none when reading.
 */
#include "platform/QelClipboard.h"

#include <SDL.h>

namespace {
bool s_bFake = false;
std::string s_FakeText;
}  // namespace

void QelUseFakeClipboard(bool bFake) {
  s_bFake = bFake;
  s_FakeText.clear();
}

bool QelGetClipboardText(std::string& out) {
  out.clear();
  if (s_bFake) {
    out = s_FakeText;
    return !out.empty();
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return false;
  char* pText = SDL_GetClipboardText();
  if (!pText) return false;
  out = pText;
  // SDL allocated this copy, so SDL must free it.
  SDL_free(pText);
  return !out.empty();
}

bool QelSetClipboardText(const char* pText) {
  if (!pText) return false;
  if (s_bFake) {
    s_FakeText = pText;
    return true;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(pText) == 0;
}
