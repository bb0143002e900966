/*
 * Makes random hex strings and hashes tokens, and checks a presented token by hashing it and
 * comparing hex digests. A failure of the random source or of the hash comes back as an empty
 * string, which callers have to test for.
 */
#include "server/player_token.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <vector>

#include "server/board_validation.h"

namespace squall {
namespace {

std::string Hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0xF];
  }
  return out;
}

}  // namespace

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  std::size_t got = 0;
  while (got < bytes) {
    // getrandom may deliver less than asked, so the loop asks for the rest.
    ssize_t n = getrandom(buffer.data() + got, bytes - got, 0);
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  return Hex(buffer.data(), bytes);
}

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  return Hex(digest, size);
}

bool TokenMatches(std::string_view token, std::string_view storedHash) {
  // A failed hash is an empty string and so matches nothing.
  return !token.empty() && WriteCodeMatches(Sha256Hex(token), storedHash);
}

}  // namespace squall
