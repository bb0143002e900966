#pragma once

#include <string>

#include "platform/data/fields.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace squall {

// Asks for a full-screen ad every countScenesBetweenAds completed scene loads (0 or less: never).
// The first one of the run keeps itself; later copies remove their objects.
class AdsBetweenScenes : public Component {
 public:
  static void DeclareFields(Fields<AdsBetweenScenes>& f);

  int countScenesBetweenAds = 3;

  static inline Ref<AdsBetweenScenes> singleton;

  void Awake() override;
  void OnEnable() override;

 private:
  void OnSceneLoaded(const std::string& sceneName);

  int curCount = 0;
  bool subscribed = false;
  bool removed = false;
};

}  // namespace squall
