#include "app/window_backend.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/device/log.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"

namespace squall {

namespace {

// A frame longer than this (a breakpoint, a stall) counts as this much game time.
constexpr float kMaxFrameTime = 0.1f;

// Quality by frame time: the frames after the first ones (which load and compile) are timed for
// this long, and a mean above the limit means the device can't keep up with full quality.
constexpr int kProbeSkipFrames = 30;
constexpr float kProbeSeconds = 3.0f;
constexpr float kSlowFrameSeconds = 1.0f / 45.0f;

// What the last run's renderer was, kept in a one-line file.
constexpr std::string_view kSoftwareNote = "software";
constexpr std::string_view kGpuNote = "gpu";

std::string ReadNote(const std::string& path) {
  std::string line;
  if (path.empty()) return line;
  std::ifstream in(path);
  std::getline(in, line);
  return line;
}

// A note that can't be written only costs the next start a second window.
void WriteNote(const std::string& path, std::string_view note) {
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  std::ofstream(path) << note << '\n';
}

}  // namespace

std::string WindowBackend::Open(int width, int height, bool invisibleOk, RenderQuality quality,
                                const std::string& rendererNote) {
  WindowSettings settings;
  settings.width = width;
  settings.height = height;
  const int multisampled = settings.msaaSamples;
  // Only a context tells what renders, and a software one would pay for multisampling on every
  // pixel: the kind found on the last run decides the first window, and a wrong guess makes the
  // window again before anything is made on it.
  const bool softwareBefore = ReadNote(rendererNote) == kSoftwareNote;
  auto wanted = [&](bool software) {
    const bool low = quality == RenderQuality::Low || (quality == RenderQuality::Auto && software);
    return low ? 0 : multisampled;
  };
  settings.msaaSamples = wanted(softwareBefore);
  settings.visibleOnly = !invisibleOk;
  if (std::string error = window_.Open(settings); !error.empty()) return error;
  const bool software = Renderer::ContextIsSoftware();
  if (software != softwareBefore) WriteNote(rendererNote, software ? kSoftwareNote : kGpuNote);
  if (wanted(software) != settings.msaaSamples) {
    settings.msaaSamples = wanted(software);
    if (std::string error = window_.Reopen(settings); !error.empty()) return error;
  }
  RendererSettings renderSettings;
  // Two languages at many sizes on screens from phones to 4K: room for every glyph.
  renderSettings.glyphAtlasSize = 2048;
  renderSettings.quality = quality;
  if (std::string error = renderer_.Open(renderSettings); !error.empty()) return error;
  if (!window_.AudioProblem().empty()) Log::Warning(std::string(window_.AudioProblem()));
  const glm::ivec2 size = window_.DrawableSize();
  Screen::SetSize(size.x, size.y);
  drawer_ = std::make_unique<SceneDrawer>(renderer_);
  last_ = std::chrono::steady_clock::now();
  return "";
}

bool WindowBackend::PumpEvents() {
  WindowEvent e;
  while (window_.PollEvent(e)) Handle(e);
  // The on-screen keyboard follows the focused input field.
  const GameObject* selected = EventSystem::currentSelectedGameObject();
  const bool wantsText = selected != nullptr && selected->GetComponent<InputField>() != nullptr;
  if (wantsText != textInput_) {
    textInput_ = wantsText;
    wantsText ? window_.StartTextInput() : window_.StopTextInput();
  }
  return !quit_;
}

void WindowBackend::Handle(const WindowEvent& e) {
  switch (e.type) {
    case WindowEventType::PointerDown:
      Input::QueuePointer(PointerEventKind::Down, e.position, e.pointerId);
      if (e.pointerId == 0) Input::PointerButton(e.button == 2 ? 1 : e.button, true);
      break;
    case WindowEventType::PointerMove:
      Input::PointerMoved(e.position);
      if (e.pressed) Input::QueuePointer(PointerEventKind::Move, e.position, e.pointerId);
      break;
    case WindowEventType::PointerUp:
      Input::QueuePointer(PointerEventKind::Up, e.position, e.pointerId);
      if (e.pointerId == 0) Input::PointerButton(e.button == 2 ? 1 : e.button, false);
      break;
    case WindowEventType::KeyDown:
      if (e.repeat) break;
      Input::KeyEvent(e.key, true);
      break;
    case WindowEventType::KeyUp:
      Input::KeyEvent(e.key, false);
      break;
    case WindowEventType::TextInput:
      Input::QueueText(e.text);
      break;
    case WindowEventType::Resized:
      Screen::SetSize(e.size.x, e.size.y);
      break;
    case WindowEventType::Minimised:
    case WindowEventType::Background:
      paused_ = true;
      break;
    case WindowEventType::Restored:
    case WindowEventType::Foreground:
      // The time spent away is not game time.
      if (paused_) last_ = std::chrono::steady_clock::now();
      paused_ = false;
      break;
    case WindowEventType::Quit:
      quit_ = true;
      break;
  }
}

float WindowBackend::NextFrameTime(float fixedDt) {
  const auto now = std::chrono::steady_clock::now();
  const float measured = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  lastFrameMs_ = measured * 1000.0f;
  if (measure_.frames >= 0) ProbeQuality(measured);
  return fixedStep_ ? fixedDt : std::clamp(measured, 0.0f, kMaxFrameTime);
}

void WindowBackend::ProbeQuality(float measured) {
  if (++measure_.frames <= kProbeSkipFrames) return;
  measure_.seconds += measured;
  if (measure_.seconds < kProbeSeconds) return;
  const float mean = measure_.seconds / static_cast<float>(measure_.frames - kProbeSkipFrames);
  measure_.frames = -1;
  const bool slow = mean > kSlowFrameSeconds;
  if (slow) renderer_.SetQuality(RenderQuality::Low);
  Log::Info("quality: " + std::string(RenderQualityName(renderer_.Quality())) + " (frames took " +
            std::to_string(static_cast<int>(mean * 1000.0f + 0.5f)) + " ms on average)");
}

void WindowBackend::Draw() {
  // Read as keys, so a script can press them as a person would.
  if (Input::GetKeyDown("F11")) window_.SetFullscreen(!window_.IsFullscreen());
  if (Input::GetKeyDown("F1")) overlay_ = !overlay_;
  const glm::ivec2 size = window_.DrawableSize();
  drawer_->Build(list_);
  if (overlay_) drawer_->AddOverlay(list_, size, lastFrameMs_);
  renderer_.Draw(list_, size);
  window_.SwapBuffers();
}

bool WindowBackend::Screenshot(const std::string& path, std::string& error) {
  // Draw the frame again into the back buffer and read exactly that.
  const glm::ivec2 size = window_.DrawableSize();
  drawer_->Build(list_);
  if (overlay_) drawer_->AddOverlay(list_, size, lastFrameMs_);
  renderer_.Draw(list_, size);
  error = renderer_.SavePng(path);
  return error.empty();
}

}  // namespace squall

namespace squall {

nlohmann::ordered_json WindowBackend::StatsJson() const {
  const RenderStats& s = renderer_.Stats();
  return {{"drawCalls", s.drawCalls},
          {"triangles", s.triangles},
          {"meshInstances", s.meshInstances},
          {"particles", s.particles},
          {"uiQuads", s.uiQuads},
          {"buildMs", s.buildMs},
          {"submitMs", s.submitMs},
          {"frameMs", lastFrameMs_},
          {"videoDriver", std::string(window_.VideoDriver())},
          {"quality", RenderQualityName(renderer_.Quality())},
          {"multisampling", window_.MultisampleSamples()}};
}

}  // namespace squall
