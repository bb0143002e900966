// Linked into the executables of the sanitizer build only. The leak check runs at exit, after
// the GL driver and SDL's other plug-ins have been unloaded; what they allocated then points into
// unmapped code, shows as "<unknown module>", and no suppression can name it. Keeping every
// library mapped lets tests/leak_suppressions.txt name the system libraries that leak by design,
// so that a leak in our own code still fails the run.
#include <dlfcn.h>

extern "C" int dlclose(void* /*handle*/) noexcept {
  return 0;
}
