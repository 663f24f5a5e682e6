// Links opened outside the game: only web and mail links, never anything a shell or an opener
// could read as something else.
#include <gtest/gtest.h>

#include "platform/links/LinkOpener.h"

TEST(Links, OnlyPlainWebAndMailLinksAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://play.google.com/store/apps/details?id=com.orbitrush.game", true},
        {"http://example.com/terms", true},
        {"mailto:support@example.com", true},
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"-https://example.com", false},
        {"market://details?id=x", false},
    };
    for (auto [url, ok] : cases) {
        platform::RecordingLinkOpener links;
        EXPECT_EQ(links.OpenUrl(url), ok) << url;
        EXPECT_EQ(links.opened.size(), ok ? 1u : 0u) << url;
        EXPECT_EQ(platform::CheckLink(url).empty(), ok) << url;
    }
    platform::RecordingLinkOpener links;
    EXPECT_TRUE(links.OpenMail("support@example.com"));
    EXPECT_FALSE(links.OpenMail("a b@example.com"));
    EXPECT_EQ(links.opened, std::vector<std::string>{"mailto:support@example.com"});
}
