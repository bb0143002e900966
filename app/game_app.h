#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "app/script.h"

namespace squall {

class Engine;
class SceneLoader;
class FrameBackend;
class Autopilot;

// The game as one run of the frame loop: opens the saved progress, loads the first scene, and
// runs frames — headless or in a window — feeding script lines and writing the state report.
class GameApp : public ScriptHost {
 public:
  GameApp();
  ~GameApp() override;
  // Runs the whole game and returns the process exit code.
  int Run(const Options& options);

  // The same run in steps, for a host that calls back once per frame (the browser): Start
  // prepares it (a non-zero exit code when it can't start), Step runs one frame and says
  // whether the run goes on, Finish saves and reports and returns the exit code.
  int Start(const Options& options);
  bool Step();
  int Finish();
  // True while the game is in the background and no frame runs.
  bool Paused() const;

  // --- ScriptHost ---
  bool Click(const std::string& path, std::string& error) override;
  void Pointer(const std::string& kind, float x, float y) override;
  void Key(const std::string& name, bool down) override;
  void Axis(const std::string& name, float value) override;
  void Type(const std::string& text) override;
  bool Report(const std::string& path, std::string& error) override;
  bool Screenshot(const std::string& path, std::string& error) override;
  void Load(const std::string& scene) override;
  void Quit() override;
  void WaitForAds(float maxSeconds) override;
  void WaitForBoard(float maxSeconds) override;
  bool SetLevel(const std::string& tornado, int level, bool place, float x, float z,
                std::string& error) override;

 private:
  bool OpenPreferences();
  bool LoadFirstScene(std::string& error);
  bool LimitReached() const;
  void TakeScreenshot();

  Options options_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<FrameBackend> backend_;
  std::unique_ptr<Autopilot> autopilot_;
  Script script_;
  bool hasScript_ = false;
  bool quit_ = false;
  int exitCode_ = 0;
  double runTime_ = 0.0;  // game time plus the time full-screen ads held the game's clock
};

// Every component type of the game and the platform, known to scene files by name.
void RegisterAllComponents();

// `squall prefs get|set|delete|list ...`; returns the exit code.
int RunPrefsCommand(const Options& options);

}  // namespace squall
