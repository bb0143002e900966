#include "platform/ui/utf8.h"

namespace squall {

namespace {

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Length from the lead byte, and the range its first continuation byte must lie in (which rules
// out overlong forms, surrogates and values past U+10FFFF).
struct LeadRule {
  unsigned char lo, hi;  // lead byte range
  size_t length;
  unsigned char nextLo, nextHi;
};

constexpr LeadRule kLeadRules[] = {
    {0x00, 0x7F, 1, 0x00, 0x00}, {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

}  // namespace

size_t Utf8SequenceLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const auto lead = static_cast<unsigned char>(text[at]);
  for (const LeadRule& rule : kLeadRules) {
    if (lead < rule.lo || lead > rule.hi) continue;
    if (rule.length == 1) return 1;
    if (at + rule.length > text.size()) return 0;
    const auto next = static_cast<unsigned char>(text[at + 1]);
    if (next < rule.nextLo || next > rule.nextHi) return 0;
    for (size_t i = 2; i < rule.length; ++i) {
      if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
    }
    return rule.length;
  }
  return 0;
}

size_t Utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); ++count) {
    const size_t n = Utf8SequenceLength(text, at);
    at += n == 0 ? 1 : n;
  }
  return count;
}

std::string_view Utf8Prefix(std::string_view text, size_t characters) {
  size_t at = 0;
  for (size_t i = 0; i < characters && at < text.size(); ++i) {
    const size_t n = Utf8SequenceLength(text, at);
    at += n == 0 ? 1 : n;
  }
  return text.substr(0, at);
}

bool Utf8PopBack(std::string& text) {
  if (text.empty()) return false;
  size_t start = text.size() - 1;
  // Step back over continuation bytes, at most three, to the lead byte.
  while (start > 0 && text.size() - start < 4 &&
         IsContinuation(static_cast<unsigned char>(text[start]))) {
    --start;
  }
  if (Utf8SequenceLength(text, start) != text.size() - start) start = text.size() - 1;
  text.erase(start);
  return true;
}

}  // namespace squall
