#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tests/support/scene_run.h"

namespace squall {

class GameManager;
class PlayerController;
class Text;
class GameObject;

// A match scene from tests/match_ui/scenes, running under a fresh engine with every component
// type registered, an in-memory preference store, the UI event system installed and a scene
// source that knows the scenes of that folder (and no "Menu"). The device language is English.
class MatchScene : public support::SceneRun {
 public:
  // `beforeLoad` runs once the fresh store is installed, before the scene reads it.
  // `folder` is where the scenes come from (default: tests/match_ui/scenes).
  explicit MatchScene(std::string_view sceneName = "Hud",
                      const std::function<void()>& beforeLoad = {}, std::string folder = "");

  void Frame() { engine.RunFrame(1 / 60.f); }
  // Clicks the element at `path` through the event system; "" when the click went through.
  std::string Click(std::string_view path);
  const std::string& TextAt(std::string_view path) const;
  // The object at `path`; a test failure when there is none.
  GameObject* Object(std::string_view path) const;
  GameManager& gm() const;
  PlayerController& player() const;
};

// Sets a preference under the project prefix, before the scene that reads it loads.
void SetSavedInt(const std::string& key, int value);

}  // namespace squall
