#include "platform/web/web_leaderboard.h"

#include <chrono>
#include <cstdlib>

#include "platform/device/log.h"
#include "platform/prefs/preferences.h"
#include "platform/text/text_format.h"
#include "platform/web/leaderboard_client.h"
#include "platform/web/score_outbox.h"

namespace squall {

namespace {

std::string& ServiceOverride() {
  static std::string url;
  return url;
}

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

void WebLeaderboard::DeclareFields(Fields<WebLeaderboard>& f) {
  f.Setting("serviceUrl", &WebLeaderboard::serviceUrl)
      .Setting("board", &WebLeaderboard::board)
      .Setting("limit", &WebLeaderboard::limit)
      .Computed("entries", [](const WebLeaderboard& w) {
        return static_cast<int>(w.ToListHighToLow().size());
      });
}

void WebLeaderboard::SetServiceOverride(std::string url) {
  ServiceOverride() = std::move(url);
}

// Out of line: the client is only declared in the header.
WebLeaderboard::WebLeaderboard() = default;
WebLeaderboard::~WebLeaderboard() = default;

void WebLeaderboard::Awake() {
  LeaderboardSettings settings;
  // The command line wins over the environment, which wins over the scene.
  settings.serviceUrl = !ServiceOverride().empty() ? ServiceOverride()
                        : !FromEnvironment("SQUALL_BOARD_URL").empty()
                            ? FromEnvironment("SQUALL_BOARD_URL")
                            : serviceUrl;
  if (const std::string code = FromEnvironment("SQUALL_BOARD_WRITE_CODE"); !code.empty()) {
    writeCode_ = code;
  }
  settings.board = board;
  settings.writeCode = writeCode_;
  settings.limit = limit;
  serviceUrl = settings.serviceUrl;
  client_ = std::make_unique<LeaderboardClient>(std::move(settings));
  // Whatever an earlier run could not deliver goes out first, from the first Update on.
  outbox_ = std::make_unique<ScoreOutbox>(Preferences::Current());
}

void WebLeaderboard::Update() {
  if (!client_) return;
  const bool wasBusy = client_->Busy();
  const std::vector<std::string> messages = client_->Poll();
  for (const std::string& message : messages) Log::Warning(message);
  if (!messages.empty()) {
    failed_ = true;
  } else if (wasBusy && !client_->Busy()) {
    failed_ = false;
  }
  for (const DeliveryEvent& event : client_->TakeEvents()) Handle(event);
  SendNext();
}

void WebLeaderboard::Refresh() {
  if (client_) client_->Refresh();
}

bool WebLeaderboard::Busy() const {
  return client_ && client_->Busy();
}

bool WebLeaderboard::Transferring() const {
  return client_ && client_->Transferring();
}

void WebLeaderboard::AddScore(const std::string& name, int score) {
  if (!outbox_) return;
  outbox_->Add(board, name, score);
  SendNext();
}

// One request at a time, oldest result first, so results arrive in the order they were made.
void WebLeaderboard::SendNext() {
  if (inFlight_ || outbox_->Pending().empty() || !outbox_->Due(std::chrono::steady_clock::now())) {
    return;
  }
  inFlight_ = true;
  std::string id = outbox_->InstallId();
  if (outbox_->Token().empty()) {
    client_->RegisterPlayer(id);
  } else {
    client_->Deliver(outbox_->Pending().front(), id, outbox_->Token());
  }
}

void WebLeaderboard::Handle(const DeliveryEvent& event) {
  inFlight_ = false;
  switch (event.kind) {
    case DeliveryEvent::Kind::Registered:
      outbox_->SetToken(event.token);
      outbox_->Succeeded();
      break;
    case DeliveryEvent::Kind::Delivered:
      outbox_->Remove(event.key);
      outbox_->Succeeded();
      rank_ = event.rank;
      total_ = event.total;
      break;
    case DeliveryEvent::Kind::Dropped:
      Log::Warning("leader table: result " + event.key +
                   " refused by the service for good; it is dropped");
      outbox_->Remove(event.key);
      break;
    case DeliveryEvent::Kind::Unauthorised:
      // The id is taken or its token no longer works: play on under a fresh id.
      outbox_->NewInstallId();
      outbox_->Failed(std::chrono::steady_clock::now());
      break;
    case DeliveryEvent::Kind::RetryLater:
      outbox_->Failed(std::chrono::steady_clock::now());
      break;
  }
}

std::string WebLeaderboard::RankText() const {
  if (rank_ <= 0) return {};
  // Appended in place: GCC 12 at -O3 misreads "#" + temporary as an overlapping copy.
  std::string text = "#";
  text.append(GroupThousands(rank_)).append(" of ").append(GroupThousands(total_));
  return text;
}

std::size_t WebLeaderboard::PendingCount() const {
  return outbox_ ? outbox_->Pending().size() : 0;
}

std::vector<BoardEntry> WebLeaderboard::ToListHighToLow() const {
  return client_ ? client_->Entries() : std::vector<BoardEntry>{};
}

void RegisterWebComponents() {
  RegisterComponent<WebLeaderboard>("WebLeaderboard");
}

}  // namespace squall
