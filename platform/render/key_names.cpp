/*
 * Turns SDL key codes into fixed names by scanning a small constant table from the top. It keeps
 * no state, and a code without a row yields an empty view.
 */
#include "platform/render/key_names.h"

#include <SDL2/SDL_keycode.h>

namespace squall {
namespace {

// The name views a string literal, so it outlives any caller.
struct KeyRow {
  SDL_Keycode code;
  std::string_view name;
};

// Codes are unique but names need not be: both Enter keys give "Return", so a name cannot be
// mapped back to one code. These are key codes rather than scan codes, which is why the names
// follow the keyboard layout.
constexpr KeyRow kKeys[] = {
    {SDLK_a, "A"},
    {SDLK_b, "B"},
    {SDLK_c, "C"},
    {SDLK_d, "D"},
    {SDLK_e, "E"},
    {SDLK_f, "F"},
    {SDLK_g, "G"},
    {SDLK_h, "H"},
    {SDLK_i, "I"},
    {SDLK_j, "J"},
    {SDLK_k, "K"},
    {SDLK_l, "L"},
    {SDLK_m, "M"},
    {SDLK_n, "N"},
    {SDLK_o, "O"},
    {SDLK_p, "P"},
    {SDLK_q, "Q"},
    {SDLK_r, "R"},
    {SDLK_s, "S"},
    {SDLK_t, "T"},
    {SDLK_u, "U"},
    {SDLK_v, "V"},
    {SDLK_w, "W"},
    {SDLK_x, "X"},
    {SDLK_y, "Y"},
    {SDLK_z, "Z"},
    {SDLK_0, "0"},
    {SDLK_1, "1"},
    {SDLK_2, "2"},
    {SDLK_3, "3"},
    {SDLK_4, "4"},
    {SDLK_5, "5"},
    {SDLK_6, "6"},
    {SDLK_7, "7"},
    {SDLK_8, "8"},
    {SDLK_9, "9"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
    {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},
    {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},
    {SDLK_ESCAPE, "Escape"},
    {SDLK_RETURN, "Return"},
    {SDLK_KP_ENTER, "Return"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_SPACE, "Space"},
    {SDLK_TAB, "Tab"},
    {SDLK_DELETE, "Delete"},
    {SDLK_HOME, "Home"},
    {SDLK_END, "End"},
    {SDLK_PAGEUP, "PageUp"},
    {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_LSHIFT, "LeftShift"},
    {SDLK_RSHIFT, "RightShift"},
    {SDLK_LCTRL, "LeftControl"},
    {SDLK_RCTRL, "RightControl"},
    {SDLK_LALT, "LeftAlt"},
    {SDLK_RALT, "RightAlt"},
    {SDLK_AC_BACK, "Escape"},  // a phone's back button acts as Escape
};

}  // namespace

// Compares row by row and stops at the first match; SDLK_KP_ENTER, for example, runs past
// SDLK_RETURN and still gives "Return". The result can be kept without copying.
std::string_view KeyName(int sdlKeyCode) {
  for (const KeyRow& row : kKeys) {
    if (row.code == sdlKeyCode) return row.name;
  }
  return {};
}

}  // namespace squall
