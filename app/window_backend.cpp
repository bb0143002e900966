#include "app/window_backend.h"

#include <algorithm>
#include <string_view>
#include <thread>

#include "platform/device/log.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"

namespace squall {

namespace {

// A frame longer than this (a breakpoint, a stall) counts as this much game time.
constexpr float kMaxFrameTime = 0.1f;

// SDL's drivers that draw into memory only.
constexpr std::string_view kInvisibleDrivers[] = {"offscreen", "dummy", "evdev"};

bool IsInvisible(std::string_view driver) {
  for (std::string_view invisible : kInvisibleDrivers) {
    if (driver == invisible) return true;
  }
  return false;
}

}  // namespace

std::string WindowBackend::Open(int width, int height, bool invisibleOk) {
  WindowSettings settings;
  settings.width = width;
  settings.height = height;
  if (std::string error = window_.Open(settings); !error.empty()) return error;
  if (!invisibleOk && IsInvisible(window_.VideoDriver())) {
    return "no display (SDL fell back to its '" + std::string(window_.VideoDriver()) +
           "' driver, which shows nothing)";
  }
  RendererSettings renderSettings;
  // Two languages at many sizes on screens from phones to 4K: room for every glyph.
  renderSettings.glyphAtlasSize = 2048;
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
  if (paused_ && !quit_) WaitWhilePaused();
  // The on-screen keyboard follows the focused input field.
  const GameObject* selected = EventSystem::currentSelectedGameObject();
  const bool wantsText = selected != nullptr && selected->GetComponent<InputField>() != nullptr;
  if (wantsText != textInput_) {
    textInput_ = wantsText;
    wantsText ? window_.StartTextInput() : window_.StopTextInput();
  }
  return !quit_;
}

void WindowBackend::WaitWhilePaused() {
  WindowEvent e;
  while (paused_ && !quit_) {
    while (window_.PollEvent(e)) Handle(e);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // The time spent away is not game time.
  last_ = std::chrono::steady_clock::now();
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
  return fixedStep_ ? fixedDt : std::clamp(measured, 0.0f, kMaxFrameTime);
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
          {"videoDriver", std::string(window_.VideoDriver())}};
}

}  // namespace squall
