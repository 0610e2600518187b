/*
 * Decides whether an address may be downloaded by checking its scheme and authority against an
 * allowed host list. authorityOf cuts out the text between "://" and the first '/', '?' or '#',
 * lower-cases it and splits off a port at the last ':'. hostOf and urlAllowed both read the host
 * through it.
 */
#include "UpdateUrl.h"

namespace brisko::update
{

namespace
{
    /** What lies between "://" and the path, query or fragment, with host and port split at its last ':'. */
    struct Authority
    {
        juce::String text, host, port;
        bool hasPort = false;
    };

    Authority authorityOf (const juce::String& url)
    {
        Authority a;
        a.text = url.fromFirstOccurrenceOf ("://", false, false)
                    .upToFirstOccurrenceOf ("/", false, false)
                    .upToFirstOccurrenceOf ("?", false, false)
                    .upToFirstOccurrenceOf ("#", false, false);
        a.host = a.text.toLowerCase();
        a.hasPort = a.host.containsChar (':');

        if (a.hasPort)
        {
            a.port = a.host.fromLastOccurrenceOf (":", false, false);
            a.host = a.host.upToLastOccurrenceOf (":", false, false);
        }

        return a;
    }
}

juce::String hostOf (const juce::String& url)
{
    return authorityOf (url).host;
}

bool urlAllowed (const juce::String& url, const juce::StringArray& hosts, bool allowLoopback)
{
    const auto secure = url.startsWith ("https://");

    if (! secure && ! (allowLoopback && url.startsWith ("http://")))
        return false;

    const auto authority = authorityOf (url);

    if (authority.text.isEmpty())
        return false;

    // User information, escapes and back-slashes are where URL parsers disagree about the host.
    if (authority.text.containsAnyOf ("@\\ %") || url.containsAnyOf ("\r\n\t "))
        return false;

    if (authority.hasPort && (authority.port.isEmpty() || ! authority.port.containsOnly ("0123456789")))
        return false;

    // Plain HTTP reaches only the two loopback names, on any port.
    if (! secure)
        return authority.host == "127.0.0.1" || authority.host == "localhost";

    return (authority.port.isEmpty() || authority.port == "443")
        && authority.host.isNotEmpty()
        && hosts.contains (authority.host);
}

} // namespace brisko::update
