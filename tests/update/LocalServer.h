#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace brisko::update::test
{

/** A small HTTP/1.1 server on 127.0.0.1 for the update tests. It answers GET requests from a
    table of replies (404 for anything else), one thread per connection, and can answer slowly
    or not at all. Started by the constructor on a port the system picks; stopped by the destructor.
*/
class LocalServer
{
public:
    struct Reply
    {
        int status = 200;
        juce::String headers;       ///< extra header lines, each ending in "\r\n"
        juce::MemoryBlock body;
        int chunkBytes = 0;         ///< > 0: send the body in pieces of this size ...
        int pauseMs = 0;            ///< ... with this pause after each
        bool hang = false;          ///< read the request and never answer
    };

    LocalServer();
    ~LocalServer();

    /** Serves reply at path (such as "/updates/manifest.json"). */
    void set (const juce::String& path, Reply reply);

    /** "http://127.0.0.1:port" + path. */
    juce::String url (const juce::String& path) const;

    /** Requests received so far. */
    int requests() const noexcept   { return requestCount.load(); }

    bool isRunning() const noexcept { return port > 0; }

private:
    void acceptLoop();
    void serve (std::unique_ptr<juce::StreamingSocket> socket);
    bool pause (int ms) const;
    bool writeAll (juce::StreamingSocket& socket, const char* bytes, int count) const;

    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> requestCount { 0 };
    std::mutex lock;
    std::map<juce::String, Reply> replies;
    std::vector<std::thread> handlers;
    std::thread acceptor;
};

} // namespace brisko::update::test
