/*
 * Turns the live UI into plain items and hands them to a renderer one at a time. World labels come
 * from TextMesh::Active, overlay graphics from UiWalk, which supplies each one's layout, fade and
 * canvas. Items are built on the stack with views and pointers into the components, so a visitor
 * that keeps one past its call must copy what it needs.
 */
#include "platform/ui/ui_visitor.h"

#include "platform/scene/transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_walk.h"

namespace squall {

namespace {

void VisitTextMeshes(UiVisitor& visitor) {
  for (const Ref<TextMesh>& ref : TextMesh::Active()) {
    const TextMesh* mesh = ref.get();
    // An empty reference, or a label that is listed but not active now, is passed over.
    if (mesh == nullptr || !mesh->isActiveAndEnabled()) continue;
    const Transform& t = *mesh->transform();
    UiTextMeshItem item;
    item.mesh = mesh;
    item.worldPosition = t.position();
    item.worldRotation = t.rotation();
    item.worldScale = t.lossyScale();
    item.color = mesh->color;
    item.text = mesh->text;
    item.characterSize = mesh->characterSize;
    item.anchor = mesh->anchor;
    visitor.VisitTextMesh(item);
  }
}

void VisitImage(UiVisitor& visitor, const Image& image, const UiLayout& layout, glm::vec4 color,
                const Canvas& canvas) {
  UiImageItem item;
  item.image = &image;
  item.corners = layout.ScreenCorners();
  item.color = color;
  item.sprite = image.sprite;
  item.fillMethod = image.fillMethod;
  item.fillAmount = image.fillAmount();
  item.fillOrigin = image.fillOrigin;
  item.preserveAspect = image.preserveAspect;
  item.canvasScale = layout.scaleFactor;
  item.sortingOrder = canvas.sortingOrder;
  visitor.VisitImage(item);
}

void VisitText(UiVisitor& visitor, const Text& label, const UiLayout& layout, glm::vec4 color,
               const Canvas& canvas) {
  UiTextItem item;
  item.label = &label;
  item.corners = layout.ScreenCorners();
  item.color = color;
  item.text = label.text;
  item.fontSize = label.fontSize;
  item.alignment = label.alignment;
  item.wrap = label.wrap;
  item.canvasScale = layout.scaleFactor;
  item.sortingOrder = canvas.sortingOrder;
  visitor.VisitText(item);
}

}  // namespace

void VisitUi(UiVisitor& visitor) {
  VisitTextMeshes(visitor);
  UiWalk::Graphics([&](Graphic& g, const UiLayout& layout, float alpha, const Canvas& canvas) {
    glm::vec4 color = g.drawColor();
    // Only alpha takes the panels' fade: a colour alpha of 0.8 under fades multiplying to 0.5 is
    // drawn at 0.4.
    color.a *= alpha;
    // A Graphic that is neither Image nor Text reaches no visitor method.
    if (const auto* image = dynamic_cast<const Image*>(&g)) {
      VisitImage(visitor, *image, layout, color, canvas);
    } else if (const auto* label = dynamic_cast<const Text*>(&g)) {
      VisitText(visitor, *label, layout, color, canvas);
    }
  });
}

}  // namespace squall
