// Only web addresses leave the game; everything else is refused with one log line, and the browser is
// never reached for it.

#include "engine/platform/open_url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"

namespace {

// Replaces the opener behind OpenUrl with a lambda that records each address in opened and
// succeeds while failWith is empty. The tests then check OpenUrl's result, the recorded addresses
// and the lines in log. The lambda captures this, so TearDown has to put the saved opener back
// before the fixture is destroyed.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = engine::SetUrlOpener([this](const std::string& url, std::string& error) {
            opened.push_back(url);
            // Set on success too, where it is empty; with "no browser" the lambda returns false
            // and hands that text back as the reason.
            error = failWith;
            return failWith.empty();
        });
        log.SetEcho(false);
    }
    void TearDown() override { engine::SetUrlOpener(std::move(m_previous)); }

    engine::Log log;
    std::vector<std::string> opened;
    std::string failWith;

private:
    engine::UrlOpener m_previous;
};

TEST_F(OpenUrlTest, RefusesEverythingButWebAddresses) {
    // The list covers missing or wrong schemes, empty hosts, blanks and control bytes, a user name
    // before the host, malformed host names and bad ports.
    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "/home/player/save.db",
        "www.example.com",
        "http://",
        "https://",
        "http:///path",
        "ftp://example.com/",
        "http://exa mple.com/",
        "http://example.com/a b",
        " http://example.com/",
        "http://example.com/\nRefused",
        "http://user@evil.example/",
        "http://example..com/",
        "http://-example.com/",
        "http://example.com:/",
        "http://example.com:80a/",
        "httpx://example.com/",
        "http:example.com",
    };
    for (const char* url : refused) {
        // The log is shared by the whole loop, so this index limits Since to the lines this
        // address added.
        uint64_t before = log.NextIndex();
        EXPECT_FALSE(engine::OpenUrl(url, log)) << url;
        std::vector<std::string> lines = log.Since(before);
        ASSERT_EQ(lines.size(), 1u) << url;
        EXPECT_TRUE(lines[0].starts_with("Refused to open \"")) << lines[0];
        EXPECT_TRUE(lines[0].ends_with("\": only http and https addresses open")) << lines[0];
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log.Contains("Refused to open \"file:///etc/passwd\": only http and https addresses open"));
    // A control byte is shown, not written raw, so the address cannot start a line of its own.
    EXPECT_TRUE(log.Contains(
        "Refused to open \"http://example.com/\\x0aRefused\": only http and https addresses open"));
    EXPECT_TRUE(log.Contains("Refused to open \"\": only http and https addresses open"));
}

TEST_F(OpenUrlTest, HandsWebAddressesToTheOpener) {
    // Covers an upper-case scheme, a port, numeric IPv4 and bracketed IPv6 hosts, and a query
    // straight after the host.
    const char* accepted[] = {
        "http://example.com",      "https://example.com/privacy?lang=en#top",
        "HTTPS://Example.COM/",    "https://shop.example.co.uk:8443/game",
        "http://192.168.1.10/",    "http://[::1]:8080/",
        "https://example.com?q=1",
    };
    for (const char* url : accepted) EXPECT_TRUE(engine::OpenUrl(url, log)) << url;
    EXPECT_EQ(opened, std::vector<std::string>(std::begin(accepted), std::end(accepted)));
    EXPECT_TRUE(log.All().empty());
}

TEST_F(OpenUrlTest, ReportsWhenTheSystemCannotOpen) {
    // The address itself is valid, so the refusal comes from the opener and gets a different log
    // line.
    failWith = "no browser";
    EXPECT_FALSE(engine::OpenUrl("https://example.com/", log));
    EXPECT_TRUE(log.Contains("Could not open \"https://example.com/\": no browser"));
}

}  // namespace
