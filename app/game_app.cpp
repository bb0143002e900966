#include "app/game_app.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/ad_setup.h"
#include "app/autopilot.h"
#include "app/frame_backend.h"
#include "app/tornado_level.h"
#include "app/window_backend.h"
#include "core/sound_settings.h"
#include "platform/adkit/ad_kit.h"
#include "platform/audio/audio.h"
#include "platform/data/assets.h"
#include "platform/data/codec.h"
#include "platform/data/report.h"
#include "platform/data/scene_loader.h"
#include "platform/device/language.h"
#include "platform/device/log.h"
#include "platform/device/random.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/nav/nav_cache.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"
#include "platform/web/web_leaderboard.h"

namespace squall {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr float kHeadlessDt = 1.0f / 60.0f;

fs::path DefaultAssetDir() {
  if (const char* env = std::getenv("SQUALL_ASSETS"); env != nullptr && *env != '\0') return env;
  return fs::path(SQUALL_SOURCE_DIR) / "scenes";
}

json PrefsJson() {
  json out = json::object();
  for (const PreferenceStore::Entry& e : Preferences::Current().List()) {
    switch (e.type) {
      case PreferenceStore::ValueType::Int:
        out[e.key] = e.intValue;
        break;
      case PreferenceStore::ValueType::Float:
        out[e.key] = detail::FloatJson(e.floatValue);
        break;
      case PreferenceStore::ValueType::String:
        out[e.key] = e.stringValue;
        break;
    }
  }
  return out;
}

// Wall-clock milliseconds by frame phase, in the order of the frame: the last frame's, the mean
// and the longest of the run. Unlike the rest of the report they vary from run to run.
nlohmann::ordered_json FrameStatsJson(const FrameStats& stats) {
  nlohmann::ordered_json phases = nlohmann::ordered_json::object();
  auto ms = [](double v) { return std::round(v * 1000.0) / 1000.0; };
  for (size_t i = 0; i < FrameStats::kPhases; ++i) {
    phases[std::string(FrameStats::kPhaseNames[i])] = {{"lastMs", ms(stats.lastMs[i])},
                                                       {"meanMs", ms(stats.MeanMs(i))},
                                                       {"maxMs", ms(stats.maxMs[i])}};
  }
  return {{"frames", stats.frames}, {"phases", phases}};
}

bool WriteReport(Engine& engine, const FrameBackend& backend, const std::string& path,
                 std::string& error) {
  auto report = BuildStateReport(engine, PrefsJson());
  report["frameStats"] = FrameStatsJson(engine.frameStats());
  if (auto stats = backend.StatsJson(); !stats.is_null()) report["renderer"] = stats;
  report["ads"] = AdKit::StateJson();
  const fs::path target(path);
  const fs::path temp = target.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "report " + path + ": can't be written";
      return false;
    }
    out << report.dump(1) << "\n";
    if (!out.flush()) {
      error = "report " + path + ": write failed";
      return false;
    }
  }
  // Written aside and renamed, so a reader never sees half a report.
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    error = "report " + path + ": " + ec.message();
    return false;
  }
  return true;
}

// Milliseconds since this process began, from the kernel's record of its start (10 ms steps),
// so the dynamic linking before main counts too; nothing when that can't be read.
std::optional<double> MillisecondsSinceProcessStart() {
  std::ifstream statFile("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  const size_t afterName = stat.rfind(')');
  std::ifstream uptimeFile("/proc/uptime");
  double uptime = 0;
  if (afterName == std::string::npos || !(uptimeFile >> uptime)) return std::nullopt;
  std::istringstream fields(stat.substr(afterName + 2));
  std::string field;
  // The start time is field 22 of the line; the text after the name begins at field 3.
  for (int i = 3; i < 22 && fields >> field;) ++i;
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return std::nullopt;
  const double ticksPerSecond = 100.0;  // USER_HZ on every Linux build
  return (uptime - static_cast<double>(startTicks) / ticksPerSecond) * 1000.0;
}

void LogStartTime() {
  if (const auto ms = MillisecondsSinceProcessStart()) {
    char line[96];
    std::snprintf(line, sizeof line, "first frame drawn %.0f ms after the start", *ms);
    Log::Info(line);
  }
}

}  // namespace

GameApp::GameApp() = default;
GameApp::~GameApp() = default;

