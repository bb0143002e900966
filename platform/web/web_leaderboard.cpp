#include "platform/web/web_leaderboard.h"

#include <cstdlib>

#include "platform/device/log.h"
#include "platform/web/leaderboard_client.h"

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
}

void WebLeaderboard::Refresh() {
  if (client_) client_->Refresh();
}

bool WebLeaderboard::Busy() const {
  return client_ && client_->Busy();
}

void WebLeaderboard::AddScore(const std::string& name, int score) {
  if (client_) client_->AddScore(name, score);
}

std::vector<BoardEntry> WebLeaderboard::ToListHighToLow() const {
  return client_ ? client_->Entries() : std::vector<BoardEntry>{};
}

void RegisterWebComponents() {
  RegisterComponent<WebLeaderboard>("WebLeaderboard");
}

}  // namespace squall
