#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace brisko::update
{

/** One HTTP exchange at a time for the update worker, with no redirects followed.

    The worker calls open, get and download; cancel may be called from any other thread and
    interrupts a blocking connect or read, because the stream is created, cancelled and destroyed
    under one lock. Errors are lower-case fragments meant to be shown inside a sentence.
*/
class Connection
{
public:
    /** The outcome of an exchange. */
    struct Got
    {
        int status = 0;             ///< HTTP status; 0 when there was no answer
        juce::MemoryBlock body;     ///< what get read (download writes to its file instead)
        juce::String error;         ///< empty on success
    };

    /** Called with the bytes received so far; returning false cancels the download. */
    using Progress = std::function<bool (juce::int64 bytesSoFar)>;

    Connection() = default;
    ~Connection();

    /** Connects to url with a 20 s connection time-out. True when the answer is status 200 and
        the body can be read from the open stream; otherwise fills in got and closes it.
    */
    bool open (const juce::URL& url, const juce::String& extraHeaders, Got& got);

    /** Fetches a small document, refusing replies larger than maximumBytes. */
    Got get (const juce::URL& url, size_t maximumBytes);

    /** Fetches url into file, which must come to exactly expectedBytes. Stops with an error as
        soon as more arrives than that; reports progress after every block.
    */
    Got download (const juce::URL& url, const juce::File& file, juce::int64 expectedBytes, const Progress& onProgress);

    /** Stops the exchange in progress, and any later one. Any thread. */
    void cancel();

    /** True once cancel was called. */
    bool isCancelled() const noexcept   { return cancelled.load(); }

    static constexpr int connectTimeoutMs = 20000;

private:
    void closeStream();

    juce::CriticalSection lock;
    std::unique_ptr<juce::WebInputStream> stream;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE (Connection)
};

} // namespace brisko::update
