#pragma once

#include <juce_core/juce_core.h>

namespace brisko::update
{

/** True when url may be downloaded: "https://" on one of hosts (lower-case names, exact match)
    with no port or port 443. With allowLoopback, "http://" to 127.0.0.1 or localhost on any port
    is also accepted (local test servers only; the update check never allows it).
    Addresses carrying user information, back-slashes, percent signs or white space are refused.
*/
bool urlAllowed (const juce::String& url, const juce::StringArray& hosts, bool allowLoopback);

/** The lower-case host an address names, without its port; urlAllowed reads the host the same way. */
juce::String hostOf (const juce::String& url);

} // namespace brisko::update
