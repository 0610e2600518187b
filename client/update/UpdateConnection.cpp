/*
 * Runs one HTTP exchange at a time over a juce::WebInputStream for a worker thread, while another
 * thread may cancel it. open builds the stream under the lock, connects outside the lock, and
 * sorts the answer into Got. get and download then read from that same stream member and always
 * finish with closeStream. The atomic cancelled flag is checked before connecting, after
 * connecting and between reads. Nothing clears it, so once set, every later call on the object
 * ends with "cancelled".
 */
#include "UpdateConnection.h"

namespace brisko::update
{

namespace
{
    // Used for every case where the server gave nothing usable: a failed connect, a stream error
    // after connecting, or a read error.
    const juce::String noAnswer = "no answer from the update server (are you online?)";
}

Connection::~Connection()
{
    closeStream();
}

void Connection::cancel()
{
    // The flag is set before the lock is taken. An open racing with this call either sees the flag
    // while holding the lock, or has already stored the stream that this call then cancels.
    cancelled = true;
    const juce::ScopedLock sl (lock);

    if (stream != nullptr)
        stream->cancel();
}

void Connection::closeStream()
{
    // The stream is moved out under the lock but destroyed after the lock is released, so cancel
    // never reaches a pointer that is being deleted.
    std::unique_ptr<juce::WebInputStream> closing;
    {
        const juce::ScopedLock sl (lock);
        closing = std::move (stream);
    }
}

bool Connection::open (const juce::URL& url, const juce::String& extraHeaders, Got& got)
{
    if (cancelled)
    {
        got.error = "cancelled";
        return false;
    }

    juce::WebInputStream* opened = nullptr;
    {
        const juce::ScopedLock sl (lock);
        // The second argument false keeps the URL's parameters out of a request body, so this is a
        // plain GET.
        stream = std::make_unique<juce::WebInputStream> (url, false);
        // With no redirects followed, a 3xx reply arrives as its own status and is refused below
        // because it is not 200.
        stream->withConnectionTimeout (connectTimeoutMs).withNumRedirectsToFollow (0);

        if (extraHeaders.isNotEmpty())
            stream->withExtraHeaders (extraHeaders);

        // This covers a cancel that lands after the check at the top but before the stream
        // existed.
        if (cancelled)
            stream->cancel();

        opened = stream.get();
    }

    // Only this thread replaces or destroys the stream, so it stays valid while connecting;
    // cancel reaches it through the lock.
    if (! opened->connect (nullptr))
    {
        got.status = 0;
        got.error = cancelled ? "cancelled" : noAnswer;
    }
    else
    {
        got.status = opened->getStatusCode();

        // Cancellation wins over any status. Otherwise a reply such as 404 becomes "the update
        // server answered 404".
        if (cancelled)
            got.error = "cancelled";
        else if (opened->isError())
            got.error = noAnswer;
        else if (got.status != 200)
            got.error = "the update server answered " + juce::String (got.status);
    }

    // On success the stream stays open for the caller to read. On failure it is closed here, so
    // callers can return got as it is.
    if (got.error.isEmpty())
        return true;

    closeStream();
    return false;
}

Connection::Got Connection::get (const juce::URL& url, size_t maximumBytes)
{
    Got got;

    if (! open (url, "Cache-Control: no-cache\r\n", got))
        return got;

    juce::HeapBlock<char> buffer (16384);

    // The body kept can go past maximumBytes by at most one 16384-byte block before the size error
    // stops the loop.
    while (! cancelled && ! stream->isExhausted())
    {
        const auto n = stream->read (buffer, 16384);

        if (n <= 0)
            break;

        got.body.append (buffer, (size_t) n);

        if (got.body.getSize() > maximumBytes)
        {
            got.error = "the reply was too large";
            break;
        }
    }

    if (got.error.isEmpty() && ! cancelled && stream->isError())
        got.error = noAnswer;

    closeStream();

    // A cancel overrides any error recorded earlier.
    if (cancelled)
        got.error = "cancelled";

    return got;
}

Connection::Got Connection::download (const juce::URL& url, const juce::File& file,
                                      juce::int64 expectedBytes, const Progress& onProgress)
{
    Got got;

    if (! open (url, {}, got))
        return got;

    // JUCE's FileOutputStream appends to an existing file, so any earlier file is removed first to
    // start from zero bytes.
    file.deleteFile();
    auto out = std::make_unique<juce::FileOutputStream> (file, 16384);

    if (! out->openedOk())
    {
        got.error = "could not write to " + file.getFullPathName();
        closeStream();
        return got;
    }

    juce::HeapBlock<char> buffer (65536);
    juce::int64 total = 0;

    while (! cancelled && ! stream->isExhausted())
    {
        const auto n = stream->read (buffer, 65536);

        if (n <= 0)
            break;

        total += n;

        // The check comes before the write, so an overflowing block is never written. For example,
        // with 1000 expected and a block bringing the total to 1024, the loop stops.
        if (total > expectedBytes)
        {
            got.error = "the download is larger than the update list says";
            break;
        }

        if (! out->write (buffer, (size_t) n))
        {
            got.error = "could not write the download (is the disk full?)";
            break;
        }

        // A false from the callback sets the same flag as cancel, so later calls on this
        // connection are refused too.
        if (onProgress != nullptr && ! onProgress (total))
            cancelled = true;
    }

    // This is captured now because closeStream below destroys the stream.
    const auto readFailed = ! cancelled && stream->isError();

    // Flushing before the status check makes failures in buffered writes show up.
    out->flush();

    if (out->getStatus().failed() && got.error.isEmpty())
        got.error = "could not write the download (is the disk full?)";

    out.reset();
    closeStream();

    // The order of precedence is cancel, then an earlier error, then a short count (600 of 1000
    // reports "600 of 1000 bytes"), then a read error.
    if (cancelled)
        got.error = "cancelled";
    else if (got.error.isEmpty() && total != expectedBytes)
        got.error = "the download stopped part way (" + juce::String (total) + " of " + juce::String (expectedBytes) + " bytes)";
    else if (got.error.isEmpty() && readFailed)
        got.error = noAnswer;

    return got;
}

} // namespace brisko::update
