/*
 * Serves built-in ad cards, with availability decided by the fill setting. Each AdKind has its own
 * slot that goes from idle to ready, through loading under Slow, and back to idle when Take hands
 * out the card. Fetch starts that path, and under Slow it takes Advance calls to finish it. Banner
 * bypasses the slots and depends on the fill alone.
 */
#include "platform/adkit/local_ad_source.h"

namespace squall {

namespace {

struct FillName {
  LocalAdSource::Fill fill;
  const char* name;
};
// Name() indexes this table by the enum value, so the rows must keep the order of Fill.
constexpr std::array<FillName, 3> kFillNames = {{{LocalAdSource::Fill::Always, "always"},
                                                 {LocalAdSource::Fill::Never, "never"},
                                                 {LocalAdSource::Fill::Slow, "slow"}}};

// The game's own cross-promotion, one card per kind.
const std::array<AdCreative, 4>& BuiltIns() {
  // BuiltIn() indexes by the numeric AdKind, so a card's position, not its kind field, decides
  // which one is returned.
  static const std::array<AdCreative, 4> creatives = {{
      {"local-video",
       AdKind::Video,
       "Squall",
       {0.10f, 0.18f, 0.36f},
       {0.98f, 0.72f, 0.18f},
       "Стань самым большим смерчем!",
       "Become the biggest tornado!",
       5.0f},
      {"local-rewarded",
       AdKind::RewardedVideo,
       "Squall: Storm Season",
       {0.22f, 0.10f, 0.34f},
       {0.35f, 0.85f, 0.95f},
       "Новый сезон бурь уже здесь",
       "The storm season is here",
       6.0f},
      {"local-interstitial",
       AdKind::Interstitial,
       "Squall Arena",
       {0.08f, 0.28f, 0.22f},
       {0.95f, 0.95f, 0.55f},
       "Сразись со смерчами со всего мира",
       "Take on tornadoes from around the world",
       4.0f},
      {"local-banner",
       AdKind::Banner,
       "Squall",
       {0.14f, 0.14f, 0.20f},
       {0.98f, 0.72f, 0.18f},
       "Играй в Squall бесплатно",
       "Play Squall for free",
       0.0f},
  }};
  return creatives;
}

}  // namespace

LocalAdSource::LocalAdSource(Fill fill, float slowSeconds)
    : fill_(fill), slowSeconds_(slowSeconds) {}

std::optional<LocalAdSource::Fill> LocalAdSource::FillFromName(const std::string& name) {
  for (const FillName& f : kFillNames) {
    if (name == f.name) return f.fill;
  }
  return std::nullopt;
}

AdCreative LocalAdSource::BuiltIn(AdKind kind) {
  return BuiltIns()[static_cast<size_t>(kind)];
}

std::string LocalAdSource::Name() const {
  return std::string("local (") + kFillNames[static_cast<size_t>(fill_)].name + ")";
}

void LocalAdSource::Fetch(AdKind kind) {
  Slot& slot = SlotOf(kind);
  // A repeated fetch neither restarts a running wait nor replaces an ad that has not been taken.
  if (slot.ready || slot.loading || fill_ == Fill::Never) return;
  if (fill_ == Fill::Always) {
    slot.ready = true;
    return;
  }
  slot.loading = true;
  slot.wait = slowSeconds_;
}

bool LocalAdSource::IsAvailable(AdKind kind) const {
  return SlotOf(kind).ready;
}

std::optional<AdCreative> LocalAdSource::Take(AdKind kind) {
  Slot& slot = SlotOf(kind);
  if (!slot.ready) return std::nullopt;
  // Back to idle, so an ad is handed out once and the next one needs a new Fetch.
  slot = Slot{};
  return BuiltIn(kind);
}

std::optional<AdCreative> LocalAdSource::Banner() {
  if (fill_ == Fill::Never) return std::nullopt;
  return BuiltIn(AdKind::Banner);
}

std::vector<std::string> LocalAdSource::Advance(float seconds) {
  for (Slot& slot : slots_) {
    if (!slot.loading) continue;
    slot.wait -= seconds;
    // With the default 3 s wait, three calls of 1 s bring it to 0 and the slot turns ready; time
    // beyond the wait is dropped.
    if (slot.wait <= 0.0f) slot = Slot{false, true, 0.0f};
  }
  return {};
}

void LocalAdSource::Record(const AdCreative&, Outcome outcome) {
  // An outcome other than Impression counts as a completion.
  ++(outcome == Outcome::Impression ? impressions : completions);
}

std::string LocalAdSource::LoadState(AdKind kind) const {
  const Slot& slot = SlotOf(kind);
  return slot.ready ? "ready" : slot.loading ? "loading" : "idle";
}

}  // namespace squall
