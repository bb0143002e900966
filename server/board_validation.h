#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace squall {

inline constexpr std::size_t kMaxBoardNameLength = 64;
inline constexpr std::size_t kMaxPlayerNameChars = 24;
inline constexpr std::size_t kPlayerIdLength = 32;
inline constexpr std::size_t kMaxIdempotencyKeyLength = 64;
inline constexpr std::size_t kMaxShortTextChars = 128;

// Board names travel in the URL path and key the storage: 1..64 of A-Z a-z 0-9 _ -.
bool IsValidBoardName(std::string_view name);

// Number of Unicode characters in `text` when it is well-formed UTF-8 (no overlong forms, no
// surrogates) and holds no control character (C0, DEL, C1); nullopt otherwise.
std::optional<std::size_t> CountPrintableUtf8(std::string_view text);

// A player name is 1..24 printable Unicode characters once spaces at either end are trimmed.
bool IsValidPlayerName(std::string_view name);

// `name` without ASCII spaces and tabs at either end.
std::string_view TrimName(std::string_view name);

// A player id is 32 lowercase hexadecimal digits (128 random bits).
bool IsValidPlayerId(std::string_view id);

// An idempotency key is 1..64 of A-Z a-z 0-9 _ -.
bool IsValidIdempotencyKey(std::string_view key);

// The optional short text of a score: 0..128 printable Unicode characters.
bool IsValidShortText(std::string_view text);

// Compares a presented write code with the expected one in time that depends only on the
// presented code's length, so response timing can't be used to guess the code byte by byte.
bool WriteCodeMatches(std::string_view presented, std::string_view expected);

}  // namespace squall
