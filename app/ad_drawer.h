#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/adkit/ad_screen.h"
#include "platform/render/draw_list.h"

namespace squall {

// Draws what the ad kit has on screen over everything the scene drew: the banner strip, and a
// full-screen video, rewarded video, interstitial or the mediation test suite.
class AdDrawer {
 public:
  using SpriteLookup = std::function<SpriteId(std::string_view)>;
  explicit AdDrawer(SpriteLookup sprites) : sprites_(std::move(sprites)) {}

  void Add(DrawList& list, const AdScreen& screen, bool russian);

 private:
  void AddBanner(DrawList& list, const AdScreen& screen, bool russian);
  void AddVideo(DrawList& list, const AdScreen& screen, bool russian);
  void AddInterstitial(DrawList& list, const AdScreen& screen, bool russian);
  void AddSuite(DrawList& list, const AdScreen& screen, bool russian);
  void AddControls(DrawList& list, const AdScreen& screen, bool russian);
  void AddText(DrawList& list, std::string text, const AdRect& rect, float pixels, glm::vec4 color,
               TextAlign align, bool wrap = false);
  void AddQuad(DrawList& list, const AdRect& rect, glm::vec4 color,
               std::string_view sprite = "white", float slice = 1.0f);

  SpriteLookup sprites_;
  std::deque<std::string> texts_;  // alive until the list is drawn; stable addresses
};

}  // namespace squall
