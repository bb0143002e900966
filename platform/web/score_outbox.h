#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace squall {

class PreferenceStore;

// One finished match's result waiting to reach the leader table.
struct PendingScore {
  std::string key;  // idempotency key: a retry after a lost reply is not counted twice
  std::string board;
  std::string name;
  int32_t score = 0;

  bool operator==(const PendingScore&) const = default;
};

// The results not yet delivered, oldest first, kept in the preference store so that a result
// survives the service being down and the game being closed. Also holds the player's install
// id and token. Frame thread only (the store is).
class ScoreOutbox {
 public:
  // The longest wait between two attempts, and the first one.
  static constexpr std::chrono::milliseconds kFirstDelay{1000};
  static constexpr std::chrono::milliseconds kLongestDelay{60000};
  // Results beyond this many are dropped oldest first, so a long offline spell stays bounded.
  static constexpr std::size_t kCapacity = 50;

  explicit ScoreOutbox(PreferenceStore& store);

  // Queues a result under a fresh key and saves the queue.
  void Add(std::string board, std::string name, int32_t score);
  const std::vector<PendingScore>& Pending() const { return pending_; }
  // Removes the result with `key` (delivered, or refused for good) and saves the queue.
  void Remove(const std::string& key);

  // The random id this install plays under, made and saved on first use.
  std::string InstallId();
  // A fresh id after the service refused the old one for good (its token was lost).
  std::string NewInstallId();
  std::string Token() const;
  void SetToken(const std::string& token);

  // Capped exponential back-off between attempts: Failed() doubles the wait, Succeeded()
  // resets it; Due() says whether the next attempt may go now.
  void Failed(std::chrono::steady_clock::time_point now);
  void Succeeded();
  bool Due(std::chrono::steady_clock::time_point now) const { return now >= nextAttempt_; }
  std::chrono::milliseconds CurrentDelay() const { return delay_; }

 private:
  void Save();

  PreferenceStore& store_;
  std::vector<PendingScore> pending_;
  std::chrono::milliseconds delay_ = kFirstDelay;
  std::chrono::steady_clock::time_point nextAttempt_{};
};

// 128 random bits as 32 lowercase hex digits.
std::string RandomHexId();

}  // namespace squall
