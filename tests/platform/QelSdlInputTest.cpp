// SDL events pushed into SDL's queue come out as the Win32 messages the game reads.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/QelKeys.h"
#include "platform/QelWindow.h"
#include "platform/internal/QelWindowImpl.h"
#include "tests/platform/WindowFixture.h"

namespace {

// Builds SDL events by hand, pushes them into SDL's queue and gives back what the window procedure
// recorded. The helpers only queue: the procedure sees nothing until Input() pumps, so a test can
// line up several events and check the order of the messages they give together.
class SdlInput : public WindowFixture {
 protected:
  Uint32 Id() const { return SDL_GetWindowID(QelWindowSdl(m_hWnd)); }
  // Num Lock is on by default, so keypad digits stay digits. No test here sets an Alt or Ctrl bit
  // in mod, so a chord can be known only from the modifier's own key event pushed before it.
  void Key(bool bDown, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NUM, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = Id();
    e.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error. A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  void Text(const char* pText, bool bEditing = false) {
    SDL_Event e{};
    e.type = bEditing ? SDL_TEXTEDITING : SDL_TEXTINPUT;
    // SDL_Event is a union, and its edit and text forms begin with the same fields, so this sets
    // the window for both.
    e.text.windowID = Id();
    // The copy stops one byte short of the array, and the event was zeroed, so even a text that is
    // cut off stays terminated.
    strncpy(bEditing ? e.edit.text : e.text.text, pText, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = Id();
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // SDL counts clicks itself for real input; a pushed event carries the count given here, so 2
  // makes a double click whatever the time between the presses.
  void Button(bool bDown, Uint8 button, int x, int y, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = Id();
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // Everything the procedure got, excluding what the dummy driver adds by itself.
  std::vector<RecordedMsg> Input() {
    Pump();
    std::vector<RecordedMsg> out;
    for (const RecordedMsg& r : Log()) {
      if (r.message != WM_PAINT && r.message != WM_SIZE && r.message != WM_MOVE) out.push_back(r);
    }
    // The log is static and keeps growing, so clearing it makes each call give just the messages
    // since the one before.
    Log().clear();
    return out;
  }
};

// Packs a Win32 key lParam: repeat count 1, scan code from bit 16, extended at bit 24, Alt at bit
// 29, and bits 30 and 31 together for a release. Scan code 0x1E gives 0x001E0001 for a press and
// 0xC01E0001 for a release.
LPARAM KeyParam(int scan, bool extended, bool alt, bool up) {
  DWORD l = 1u | (DWORD(scan) << 16) | (extended ? 1u << 24 : 0) | (alt ? 1u << 29 : 0) | (up ? 3u << 30 : 0);
  return static_cast<LPARAM>(l);
}

}  // namespace

TEST_F(SdlInput, KeysGoThroughTheVirtualKeyTable) {
  struct Case {
    SDL_Scancode sc;
    SDL_Keycode sym;
    Uint16 mod;
    WPARAM vk;  // 0: no message
    // The scan code and the extended flag are compared only where vk is not 0. The flag is what
    // tells keys with one scan code apart: keypad Enter has 0x1C with it, the main Return key 0x1C
    // without.
    int scan;
    bool extended;
  } cases[] = {
      {SDL_SCANCODE_A, SDLK_a, KMOD_NUM, 'A', 0x1E, false},
      {SDL_SCANCODE_Q, SDLK_a, KMOD_NUM, 'A', 0x10, false},  // a French layout: the layout's letter
      {SDL_SCANCODE_7, SDLK_7, KMOD_NUM, '7', 0x08, false},
      {SDL_SCANCODE_F1, SDLK_F1, KMOD_NUM, VK_F1, 0x3B, false},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_NUM, VK_F12, 0x58, false},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NUM, VK_RIGHT, 0x4D, true},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NUM, VK_PAUSE, 0x45, false},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NUM, VK_ESCAPE, 0x01, false},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, VK_RETURN, 0x1C, true},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, VK_NUMPAD7, 0x47, false},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, VK_HOME, 0x47, false},  // Num Lock off
      {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_NUM, VK_OEM_1, 0x27, false},
      {SDL_SCANCODE_LANG1, SDLK_UNKNOWN, KMOD_NUM, 0, 0, false},  // no virtual key: nothing
      {static_cast<SDL_Scancode>(511), SDLK_UNKNOWN, KMOD_NUM, 0, 0, false},
  };
  for (const Case& c : cases) {
    Key(true, c.sc, c.sym, c.mod);
    Key(true, c.sc, c.sym, c.mod, 1);
    Key(false, c.sc, c.sym, c.mod);
    auto in = Input();
    // A key without a virtual key must vanish altogether, not arrive as a message with wParam 0.
    if (!c.vk) {
      EXPECT_TRUE(in.empty()) << c.sc;
      continue;
    }
    // A key may also bring a WM_CHAR, which this table does not cover. Without those, the places
    // 0, 1 and 2 are press, repeat and release.
    auto keys = std::vector<RecordedMsg>();
    for (auto& r : in) {
      if (r.message != WM_CHAR) keys.push_back(r);
    }
    ASSERT_EQ(keys.size(), 3u) << c.sc;
    EXPECT_EQ(keys[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(keys[0].wParam, c.vk);
    EXPECT_EQ(keys[0].lParam, KeyParam(c.scan, c.extended, false, false));
    // Bit 30 says that the key was down already: 0x401E0001 for the first case.
    EXPECT_EQ(keys[1].lParam, KeyParam(c.scan, c.extended, false, false) | (1 << 30));  // repeat
    EXPECT_EQ(keys[2].message, UINT(WM_KEYUP));
    EXPECT_EQ(keys[2].lParam, KeyParam(c.scan, c.extended, false, true));
  }
}

TEST_F(SdlInput, AltChordsAreSystemKeysAndKeyStateFollows) {
  Key(true, SDL_SCANCODE_LALT, SDLK_LALT);
  Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN);
  MSG m;
  // Peeking with PM_NOREMOVE takes the SDL events in but leaves their messages queued. That is the
  // moment when the two key states differ: GetAsyncKeyState follows arrival, GetKeyState follows
  // the messages as they are taken out.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(GetAsyncKeyState(VK_LMENU) & 0x8000);  // as soon as it arrived
  EXPECT_TRUE(GetAsyncKeyState(VK_MENU) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_RMENU) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);  // not yet taken from the queue
  Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Key(false, SDL_SCANCODE_LALT, SDLK_LALT);
  auto in = Input();
  // Two presses and two releases, and no character message for Return while Alt is held.
  ASSERT_EQ(in.size(), 4u);
  EXPECT_EQ(in[0].message, UINT(WM_SYSKEYDOWN));
  // wParam names Alt without its side; the side shows only in the key state, as VK_LMENU above.
  EXPECT_EQ(in[0].wParam, WPARAM(VK_MENU));
  EXPECT_EQ(in[1].message, UINT(WM_SYSKEYDOWN));
  EXPECT_EQ(in[1].wParam, WPARAM(VK_RETURN));
  EXPECT_EQ(in[1].lParam, KeyParam(0x1C, false, true, false));
  EXPECT_EQ(in[2].message, UINT(WM_SYSKEYUP));
  EXPECT_EQ(in[3].message, UINT(WM_SYSKEYUP));
  EXPECT_FALSE(GetAsyncKeyState(VK_MENU) & 0x8000);
  // Ctrl with Alt (AltGr on Windows) keeps ordinary key messages; right keys are extended.
  Key(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL);
  // Ctrl is down already when Alt follows, so even the press of Alt itself comes as WM_KEYDOWN.
  Key(true, SDL_SCANCODE_RALT, SDLK_RALT);
  Key(true, SDL_SCANCODE_E, SDLK_e);
  in = Input();
  ASSERT_EQ(in.size(), 3u);
  EXPECT_EQ(in[0].message, UINT(WM_KEYDOWN));
  EXPECT_EQ(in[1].message, UINT(WM_KEYDOWN));
  EXPECT_EQ(in[2].message, UINT(WM_KEYDOWN));
  EXPECT_TRUE(GetKeyState(VK_RCONTROL) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_RMENU) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_LCONTROL) & 0x8000);
  // Losing the focus lets go of every key.
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  // Right Ctrl, right Alt and E are still down from the step above, with no release pushed for
  // them. The gain comes first so that the loss is a real change of focus.
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  in = Input();
  // The whole value is compared, so the low bit must be clear too, not just the "down" bit 0x8000.
  EXPECT_EQ(GetAsyncKeyState(VK_RMENU), 0);
  EXPECT_EQ(GetKeyState('E'), 0);
  // Codes outside the 256 virtual keys, below and above, count as keys that are up.
  EXPECT_EQ(GetAsyncKeyState(-5), 0);
  EXPECT_EQ(GetAsyncKeyState(4096), 0);
}

