/*
 * Keeps one process-wide list of enabled labels: OnEnable appends to it, OnDisable removes from
 * it, and Active drops dead references before returning a view of it.
 */
#include "platform/ui/text_mesh.h"

#include <vector>

#include "platform/data/fields.h"

namespace squall {

namespace {

// Built on first use, so it exists whenever a label is enabled.
std::vector<Ref<TextMesh>>& Registry() {
  static std::vector<Ref<TextMesh>> labels;
  return labels;
}

}  // namespace

std::span<const Ref<TextMesh>> TextMesh::Active() {
  // Labels of an engine torn down without their OnDisable read empty: drop them here.
  std::erase_if(Registry(), [](const Ref<TextMesh>& t) { return !t; });
  return Registry();
}

void TextMesh::OnEnable() {
  Registry().push_back(this);
}

void TextMesh::OnDisable() {
  // Erases by identity and keeps the others' order; a label not in the list changes nothing.
  std::erase_if(Registry(), [this](const Ref<TextMesh>& t) { return t == this; });
}

void TextMesh::DeclareFields(Fields<TextMesh>& f) {
  f.Setting("text", &TextMesh::text)
      .Setting("color", &TextMesh::color)
      .Setting("characterSize", &TextMesh::characterSize)
      .Setting("anchor", &TextMesh::anchor)
      .Setting("pixelSize", &TextMesh::pixelSize)
      .State("screenOffset", &TextMesh::screenOffset)
      .Setting("onTop", &TextMesh::onTop)
      .Setting("outlineColor", &TextMesh::outlineColor);
}

}  // namespace squall
