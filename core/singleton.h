#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace squall {

// A scene singleton: Instance() returns the one live T of the running scene, finding it on first
// use and creating a bare object for it when the scene holds none. The cache empties itself when
// the instance's object is destroyed (a scene load), so each scene gets its own.
template <class T>
class Singleton : public Component {
 public:
  static T* Instance() {
    if (T* live = instance.get()) return live;
    instance = FindObjectOfType<T>();
    if (!instance) {
      GameObject* object = GameObject::Create("");
      instance = object->AddComponent<T>();
      object->SetName("(singleton) " + ComponentTypes::Of<T>().name);
    }
    return instance.get();
  }

 private:
  static inline Ref<T> instance;
};

}  // namespace squall
