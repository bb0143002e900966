#include "platform/render/utf8.h"

namespace squall {
namespace {

struct SequenceForm {
  uint8_t mask;     // bits of the lead byte that carry the value
  uint32_t lowest;  // smallest value the form may encode (anything lower is overlong)
};

// Indexed by the number of continuation bytes.
constexpr SequenceForm kForms[] = {{0x7F, 0}, {0x1F, 0x80}, {0x0F, 0x800}, {0x07, 0x10000}};

int ContinuationCount(uint8_t lead) {
  if (lead < 0x80) return 0;
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  return -1;
}

}  // namespace

uint32_t NextCodePoint(std::string_view text, size_t& offset) {
  const auto lead = static_cast<uint8_t>(text[offset]);
  const int extra = ContinuationCount(lead);
  if (extra < 0 || offset + static_cast<size_t>(extra) >= text.size()) {
    ++offset;
    return kReplacementCodePoint;
  }
  uint32_t value = lead & kForms[extra].mask;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<uint8_t>(text[offset + static_cast<size_t>(i)]);
    if ((next & 0xC0) != 0x80) {
      ++offset;
      return kReplacementCodePoint;
    }
    value = (value << 6) | (next & 0x3F);
  }
  if (value < kForms[extra].lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++offset;
    return kReplacementCodePoint;
  }
  offset += static_cast<size_t>(extra) + 1;
  return value;
}

}  // namespace squall
