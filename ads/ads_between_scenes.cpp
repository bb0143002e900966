/*
 * Counts completed scene loads and asks for a page ad each time the count reaches the setting,
 * using one instance that survives scene changes.
 */
#include "ads/ads_between_scenes.h"

#include "ads/ads_manager.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace squall {

void AdsBetweenScenes::DeclareFields(Fields<AdsBetweenScenes>& f) {
  f.Setting("countScenesBetweenAds", &AdsBetweenScenes::countScenesBetweenAds)
      .State("curCount", &AdsBetweenScenes::curCount);
}

void AdsBetweenScenes::Awake() {
  if (singleton && singleton.get() != this) {
    removed = true;
    Destroy(gameObject());
    return;
  }
  singleton = this;
  DontDestroyOnLoad(gameObject());
}

void AdsBetweenScenes::OnEnable() {
  // A duplicate marked in Awake must not start counting, and enabling the object again must not
  // subscribe twice.
  if (removed || subscribed) return;
  Engine* engine = Engine::Current();
  if (engine == nullptr) return;
  subscribed = true;
  Listen(engine->sceneLoaded, [this](const std::string& name) { OnSceneLoaded(name); });
}

void AdsBetweenScenes::OnSceneLoaded(const std::string&) {
  curCount += 1;
  // With a setting of 3, loads one and two only count, and the third resets to 0 and asks.
  if (curCount == countScenesBetweenAds) {
    curCount = 0;
    AdsManager::ShowPageBanner();
  }
}

}  // namespace squall