TEST_F(SdlInput, TextBecomesOneCodePointEachAndBadUtf8IsSkipped) {
  Text("a\xC3\xA9\xE4\xB8\xAD");  // a, e-acute, a CJK character
  auto in = Input();
  std::vector<WPARAM> uni, chars;
  for (auto& r : in) {
    if (r.message == WM_UNICHAR) uni.push_back(r.wParam);
    if (r.message == WM_CHAR) chars.push_back(r.wParam);
  }
  // One, two and three bytes: 61 is 'a', C3 A9 is 0xE9, E4 B8 AD is 0x4E2D.
  EXPECT_EQ(uni, (std::vector<WPARAM>{'a', 0xE9, 0x4E2D}));
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0xE9}));  // no 8-bit character for the third
  // Stray continuation, truncated sequence, overlong form, surrogate, beyond U+10FFFF.
  Text("\x80x\xC3y\xC0\xAFz\xED\xA0\x80w\xF4\x90\x80\x80v");
  uni.clear();
  for (auto& r : Input()) {
    if (r.message == WM_UNICHAR) uni.push_back(r.wParam);
  }
  // C3 expects a continuation byte and finds y: only C3 may be dropped, or y would be lost. The
  // others decode to values that UTF-8 forbids in that form: C0 AF to 0x2F, ED A0 80 to 0xD800, F4
  // 90 80 80 to 0x110000.
  EXPECT_EQ(uni, (std::vector<WPARAM>{'x', 'y', 'z', 'w', 'v'}));
  // Text typed with Ctrl held is a shortcut, not text.
  Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL);
  // A text event carries no modifiers, so the held Ctrl is known only from the key press before
  // it.
  Text("v");
  Key(false, SDL_SCANCODE_LCTRL, SDLK_LCTRL);
  for (auto& r : Input()) EXPECT_NE(r.message, UINT(WM_UNICHAR));
}

