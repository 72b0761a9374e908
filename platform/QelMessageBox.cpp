/*
 * Translates a Win32 message box request into an SDL one and returns the ID of the chosen button.
 * The type bits are first turned into a button list, a default and an Escape answer, which both
 * routes build on. Without a display, or when SDL cannot show the box, the text goes to stderr and
 * the preset answer decides.
 */
#include "platform/QelMessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/internal/QelWindowImpl.h"

namespace {

// 0 matches no button ID, so it selects the default button.
int g_nHeadlessAnswer = 0;

// Parallel lists, in display order.
struct Buttons {
  std::vector<int> ids;
  std::vector<const char*> texts;
};

Buttons ButtonsOf(UINT uType) {
  switch (uType & 0xF) {
    case MB_OKCANCEL:
      return {{IDOK, IDCANCEL}, {"OK", "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, IDRETRY, IDIGNORE}, {"Abort", "Retry", "Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}};
    case MB_YESNO:
      return {{IDYES, IDNO}, {"Yes", "No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, IDCANCEL}, {"Retry", "Cancel"}};
    default:
      return {{IDOK}, {"OK"}};
  }
}

}  // namespace

void QelSetMessageBoxAnswer(int nAnswer) { g_nHeadlessAnswer = nAnswer; }

int MessageBoxA(HWND hWnd, const char* lpText, const char* lpCaption, UINT uType) {
  const char* pText = lpText ? lpText : "";
  const char* pCaption = lpCaption ? lpCaption : "Error";
  Buttons b = ButtonsOf(uType);
  // A zero-based index: MB_DEFBUTTON2 gives 1. One past the last button falls back to the first.
  size_t nDefault = (uType >> 8) & 0xF;
  if (nDefault >= b.ids.size()) nDefault = 0;
  // Escape (or closing the box) answers Cancel, else No, else the only button.
  int nEscape = b.ids.back() == IDCANCEL || b.ids.back() == IDNO ? b.ids.back() : b.ids[0];

  if (!QelNoDisplay()) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < b.ids.size(); ++i) {
      Uint32 flags = 0;
      if (i == nDefault) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (b.ids[i] == nEscape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      buttons.push_back(SDL_MessageBoxButtonData{flags, b.ids[i], b.texts[i]});
    }
    // Question boxes and boxes without an icon keep the information icon.
    Uint32 icon = SDL_MESSAGEBOX_INFORMATION;
    if ((uType & 0xF0) == MB_ICONERROR) icon = SDL_MESSAGEBOX_ERROR;
    if ((uType & 0xF0) == MB_ICONWARNING) icon = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData data{};
    data.flags = icon | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = IsWindow(hWnd) ? QelWindowSdl(hWnd) : nullptr;
    data.title = pCaption;
    data.message = pText;
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int id = -1;
    // A negative ID means the box was closed without a button.
    if (SDL_ShowMessageBox(&data, &id) == 0) return id < 0 ? nEscape : id;
  }
  fprintf(stderr, "[%s] %s\n", pCaption, pText);
  // A preset answer counts only if this box offers it.
  for (int id : b.ids) {
    if (id == g_nHeadlessAnswer) return id;
  }
  return b.ids[nDefault];
}
