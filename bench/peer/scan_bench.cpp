// The scan workload of scan_bench.gd, built from the game's own parts: N props as trigger boxes
// on a grid, 9 tornadoes moving on fixed circles, one sphere scan each per frame; a captured prop
// is parented to its tornado, wakes its sleeping routine, spirals in and is destroyed.
//
//   bench_peer --props=N   runs Squall's side once and prints its figures
//   bench_peer             runs both sides at 300, 3,000 and 30,000 props, alternating, three
//                          times each, in child processes (so each has its own peak memory),
//                          and prints the medians and the ratios. Pin it with taskset.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/device/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"
#include "platform/scene/transform.h"
#include "tests/support/allocation_counter.h"

namespace squall {
namespace {

// The same constants as the GDScript side.
constexpr int kWarmFrames = 120;
constexpr int kMeasuredFrames = 600;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kSpacing = 2.0f;
constexpr float kScanRadius = 7.0f;
constexpr float kTurnDegreesPerSecond = -270.0f;
constexpr float kApproachSpeed = 6.0f;
constexpr float kFreeRange = 1.0f;
constexpr float kSpeed = 5.0f;  // metres per second along a tornado's circle
constexpr int kTornadoes = 9;
constexpr std::array<int, 3> kSizes = {300, 3000, 30000};

int freed = 0;  // by the end: the two sides must agree on the work done

// Sleeps until a scan captures it, then circles in toward its tornado (its parent) and goes.
class ScanProp : public Component {
 public:
  void Start() override { StartRoutine(Motion()); }

  Routine Motion() {
    co_await Dormant{};
    for (;;) {
      Transform* self = transform();
      glm::vec3 offset = self->localPosition();
      const float turn = glm::radians(kTurnDegreesPerSecond) * Time::deltaTime();
      const float c = std::cos(turn), s = std::sin(turn);
      offset = {offset.x * c + offset.z * s, offset.y, -offset.x * s + offset.z * c};
      const float d = std::hypot(offset.x, offset.z);
      if (d <= kFreeRange) {
        Destroy(gameObject());
        ++freed;
        co_return;
      }
      const float k = std::max(0.0f, d - kApproachSpeed * Time::deltaTime()) / d;
      self->SetLocalPosition({offset.x * k, offset.y, offset.z * k});
      co_await NextFrame{};
    }
  }
};

class ScanTornado : public Component {
 public:
  int index = 0;
  float fieldRadius = 10.0f;

  void Update() override {
    const float r = fieldRadius * (0.3f + 0.07f * static_cast<float>(index));
    const float a = static_cast<float>(index) * 6.2831853f / kTornadoes +
                    Time::time() * (kSpeed + 0.25f * static_cast<float>(index)) / r;
    transform()->SetPosition({std::cos(a) * r, 0.0f, std::sin(a) * r});
    Physics::OverlapSphere(transform()->position() + glm::vec3(0, 1, 0), kScanRadius, hits_);
    for (Collider* hit : hits_) Capture(*hit);
  }

 private:
  void Capture(Collider& box) {
    auto* prop = box.GetComponent<ScanProp>();
    if (prop == nullptr) return;
    box.SetEnabled(false);  // captured: no longer found by any scan
    box.transform()->SetParent(transform(), true);
    prop->WakeRoutines();
  }

  std::vector<Collider*> hits_;
};

struct Figures {
  double microsPerFrame = 0;
  double allocationsPerFrame = 0;
  double peakMegabytes = 0;
  double freed = 0;
};

Figures RunSquall(int props) {
  Log::SetEcho(0);
  Figures figures;
  {
    Engine engine;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(props))));
    const float fieldRadius = static_cast<float>(side) * kSpacing * 0.5f;
    for (int i = 0; i < props; ++i) {
      GameObject* prop = GameObject::Create("Prop");
      prop->transform()->SetPosition({static_cast<float>(i % side) * kSpacing - fieldRadius, 0.5f,
                                      static_cast<float>(i / side) * kSpacing - fieldRadius});
      auto* box = prop->AddComponent<BoxCollider>();
      box->SetSize({1, 1, 1});
      box->SetTrigger(true);
      prop->AddComponent<ScanProp>();
    }
    for (int t = 0; t < kTornadoes; ++t) {
      auto* tornado = GameObject::Create("Tornado")->AddComponent<ScanTornado>();
      tornado->index = t;
      tornado->fieldRadius = fieldRadius;
    }
    for (int f = 0; f < kWarmFrames; ++f) engine.RunFrame(kDt);
    const support::AllocationScope allocations;
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kMeasuredFrames; ++f) engine.RunFrame(kDt);
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    figures.microsPerFrame = spent.count() / kMeasuredFrames;
    figures.allocationsPerFrame = static_cast<double>(allocations.Count()) / kMeasuredFrames;
    figures.freed = freed;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  figures.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return figures;
}

