#include <gtest/gtest.h>

#include <string>

#include "platform/device/log.h"
#include "platform/device/url.h"

namespace squall {
namespace {

struct AddressCase {
  const char* url;
  bool opened;
};

const AddressCase kAddresses[] = {
    {"https://squall.example.org/privacy", true},
    {"http://squall.example.org", true},
    {"HTTPS://Example.org/Games?id=3", true},
    {"", false},
    {"squall.example.org", false},
    {"https://", false},
    {"https:///etc/passwd", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"ftp://example.org", false},
    {"market://details?id=squall", false},
    {"https://example.org/a b", false},
    {"https://example.org/\n--flag", false},
    {" https://example.org", false},
};

// Only web pages leave the game; a refusal is a log error naming the address. With no window
// (this test) an accepted address is logged, not opened.
TEST(DeviceUrlTest, OpensOnlyWebAddresses) {
  for (const AddressCase& c : kAddresses) {
    SCOPED_TRACE(c.url);
    Log::Clear();
    const size_t before = DeviceUrl::Opened().size();
    EXPECT_EQ(DeviceUrl::Open(c.url), c.opened);
    EXPECT_EQ(DeviceUrl::Opened().size(), before + (c.opened ? 1 : 0));
    if (c.opened) {
      EXPECT_EQ(DeviceUrl::Opened().back(), c.url);
      EXPECT_TRUE(Log::Contains(
          LogLevel::Info, "open address: " + std::string(c.url) + " (no window, not opened)"));
    } else {
      ASSERT_FALSE(Log::Entries().empty());
      EXPECT_EQ(Log::Entries().back().level, LogLevel::Error);
      EXPECT_NE(Log::Entries().back().text.find("refused"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace squall
