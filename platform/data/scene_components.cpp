#include "platform/data/scene_components.h"

#include "platform/data/fields.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

struct TransformFields {
  static void Declare(Fields<Transform>& f) {
    f.Computed("position", [](const Transform& t) { return t.position(); })
        .Computed("localPosition", [](const Transform& t) { return t.localPosition(); })
        .Computed("eulerAngles", [](const Transform& t) { return t.eulerAngles(); })
        .Computed("localScale", [](const Transform& t) { return t.localScale(); });
  }
};

}  // namespace

void RegisterSceneComponents() {
  // Transform declares its fields here: the scene module knows nothing of JSON.
  RegisterComponent<Transform>("Transform", 0, &TransformFields::Declare);
}

}  // namespace squall
