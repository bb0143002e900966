#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace squall {

// Where frames go: nowhere (headless) or a window with a renderer. One file per backend.
class FrameBackend {
 public:
  virtual ~FrameBackend() = default;
  // Feeds window and input events into the platform; false when the player closed the game.
  virtual bool PumpEvents() = 0;
  // True while the game is in the background or minimised: no frame runs and the clock stands.
  virtual bool Paused() const { return false; }
  // Seconds of game time for the next frame (0 while paused in the background).
  virtual float NextFrameTime(float fixedDt) = 0;
  // Draws the running scene (installed as the engine's draw hook).
  virtual void Draw() = 0;
  virtual bool Screenshot(const std::string& path, std::string& error) = 0;
  // What the renderer did last frame, for the state report (null when nothing is drawn).
  virtual nlohmann::ordered_json StatsJson() const { return nullptr; }
};

class HeadlessBackend : public FrameBackend {
 public:
  bool PumpEvents() override { return true; }
  float NextFrameTime(float fixedDt) override { return fixedDt; }
  void Draw() override {}
  bool Screenshot(const std::string& path, std::string& error) override {
    error = "screenshot " + path + ": nothing is drawn in a headless run";
    return false;
  }
};

}  // namespace squall
