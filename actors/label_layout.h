#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

class Camera;
class PlayerNameDraw;
class RectTransform;
class TextMesh;
class Transform;

// Keeps the tornadoes' name labels readable: every label that follows a tornado keeps one
// on-screen font size at any zoom, labels that would overlap are pushed apart (nine tornadoes
// start on one spot), and a label near the screen edge is kept whole inside it. It only shifts
// where a label is drawn; the label's own position still trails its tornado.
class LabelLayout : public Component {
 public:
  static void DeclareFields(Fields<LabelLayout>& f);

  // Font size in pixels on a screen whose shorter side is 720 pixels; scales with that side.
  float fontPixels = 24.0f;
  float playerScale = 1.25f;  // the player's own label against the others
  // Pixels kept free at the screen's sides and at its top (where the HUD sits), at 720.
  float edgeMargin = 8.0f;
  float topMargin = 110.0f;
  // How high a tornado's funnel stands at scale 1, in world units: a label is drawn no lower
  // than its tornado's funnel top, so a grown tornado never swallows its own name.
  float funnelHeight = 9.0f;
  // How long a funnel takes to climb to its full height once it starts (its particles' life);
  // until then a label stands over the part that has grown. 0: always the full height.
  float funnelRiseSeconds = 0.0f;
  // Pieces of the interface a label keeps clear of while they are shown (the death panel's
  // caption, the pop-ups, the edge arrows and their levels): a label that would cover one is
  // drawn under it instead.
  std::vector<Ref<RectTransform>> keepClearOf;

  void Update() override;

  // One label's box on screen: centre and size in pixels.
  struct Box {
    glm::vec2 centre{0.0f};
    glm::vec2 size{0.0f};
  };
  // Pushes overlapping boxes apart vertically, then keeps each box that is at least partly on a
  // `screen`-sized screen wholly inside it less the margins. Order-stable: a tie keeps the box
  // listed first above.
  static void Spread(std::vector<Box>& boxes, glm::vec2 screen, float side, float top);
  // Moves `box` down below every shown piece of keepClearOf it would cover.
  void KeepBelowShown(Box& box) const;

 private:
  // How much of its funnel the tornado's effect has grown, 0 to 1.
  float FunnelGrown(const Transform& tornado) const;
  // The screen height of the top of the funnel of the label's tornado (very low when unknown).
  float FunnelTop(const Camera& camera, const PlayerNameDraw& follow) const;

  std::vector<Box> boxes_;
  std::vector<glm::vec2> anchors_;
  std::vector<TextMesh*> labels_;
};

}  // namespace squall
