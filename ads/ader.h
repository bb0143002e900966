#pragma once

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

// Asks for a full-screen ad every adTime seconds of play, across scene loads. The first Ader of
// the run keeps itself; later copies remove their objects.
class Ader : public Component {
 public:
  static void DeclareFields(Fields<Ader>& f);

  float adTime = 30.0f;

  static inline Ref<Ader> singleton;

  void Start() override;
  void Update() override;

 private:
  float timer = 0.0f;
};

}  // namespace squall
