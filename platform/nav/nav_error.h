#pragma once

#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string>

#include <glm/vec3.hpp>

// Helpers for the "function: what (value)" messages of the navigation layer.
namespace squall::nav_error {

inline std::string Text(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

inline std::string Text(glm::vec3 v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", static_cast<double>(v.x),
                static_cast<double>(v.y), static_cast<double>(v.z));
  return buffer;
}

// Writes `message` to `error` when the caller asked for it; returns false so that a failing
// step reads `return Fail(error, ...)`.
inline bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Detour clamps a search box to the mesh's bounds, so a box wholly below or beside the mesh can
// still return a polygon; every snap checks the result against the box it asked for.
inline bool WithinBox(glm::vec3 found, glm::vec3 center, glm::vec3 halfExtents) {
  const glm::vec3 d = found - center;
  return std::abs(d.x) <= halfExtents.x && std::abs(d.y) <= halfExtents.y &&
         std::abs(d.z) <= halfExtents.z;
}

// A numeric setting with its allowed range: above (or at least) `low` and at most `high`.
struct Range {
  const char* name;
  float value;
  float low;
  bool lowOpen;  // the value must be above `low`, not merely at least `low`
  float high;
  const char* expected;  // the range as the message shows it, e.g. "> 0"
};

inline constexpr float kNoLimit = std::numeric_limits<float>::max();

// Checks each range in order; the first one broken fails with
// "<function>: <name> must be <expected> (<value>)". NaN never passes.
inline bool CheckRanges(std::span<const Range> ranges, const char* function, std::string* error) {
  for (const Range& r : ranges) {
    const bool aboveLow = r.lowOpen ? r.value > r.low : r.value >= r.low;
    if (!(aboveLow && r.value <= r.high)) {
      return Fail(error, std::string(function) + ": " + r.name + " must be " + r.expected + " (" +
                             Text(r.value) + ")");
    }
  }
  return true;
}

}  // namespace squall::nav_error
