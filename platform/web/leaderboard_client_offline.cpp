// The browser build's leader-table client until the client talks through HttpTransfer (whose
// browser form needs no worker thread): every request ends at the next Poll() as "try again
// later", so results wait in the outbox and the board shows what it had.
#include <utility>

#include "platform/web/leaderboard_client.h"

namespace squall {

struct LeaderboardClient::Impl {
  LeaderboardSettings settings;
  std::vector<DeliveryEvent> pending;
  int requests = 0;
  bool warned = false;
};

LeaderboardClient::LeaderboardClient(LeaderboardSettings settings)
    : impl_(std::make_unique<Impl>()) {
  impl_->settings = std::move(settings);
}

LeaderboardClient::~LeaderboardClient() = default;

void LeaderboardClient::AddScore(std::string, int32_t) {
  ++impl_->requests;
}

void LeaderboardClient::Refresh() {
  ++impl_->requests;
}

void LeaderboardClient::RegisterPlayer(std::string) {
  ++impl_->requests;
  impl_->pending.push_back({DeliveryEvent::Kind::RetryLater, {}, {}, 0, 0});
}

void LeaderboardClient::Deliver(PendingScore score, std::string, std::string) {
  ++impl_->requests;
  impl_->pending.push_back({DeliveryEvent::Kind::RetryLater, std::move(score.key), {}, 0, 0});
}

std::vector<DeliveryEvent> LeaderboardClient::TakeEvents() {
  return std::exchange(events_, {});
}

std::vector<std::string> LeaderboardClient::Poll() {
  std::vector<std::string> messages;
  if (impl_->requests > 0 && !impl_->warned) {
    impl_->warned = true;
    messages.push_back("leader table: " + impl_->settings.serviceUrl +
                       " not reached (this build has no leader-table client yet)");
  }
  impl_->requests = 0;
  for (DeliveryEvent& e : impl_->pending) events_.push_back(std::move(e));
  impl_->pending.clear();
  return messages;
}

const std::vector<BoardEntry>& LeaderboardClient::Entries() const {
  return entries_;
}

bool LeaderboardClient::Busy() const {
  return impl_->requests > 0 || !impl_->pending.empty();
}

}  // namespace squall
