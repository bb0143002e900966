// The SDL backend of Window: window, GL ES context and event translation.
#include <SDL2/SDL.h>

#include "platform/device/log.h"
#include "platform/render/sdl_event_translator.h"
#include "platform/render/window.h"

namespace squall {
namespace {

// SDL_GetError holds only the latest failure, so build the message before making another SDL call
// that could replace it.
std::string SdlError(std::string_view what) {
  return std::string(what) + ": " + SDL_GetError();
}

// SDL's drivers that draw into memory only.
constexpr std::string_view kInvisibleDrivers[] = {"offscreen", "dummy", "evdev"};

bool IsInvisible(std::string_view driver) {
  for (std::string_view invisible : kInvisibleDrivers) {
    if (driver == invisible) return true;
  }
  return false;
}

}  // namespace

// The two owns flags record which SDL subsystems this window started. SDL counts subsystem starts,
// so Close gives back just those and leaves other users' counts alone.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool ownsVideo = false;
  bool ownsAudio = false;
  int swapInterval = 0;
  int samples = 0;
  std::string audioProblem;
  std::string driver;
  SdlEventTranslator translator;

  ~Impl() { Close(); }
  void Close();
  void DestroyContext();
  std::string CreateContext(const WindowSettings& s);
  std::string MakeCurrent(const WindowSettings& s);
};

// The context goes before the window it was made for. Nulling both pointers makes a second call do
// nothing and lets IsOpen report false.
void Window::Impl::DestroyContext() {
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  context = nullptr;
  window = nullptr;
}

void Window::Impl::Close() {
  DestroyContext();
  if (ownsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ownsAudio = ownsVideo = false;
}

// SDL reads GL attributes when the window is created, so each attempt sets them first. With
// msaaSamples 4 the loop tries 4, then 0; with 0 it stops after one attempt.
std::string Window::Impl::CreateContext(const WindowSettings& s) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Try with multisampling first; some drivers refuse it, and a jagged picture beats none.
  for (int samples : {s.msaaSamples, 0}) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              s.width, s.height, flags);
    if (window) context = SDL_GL_CreateContext(window);
    if (context) {
      this->samples = samples;
      return {};
    }
    // The window's pixel format was fixed with this sample count, so the next attempt needs a new
    // window. Nulling it also keeps a failed call from looking open.
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (samples == 0) break;
  }
  return SdlError("no OpenGL ES 3.0 context could be made");
}

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

std::string Window::Open(const WindowSettings& settings) {
  Close();
  Impl& impl = *impl_;
  // Stops SDL from sending mouse copies of touches and touch copies of mouse input, which would
  // report one press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return SdlError("no display available (set SDL_VIDEODRIVER=offscreen to run without one)");
  }
  // Set as soon as the start succeeds, so that every later failure path gives the subsystem back
  // through Close.
  impl.ownsVideo = true;
  impl.driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (settings.visibleOnly && IsInvisible(impl.driver)) {
    // Close leaves the driver name in place, so the message below can still use it.
    impl.Close();
    return "no display (SDL fell back to its '" + impl.driver + "' driver, which shows nothing)";
  }
  if (settings.audio) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      impl.audioProblem = SdlError("no audio device; continuing without sound");
      Log::Warning(impl.audioProblem);
    } else {
      impl.ownsAudio = true;
    }
  }
  // These need the video subsystem running and must precede window creation. They stay set while
  // it runs, so Reopen does not repeat them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  if (auto error = impl.MakeCurrent(settings); !error.empty()) {
    impl.Close();
    return error;
  }
  SDL_StopTextInput();  // SDL starts with text input on; the game asks for it when it needs it
  return {};
}

// The swap interval applies to the current context, so the context is made current first. If the
// driver refuses both -1 and 1, swapInterval stays 0.
std::string Window::Impl::MakeCurrent(const WindowSettings& s) {
  if (auto error = CreateContext(s); !error.empty()) return error;
  SDL_GL_MakeCurrent(window, context);
  swapInterval = 0;
  if (s.vsync) {
    if (SDL_GL_SetSwapInterval(-1) == 0) {
      swapInterval = -1;
    } else if (SDL_GL_SetSwapInterval(1) == 0) {
      swapInterval = 1;
    }
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  return {};
}

// Without a running video subsystem this is a full Open. Otherwise the audio and visibleOnly
// settings are not looked at. A failure closes everything, so the next Reopen starts from Open.
std::string Window::Reopen(const WindowSettings& settings) {
  if (!impl_->ownsVideo) return Open(settings);
  impl_->DestroyContext();
  if (auto error = impl_->MakeCurrent(settings); !error.empty()) {
    impl_->Close();
    return error;
  }
  return {};
}

void Window::Close() {
  impl_->Close();
}

bool Window::IsOpen() const {
  return impl_->window != nullptr;
}

int Window::MultisampleSamples() const {
  return impl_->window != nullptr ? impl_->samples : 0;
}

bool Window::PollEvent(WindowEvent& out) {
  if (!impl_->window) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Refreshed for each event, because a resize or fullscreen switch between two events changes
    // how positions map to pixels.
    impl_->translator.SetSizes(WindowSize(), DrawableSize());
    if (!impl_->translator.Translate(e, out)) continue;
    // Key repeats are ignored, or holding F11 would keep flipping the mode.
    if (out.type == WindowEventType::KeyDown && out.key == "F11" && !out.repeat) {
      SetFullscreen(!IsFullscreen());
    }
    return true;
  }
  return false;
}

void Window::SwapBuffers() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

glm::ivec2 Window::DrawableSize() const {
  glm::ivec2 size{0};
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &size.x, &size.y);
  return size;
}

glm::ivec2 Window::WindowSize() const {
  glm::ivec2 size{0};
  if (impl_->window) SDL_GetWindowSize(impl_->window, &size.x, &size.y);
  return size;
}

void Window::SetFullscreen(bool fullscreen) {
  if (!impl_->window) return;
  if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(SdlError("window: fullscreen switch failed"));
  }
}

bool Window::IsFullscreen() const {
  // SDL's desktop fullscreen flag includes the plain fullscreen bit, so a nonzero overlap counts
  // either kind.
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::StartTextInput() {
  SDL_StartTextInput();
}
void Window::StopTextInput() {
  SDL_StopTextInput();
}
bool Window::IsTextInputActive() const {
  return SDL_IsTextInputActive() == SDL_TRUE;
}
int Window::SwapInterval() const {
  return impl_->swapInterval;
}
std::string_view Window::VideoDriver() const {
  // The view points into the stored string, so it must not be kept across another Open or the
  // window's destruction.
  return impl_->driver;
}
std::string_view Window::AudioProblem() const {
  return impl_->audioProblem;
}

}  // namespace squall
