#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// The program's one way to fetch something over the network: a plain GET of
// an https address, read whole into memory, refused once the answer grows
// past the caller's cap. Other schemes are never opened.
namespace SxDownload
{
    // Asked between reads; false abandons the download.
    using KeepGoing = std::function<bool()>;

    // Whether the address may be fetched: https with a host.
    bool isDownloadableAddress (const juce::String& address);

    // Tests serve plain http on 127.0.0.1; while this is on, such addresses
    // are taken too. The program never turns it on.
    void allowPlainHttpOnLoopbackForTests (bool allowed);

    // The whole answer into bytes; false (bytes empty) when the address is
    // refused, nothing answers, the server answers anything but success
    // (redirects included), the answer is larger than maxBytes or shorter
    // than the length it stated, the connection fails before its end, or
    // keepGoing said stop.
    bool fetch (const juce::String& address, size_t maxBytes, juce::MemoryBlock& bytes,
                const KeepGoing& keepGoing = {});

    // Waited for a connection before giving up.
    static constexpr int connectionTimeoutMs = 10000;
}
