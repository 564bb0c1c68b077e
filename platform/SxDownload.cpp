#include "SxDownload.h"
#include <atomic>

namespace
{
    std::atomic<bool> plainHttpOnLoopback { false };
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
                        const KeepGoing& keepGoing)
{
    bytes.reset();

    if (! isDownloadableAddress (address))
        return false;

    const auto shouldStop = [&keepGoing] { return keepGoing && ! keepGoing(); };
    int statusCode = 0;
    auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                       .withConnectionTimeoutMs (connectionTimeoutMs)
                       .withStatusCode (&statusCode)
                       // A redirect could lead to another scheme: it counts as a failure.
                       .withNumRedirectsToFollow (0);

    auto stream = juce::URL (address).createInputStream (options);

    if (stream == nullptr || shouldStop() || statusCode < 200 || statusCode >= 300)
        return false;

    // A stated length beyond the cap is refused before anything is read.
    const auto statedLength = stream->getTotalLength();

    if (statedLength > (juce::int64) maxBytes)
        return false;

    char buffer[16384];

    while (! stream->isExhausted())
    {
        if (shouldStop())
        {
            bytes.reset();
            return false;
        }

        const int got = stream->read (buffer, (int) sizeof (buffer));

        if (got <= 0)
            break;

        if (bytes.getSize() + (size_t) got > maxBytes)
        {
            bytes.reset();
            return false;
        }

        bytes.append (buffer, (size_t) got);
    }

    // A server that stopped sending, or a connection that broke, ends the
    // read as quietly as the end of the answer does.
    auto* web = dynamic_cast<juce::WebInputStream*> (stream.get());
    const bool broken = web != nullptr && web->isError();

    if (broken || (statedLength >= 0 && (juce::int64) bytes.getSize() != statedLength))
    {
        bytes.reset();
        return false;
    }

    return true;
}
