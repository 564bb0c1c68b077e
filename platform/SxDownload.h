#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// The program's one way to fetch something over the network: a plain GET of
// an https address, read whole into memory, refused once the answer grows
// past the caller's cap. Other schemes are never opened, redirects never
// followed.
namespace SxDownload
{
    // Asked between reads; false abandons the download.
    using KeepGoing = std::function<bool()>;

    // Why a fetch came back empty.
    enum class Problem
    {
        none,
        refusedAddress,   // not an address we fetch
        unreachable,      // no connection, or it broke before the answer began
        notSuccess,       // the server answered with another status (redirects included)
        tooLarge,         // stated or sent more than the cap
        cutShort,         // the answer ended before its stated length, or the connection broke
        stopped           // keepGoing said stop, or the thread was asked to exit
    };

    struct Report
    {
        Problem problem = Problem::none;
        int statusCode = 0;   // the server's status, 0 when none arrived
    };

    // Whether the address may be fetched: https with a host.
    bool isDownloadableAddress (const juce::String& address);

    // Tests serve plain http on 127.0.0.1; while this is on, such addresses
    // are taken too. The program never turns it on.
    void allowPlainHttpOnLoopbackForTests (bool allowed);

    // The whole answer into bytes; false (bytes empty) when the address is
    // refused, nothing answers, the server answers anything but success
    // (redirects included), the answer is larger than maxBytes or shorter
    // than the length it stated, the connection fails before its end, or
    // keepGoing said stop. Called on a juce::Thread, the thread's exit signal
    // cancels the download at once, even inside a read that waits for a slow
    // server. report, when given, says why it failed.
    bool fetch (const juce::String& address, size_t maxBytes, juce::MemoryBlock& bytes,
                const KeepGoing& keepGoing = {}, Report* report = nullptr);

    // Waited for a connection before giving up.
    static constexpr int connectionTimeoutMs = 10000;
}
