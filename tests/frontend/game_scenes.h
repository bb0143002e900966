#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../match_ui/match_scene.h"

namespace squall {

// The game's own scenes (scenes/: "Menu", "Shop" and the locations) under the match test
// harness, with every component type of the game registered, a fresh in-memory store, no
// leader-table service, the device in English and a fresh ad kit whose local source always has
// an ad ready. Records every scene load.
class GameScenes : public MatchScene {
 public:
  explicit GameScenes(std::string_view first, const std::function<void()>& beforeLoad = {});
  ~GameScenes();

  std::vector<std::string> loads;

  // Frames through the ad kit, as the game runs them.
  void Frames(int count);
  // Plays the rewarded video that is up: to its end, or closed as soon as it can be.
  void WatchVideo(bool toTheEnd = true);
  // Clicks through the event system and runs a frame through the kit; "" when it went through.
  std::string Press(std::string_view path);
  // Runs frames until `scene` has loaded; false after `limit` frames.
  bool RunUntilLoaded(std::string_view scene, int limit = 600);
  int SavedInt(std::string_view key, int fallback = -1) const;
  bool Shown(std::string_view path) const;
};

}  // namespace squall
