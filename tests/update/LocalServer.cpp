/*
 * Runs a loopback HTTP server. The constructor binds to a port the system picks and starts an
 * accepting thread, which starts one thread per connection to run serve. serve reads up to the end
 * of the request head, takes the request target, copies the matching reply from the table under
 * the lock, and writes head and body, optionally in paced chunks. The atomic stopping flag is the
 * one signal every loop polls, at most about 50 ms apart. The destructor sets it and joins the
 * acceptor first, so no handler is added while it joins the handlers.
 */
#include "LocalServer.h"

#include <csignal>

namespace brisko::update::test
{

LocalServer::LocalServer()
{
    // A client that hangs up mid-reply must end that reply, not the test process.
    std::signal (SIGPIPE, SIG_IGN);

    // Port 0 lets the system choose. If binding fails, port stays 0, isRunning is false and no
    // thread starts.
    if (listener.createListener (0, "127.0.0.1"))
    {
        port = listener.getBoundPort();
        acceptor = std::thread ([this] { acceptLoop(); });
    }
}

LocalServer::~LocalServer()
{
    stopping = true;

    if (acceptor.joinable())
        acceptor.join();

    listener.close();

    for (auto& handler : handlers)
        handler.join();
}

void LocalServer::set (const juce::String& path, Reply reply)
{
    const std::lock_guard<std::mutex> guard (lock);
    replies[path] = std::move (reply);
}

juce::String LocalServer::url (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

bool LocalServer::pause (int ms) const
{
    // Sleeps in 5 ms steps so a stop cuts the wait short; a 20 ms pause is four steps. Returns
    // false once stopping is set.
    for (auto waited = 0; waited < ms && ! stopping; waited += 5)
        juce::Thread::sleep (5);

    return ! stopping;
}

void LocalServer::acceptLoop()
{
    while (! stopping)
    {
        if (listener.waitUntilReady (true, 50) != 1)
            continue;

        if (auto* socket = listener.waitForNextConnection())
        {
            std::unique_ptr<juce::StreamingSocket> owned (socket);
            // The socket leaves the unique_ptr as a raw pointer inside the lambda and is wrapped
            // again in serve, which closes it on return.
            handlers.emplace_back ([this, s = owned.release()] { serve (std::unique_ptr<juce::StreamingSocket> (s)); });
        }
    }
}

bool LocalServer::writeAll (juce::StreamingSocket& socket, const char* bytes, int count) const
{
    // The socket may take less than it is given, or nothing while the client's window is full.
    for (int stalls = 0; count > 0 && ! stopping;)
    {
        const auto n = socket.write (bytes, count);

        if (n > 0)
        {
            bytes += n;
            count -= n;
            stalls = 0;
        }
        else if (++stalls > 100 || socket.waitUntilReady (false, 50) < 0)
        {
            return false;
        }
    }

    return count == 0;
}

void LocalServer::serve (std::unique_ptr<juce::StreamingSocket> socket)
{
    juce::MemoryBlock request;
    char buffer[4096];

    // Only the head matters: the loop stops at the first blank line, and any request body is
    // ignored.
    while (! stopping && request.toString().indexOf ("\r\n\r\n") < 0)
    {
        const auto ready = socket->waitUntilReady (true, 50);

        if (ready < 0)
            return;

        if (ready == 0)
            continue;

        const auto n = socket->read (buffer, (int) sizeof (buffer), false);

        if (n <= 0)
            return;

        request.append (buffer, (size_t) n);
    }

    if (stopping)
        return;

    // Counted once the head is complete and before the lookup, so 404 and hanging replies count
    // too.
    ++requestCount;
    // The target is the text between the first two spaces of the request line, so "GET /a
    // HTTP/1.1" gives "/a".
    const auto path = request.toString().upToFirstOccurrenceOf ("\r\n", false, false)
                                        .fromFirstOccurrenceOf (" ", false, false)
                                        .upToFirstOccurrenceOf (" ", false, false);
    Reply reply;
    reply.status = 404;
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (const auto found = replies.find (path); found != replies.end())
            reply = found->second;
    }

    if (reply.hang)
    {
        pause (std::numeric_limits<int>::max());
        return;
    }

    juce::String head;
    head << "HTTP/1.1 " << reply.status << (reply.status == 200 ? " OK" : " Other") << "\r\n"
         << "Content-Length: " << (juce::int64) reply.body.getSize() << "\r\n"
         << "Connection: close\r\n" << reply.headers << "\r\n";

    if (! writeAll (*socket, head.toRawUTF8(), (int) head.getNumBytesAsUTF8()))
        return;

    const auto* bytes = static_cast<const char*> (reply.body.getData());
    const auto total = (int) reply.body.getSize();
    // With no chunk size the whole body goes in one write. A 300000-byte body in 16384-byte chunks
    // takes 19 writes, the last of 5088 bytes.
    const auto chunk = reply.chunkBytes > 0 ? reply.chunkBytes : juce::jmax (1, total);

    for (auto sent = 0; sent < total && ! stopping;)
    {
        const auto end = juce::jmin (sent + chunk, total);

        if (! writeAll (*socket, bytes + sent, end - sent))
            return;

        sent = end;

        if (reply.pauseMs > 0 && ! pause (reply.pauseMs))
            return;
    }

    // Let the client read to the end before the socket goes away.
    socket->waitUntilReady (true, 2000);
}

} // namespace brisko::update::test
