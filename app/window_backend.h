#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "app/frame_backend.h"
#include "app/scene_drawer.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace squall {

// The desktop (and phone) backend: an SDL window with a GL ES 3 context. Mouse and touch arrive
// as pointer events, keys as key events; F11 toggles fullscreen, F1 the developer overlay. While
// the window is minimised or the app is in the background, no frame runs and the clock stands.
class WindowBackend : public FrameBackend {
 public:
  // Opens the window; returns a message when it can't (no display, no GL ES 3). Unless
  // `invisibleOk`, a window nobody can see (SDL fell back to its offscreen or dummy driver
  // because there is no display) counts as no window. `rendererNote`, when given, is a file
  // that remembers whether the renderer was a software one, so the next start opens the right
  // window at once.
  std::string Open(int width, int height, bool invisibleOk,
                   RenderQuality quality = RenderQuality::Auto,
                   const std::string& rendererNote = "");

  bool PumpEvents() override;
  bool Paused() const override { return paused_; }
  float NextFrameTime(float fixedDt) override;
  void Draw() override;
  bool Screenshot(const std::string& path, std::string& error) override;
  nlohmann::ordered_json StatsJson() const override;
  const RenderStats& renderStats() const { return renderer_.Stats(); }
  void SetFixedStep(bool fixed) { fixedStep_ = fixed; }
  // Judges the quality by the first seconds' frame times instead of by the driver's name: full
  // quality drops to low when those frames come slower than a phone's comfortable rate.
  void SetQualityByFrameTime(bool on) { measure_ = on ? FrameTimeProbe{} : FrameTimeProbe{-1}; }

 private:
  void Handle(const WindowEvent& e);
  void ProbeQuality(float measured);

  struct FrameTimeProbe {
    int frames = 0;  // -1: not measuring
    float seconds = 0;
  };

  Window window_;
  Renderer renderer_;
  std::unique_ptr<SceneDrawer> drawer_;
  DrawList list_;
  bool paused_ = false;
  bool quit_ = false;
  bool overlay_ = false;
  bool fixedStep_ = false;
  bool textInput_ = false;
  float lastFrameMs_ = 0.0f;
  FrameTimeProbe measure_{-1};
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace squall
