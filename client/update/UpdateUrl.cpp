#include "UpdateUrl.h"

namespace brisko::update
{

bool urlAllowed (const juce::String& url, const juce::StringArray& hosts, bool allowLoopback)
{
    const auto secure = url.startsWith ("https://");

    if (! secure && ! (allowLoopback && url.startsWith ("http://")))
        return false;

    auto authority = url.fromFirstOccurrenceOf ("://", false, false)
                         .upToFirstOccurrenceOf ("/", false, false)
                         .upToFirstOccurrenceOf ("?", false, false)
                         .upToFirstOccurrenceOf ("#", false, false);

    if (authority.isEmpty())
        return false;

    // User information, escapes and back-slashes are where URL parsers disagree about the host.
    if (authority.containsAnyOf ("@\\ %") || url.containsAnyOf ("\r\n\t "))
        return false;

    auto host = authority.toLowerCase();
    juce::String port;

    if (host.containsChar (':'))
    {
        port = host.fromLastOccurrenceOf (":", false, false);
        host = host.upToLastOccurrenceOf (":", false, false);

        if (port.isEmpty() || ! port.containsOnly ("0123456789"))
            return false;
    }

    if (! secure)
        return host == "127.0.0.1" || host == "localhost";

    return (port.isEmpty() || port == "443")
        && host.isNotEmpty()
        && hosts.contains (host);
}

} // namespace brisko::update