TEST_F(SdlInput, TextEditingIsTheInputMethodComposition) {
  Text("n", true);
  Text("ni", true);
  Text("\xE4\xBD\xA0");  // the chosen result
  auto in = Input();
  std::vector<UINT> kinds;
  for (auto& r : in) kinds.push_back(r.message);
  // "n" gives the start and the first composition message, "ni" only an update. The chosen text
  // gives the last four: result, WM_IME_CHAR, WM_UNICHAR and the end.
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                      WM_IME_COMPOSITION, WM_IME_CHAR, WM_UNICHAR, WM_IME_ENDCOMPOSITION}));
  EXPECT_EQ(in[2].lParam, GCS_COMPSTR | GCS_CURSORPOS);
  // wParam holds the last character of the composition text, 'i' of "ni".
  EXPECT_EQ(in[2].wParam, WPARAM('i'));
  EXPECT_EQ(in[3].lParam, GCS_RESULTSTR);
  EXPECT_EQ(in[4].wParam, 0x4F60u);
  // A cancelled composition ends without characters.
  Text("x", true);
  // The empty editing text still gives one WM_IME_COMPOSITION, the second in the list, before the
  // end.
  Text("", true);
  kinds.clear();
  for (auto& r : Input()) kinds.push_back(r.message);
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                      WM_IME_ENDCOMPOSITION}));
}

TEST_F(SdlInput, MouseButtonsWithDoubleClicksAndSignedPoints) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = Id();
  e.motion.x = 300;
  e.motion.y = -5;
  SDL_PushEvent(&e);
  Button(true, SDL_BUTTON_LEFT, 10, 20, 1);
  Button(false, SDL_BUTTON_LEFT, 10, 20, 1);
  Button(true, SDL_BUTTON_LEFT, 10, 20, 2);
  Button(true, SDL_BUTTON_RIGHT, 11, 21, 1);
  Button(false, SDL_BUTTON_RIGHT, 11, 21, 1);
  Button(true, SDL_BUTTON_MIDDLE, 1, 1, 1);  // not passed on
  auto in = Input();
  // Seven events went in; the middle button gives no message.
  ASSERT_EQ(in.size(), 6u);
  EXPECT_EQ(in[0].message, UINT(WM_MOUSEMOVE));
  EXPECT_EQ(static_cast<int16_t>(LOWORD(in[0].lParam)), 300);
  // The high word holds -5 as 0xFFFB, or 65531, so the cast to int16_t is needed to get the sign
  // back.
  EXPECT_EQ(static_cast<int16_t>(HIWORD(in[0].lParam)), -5);
  EXPECT_EQ(in[1].message, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(in[1].wParam, WPARAM(MK_LBUTTON));
  EXPECT_EQ(in[1].lParam, MAKELPARAM(10, 20));
  EXPECT_EQ(in[2].message, UINT(WM_LBUTTONUP));
  // The mask tells the buttons held after the event, so a press counts its own button and a
  // release does not.
  EXPECT_EQ(in[2].wParam, 0u);
  // The double click replaces the second WM_LBUTTONDOWN. Win32 sends it only to classes with
  // CS_DBLCLKS, which the fixture sets.
  EXPECT_EQ(in[3].message, UINT(WM_LBUTTONDBLCLK));
  EXPECT_EQ(in[4].message, UINT(WM_RBUTTONDOWN));
  EXPECT_EQ(in[4].wParam, WPARAM(MK_LBUTTON | MK_RBUTTON));  // left still held
  EXPECT_EQ(in[5].message, UINT(WM_RBUTTONUP));
}

