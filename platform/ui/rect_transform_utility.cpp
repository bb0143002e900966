/*
 * Maps screen points into an element's own space and tests them against its rect, working out both
 * from the element's current Layout.
 */
#include "platform/ui/rect_transform_utility.h"

#include "platform/ui/rect_transform.h"

namespace squall {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              glm::vec2 screenPoint,
                                                              const void* /*camera*/,
                                                              glm::vec2& local) {
  if (rect == nullptr) return false;
  return rect->Layout().ToLocal(screenPoint, local);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        glm::vec2 screenPoint,
                                                        const void* /*camera*/) {
  if (rect == nullptr) return false;
  const UiLayout layout = rect->Layout();
  glm::vec2 local;
  // The order matters: `local` has no value until ToLocal succeeds, so a placement that can't be
  // inverted contains no point.
  return layout.ToLocal(screenPoint, local) && layout.rect.Contains(local);
}

}  // namespace squall
