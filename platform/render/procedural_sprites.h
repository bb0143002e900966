#pragma once

#include <string_view>

#include <glm/vec4.hpp>

#include "platform/render/pixel_image.h"

namespace squall {

// A sprite the renderer draws without any art file. All are white (tinted by the draw colour)
// with their shape in the alpha channel, antialiased.
struct BuiltInSprite {
  std::string_view name;
  PixelImage (*make)();
  glm::vec4 border;  // 9-slice borders in pixels: left, bottom, right, top
};

PixelImage MakeWhiteSprite();
PixelImage MakeCircleSprite();        // a filled disc
PixelImage MakeRingSprite();          // a circle outline
PixelImage MakeRoundedSprite();       // a rounded rectangle, for 9-slice buttons and panels
PixelImage MakeArrowSprite();         // an arrow head pointing along +x (0° rotation points right)
PixelImage MakeJoystickBgSprite();    // a translucent disc with a firm rim
PixelImage MakeJoystickKnobSprite();  // a disc, lighter at the top
PixelImage MakeSoftSprite();          // a soft round blob: particles and blob shadows

inline constexpr BuiltInSprite kBuiltInSprites[] = {
    {"white", MakeWhiteSprite, {0, 0, 0, 0}},
    {"circle", MakeCircleSprite, {0, 0, 0, 0}},
    {"ring", MakeRingSprite, {0, 0, 0, 0}},
    {"rounded", MakeRoundedSprite, {16, 16, 16, 16}},
    {"arrow", MakeArrowSprite, {0, 0, 0, 0}},
    {"joystick-bg", MakeJoystickBgSprite, {0, 0, 0, 0}},
    {"joystick-knob", MakeJoystickKnobSprite, {0, 0, 0, 0}},
    {"soft", MakeSoftSprite, {0, 0, 0, 0}},
};

}  // namespace squall
