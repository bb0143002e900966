/*
 * Empties the frame's lists, leaving camera, lighting, shadows and clear colour as set.
 */
#include "platform/render/draw_list.h"

namespace squall {

void DrawList::Clear() {
  meshes.clear();
  particles.clear();
  particleEffects.clear();
  blobShadows.clear();
  texts.clear();
  ui.clear();
}

}  // namespace squall
