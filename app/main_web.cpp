// The browser's entry point: the page hands over the options of its address (see web/shell.html)
// and the browser calls back once a frame, so the game runs as steps of one frame each.
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/game_app.h"
#include "app/options.h"

namespace {

// The page's folders: scenes and assets preloaded under the asset root, saved progress on the
// browser's persistent store (mounted by the page before the game starts).
constexpr const char* kDataDir = "/data";

struct WebRun {
  squall::Options options;
  squall::GameApp app;
  double started = 0;
};

// Copies the saved progress to the browser's persistent store now (the page also does it every
// few seconds and when it is hidden).
void SyncStore() {
  EM_ASM(if (Module.squallSync) Module.squallSync(););
}

void End(WebRun& run) {
  const int code = run.app.Finish();
  const double seconds = (emscripten_get_now() - run.started) / 1000.0;
  std::printf("squall: run ended (status %d) after %.1f s\n", code, seconds);
  if (!run.options.report.empty()) {
    std::ifstream in(run.options.report);
    std::stringstream text;
    text << in.rdbuf();
    std::string line = text.str();
    for (char& c : line) {
      if (c == '\n') c = ' ';
    }
    std::printf("squall-report: %s\n", line.c_str());
  }
  std::fflush(stdout);
  SyncStore();
  EM_ASM(
      {
        if (Module.squallEnded) Module.squallEnded($0);
      },
      code);
}

void Frame(void* arg) {
  auto& run = *static_cast<WebRun*>(arg);
  if (run.app.Step()) return;
  emscripten_cancel_main_loop();
  End(run);
}

}  // namespace

int main(int argc, char** argv) {
  squall::ParseResult parsed = squall::ParseOptions(argc, argv);
  if (!parsed.options) {
    std::fprintf(stderr, "squall: %s\n", parsed.error.c_str());
    return 2;
  }
  static auto run = std::make_unique<WebRun>();
  run->options = *parsed.options;
  if (run->options.dataDir.empty()) run->options.dataDir = kDataDir;
  // The canvas fills the page: the game draws at the page's size, not at a desktop default.
  run->options.width = EM_ASM_INT(return window.innerWidth;);
  run->options.height = EM_ASM_INT(return window.innerHeight;);
  run->options.qualityByFrameTime = true;
  run->started = emscripten_get_now();
  if (const int code = run->app.Start(run->options); code != 0) return code;
  std::printf("squall: started %.0f ms after the page opened\n", emscripten_get_now());
  // The browser's own frame rate; the call returns at once and the page keeps the game alive.
  emscripten_set_main_loop_arg(Frame, run.get(), 0, false);
  return 0;
}
