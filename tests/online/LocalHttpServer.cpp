/*
 * Answers HTTP requests on the loopback address from a table that the tests fill while the server
 * runs. A background thread takes one connection at a time, reads the request head, looks up the
 * path and writes the reply, so a slow or silent reply holds up the next connection. The table and
 * the counters are shared between that thread and the callers, and the lock guards them.
 */
#include "LocalHttpServer.h"
#include "platform/SxDownload.h"

namespace lumivale::test
{
    LocalHttpServer::LocalHttpServer()
        : juce::Thread ("LocalHttpServer")
    {
        // Downloads take https only; this server speaks plain http on loopback.
        SxDownload::allowPlainHttpOnLoopbackForTests (true);
        // Port 0 lets the system choose a free port. getBoundPort() knows it only after this call,
        // so the listener is bound before the thread starts and before a test can ask for the
        // address.
        listener.createListener (0, "127.0.0.1");
        startThread();
    }

    LocalHttpServer::~LocalHttpServer()
    {
        // The thread ends before the listener closes, because run() polls the listener. An idle
        // loop sees the stop within about 50 ms, one waiting for request bytes within about a
        // second.
        stopThread (5000);
        listener.close();
    }

    juce::String LocalHttpServer::getAddress() const
    {
        return "http://127.0.0.1:" + juce::String (listener.getBoundPort());
    }

    void LocalHttpServer::serve (const juce::String& path, const juce::MemoryBlock& body, int status)
    {
        const juce::ScopedLock sl (lock);
        // Replaces an earlier answer for the path but leaves its request count alone. The fields
        // not given keep their defaults: true length, no silence, all sent at once.
        responses[path] = { body, status };
    }

    void LocalHttpServer::serve (const juce::String& path, const juce::String& text, int status)
    {
        serve (path, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), status);
    }

    void LocalHttpServer::serveCutShort (const juce::String& path, const juce::String& text, int promisedBytes, int silenceMs)
    {
        const juce::ScopedLock sl (lock);
        // With a text of 5 bytes and promisedBytes 100, the head says Content-Length 100, 5 bytes
        // follow, and the connection stays open for silenceMs.
        responses[path] = { juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 200, promisedBytes, silenceMs };
    }

    void LocalHttpServer::serveSlowly (const juce::String& path, const juce::MemoryBlock& body, int bytesPerStep, int stepMs)
    {
        const juce::ScopedLock sl (lock);
        responses[path] = { body, 200, -1, 0, bytesPerStep, stepMs };
    }

    void LocalHttpServer::remove (const juce::String& path)
    {
        const juce::ScopedLock sl (lock);
        // Later requests for the path get 404 and are still counted.
        responses.erase (path);
    }

    int LocalHttpServer::requestsFor (const juce::String& path) const
    {
        const juce::ScopedLock sl (lock);
        const auto found = requests.find (path);
        return found != requests.end() ? found->second : 0;
    }

    int LocalHttpServer::wholeBodiesSentFor (const juce::String& path) const
    {
        const juce::ScopedLock sl (lock);
        const auto found = wholeBodiesSent.find (path);
        return found != wholeBodiesSent.end() ? found->second : 0;
    }

    void LocalHttpServer::run()
    {
        while (! threadShouldExit())
        {
            // The short timeout brings the loop back to threadShouldExit() even when no client
            // connects.
            if (listener.waitUntilReady (true, 50) != 1)
                continue;

            std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

            if (connection != nullptr)
                answer (*connection);
        }
    }

    void LocalHttpServer::answer (juce::StreamingSocket& connection)
    {
        juce::MemoryBlock request;

        // The head may arrive in several pieces, so reading goes on until the blank line that ends
        // it. The size limit stops a head that has no end.
        while (! request.toString().contains ("\r\n\r\n") && request.getSize() < 65536 && ! threadShouldExit())
        {
            if (connection.waitUntilReady (true, 1000) != 1)
                return;

            char buffer[4096];
            // With false, read() returns what has arrived instead of waiting for 4096 bytes that a
            // short request would never fill.
            const int got = connection.read (buffer, (int) sizeof (buffer), false);

            if (got <= 0)
                return;

            request.append (buffer, (size_t) got);
        }

        // "GET /a.news HTTP/1.1" yields "/a.news". The method is not looked at, and a query string
        // would stay part of the key.
        const auto path = request.toString().upToFirstOccurrenceOf ("\r\n", false, false)
                              .fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
        Response response { {}, 404 };

        {
            // The answer is copied so that the lock is free during sending, and a test can read
            // counters while a slow body goes out. Counting comes before the lookup, so 404s count
            // too, and before the first byte is sent, so a test can take the count as the sign
            // that a transfer has begun.
            const juce::ScopedLock sl (lock);
            ++requests[path];
            const auto found = responses.find (path);

            if (found != responses.end())
                response = found->second;
        }

        juce::MemoryOutputStream reply;
        reply << "HTTP/1.1 " << response.status << (response.status == 200 ? " OK" : " Error") << "\r\n"
              << "Content-Length: " << (response.promisedBytes >= 0 ? response.promisedBytes : (int) response.body.getSize()) << "\r\n"
              << "Connection: close\r\n\r\n";

        // For a slow answer only the head goes out here; the body follows in steps below.
        if (response.bytesPerStep <= 0)
            reply.write (response.body.getData(), response.body.getSize());

        if (connection.write (reply.getData(), (int) reply.getDataSize()) < 0)
            return;

        // Until the client hangs up or the server is stopped.
        if (response.bytesPerStep > 0)
        {
            size_t sent = 0;

            // sent grows by a full step even when the last piece is shorter: 100 bytes at 30 a
            // step go 0, 30, 60, 90, 120. The check after the loop therefore uses >= and not ==.
            for (; sent < response.body.getSize() && ! threadShouldExit(); sent += (size_t) response.bytesPerStep)
            {
                const auto step = juce::jmin ((size_t) response.bytesPerStep, response.body.getSize() - sent);

                if (connection.write (static_cast<const char*> (response.body.getData()) + sent, (int) step) < 0)
                    return;

                juce::Thread::sleep (response.stepMs);
            }

            // A stopped server leaves sent below the size, and a failed write has already
            // returned, so neither counts as a whole body.
            if (sent >= response.body.getSize())
            {
                const juce::ScopedLock sl (lock);
                ++wholeBodiesSent[path];
            }
        }

        // Slept in slices of 10 ms, so a stop does not have to wait out the whole silence.
        for (int waited = 0; waited < response.silenceMs && ! threadShouldExit(); waited += 10)
            juce::Thread::sleep (10);
    }
}
