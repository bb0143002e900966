#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/adkit/ad_source.h"

namespace squall {

// The stand-in source for tests and offline runs: built-in house creatives, with a fill that is a
// setting, so every "not available" path can be reached on purpose.
//   always  an ad is ready as soon as it is fetched
//   never   nothing is ever ready
//   slow    an ad is ready `slowSeconds` after its fetch
class LocalAdSource : public AdSource {
 public:
  enum class Fill { Always, Never, Slow };

  explicit LocalAdSource(Fill fill, float slowSeconds = 3.0f);
  // "always", "never", "slow"; nullopt for anything else.
  static std::optional<Fill> FillFromName(const std::string& name);
  // The built-in creatives, one per kind.
  static AdCreative BuiltIn(AdKind kind);

  std::string Name() const override;
  void Fetch(AdKind kind) override;
  bool IsAvailable(AdKind kind) const override;
  std::optional<AdCreative> Take(AdKind kind) override;
  std::optional<AdCreative> Banner() override;
  std::vector<std::string> Advance(float seconds) override;
  void Record(const AdCreative& creative, Outcome outcome) override;
  std::string LoadState(AdKind kind) const override;

  int impressions = 0;
  int completions = 0;

 private:
  struct Slot {
    bool loading = false;
    bool ready = false;
    float wait = 0.0f;
  };
  Slot& SlotOf(AdKind kind) { return slots_[static_cast<size_t>(kind)]; }
  const Slot& SlotOf(AdKind kind) const { return slots_[static_cast<size_t>(kind)]; }

  Fill fill_;
  float slowSeconds_;
  std::array<Slot, 4> slots_{};
};

}  // namespace squall
