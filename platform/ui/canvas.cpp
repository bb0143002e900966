/*
 * Works out how canvas units map to screen pixels and keeps the draw order of enabled canvases.
 * OnEnable and OnDisable maintain one shared registry, which InDrawOrder prunes, refreshes and
 * sorts on each call. The layout side is separate: KeptRootLayout gathers the current inputs,
 * compares them with those of the last result and recomputes only on a difference.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/data/fields.h"
#include "platform/device/screen.h"

namespace squall {

namespace {

struct CanvasEntry {
  Ref<Canvas> canvas;
  uint64_t enabledAt = 0;
  int sortingOrder = 0;
};

struct CanvasRegistry {
  std::vector<CanvasEntry> entries;
  std::vector<Ref<Canvas>> ordered;  // rebuilt in place on each read; keeps its capacity
  uint64_t nextSequence = 1;
};

CanvasRegistry& Registry() {
  static CanvasRegistry registry;
  return registry;
}

bool DrawsBefore(const CanvasEntry& a, const CanvasEntry& b) {
  return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder
                                          : a.enabledAt < b.enabledAt;
}

// Insertion sort: a handful of canvases, nearly always already in order, and no allocation.
void SortEntries(std::vector<CanvasEntry>& entries) {
  for (size_t i = 1; i < entries.size(); ++i) {
    for (size_t j = i; j > 0 && DrawsBefore(entries[j], entries[j - 1]); --j) {
      std::swap(entries[j], entries[j - 1]);
    }
  }
}

}  // namespace

Canvas::LayoutInputs Canvas::CurrentInputs() const {
  // The order must follow the members of LayoutInputs, where reservedBottom comes before
  // reservedTop.
  return {Screen::width(),       Screen::height(),    Screen::reservedBottom(),
          Screen::reservedTop(), referenceResolution, matchWidthOrHeight};
}

float Canvas::ScaleFor(const LayoutInputs& inputs) const {
  if (inputs.reference.x <= 0.0f || inputs.reference.y <= 0.0f) return 1.0f;
  const float logWidth = std::log2(static_cast<float>(inputs.width) / inputs.reference.x);
  const float logHeight = std::log2(static_cast<float>(inputs.height) / inputs.reference.y);
  const float match = std::clamp(inputs.match, 0.0f, 1.0f);
  // Blending logs makes twice as wide and half as high cancel out at match 0.5. At 3840x1080
  // against 1920x1080 the logs are 1 and 0, so match 0.5 gives 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const {
  return KeptRootLayout(nullptr).scaleFactor;
}

const UiLayout& Canvas::KeptRootLayout(uint64_t* stamp) const {
  // Every element's layout starts here, many times a frame, and the answer changes only with
  // the screen and the canvas's settings.
  const LayoutInputs inputs = CurrentInputs();
  // Stamp 0 forces the first computation, even if the inputs happen to equal their defaults.
  if (rootStamp_ == 0 || !(inputs == inputs_)) {
    UiLayout& layout = root_;
    layout = UiLayout{};
    layout.scaleFactor = ScaleFor(inputs);
    // A banner's strip is not the interface's to use.
    const float bottom = inputs.reservedBottom;
    const float usable = static_cast<float>(inputs.height) - bottom - inputs.reservedTop;
    // Pixels divided by scale give canvas units: a 1920x1080 screen at scale 2 with 100 pixels
    // reserved below gives y 50, width 960 and height 490. The max keeps the height from going
    // negative when the strips exceed the screen.
    layout.rect = {0.0f, bottom / layout.scaleFactor,
                   static_cast<float>(inputs.width) / layout.scaleFactor,
                   std::max(usable, 0.0f) / layout.scaleFactor};
    layout.toScreen = glm::mat3(1.0f);
    layout.toScreen[0][0] = layout.scaleFactor;
    layout.toScreen[1][1] = layout.scaleFactor;
    inputs_ = inputs;
    rootStamp_ = NextLayoutStamp();
  }
  if (stamp != nullptr) *stamp = rootStamp_;
  return root_;
}

std::span<const Ref<Canvas>> Canvas::InDrawOrder() {
  CanvasRegistry& r = Registry();
  // Dead references go first, because the next line dereferences every entry.
  std::erase_if(r.entries, [](const CanvasEntry& e) { return !e.canvas; });
  // sortingOrder is a public field that can change while the canvas is enabled, so the copy taken
  // in OnEnable is refreshed.
  for (CanvasEntry& e : r.entries) e.sortingOrder = e.canvas->sortingOrder;
  SortEntries(r.entries);
  r.ordered.clear();
  for (const CanvasEntry& e : r.entries) r.ordered.push_back(e.canvas);
  return r.ordered;
}

void Canvas::OnEnable() {
  CanvasRegistry& r = Registry();
  // Enabling again takes a new number, so the canvas moves on top of others with the same
  // sortingOrder.
  r.entries.push_back({this, r.nextSequence++, sortingOrder});
}

void Canvas::OnDisable() {
  std::erase_if(Registry().entries, [this](const CanvasEntry& e) { return e.canvas == this; });
}

void Canvas::DeclareFields(Fields<Canvas>& f) {
  f.Setting("referenceResolution", &Canvas::referenceResolution)
      .Setting("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Setting("sortingOrder", &Canvas::sortingOrder)
      .Computed("scaleFactor", [](const Canvas& c) { return c.scaleFactor(); });
}

}  // namespace squall
