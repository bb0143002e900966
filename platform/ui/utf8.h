#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace squall {

// Small UTF-8 helpers for text entry, where lengths and deletions count characters (code
// points), not bytes.

// Bytes of the well-formed character starting at `at`, or 0 when the bytes there are not one.
size_t Utf8SequenceLength(std::string_view text, size_t at);
// Characters in `text`; a stray byte counts as one.
size_t Utf8Length(std::string_view text);
// The first `characters` characters of `text`.
std::string_view Utf8Prefix(std::string_view text, size_t characters);
// Removes the last character; false when `text` was empty.
bool Utf8PopBack(std::string& text);

}  // namespace squall
