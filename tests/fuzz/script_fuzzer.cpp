// The script parser under a fuzzer: any text is parsed, and a script that parses runs every line
// against a host that only checks what it is handed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script.h"

namespace {

// A broken rule ends in std::abort, which the fuzzer records as a crash together with its input;
// calls without a rule do nothing or report success.
class CheckingHost : public squall::ScriptHost {
 public:
  bool Click(const std::string&, std::string&) override { return true; }
  void Pointer(const std::string&, float x, float y) override {
    Finite(x);
    Finite(y);
  }
  void Key(const std::string& name, bool) override {
    if (name.empty()) std::abort();
  }
  void Axis(const std::string&, float value) override {
    // NaN is let through; other values must lie in [-1, 1], so 1.0 passes while 1.5 and infinity
    // abort.
    if (!std::isnan(value) && (value < -1.0f || value > 1.0f)) std::abort();
  }
  void Type(const std::string&) override {}
  bool Report(const std::string&, std::string&) override { return true; }
  bool Screenshot(const std::string&, std::string&) override { return true; }
  void Load(const std::string&) override {}
  void Quit() override {}
  bool SetLevel(const std::string& tornado, int level, bool, float x, float z,
                std::string&) override {
    if (tornado.empty() || level < 1) std::abort();
    Finite(x);
    Finite(z);
    return true;
  }

 private:
  static void Finite(float v) {
    if (!std::isfinite(v)) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  squall::Script script;
  std::string error;
  // The bytes carry no terminating zero, so the size bounds the copy, and zero bytes inside the
  // input stay in the text.
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!script.Parse(text, "fuzz.script", error)) return 0;
  CheckingHost host;
  // Arguments this large leave no line waiting for a later call. The error goes unread, since only
  // a crash counts here.
  script.RunDue(UINT64_MAX, 1e300, host, error);
  return 0;
}
