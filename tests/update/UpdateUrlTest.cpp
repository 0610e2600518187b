#include <brisko_update.h>
#include <gtest/gtest.h>

using brisko::update::urlAllowed;

namespace
{
// url is the input, loopback is the flag passed through, and allowed is the expected answer.
struct UrlCase
{
    const char* url;
    bool loopback;
    bool allowed;
};

const UrlCase urlCases[] = {
    { "https://dl.example.com/a.pkg",                  false, true },
    { "https://dl.example.com",                        false, true },
    { "https://dl.example.com:443/a.pkg",              false, true },
    { "https://DL.Example.COM/a.pkg",                  false, true },   // hosts compare in lower case
    { "https://dl.example.com?x=1",                    false, true },
    { "https://dl.example.com#top",                    false, true },
    { "https://dl.example.com:8443/a.pkg",             false, false },
    { "https://dl.example.com:/a.pkg",                 false, false },
    { "https://dl.example.com:44x3/a.pkg",             false, false },
    { "https://user@dl.example.com/a.pkg",             false, false },
    { "https://dl.example.com@evil.example.net/a",     false, false },
    { "https://dl.example.com\\@evil.example.net/a",   false, false },
    { "https://dl.example.com%2f@evil/a",              false, false },
    { "https://dl.example.com/a b.pkg",                false, false },
    { "https://dl.example.com/a.pkg\n",                false, false },
    { "https://dl.example.com/a\tb",                   false, false },
    { "https://dl.example.com/a\rb",                   false, false },
    { "https://other.example.com/a.pkg",               false, false },
    { "https://example.com/a.pkg",                     false, false },
    { "https://dl.example.com.evil.net/a.pkg",         false, false },
    { "https:///a.pkg",                                false, false },
    { "https://:443/a.pkg",                            false, false },
    { "HTTPS://dl.example.com/a.pkg",                  false, false },
    { "http://dl.example.com/a.pkg",                   false, false },
    { "ftp://dl.example.com/a.pkg",                    false, false },
    { "dl.example.com/a.pkg",                          false, false },
    { "",                                              false, false },
    { "http://127.0.0.1:8080/a.pkg",                   false, false },
    { "http://127.0.0.1:8080/a.pkg",                   true,  true },
    { "http://localhost/a.pkg",                        true,  true },
    { "http://LOCALHOST:1/a.pkg",                      true,  true },
    { "http://dl.example.com/a.pkg",                   true,  false },
    { "http://127.0.0.2/a.pkg",                        true,  false },
    { "http://user@localhost/a.pkg",                   true,  false },
    { "https://dl.example.com/a.pkg",                  true,  true },
};

TEST (UpdateUrl, AllowsOnlyHttpsOnListedHostsAndLoopbackWhenAsked)
{
    const juce::StringArray hosts { "dl.example.com" };

    // The failure message carries the URL and the flag, so a failing row can be found in the
    // table.
    for (const auto& c : urlCases)
        EXPECT_EQ (urlAllowed (c.url, hosts, c.loopback), c.allowed) << c.url << " loopback " << c.loopback;
}

TEST (UpdateUrl, HostListIsComparedExactly)
{
    // The list holds lower-case names; an upper-case entry never matches a lowered host.
    EXPECT_FALSE (urlAllowed ("https://dl.example.com/a", { "DL.example.com" }, false));
    // An empty host list allows nothing.
    EXPECT_FALSE (urlAllowed ("https://dl.example.com/a", {}, false));
    // Any entry in the list can match, not just the first.
    EXPECT_TRUE (urlAllowed ("https://b.example.com/a", { "a.example.com", "b.example.com" }, false));
}
} // namespace
