#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "platform/adkit/ad_kind.h"

namespace squall {

// One ad as the kit shows it: a house cross-promotion card. A video counts down `seconds`; an
// interstitial and a banner just stand.
struct AdCreative {
  std::string id;
  AdKind kind = AdKind::Video;
  std::string title;
  glm::vec3 background{0.12f, 0.16f, 0.30f};
  glm::vec3 accent{0.98f, 0.72f, 0.18f};
  std::string textRu;
  std::string textEn;
  float seconds = 6.0f;
};

}  // namespace squall
