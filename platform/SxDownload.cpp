#include "SxDownload.h"
#include <atomic>

namespace
{
    std::atomic<bool> plainHttpOnLoopback { false };

    // Cancels the stream from the thread that asks the downloading thread to
    // exit: a read blocks until its buffer fills, which a server sending a
    // few bytes at a time can stretch to minutes. The thread's listener list
    // is locked while it calls us, so once removed we are never called again.
    class CancelOnExitSignal : private juce::Thread::Listener
    {
    public:
        explicit CancelOnExitSignal (juce::WebInputStream& streamToCancel)
            : stream (streamToCancel), thread (juce::Thread::getCurrentThread())
        {
            if (thread != nullptr)
                thread->addListener (this);
        }

        ~CancelOnExitSignal() override
        {
            if (thread != nullptr)
                thread->removeListener (this);
        }

        bool exitRequested() const  { return thread != nullptr && thread->threadShouldExit(); }

    private:
        void exitSignalSent() override  { stream.cancel(); }

        juce::WebInputStream& stream;
        juce::Thread* const thread;
    };
}

void SxDownload::allowPlainHttpOnLoopbackForTests (bool allowed)
{
    plainHttpOnLoopback = allowed;
}

bool SxDownload::isDownloadableAddress (const juce::String& address)
{
    if (address.containsAnyOf (" \t\r\n") || address.length() > 2048)
        return false;

    const juce::URL url (address);
    const auto scheme = url.getScheme().toLowerCase();

    if (scheme == "http")
        return plainHttpOnLoopback && url.getDomain() == "127.0.0.1";

    return scheme == "https" && url.getDomain().isNotEmpty();
}

bool SxDownload::fetch (const juce::String& address, size_t maxBytes, juce::MemoryBlock& bytes,
                        const KeepGoing& keepGoing, Report* report)
{
    Report local;
    auto& result = report != nullptr ? *report : local;
    result = {};
    bytes.reset();

    const auto fail = [&] (Problem problem)
    {
        bytes.reset();
        result.problem = problem;
        return false;
    };

    if (! isDownloadableAddress (address))
        return fail (Problem::refusedAddress);

    juce::WebInputStream stream (juce::URL (address), false);
    stream.withConnectionTimeout (connectionTimeoutMs)
          // A redirect could lead to another scheme: it counts as a failure.
          .withNumRedirectsToFollow (0);

    const CancelOnExitSignal canceller (stream);
    const auto shouldStop = [&] { return canceller.exitRequested() || (keepGoing && ! keepGoing()); };

    if (shouldStop())
        return fail (Problem::stopped);

    const bool connected = stream.connect (nullptr);
    result.statusCode = stream.getStatusCode();

    if (shouldStop())
        return fail (Problem::stopped);

    if (! connected || result.statusCode == 0)
        return fail (Problem::unreachable);

    if (result.statusCode < 200 || result.statusCode >= 300)
        return fail (Problem::notSuccess);

    // A stated length beyond the cap is refused before anything is read.
    const auto statedLength = stream.getTotalLength();

    if (statedLength > (juce::int64) maxBytes)
        return fail (Problem::tooLarge);

    char buffer[16384];

    while (! stream.isExhausted())
    {
        if (shouldStop())
            return fail (Problem::stopped);

        const int got = stream.read (buffer, (int) sizeof (buffer));

        if (got <= 0)
            break;

        if (bytes.getSize() + (size_t) got > maxBytes)
            return fail (Problem::tooLarge);

        bytes.append (buffer, (size_t) got);
    }

    if (shouldStop())
        return fail (Problem::stopped);

    // A server that stopped sending, or a connection that broke, ends the
    // read as quietly as the end of the answer does.
    if (stream.isError() || (statedLength >= 0 && (juce::int64) bytes.getSize() != statedLength))
        return fail (Problem::cutShort);

    return true;
}
