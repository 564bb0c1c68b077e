#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// The program's one way to fetch something over the network: a plain GET of
// an http or https address, read whole into memory, refused once the answer
// grows past the caller's cap. Other schemes are never opened.
namespace SxDownload
{
    // Asked between reads; false abandons the download.
    using KeepGoing = std::function<bool()>;

    // Whether the address may be fetched: http or https with a host.
    bool isDownloadableAddress (const juce::String& address);

    // The whole answer into bytes; false (bytes empty) when the address is
    // refused, nothing answers, the server answers anything but success (redirects
    // included), the answer is
    // larger than maxBytes or keepGoing said stop.
    bool fetch (const juce::String& address, size_t maxBytes, juce::MemoryBlock& bytes,
                const KeepGoing& keepGoing = {});

    // Waited for a connection before giving up.
    static constexpr int connectionTimeoutMs = 10000;
}
