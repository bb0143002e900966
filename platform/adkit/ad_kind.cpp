/*
 * Translates ad kinds to and from their text names through one shared table, so both directions
 * agree.
 */
#include "platform/adkit/ad_kind.h"

namespace squall {

namespace {

struct KindName {
  AdKind kind;
  std::string_view name;
};
constexpr std::array<KindName, 4> kNames = {{{AdKind::Video, "video"},
                                             {AdKind::RewardedVideo, "rewarded"},
                                             {AdKind::Interstitial, "interstitial"},
                                             {AdKind::Banner, "banner"}}};

}  // namespace

// A kind outside the table reads as "video".
std::string_view AdKindName(AdKind kind) {
  for (const KindName& k : kNames) {
    if (k.kind == kind) return k.name;
  }
  return "video";
}

// The match is exact, case included: "Video" gives nullopt, and the caller decides what that
// means.
std::optional<AdKind> AdKindFromName(std::string_view name) {
  for (const KindName& k : kNames) {
    if (k.name == name) return k.kind;
  }
  return std::nullopt;
}

}  // namespace squall
