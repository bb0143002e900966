#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace squall {

// `bytes` bytes from the kernel's random source as lowercase hex; empty if none could be had.
std::string RandomHex(std::size_t bytes);

// The SHA-256 of `text` as lowercase hex. Tokens are kept only in this form, so a copy of the
// database does not let anyone post as a player.
std::string Sha256Hex(std::string_view text);

// True when `token` hashes to `storedHash`; compared in constant time.
bool TokenMatches(std::string_view token, std::string_view storedHash);

}  // namespace squall
