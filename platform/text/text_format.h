#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace squall {

// `text` with & < > " ' replaced by entities, safe inside HTML text and quoted attributes.
std::string EscapeHtml(std::string_view text);

// 1234567 as "1,234,567".
std::string GroupThousands(int64_t value);

// Percent-encodes everything but unreserved characters, for a URL's path segment or query.
std::string PercentEncode(std::string_view text);

}  // namespace squall