int GameApp::Run(const Options& options) {
  if (const int code = Start(options); code != 0) return code;
  while (Step()) {
    // In the background the window is only asked now and then whether it is back.
    if (Paused()) std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return Finish();
}

int GameApp::Start(const Options& options) {
  options_ = options;
  Log::SetEcho(options.verbose);
  if (options.lang) DeviceLanguage::SetOverride(DeviceLanguage::FromCode(*options.lang));
  Random::Seed(options.seed.value_or(static_cast<uint64_t>(std::time(nullptr))));
  Screen::SetSize(options.width, options.height);

  if (!options.script.empty()) {
    std::string error;
    if (!script_.Load(options.script, error)) {
      std::fprintf(stderr, "squall: %s\n", error.c_str());
      return 2;
    }
    hasScript_ = true;
  }
  OpenPreferences();
  SoundSettings::Load();
  RegisterAllComponents();
  if (!options.boardUrl.empty()) WebLeaderboard::SetServiceOverride(options.boardUrl);
  if (options.autoplay) {
    autopilot_ = std::make_unique<Autopilot>(
        options.autoplayGreedy ? AutoplayStyle::Greedy : AutoplayStyle::Human,
        options.seed.value_or(1));
  }
  SetUpAdKit(options);

  engine_ = std::make_unique<Engine>();
  AdKit::Install(*engine_);
  const fs::path assets = options.assetDir.empty() ? DefaultAssetDir() : fs::path(options.assetDir);
  Assets::SetRoot(assets);
  loader_ = std::make_unique<SceneLoader>(assets);
  engine_->SetSceneFactory([this](std::string_view name, std::string& error) {
    SceneLoadResult result = loader_->LoadByName(name);
    error = result.error;
    return std::move(result.scene);
  });
  if (options.headless) {
    backend_ = std::make_unique<HeadlessBackend>();
  } else {
    auto window = std::make_unique<WindowBackend>();
    // A picture asked for, or a driver chosen by name, is a run that means to be invisible.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool invisibleOk = !options.screenshot.empty() || (driver != nullptr && *driver != '\0');
    if (std::string problem = window->Open(options.width, options.height, invisibleOk,
                                           options.quality, (CacheDir() / "renderer").string());
        !problem.empty()) {
      std::fprintf(stderr,
                   "squall: can't open a window: %s\n"
                   "  run with --headless, or render offscreen with SDL_VIDEODRIVER=offscreen\n",
                   problem.c_str());
      return 4;
    }
    // A window run has sound (or says in one line why not); headless runs are silent. Opened
    // after the window, so a run that can't show one says so without the sound's complaints.
    Audio::Open();
    window->SetFixedStep(options.dt.has_value());
    window->SetQualityByFrameTime(options.qualityByFrameTime &&
                                  options.quality == RenderQuality::Auto);
    backend_ = std::move(window);
  }
  engine_->draw = [this] {
    backend_->Draw();
    if (engine_->frameCount() <= 1) LogStartTime();
  };

  std::string error;
  if (!LoadFirstScene(error)) {
    std::fprintf(stderr, "squall: %s\n", error.c_str());
    return 3;
  }
  return 0;
}

fs::path GameApp::CacheDir() const {
  return (options_.dataDir.empty() ? DefaultDataDir() : fs::path(options_.dataDir)) / "cache";
}

bool GameApp::OpenPreferences() {
  const fs::path dir = options_.dataDir.empty() ? DefaultDataDir() : fs::path(options_.dataDir);
  std::vector<std::string> errors;
  auto store = PreferenceStore::Open(dir, errors);
  for (const std::string& e : errors) Log::Error(e);
  store->SetErrorHandler([](const std::string& line) { Log::Error(line); });
  Preferences::Install(std::move(store));
  // Built navigation meshes are kept beside the saved progress, keyed by what made them.
  NavCache::SetFolder((CacheDir() / "nav").string());
  return errors.empty();
}

bool GameApp::LoadFirstScene(std::string& error) {
  SceneLoadResult result;
  if (!options_.sceneFile.empty()) {
    result = loader_->LoadFile(options_.sceneFile);
  } else {
    std::string name = options_.scene;
    if (name.empty()) name = "Menu";
    result = loader_->LoadByName(name);
  }
  if (!result.scene) {
    error = result.error;
    return false;
  }
  engine_->SwitchTo(std::move(result.scene));
  return true;
}

void GameApp::TakeScreenshot() {
  std::string error;
  if (!backend_->Screenshot(options_.screenshot, error)) Log::Error(error);
}

bool GameApp::LimitReached() const {
  if (options_.frames && engine_->frameCount() >= static_cast<uint64_t>(*options_.frames)) {
    return true;
  }
  // A picture of frame N is the whole job unless the run was given more to do.
  if (!options_.screenshot.empty() && options_.screenshotFrame && !options_.frames &&
      !options_.seconds && !hasScript_ &&
      engine_->frameCount() >= static_cast<uint64_t>(*options_.screenshotFrame)) {
    return true;
  }
  // A little slack so 130 s of 0.0166 s frames stops where a person would expect. Run time, not
  // game time: an ad left up must not hold a run open for ever.
  return options_.seconds && runTime_ >= *options_.seconds - 1e-6;
}

bool GameApp::Paused() const {
  return backend_->Paused();
}

bool GameApp::Step() {
  if (quit_ || engine_->quitRequested() || LimitReached()) return false;
  if (!backend_->PumpEvents()) return false;
  if (backend_->Paused()) return true;
  const float dt = backend_->NextFrameTime(options_.dt.value_or(kHeadlessDt));
  if (hasScript_) {
    std::string error;
    if (!script_.RunDue(engine_->frameCount() + 1, runTime_ + dt, *this, error)) {
      std::fprintf(stderr, "squall: %s\n", error.c_str());
      exitCode_ = 2;
      return false;
    }
    if (quit_) return false;
  }
  if (autopilot_) autopilot_->Steer();
  AdKit::RunFrame(*engine_, dt);
  runTime_ += dt;
  if (!options_.screenshot.empty() && options_.screenshotFrame &&
      engine_->frameCount() == static_cast<uint64_t>(*options_.screenshotFrame)) {
    TakeScreenshot();
  }
  return true;
}

int GameApp::Finish() {
  // Progress kept in memory while the store could not be written gets one more chance.
  if (!Preferences::Current().Flush()) {
    Log::Error("preferences: the progress of this session is not saved: " +
               Preferences::Current().LastError());
  }
  // Without a frame number the picture is of the last frame.
  if (!options_.screenshot.empty() && !options_.screenshotFrame) TakeScreenshot();
  if (!options_.report.empty()) {
    std::string error;
    if (!WriteReport(*engine_, *backend_, options_.report, error)) {
      std::fprintf(stderr, "squall: %s\n", error.c_str());
      if (exitCode_ == 0) exitCode_ = 1;
    }
  }
  // Views counted just before quitting still reach the service, if it answers within a second.
  AdKit::WaitForSource(1.0f);
  AdKit::Reset();
  Audio::Close();
  return exitCode_;
}

// --- script host ---------------------------------------------------------------------------------

bool GameApp::Click(const std::string& path, std::string& error) {
  // The ad kit's own controls are not scene objects: "AdKit/Close", "AdKit/Fetch video".
  constexpr std::string_view kAdKit = "AdKit/";
  if (path.starts_with(kAdKit)) return AdKit::ClickControl(path.substr(kAdKit.size()), error);
  return EventSystem::ClickPath(path, error);
}

void GameApp::Pointer(const std::string& kind, float x, float y) {
  const PointerEventKind k = kind == "down"   ? PointerEventKind::Down
                             : kind == "drag" ? PointerEventKind::Move
                                              : PointerEventKind::Up;
  Input::QueuePointer(k, {x, y});
}

void GameApp::Key(const std::string& name, bool down) {
  Input::KeyEvent(name, down);
}
void GameApp::Axis(const std::string& name, float value) {
  Input::SetAxisOverride(name, value);
}
void GameApp::Type(const std::string& text) {
  Input::QueueText(text);
}

bool GameApp::Report(const std::string& path, std::string& error) {
  return WriteReport(*engine_, *backend_, path, error);
}

bool GameApp::Screenshot(const std::string& path, std::string& error) {
  return backend_->Screenshot(path, error);
}

void GameApp::Load(const std::string& scene) {
  engine_->RequestSceneLoad(scene);
}
void GameApp::Quit() {
  quit_ = true;
}

void GameApp::WaitForAds(float maxSeconds) {
  AdKit::WaitForSource(maxSeconds);
}

void GameApp::WaitForBoard(float maxSeconds) {
#ifndef __EMSCRIPTEN__  // a page's transfers move on only between frames
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(maxSeconds * 1000.0f));
  auto transferring = [] {
    for (const WebLeaderboard* board : FindObjectsOfType<WebLeaderboard>()) {
      if (board->Transferring()) return true;
    }
    return false;
  };
  while (transferring() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
#else
  (void)maxSeconds;
#endif
}

bool GameApp::SetLevel(const std::string& tornado, int level, bool place, float x, float z,
                       std::string& error) {
  const glm::vec2 at{x, z};
  return SetTornadoLevel(tornado, level, place ? &at : nullptr, error);
}

}  // namespace squall
