// Opens a window with a GL context and audio, draws a frame and closes it again, as the game and
// the window tests do; with --leak it also loses a block of its own. Under the leak check the
// first run must pass (the system libraries' leaks are suppressed) and the second must fail.
#include <cstring>

#include "platform/render/window.h"

namespace {

// Kept out of line and away from the optimiser, so the leak's stack names it.
[[gnu::noinline]] void PlantLeak() {
  volatile char* lost = new char[4096];
  lost[0] = 1;
  lost = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  squall::WindowSettings settings;
  settings.width = 64;
  settings.height = 64;
  settings.hidden = true;
  settings.audio = true;
  {
    squall::Window window;
    if (!window.Open(settings).empty()) return 1;
    window.SwapBuffers();
  }
  if (argc > 1 && std::strcmp(argv[1], "--leak") == 0) PlantLeak();
  return 0;
}
