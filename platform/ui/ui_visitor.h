#pragma once

#include <array>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/image.h"
#include "platform/ui/text_anchor.h"

namespace squall {

class Canvas;
class Text;
class TextMesh;

// One image to draw on the overlay. Corners are lower-left, upper-left, upper-right,
// lower-right in screen pixels (rotation and scale included); the colour includes the button
// tint and the panel fades above it. The views point into the component: valid for the call.
struct UiImageItem {
  const Image* image = nullptr;
  std::array<glm::vec2, 4> corners{};
  glm::vec4 color{1.0f};
  std::string_view sprite;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool preserveAspect = false;
  float canvasScale = 1.0f;  // canvas units to pixels, before element scales
  int sortingOrder = 0;      // of the canvas
};

// One text label to draw on the overlay; corners, colour and scale as for images. The pixel
// size of the font is fontSize × canvasScale × the element's own scale (the corners show it).
struct UiTextItem {
  const Text* label = nullptr;
  std::array<glm::vec2, 4> corners{};
  glm::vec4 color{1.0f};
  std::string_view text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float canvasScale = 1.0f;
  int sortingOrder = 0;
};

// One 3D text label, in world space.
struct UiTextMeshItem {
  const TextMesh* mesh = nullptr;
  glm::vec3 worldPosition{0.0f};
  glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 worldScale{1.0f};
  glm::vec4 color{1.0f};
  std::string_view text;
  float characterSize = 1.0f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
};

// What a renderer implements to be walked through the UI.
class UiVisitor {
 public:
  virtual ~UiVisitor() = default;
  virtual void VisitTextMesh(const UiTextMeshItem& item) = 0;
  virtual void VisitImage(const UiImageItem& item) = 0;
  virtual void VisitText(const UiTextItem& item) = 0;
};

// Calls the visitor for every active TextMesh (world labels, drawn with the 3D scene, first),
// then for every visible Image and Text of the overlay in draw order, back to front. Allocates
// nothing once the set of canvases and labels is steady.
void VisitUi(UiVisitor& visitor);

}  // namespace squall
