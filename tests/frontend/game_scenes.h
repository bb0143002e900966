#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../match_ui/match_scene.h"

namespace squall {

// The game's own scenes (scenes/: "Menu", "Shop" and the locations) under the match test
// harness, with every component type of the game registered, a fresh in-memory store, no
// leader-table service and the device in English. Records every scene load.
class GameScenes : public MatchScene {
 public:
  explicit GameScenes(std::string_view first, const std::function<void()>& beforeLoad = {});
  ~GameScenes();

  std::vector<std::string> loads;

  void Frames(int count);
  // Runs frames until `scene` has loaded; false after `limit` frames.
  bool RunUntilLoaded(std::string_view scene, int limit = 600);
  int SavedInt(const std::string& key, int fallback = -1) const;
  bool Shown(std::string_view path) const;
};

}  // namespace squall