TEST_F(SdlInput, FocusCloseAndQuitRequests) {
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);  // no change: no second message
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_CLOSE);
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  // The fixture's procedure leaves WM_CLOSE to the default procedure, which destroys the window;
  // the WM_CLOSE of the quit request goes with it.
  auto in = Input();
  ASSERT_EQ(in.size(), 4u);
  EXPECT_EQ(in[0].message, UINT(WM_ACTIVATEAPP));
  EXPECT_EQ(in[0].wParam, WPARAM(TRUE));
  EXPECT_EQ(in[1].message, UINT(WM_ACTIVATEAPP));
  EXPECT_EQ(in[1].wParam, WPARAM(FALSE));
  EXPECT_EQ(in[2].message, UINT(WM_CLOSE));
  EXPECT_EQ(in[3].message, UINT(WM_DESTROY));
  // TearDown() asks IsWindow() first, so a window that is gone by now is not destroyed twice.
  EXPECT_FALSE(IsWindow(m_hWnd));
}

TEST_F(SdlInput, PostedMessagesAndEventsKeepTheirOrder) {
  // Posts and SDL events alternate, so a pump that emptied one source before the other would give
  // both WM_USER messages side by side and fail.
  PostMessageA(m_hWnd, WM_USER, 0, 0);
  Key(true, SDL_SCANCODE_B, SDLK_b);
  PostMessageA(m_hWnd, WM_USER + 1, 0, 0);
  Key(false, SDL_SCANCODE_B, SDLK_b);
  std::vector<UINT> kinds;
  for (auto& r : Input()) kinds.push_back(r.message);
  EXPECT_EQ(kinds, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_USER + 1, WM_KEYUP}));
}

TEST_F(SdlInput, WindowChangesBecomePaintMoveAndSize) {
  struct Case {
    Uint8 event;
    Sint32 data1, data2;
    UINT msg;
    WPARAM wp;
  } cases[] = {{SDL_WINDOWEVENT_EXPOSED, 0, 0, WM_PAINT, 0},
               {SDL_WINDOWEVENT_MOVED, -10, 20, WM_MOVE, 0},
               {SDL_WINDOWEVENT_MINIMIZED, 0, 0, WM_SIZE, SIZE_MINIMIZED},
               {SDL_WINDOWEVENT_SIZE_CHANGED, 320, 200, WM_SIZE, SIZE_RESTORED}};
  for (const Case& c : cases) {
    // Making the window, or the case before, may have left messages behind; an empty queue and log
    // let the count of one below belong to this event.
    Drain();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = Id();
    e.window.event = c.event;
    e.window.data1 = c.data1;
    e.window.data2 = c.data2;
    SDL_PushEvent(&e);
    Pump();
    auto got = Of(c.msg);
    ASSERT_EQ(got.size(), 1u) << int(c.event);
    EXPECT_EQ(got[0].wParam, c.wp);
    LPARAM want = c.msg == WM_SIZE && c.wp == SIZE_MINIMIZED ? 0 : MAKELPARAM(c.data1, c.data2);
    // WM_PAINT carries no position or size. For the move, -10 and 20 pack to 0xFFF6 in the low
    // word and 0x0014 in the high word.
    if (c.msg != WM_PAINT) {
      EXPECT_EQ(got[0].lParam, want) << int(c.event);
    }
  }
}
