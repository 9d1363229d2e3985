// Which store links the desktop hands to the system's opener.
#include "desktop/UrlOpener.h"

#include <gtest/gtest.h>

namespace {

// The rows pin the limits from both sides. An id may hold digits and underscores within a segment,
// but an empty segment, a leading digit, a space or a semicolon refuses the whole link. A
// publisher's name may hold a space, yet `$(` refuses it.
TEST(StoreLinkTest, OnlyWellFormedStoreLinksAreSafe) {
  const struct {
    const char* url;
    bool safe;
  } cases[] = {
      {"market://details?id=com.example.game", true},
      {"market://details?id=com.example_2.Game3", true},
      {"market://search?q=pub:Some Studio", true},
      {"market://details?id=", false},
      {"market://details?id=com..game", false},
      {"market://details?id=1com.game", false},
      {"market://details?id=com.game.", false},
      {"market://details?id=com.game;rm -rf", false},
      {"market://details?id=com.game --help", false},
      {"market://search?q=pub:", false},
      {"market://search?q=pub:$(touch x)", false},
      {"https://example.com", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  // The link goes into the failure message so that a failing row names itself.
  for (const auto& c : cases) EXPECT_EQ(desktop::IsSafeStoreLink(c.url), c.safe) << c.url;
}

}  // namespace
