#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace squall {

// The kinds of ad the kit handles. Banners are not fetched or shown like the full-screen kinds,
// but house creatives carry the kind too, so a banner creative is one of them.
enum class AdKind { Video, RewardedVideo, Interstitial, Banner };

inline constexpr std::array<AdKind, 3> kFullScreenKinds = {AdKind::Video, AdKind::RewardedVideo,
                                                           AdKind::Interstitial};

// "video", "rewarded", "interstitial", "banner": the names in data files, reports and counts.
std::string_view AdKindName(AdKind kind);
std::optional<AdKind> AdKindFromName(std::string_view name);

}  // namespace squall
