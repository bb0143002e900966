/*
 * Turns the command line into one of four outcomes: usage text on stdout, an error with status 2,
 * the key tools, or a game run.
 */
#include <cstdio>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  squall::ParseResult parsed = squall::ParseOptions(argc, argv);
  if (parsed.help) {
    std::fputs(squall::UsageText(), stdout);
    return 0;
  }
  if (!parsed.options) {
    std::fprintf(stderr, "squall: %s\n%s", parsed.error.c_str(), squall::UsageText());
    return 2;
  }
  if (!parsed.options->prefsCommand.empty()) return squall::RunPrefsCommand(*parsed.options);
  squall::GameApp app;
  return app.Run(*parsed.options);
}
