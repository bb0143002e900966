/*
 * Backs field reading with two helpers: one keeps the first error together with its place, the
 * other walks a relative reference through the transform tree and leaves other paths to the scene.
 */
#include "platform/data/field_table.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace squall {

bool LoadContext::Fail(const std::string& jsonPath, const std::string& what) {
  if (!error.empty()) return false;
  // An empty JSON path means the whole document and shows as "/".
  error = file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + what;
  if (!placedAt.empty()) error += " (placed at " + placedAt + ")";
  return false;
}

GameObject* LoadContext::ResolvePath(Scene& scene, GameObject* from, const std::string& path) {
  if (path.starts_with("./") || path.starts_with("../") || path == "." || path == "..") {
    Transform* at = from != nullptr ? from->transform() : nullptr;
    std::string_view rest(path);
    // "../B/C" goes to the parent, then to B, then to C; a step that finds nothing ends the walk
    // with nullptr.
    while (at != nullptr && !rest.empty()) {
      const size_t slash = rest.find('/');
      const std::string_view part = rest.substr(0, slash);
      if (part == "..") {
        at = at->parent();
      } else if (part != ".") {
        at = at->Find(part);
      }
      if (slash == std::string_view::npos) break;
      rest.remove_prefix(slash + 1);
    }
    return at != nullptr ? at->gameObject() : nullptr;
  }
  return scene.FindPath(path);
}

}  // namespace squall
