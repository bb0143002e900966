/*
 * Lists which values of lights, cameras and transforms appear in scene files and reports, and
 * registers the three types under their names. The loader finds component types by name, so
 * registration has to come before the first load that uses them.
 */
#include "platform/data/scene_components.h"

#include "platform/data/fields.h"
#include "platform/scene/camera.h"
#include "platform/scene/light.h"
#include "platform/scene/transform.h"

namespace squall {

namespace {

// Computed gives a field a getter and no reader, so a transform is reported through the table but
// not set through it; the loader reads position, rotation and scale from the object's own keys.
struct TransformFields {
  static void Declare(Fields<Transform>& f) {
    f.Computed("position", [](const Transform& t) { return t.position(); })
        .Computed("localPosition", [](const Transform& t) { return t.localPosition(); })
        .Computed("eulerAngles", [](const Transform& t) { return t.eulerAngles(); })
        .Computed("localScale", [](const Transform& t) { return t.localScale(); });
  }
};

void DeclareCamera(Fields<Camera>& f) {
  f.Setting("fieldOfView", &Camera::fieldOfView)
      .Setting("nearClipPlane", &Camera::nearClipPlane)
      .Setting("farClipPlane", &Camera::farClipPlane)
      .Setting("backgroundColor", &Camera::backgroundColor);
}

void DeclareLight(Fields<Light>& f) {
  f.Setting("color", &Light::color)
      .Setting("intensity", &Light::intensity)
      .Setting("ambientColor", &Light::ambientColor)
      .Setting("fogColor", &Light::fogColor)
      .Setting("fogStart", &Light::fogStart)
      .Setting("fogEnd", &Light::fogEnd)
      .Setting("shadows", &Light::shadows);
}

}  // namespace

void RegisterSceneComponents() {
  RegisterComponent<Light>("Light", 0, &DeclareLight);
  RegisterComponent<Camera>("Camera", 0, &DeclareCamera);
  // Transform declares its fields here: the scene module knows nothing of JSON.
  RegisterComponent<Transform>("Transform", 0, &TransformFields::Declare);
}

}  // namespace squall
