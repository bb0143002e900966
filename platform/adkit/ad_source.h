#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/adkit/ad_creative.h"

namespace squall {

// What the kit shows an ad from: an ad network's SDK, the game's own house ads, or a local
// stand-in. Everything is called on the frame thread; a source that talks to a network does so on a
// worker of its own and hands results over in Advance.
class AdSource {
 public:
  enum class Outcome { Impression, Completion };

  virtual ~AdSource() = default;
  // A short name for logs and the report ("local", "house").
  virtual std::string Name() const = 0;
  // Begins loading one ad of the kind; a kind already loaded or loading stays as it is.
  virtual void Fetch(AdKind kind) = 0;
  // True when an ad of the kind is loaded and can be shown now.
  virtual bool IsAvailable(AdKind kind) const = 0;
  // Hands over the loaded ad of the kind for showing; the kind is empty again afterwards.
  virtual std::optional<AdCreative> Take(AdKind kind) = 0;
  // A banner creative, or none when the source has no fill for banners.
  virtual std::optional<AdCreative> Banner() = 0;
  // Time passes (seconds of real time); worker results come in. Returns lines for the log.
  virtual std::vector<std::string> Advance(float seconds) = 0;
  // A shown ad was seen, or watched to the end.
  virtual void Record(const AdCreative& creative, Outcome outcome) = 0;
  // "idle", "loading" or "ready", for the test suite and the report.
  virtual std::string LoadState(AdKind kind) const = 0;
  // True while the source waits on the network (a headless run can wait for it to settle).
  virtual bool Busy() const { return false; }
};

}  // namespace squall
