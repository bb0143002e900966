/*
 * Keeps undelivered results as one JSON array in the preference store, beside the install id and
 * its token. The constructor loads that array once; afterwards the list in memory leads, and each
 * Add or Remove writes the whole array back. Back-off times live only in memory, so a restart may
 * send at once.
 */
#include "platform/web/score_outbox.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/prefs/preference_store.h"

namespace squall {
namespace {

using nlohmann::json;

constexpr const char* kOutboxKey = "Squall.Board.Outbox";
constexpr const char* kInstallIdKey = "Squall.Board.InstallId";
constexpr const char* kTokenKey = "Squall.Board.Token";

std::vector<PendingScore> Load(const PreferenceStore& store) {
  std::vector<PendingScore> out;
  // Text that does not parse becomes a discarded value instead of throwing, so it loads as an
  // empty queue.
  json list = json::parse(store.GetString(kOutboxKey, "[]"), nullptr, false);
  if (!list.is_array()) return out;
  for (const auto& item : list) {
    if (!item.is_object() || !item.value("key", json()).is_string() ||
        !item.value("score", json()).is_number_integer()) {
      continue;  // a damaged entry is skipped, the rest still go out
    }
    out.push_back({item["key"], item.value("board", "arena"), item.value("name", ""),
                   item["score"].get<int32_t>()});
  }
  return out;
}

}  // namespace

std::string RandomHexId() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device device;
  std::string out;
  for (int i = 0; i < 32; ++i) out += kDigits[device() & 0xF];
  return out;
}

ScoreOutbox::ScoreOutbox(PreferenceStore& store) : store_(store), pending_(Load(store)) {}

void ScoreOutbox::Add(std::string board, std::string name, int32_t score) {
  pending_.push_back({RandomHexId(), std::move(board), std::move(name), score});
  if (pending_.size() > kCapacity) pending_.erase(pending_.begin());
  Save();
}

void ScoreOutbox::Remove(const std::string& key) {
  std::erase_if(pending_, [&](const PendingScore& p) { return p.key == key; });
  Save();
}

std::string ScoreOutbox::InstallId() {
  std::string id = store_.GetString(kInstallIdKey, "");
  // Anything not 32 characters long, including nothing stored, is replaced.
  if (id.size() != 32) id = NewInstallId();
  return id;
}

std::string ScoreOutbox::NewInstallId() {
  std::string id = RandomHexId();
  store_.SetString(kInstallIdKey, id);
  // The token belongs to the old id; with it gone, the next send registers the new id first.
  store_.DeleteKey(kTokenKey);
  return id;
}

std::string ScoreOutbox::Token() const {
  return store_.GetString(kTokenKey, "");
}

void ScoreOutbox::SetToken(const std::string& token) {
  store_.SetString(kTokenKey, token);
}

void ScoreOutbox::Failed(std::chrono::steady_clock::time_point now) {
  // Waits run 1, 2, 4, 8, 16, 32, then 60 seconds, since 64 is capped.
  nextAttempt_ = now + delay_;
  delay_ = std::min(delay_ * 2, kLongestDelay);
}

void ScoreOutbox::Succeeded() {
  delay_ = kFirstDelay;
  nextAttempt_ = {};
}

void ScoreOutbox::Save() {
  json list = json::array();
  for (const auto& p : pending_) {
    list.push_back({{"key", p.key}, {"board", p.board}, {"name", p.name}, {"score", p.score}});
  }
  // Invalid UTF-8 in a name is replaced, because a strict dump would throw.
  store_.SetString(kOutboxKey, list.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace squall
