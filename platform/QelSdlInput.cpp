// SDL events as Win32 messages: keys through the virtual-key table, text input per code point,
// text editing as the input-method messages, mouse, focus, close and window changes.
#include <SDL.h>

#include <array>
#include <string>

#include "platform/QelDebugOutput.h"
#include "platform/QelKeys.h"
#include "platform/internal/QelWindowImpl.h"

namespace {

// An all-zero entry means the key has no mapping, and TranslateKey drops it. The extended flag
// separates keys that share a scan code: both Ctrl keys have 0x1D, and only the right one is
// extended.
struct KeyInfo {
  BYTE vk;
  BYTE scan;  // the PC scan code (set 1) that Windows reports in lParam
  bool extended;
};

// One row of the sparse list; KeyTable places it by its scancode, so the order of the rows does
// not matter.
struct KeyRow {
  SDL_Scancode sdl;
  KeyInfo info;
};

// Physical keys. Letters and digits take their virtual key from the layout instead (below), as
// Windows does.
constexpr KeyRow kKeyTable[] = {
    {SDL_SCANCODE_A, {'A', 0x1E, false}},          {SDL_SCANCODE_B, {'B', 0x30, false}},
    {SDL_SCANCODE_C, {'C', 0x2E, false}},          {SDL_SCANCODE_D, {'D', 0x20, false}},
    {SDL_SCANCODE_E, {'E', 0x12, false}},          {SDL_SCANCODE_F, {'F', 0x21, false}},
    {SDL_SCANCODE_G, {'G', 0x22, false}},          {SDL_SCANCODE_H, {'H', 0x23, false}},
    {SDL_SCANCODE_I, {'I', 0x17, false}},          {SDL_SCANCODE_J, {'J', 0x24, false}},
    {SDL_SCANCODE_K, {'K', 0x25, false}},          {SDL_SCANCODE_L, {'L', 0x26, false}},
    {SDL_SCANCODE_M, {'M', 0x32, false}},          {SDL_SCANCODE_N, {'N', 0x31, false}},
    {SDL_SCANCODE_O, {'O', 0x18, false}},          {SDL_SCANCODE_P, {'P', 0x19, false}},
    {SDL_SCANCODE_Q, {'Q', 0x10, false}},          {SDL_SCANCODE_R, {'R', 0x13, false}},
    {SDL_SCANCODE_S, {'S', 0x1F, false}},          {SDL_SCANCODE_T, {'T', 0x14, false}},
    {SDL_SCANCODE_U, {'U', 0x16, false}},          {SDL_SCANCODE_V, {'V', 0x2F, false}},
    {SDL_SCANCODE_W, {'W', 0x11, false}},          {SDL_SCANCODE_X, {'X', 0x2D, false}},
    {SDL_SCANCODE_Y, {'Y', 0x15, false}},          {SDL_SCANCODE_Z, {'Z', 0x2C, false}},
    {SDL_SCANCODE_1, {'1', 0x02, false}},          {SDL_SCANCODE_2, {'2', 0x03, false}},
    {SDL_SCANCODE_3, {'3', 0x04, false}},          {SDL_SCANCODE_4, {'4', 0x05, false}},
    {SDL_SCANCODE_5, {'5', 0x06, false}},          {SDL_SCANCODE_6, {'6', 0x07, false}},
    {SDL_SCANCODE_7, {'7', 0x08, false}},          {SDL_SCANCODE_8, {'8', 0x09, false}},
    {SDL_SCANCODE_9, {'9', 0x0A, false}},          {SDL_SCANCODE_0, {'0', 0x0B, false}},
    {SDL_SCANCODE_RETURN, {VK_RETURN, 0x1C, false}}, {SDL_SCANCODE_ESCAPE, {VK_ESCAPE, 0x01, false}},
    {SDL_SCANCODE_BACKSPACE, {VK_BACK, 0x0E, false}}, {SDL_SCANCODE_TAB, {VK_TAB, 0x0F, false}},
    {SDL_SCANCODE_SPACE, {VK_SPACE, 0x39, false}}, {SDL_SCANCODE_MINUS, {VK_OEM_MINUS, 0x0C, false}},
    {SDL_SCANCODE_EQUALS, {VK_OEM_PLUS, 0x0D, false}}, {SDL_SCANCODE_LEFTBRACKET, {VK_OEM_4, 0x1A, false}},
    {SDL_SCANCODE_RIGHTBRACKET, {VK_OEM_6, 0x1B, false}}, {SDL_SCANCODE_BACKSLASH, {VK_OEM_5, 0x2B, false}},
    {SDL_SCANCODE_NONUSHASH, {VK_OEM_5, 0x2B, false}}, {SDL_SCANCODE_SEMICOLON, {VK_OEM_1, 0x27, false}},
    {SDL_SCANCODE_APOSTROPHE, {VK_OEM_7, 0x28, false}}, {SDL_SCANCODE_GRAVE, {VK_OEM_3, 0x29, false}},
    {SDL_SCANCODE_COMMA, {VK_OEM_COMMA, 0x33, false}}, {SDL_SCANCODE_PERIOD, {VK_OEM_PERIOD, 0x34, false}},
    {SDL_SCANCODE_SLASH, {VK_OEM_2, 0x35, false}}, {SDL_SCANCODE_CAPSLOCK, {VK_CAPITAL, 0x3A, false}},
    {SDL_SCANCODE_F1, {VK_F1, 0x3B, false}},       {SDL_SCANCODE_F2, {VK_F2, 0x3C, false}},
    {SDL_SCANCODE_F3, {VK_F3, 0x3D, false}},       {SDL_SCANCODE_F4, {VK_F4, 0x3E, false}},
    {SDL_SCANCODE_F5, {VK_F5, 0x3F, false}},       {SDL_SCANCODE_F6, {VK_F6, 0x40, false}},
    {SDL_SCANCODE_F7, {VK_F7, 0x41, false}},       {SDL_SCANCODE_F8, {VK_F8, 0x42, false}},
    {SDL_SCANCODE_F9, {VK_F9, 0x43, false}},       {SDL_SCANCODE_F10, {VK_F10, 0x44, false}},
    {SDL_SCANCODE_F11, {VK_F11, 0x57, false}},     {SDL_SCANCODE_F12, {VK_F12, 0x58, false}},
    {SDL_SCANCODE_F13, {VK_F13, 0x64, false}},     {SDL_SCANCODE_F14, {VK_F14, 0x65, false}},
    {SDL_SCANCODE_F15, {VK_F15, 0x66, false}},     {SDL_SCANCODE_F16, {VK_F16, 0x67, false}},
    {SDL_SCANCODE_F17, {VK_F17, 0x68, false}},     {SDL_SCANCODE_F18, {VK_F18, 0x69, false}},
    {SDL_SCANCODE_F19, {VK_F19, 0x6A, false}},     {SDL_SCANCODE_F20, {VK_F20, 0x6B, false}},
    {SDL_SCANCODE_F21, {VK_F21, 0x6C, false}},     {SDL_SCANCODE_F22, {VK_F22, 0x6D, false}},
    {SDL_SCANCODE_F23, {VK_F23, 0x6E, false}},     {SDL_SCANCODE_F24, {VK_F24, 0x76, false}},
    {SDL_SCANCODE_PRINTSCREEN, {VK_SNAPSHOT, 0x37, true}}, {SDL_SCANCODE_SCROLLLOCK, {VK_SCROLL, 0x46, false}},
    {SDL_SCANCODE_PAUSE, {VK_PAUSE, 0x45, false}}, {SDL_SCANCODE_INSERT, {VK_INSERT, 0x52, true}},
    {SDL_SCANCODE_HOME, {VK_HOME, 0x47, true}},    {SDL_SCANCODE_PAGEUP, {VK_PRIOR, 0x49, true}},
    {SDL_SCANCODE_DELETE, {VK_DELETE, 0x53, true}}, {SDL_SCANCODE_END, {VK_END, 0x4F, true}},
    {SDL_SCANCODE_PAGEDOWN, {VK_NEXT, 0x51, true}}, {SDL_SCANCODE_RIGHT, {VK_RIGHT, 0x4D, true}},
    {SDL_SCANCODE_LEFT, {VK_LEFT, 0x4B, true}},    {SDL_SCANCODE_DOWN, {VK_DOWN, 0x50, true}},
    {SDL_SCANCODE_UP, {VK_UP, 0x48, true}},        {SDL_SCANCODE_NUMLOCKCLEAR, {VK_NUMLOCK, 0x45, true}},
    {SDL_SCANCODE_KP_DIVIDE, {VK_DIVIDE, 0x35, true}}, {SDL_SCANCODE_KP_MULTIPLY, {VK_MULTIPLY, 0x37, false}},
    {SDL_SCANCODE_KP_MINUS, {VK_SUBTRACT, 0x4A, false}}, {SDL_SCANCODE_KP_PLUS, {VK_ADD, 0x4E, false}},
    {SDL_SCANCODE_KP_ENTER, {VK_RETURN, 0x1C, true}}, {SDL_SCANCODE_KP_1, {VK_NUMPAD1, 0x4F, false}},
    {SDL_SCANCODE_KP_2, {VK_NUMPAD2, 0x50, false}}, {SDL_SCANCODE_KP_3, {VK_NUMPAD3, 0x51, false}},
    {SDL_SCANCODE_KP_4, {VK_NUMPAD4, 0x4B, false}}, {SDL_SCANCODE_KP_5, {VK_NUMPAD5, 0x4C, false}},
    {SDL_SCANCODE_KP_6, {VK_NUMPAD6, 0x4D, false}}, {SDL_SCANCODE_KP_7, {VK_NUMPAD7, 0x47, false}},
    {SDL_SCANCODE_KP_8, {VK_NUMPAD8, 0x48, false}}, {SDL_SCANCODE_KP_9, {VK_NUMPAD9, 0x49, false}},
    {SDL_SCANCODE_KP_0, {VK_NUMPAD0, 0x52, false}}, {SDL_SCANCODE_KP_PERIOD, {VK_DECIMAL, 0x53, false}},
    {SDL_SCANCODE_KP_COMMA, {VK_SEPARATOR, 0x7E, false}}, {SDL_SCANCODE_NONUSBACKSLASH, {VK_OEM_102, 0x56, false}},
    {SDL_SCANCODE_APPLICATION, {VK_APPS, 0x5D, true}}, {SDL_SCANCODE_MENU, {VK_APPS, 0x5D, true}},
    {SDL_SCANCODE_HELP, {VK_HELP, 0x63, false}},   {SDL_SCANCODE_SELECT, {VK_SELECT, 0x00, false}},
    {SDL_SCANCODE_EXECUTE, {VK_EXECUTE, 0x00, false}}, {SDL_SCANCODE_CLEAR, {VK_CLEAR, 0x4C, false}},
    {SDL_SCANCODE_LCTRL, {VK_CONTROL, 0x1D, false}}, {SDL_SCANCODE_LSHIFT, {VK_SHIFT, 0x2A, false}},
    {SDL_SCANCODE_LALT, {VK_MENU, 0x38, false}},   {SDL_SCANCODE_LGUI, {VK_LWIN, 0x5B, true}},
    {SDL_SCANCODE_RCTRL, {VK_CONTROL, 0x1D, true}}, {SDL_SCANCODE_RSHIFT, {VK_SHIFT, 0x36, false}},
    {SDL_SCANCODE_RALT, {VK_MENU, 0x38, true}},    {SDL_SCANCODE_RGUI, {VK_RWIN, 0x5C, true}},
    {SDL_SCANCODE_MUTE, {VK_VOLUME_MUTE, 0x20, true}}, {SDL_SCANCODE_VOLUMEUP, {VK_VOLUME_UP, 0x30, true}},
    {SDL_SCANCODE_VOLUMEDOWN, {VK_VOLUME_DOWN, 0x2E, true}}, {SDL_SCANCODE_AUDIONEXT, {VK_MEDIA_NEXT_TRACK, 0x19, true}},
    {SDL_SCANCODE_AUDIOPREV, {VK_MEDIA_PREV_TRACK, 0x10, true}}, {SDL_SCANCODE_AUDIOSTOP, {VK_MEDIA_STOP, 0x24, true}},
    {SDL_SCANCODE_AUDIOPLAY, {VK_MEDIA_PLAY_PAUSE, 0x22, true}}, {SDL_SCANCODE_MAIL, {VK_LAUNCH_MAIL, 0x6C, true}},
    {SDL_SCANCODE_AC_SEARCH, {VK_BROWSER_SEARCH, 0x65, true}}, {SDL_SCANCODE_AC_HOME, {VK_BROWSER_HOME, 0x32, true}},
    {SDL_SCANCODE_AC_BACK, {VK_BROWSER_BACK, 0x6A, true}}, {SDL_SCANCODE_AC_FORWARD, {VK_BROWSER_FORWARD, 0x69, true}},
    {SDL_SCANCODE_AC_STOP, {VK_BROWSER_STOP, 0x68, true}}, {SDL_SCANCODE_AC_REFRESH, {VK_BROWSER_REFRESH, 0x67, true}},
    {SDL_SCANCODE_AC_BOOKMARKS, {VK_BROWSER_FAVORITES, 0x66, true}}, {SDL_SCANCODE_SLEEP, {VK_SLEEP, 0x5F, true}},
};

// Spreads the rows over an array indexed by scancode, once at first use, so a lookup needs no
// search. Scancodes without a row stay all zero.
const std::array<KeyInfo, SDL_NUM_SCANCODES>& KeyTable() {
  static const std::array<KeyInfo, SDL_NUM_SCANCODES> s_table = [] {
    std::array<KeyInfo, SDL_NUM_SCANCODES> t{};
    for (const KeyRow& row : kKeyTable) t[row.sdl] = row.info;
    return t;
  }();
  return s_table;
}

// The high bit of GetAsyncKeyState says that the key is held now; the low bit is left out because
// it does not mean that.
bool Down(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// The virtual key of an SDL key: 0 for keys Windows has no code for.
KeyInfo LookupKey(const SDL_Keysym& ks) {
  // The scancode indexes the array below, so values outside it end here as an unmapped key.
  if (ks.scancode < 0 || ks.scancode >= SDL_NUM_SCANCODES) return KeyInfo{};
  KeyInfo k = KeyTable()[ks.scancode];
  // The layout decides the letter while the scan code stays physical. On a French keyboard the key
  // in the Q position yields SDLK_a, so vk becomes 'A' and scan remains 0x10.
  if (ks.sym >= SDLK_a && ks.sym <= SDLK_z) k.vk = static_cast<BYTE>('A' + (ks.sym - SDLK_a));
  // Where the digit row yields other symbols unshifted, as on a French keyboard, this does not
  // match and the table's digit stands.
  if (ks.sym >= SDLK_0 && ks.sym <= SDLK_9) k.vk = static_cast<BYTE>('0' + (ks.sym - SDLK_0));
  // Without Num Lock the keypad is the cursor block (its non-extended twin).
  if (!(ks.mod & KMOD_NUM)) {
    // The order follows SDL's scancodes, which run from KP_1 to KP_9 and then KP_0. KP_7 has index
    // 6 and becomes VK_HOME; extended stays false, which tells it from the separate Home key.
    static const BYTE kNav[] = {VK_END, VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR, VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR, VK_INSERT};
    if (ks.scancode >= SDL_SCANCODE_KP_1 && ks.scancode <= SDL_SCANCODE_KP_0) {
      k.vk = kNav[ks.scancode - SDL_SCANCODE_KP_1];
    } else if (ks.scancode == SDL_SCANCODE_KP_PERIOD) {
      k.vk = VK_DELETE;
    }
  }
  return k;
}

// Builds the message and lParam that Windows would send for the key. Bits 0 to 15 hold the repeat
// count, here always 1, bits 16 to 23 the scan code, and the flags follow above. Pressing the
// right arrow gives 0x014D0001, and releasing it 0xC14D0001.
void TranslateKey(HWND hWnd, const SDL_KeyboardEvent& e, QelDeliverFn deliver) {
  KeyInfo k = LookupKey(e.keysym);
  if (k.vk == 0) return;  // a key with no virtual key is not passed on
  bool bDown = e.type == SDL_KEYDOWN;
  // Alt chords (and Alt itself) are system keys, unless Ctrl is down too (AltGr on Windows).
  bool bAltHeld = k.vk == VK_MENU ? (bDown || Down(k.extended ? VK_LMENU : VK_RMENU)) : Down(VK_MENU);
  // Alt is named separately because bAltHeld is already false when the last Alt goes up, and that
  // release must still be WM_SYSKEYUP. F10 is a system key even without Alt, as on Windows.
  bool bSys = !Down(VK_CONTROL) && (bAltHeld || k.vk == VK_MENU || k.vk == VK_F10);
  DWORD lParam = 1u | (DWORD(k.scan) << 16);
  if (k.extended) lParam |= 1u << 24;
  if (bAltHeld) lParam |= 1u << 29;
  // Bit 30 means the key was down before this event, which holds for a release and for an
  // auto-repeated press.
  if (!bDown || e.repeat) lParam |= 1u << 30;
  if (!bDown) lParam |= 1u << 31;
  UINT uMsg = bDown ? (bSys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (bSys ? WM_SYSKEYUP : WM_KEYUP);
  deliver(QelMakeMsg(hWnd, uMsg, k.vk, static_cast<LPARAM>(lParam)));
}

// Decodes UTF-8, skipping any byte that does not start a well-formed sequence.
std::u32string DecodeUtf8(const char* p, bool* pBad) {
  std::u32string out;
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  while (*s) {
    unsigned c = *s;
    // n is the number of continuation bytes, or -1 for a byte that cannot start a character. C0
    // and C1 could only start overlong forms, and F5 and above would exceed 0x10FFFF.
    int n = c < 0x80 ? 0 : (c >= 0xC2 && c < 0xE0) ? 1 : (c >= 0xE0 && c < 0xF0) ? 2 : (c >= 0xF0 && c < 0xF5) ? 3 : -1;
    if (n < 0) {
      *pBad = true;
      ++s;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for n of 1, 2 or 3. For E2 82 AC,
    // cp goes from 0x2 to 0x82 to 0x20AC.
    char32_t cp = n == 0 ? c : c & (0x3F >> n);
    int i = 1;
    for (; i <= n; ++i) {
      // The terminating zero is no continuation byte either, so a sequence cut short at the end
      // stops here and nothing past the terminator is read.
      if ((s[i] & 0xC0) != 0x80) break;
      cp = (cp << 6) | (s[i] & 0x3F);
    }
    // A character must use its shortest form: E0 80 80 would decode to 0, which is below 0x800,
    // and is refused. Two-byte forms need no test because C0 and C1 were already turned away.
    bool bOverlong = (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000);
    if (i <= n || bOverlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      *pBad = true;
      // Only the lead byte is skipped, so a good character right after it survives: E2 41 drops E2
      // and still yields "A".
      ++s;
      continue;
    }
    out.push_back(cp);
    s += n + 1;
  }
  return out;
}

// However many bytes are bad, one text gives at most one debug message.
std::u32string TextOf(const char* pText) {
  bool bBad = false;
  std::u32string text = DecodeUtf8(pText, &bBad);
  if (bBad) OutputDebugStringA("QelWindow: text input with invalid UTF-8; the bad bytes are ignored\n");
  return text;
}

// Handles committed text in two ways. During a composition begun by TranslateEditing it closes
// that composition with the result; otherwise the text was typed directly and goes out as
// characters.
void TranslateText(HWND hWnd, const char* pText, QelDeliverFn deliver) {
  std::u32string text = TextOf(pText);
  if (hWnd->bComposing) {
    // A finished composition: the result, then the end; the characters follow from the result
    // when the window leaves it to the default procedure.
    hWnd->bComposing = false;
    // The state is cleared before anything is delivered, so a handler that looks at the window
    // sees the composition as finished.
    hWnd->composition.clear();
    if (!text.empty()) {
      // The message carries only the last character, so the whole result is queued first for
      // whoever handles it. An empty text queues nothing, but the composition still gets its end
      // message.
      hWnd->pendingResults.push_back(text);
      deliver(QelMakeMsg(hWnd, WM_IME_COMPOSITION, text.back(), GCS_RESULTSTR));
    }
    deliver(QelMakeMsg(hWnd, WM_IME_ENDCOMPOSITION, 0, 0));
    return;
  }
  // Text typed with Ctrl or with the left Alt is a shortcut, not text (AltGr is the right Alt).
  if ((Down(VK_CONTROL) && !Down(VK_MENU)) || (Down(VK_LMENU) && !Down(VK_CONTROL))) return;
  // WM_UNICHAR takes a full code point, so characters beyond 0xFFFF need no surrogate pair. The 1
  // is the repeat count.
  for (char32_t c : text) deliver(QelMakeMsg(hWnd, WM_UNICHAR, c, 1));
}

// Follows a composition in progress. The first non-empty text starts it, each later one replaces
// the whole composition text, and an empty one ends it. A window thus gets the start message, one
// or more composition messages and then the end message, which TranslateText sends instead when
// the text is committed.
void TranslateEditing(HWND hWnd, const SDL_TextEditingEvent& e, QelDeliverFn deliver) {
  std::u32string text = TextOf(e.text);
  if (!hWnd->bComposing) {
    // An empty text outside a composition is ignored, so no end message comes without a start. A
    // window without an hImc never enters a composition here, and its committed text arrives as
    // plain characters.
    if (text.empty() || !hWnd->hImc) return;
    hWnd->bComposing = true;
    deliver(QelMakeMsg(hWnd, WM_IME_STARTCOMPOSITION, 0, 0));
  }
  // Stored before the message goes out, because the message holds only the last character and a
  // handler needs the rest.
  hWnd->composition = text;
  deliver(QelMakeMsg(hWnd, WM_IME_COMPOSITION, text.empty() ? 0 : text.back(), GCS_COMPSTR | GCS_CURSORPOS));
  if (text.empty()) {
    // The composition was cancelled.
    hWnd->bComposing = false;
    deliver(QelMakeMsg(hWnd, WM_IME_ENDCOMPOSITION, 0, 0));
  }
}

// Window coordinates in points become client pixels (they differ on HiDPI screens).
LPARAM PointParam(HWND hWnd, int x, int y) {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(hWnd->pSdl, &w, &h);
  SDL_GetWindowSizeInPixels(hWnd->pSdl, &pw, &ph);
  // The test for positive sizes also guards the divisions below.
  if (w > 0 && h > 0 && (pw != w || ph != h)) {
    // Multiplying first keeps the fraction: in a window 800 points and 1200 pixels wide, x = 101
    // gives 101 * 1200 / 800 = 151, while dividing first would give 101.
    x = x * pw / w;
    y = y * ph / h;
  }
  // The casts keep the sign within each 16-bit half, so a handler that reads the halves as signed
  // gets a position left of or above the client area back as negative.
  return MAKELPARAM(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// Gives the wParam flags for mouse messages from the keys and buttons held at the time of the
// call, not from the SDL event.
WPARAM MouseKeys() {
  WPARAM k = 0;
  if (Down(VK_LBUTTON)) k |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) k |= MK_RBUTTON;
  if (Down(VK_SHIFT)) k |= MK_SHIFT;
  if (Down(VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

void TranslateButton(HWND hWnd, const SDL_MouseButtonEvent& e, QelDeliverFn deliver) {
  bool bLeft = e.button == SDL_BUTTON_LEFT;
  // Only the left and right buttons are passed on; other buttons produce no message.
  if (!bLeft && e.button != SDL_BUTTON_RIGHT) return;
  UINT uMsg;
  WPARAM keys = MouseKeys();
  // The event's own button is set or cleared explicitly below, so that, whatever MouseKeys read, a
  // press includes its button and a release does not, as on Windows.
  WPARAM bit = bLeft ? MK_LBUTTON : MK_RBUTTON;
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    // SDL keeps counting quick clicks, so only even counts are double clicks: four fast presses
    // give down, double, down, double. Windows whose class lacks CS_DBLCLKS get plain down
    // messages.
    bool bDouble = (hWnd->nClassStyle & CS_DBLCLKS) && e.clicks >= 2 && e.clicks % 2 == 0;
    uMsg = bLeft ? (bDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : (bDouble ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
    keys |= bit;
  } else {
    uMsg = bLeft ? WM_LBUTTONUP : WM_RBUTTONUP;
    keys &= ~bit;
  }
  deliver(QelMakeMsg(hWnd, uMsg, keys, PointParam(hWnd, e.x, e.y)));
}

// Activation belongs to the whole program, so every window is told, not just the one whose focus
// changed. A focus event that does not change the state sends nothing.
void SetActive(bool bActive, QelDeliverFn deliver) {
  if (QelAppActive() == bActive) return;
  // Set before the messages go out, so handlers that ask already see the new state.
  QelSetAppActive(bActive);
  for (int i = 0; i < QelWindowCount(); ++i) deliver(QelMakeMsg(QelWindowAt(i), WM_ACTIVATEAPP, bActive ? TRUE : FALSE, 0));
}

void TranslateWindowEvent(HWND hWnd, const SDL_WindowEvent& e, QelDeliverFn deliver) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // This only passes on the request; the SDL window is not destroyed here.
      deliver(QelMakeMsg(hWnd, WM_CLOSE, 0, 0));
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SetActive(true, deliver);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      SetActive(false, deliver);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      deliver(QelMakeMsg(hWnd, WM_PAINT, 0, 0));
      break;
    case SDL_WINDOWEVENT_MOVED:
      deliver(QelMakeMsg(hWnd, WM_MOVE, 0, MAKELPARAM(static_cast<int16_t>(e.data1), static_cast<int16_t>(e.data2))));
      break;
    // These three share one path because the size is read from the window itself: the restored and
    // maximized events carry none. The size is in pixels, the same units that PointParam gives for
    // the mouse.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: {
      int pw = 0, ph = 0;
      SDL_GetWindowSizeInPixels(hWnd->pSdl, &pw, &ph);
      // The type comes from the window's flags, not from the event, so a size change while
      // maximized still reports SIZE_MAXIMIZED.
      WPARAM type = (SDL_GetWindowFlags(hWnd->pSdl) & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED;
      deliver(QelMakeMsg(hWnd, WM_SIZE, type, MAKELPARAM(pw, ph)));
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      // A minimized window reports a client size of 0 by 0, as on Windows.
      deliver(QelMakeMsg(hWnd, WM_SIZE, SIZE_MINIMIZED, 0));
      break;
    default:
      break;
  }
}

// Sends each SDL event to the translator for its kind, after finding the window by the SDL id in
// the event. Events whose id belongs to no known window are dropped, so the translators can rely
// on a valid hWnd.
void Translate(const SDL_Event& e, QelDeliverFn deliver) {
  switch (e.type) {
    case SDL_QUIT:
      // A quit request from outside (a signal, the session ending) closes the main window.
      if (HWND h = QelInputWindow()) deliver(QelMakeMsg(h, WM_CLOSE, 0, 0));
      break;
    case SDL_WINDOWEVENT:
      if (HWND h = QelWindowFromSdlId(e.window.windowID)) TranslateWindowEvent(h, e.window, deliver);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (HWND h = QelWindowFromSdlId(e.key.windowID)) TranslateKey(h, e.key, deliver);
      break;
    case SDL_TEXTINPUT:
      if (HWND h = QelWindowFromSdlId(e.text.windowID)) TranslateText(h, e.text.text, deliver);
      break;
    case SDL_TEXTEDITING:
      if (HWND h = QelWindowFromSdlId(e.edit.windowID)) TranslateEditing(h, e.edit, deliver);
      break;
    case SDL_MOUSEMOTION:
      if (HWND h = QelWindowFromSdlId(e.motion.windowID)) {
        deliver(QelMakeMsg(h, WM_MOUSEMOVE, MouseKeys(), PointParam(h, e.motion.x, e.motion.y)));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (HWND h = QelWindowFromSdlId(e.button.windowID)) TranslateButton(h, e.button, deliver);
      break;
    default:
      break;
  }
}

// Connects SDL's event queue to the message loop: Collect empties the queue through Translate, and
// Wait sleeps until there is something to collect.
class CQelSdlMessageSource : public IQelMessageSource {
 public:
  void Collect(QelDeliverFn pfnDeliver, bool) override {
    // Until SDL's event system is running there is nothing to poll, and the call delivers nothing.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e, pfnDeliver);
  }
  bool Wait(DWORD ms) override {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
      // Sleeping for the full time keeps a loop built on Wait from spinning while SDL is not
      // running.
      SDL_Delay(ms);
      return false;
    }
    // The null event pointer leaves the event in the queue for the next Collect. A wait of
    // 0xFFFFFFFF becomes -1 in the cast, which SDL takes as waiting without limit.
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) != 0;
  }
};

}  // namespace

// Every call gives the same static object, so callers must not delete it.
IQelMessageSource* QelSdlMessageSource() {
  static CQelSdlMessageSource s_source;
  return &s_source;
}
