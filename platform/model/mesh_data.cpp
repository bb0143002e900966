/*
 * Scans the vertices on each call, stopping at the first translucent one; an empty mesh gives
 * false.
 */
#include "platform/model/mesh_data.h"

#include <algorithm>

namespace squall {

bool MeshData::HasTranslucency() const {
  return std::any_of(vertices.begin(), vertices.end(),
                     [](const MeshVertex& v) { return v.color.a < 1.0f; });
}

}  // namespace squall