// Runs `argv` as a child, returns the number after `key` on its output and its peak memory.
std::optional<Figures> RunChild(const std::vector<std::string>& args, const std::string& key) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    close(out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  const size_t at = text.find(key + " ");
  if (at == std::string::npos) return std::nullopt;
  Figures figures;
  figures.microsPerFrame = std::strtod(text.c_str() + at + key.size() + 1, nullptr);
  const std::string allocKey = "allocs_per_frame ";
  if (const size_t a = text.find(allocKey); a != std::string::npos) {
    figures.allocationsPerFrame = std::strtod(text.c_str() + a + allocKey.size(), nullptr);
  }
  if (const size_t a = text.find("freed "); a != std::string::npos) {
    figures.freed = std::strtod(text.c_str() + a + 6, nullptr);
  }
  figures.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return figures;
}

bool PeerInstalled() {
  return std::system("command -v godot3-server >/dev/null 2>&1") == 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Series {
  std::vector<double> micros, megabytes, allocations, freed;
  void Add(const Figures& f) {
    freed.push_back(f.freed);
    micros.push_back(f.microsPerFrame);
    megabytes.push_back(f.peakMegabytes);
    allocations.push_back(f.allocationsPerFrame);
  }
};

int RunBoth(const std::string& self, int repetitions) {
  const bool peer = PeerInstalled();
  if (!peer) std::printf("godot3-server not installed: Squall's side only\n");
  std::printf("%7s %12s %12s %8s %10s %10s %13s %13s %13s\n", "props", "squall_us", "peer_us",
              "ratio", "squall_MB", "peer_MB", "squall_allocs", "squall_freed", "peer_freed");
  const std::string peerPath = std::string(SQUALL_SOURCE_DIR) + "/bench/peer";
  for (int props : kSizes) {
    Series squall, godot;
    const std::string count = "--props=" + std::to_string(props);
    for (int r = 0; r < repetitions; ++r) {
      // Alternate which side goes first, so a drift of the machine does not favour one.
      for (int side = 0; side < 2; ++side) {
        if ((side == 0) == (r % 2 == 0)) {
          if (auto f = RunChild({self, count}, "squall_us_per_frame")) squall.Add(*f);
        } else if (peer) {
          if (auto f =
                  RunChild({"godot3-server", "--path", peerPath, "--fixed-fps", "60", "--", count},
                           "peer_us_per_frame")) {
            godot.Add(*f);
          }
        }
      }
    }
    const double s = Median(squall.micros), g = Median(godot.micros);
    std::printf("%7d %12.1f %12.1f %7.1fx %10.1f %10.1f %13.4f %13.0f %13.0f\n", props, s, g,
                s > 0 && g > 0 ? g / s : 0.0, Median(squall.megabytes), Median(godot.megabytes),
                Median(squall.allocations), Median(squall.freed), Median(godot.freed));
  }
  std::printf("(medians of %d alternating runs; ratio = peer time / Squall time)\n", repetitions);
  return 0;
}

}  // namespace
}  // namespace squall

int main(int argc, char** argv) {
  int props = 0, repetitions = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--props=", 8) == 0) props = std::atoi(argv[i] + 8);
    if (std::strncmp(argv[i], "--repetitions=", 14) == 0) repetitions = std::atoi(argv[i] + 14);
  }
  if (props <= 0) return squall::RunBoth("/proc/self/exe", std::max(1, repetitions));
  const squall::Figures f = squall::RunSquall(props);
  std::printf("squall_us_per_frame %f\nallocs_per_frame %f\nfreed %.0f\n", f.microsPerFrame,
              f.allocationsPerFrame, f.freed);
  return 0;
}
