#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/render/window_event.h"

namespace squall {

struct WindowSettings {
  std::string title = "Squall";
  int width = 1280;  // window size in screen points; the drawable may have more pixels
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  bool hidden = false;  // for tests and offscreen runs
  bool vsync = true;    // adaptive where available, else plain vsync
  int msaaSamples = 4;  // 0 turns multisampling off; falls back to 0 when unavailable
  bool audio = false;   // also open the audio subsystem (a missing device is only a warning)
  // Refuse a video driver that shows nothing (offscreen, dummy), which SDL falls back to when
  // there is no display: a run that means to be seen then fails before it opens the sound.
  bool visibleOnly = false;
};

// The game's window with its GL ES 3.0 context, and the source of input events. SDL underneath;
// with SDL_VIDEODRIVER=offscreen it renders with no display at all. Not copyable.
//
// F11 toggles fullscreen here (the key event is still delivered). Pointer positions and sizes
// are in drawable pixels, so high-DPI screens get their full resolution.
class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its context current. Returns a message saying what is missing
  // (no display, no GL ES 3.0) or an empty string on success; never aborts.
  std::string Open(const WindowSettings& settings = {});
  // Makes the window and its context again with new settings (multisampling, say), keeping the
  // display connection and the loaded driver; the old context and all it held are gone.
  std::string Reopen(const WindowSettings& settings);
  void Close();
  bool IsOpen() const;
  // Samples per pixel of the window's framebuffer as made (0: no multisampling).
  int MultisampleSamples() const;

  // The next pending event, translated; false when there is none.
  bool PollEvent(WindowEvent& out);
  void SwapBuffers();

  glm::ivec2 DrawableSize() const;  // pixels
  glm::ivec2 WindowSize() const;    // screen points
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;

  // Text entry (shows the on-screen keyboard on phones); TextInput events arrive while active.
  void StartTextInput();
  void StopTextInput();
  bool IsTextInputActive() const;

  // -1 adaptive vsync, 1 vsync, 0 none: what the driver accepted.
  int SwapInterval() const;
  std::string_view VideoDriver() const;
  // Why audio is unavailable, when it was asked for and could not be opened; empty otherwise.
  std::string_view AudioProblem() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace squall
