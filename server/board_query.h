#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/score_store.h"

namespace squall {

// A request target split at '?'.
struct Target {
  std::string_view path;
  std::string_view query;
};
Target SplitTarget(std::string_view target);

// The percent-decoded value of `key` in an a=b&c=d query (the last one wins); nullopt when the
// key is absent or its value is badly encoded.
std::optional<std::string> QueryValue(std::string_view query, std::string_view key);

// True when `key` appears in the query at all, well encoded or not.
bool HasQueryKey(std::string_view query, std::string_view key);

// The text form of a cursor, "score.seq.rank", and back; nullopt for anything malformed.
std::string FormatCursor(const BoardCursor& cursor);
std::optional<BoardCursor> ParseCursor(std::string_view text);

}  // namespace squall
