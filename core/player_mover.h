#pragma once

#include "platform/scene/component.h"

namespace squall {

// What moves the player's tornado, as the match sees it: the match manager takes the first one
// in the scene as the player's transform. The actors' PlayerMove is the one the game uses.
class PlayerMover : public Component {};

}  // namespace squall
