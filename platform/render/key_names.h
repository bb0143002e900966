#pragma once

#include <string_view>

namespace squall {

// The name a key event carries for an SDL key code, or an empty view for keys the game does not
// name. Names are layout-aware (the key labelled "Z" is "Z" on any layout).
std::string_view KeyName(int sdlKeyCode);

}  // namespace squall
