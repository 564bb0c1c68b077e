#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// The newsletter sign-up request: a GET over https to the maker's newsletter
// endpoint with the checked address and a text naming where it comes from.
// The reply is read (capped) and dropped.
class SubmitEmailThread : public juce::Thread
{
public:
    // What sends a request; tests record the address instead of sending it.
    using RequestSender = std::function<void (const juce::URL& request)>;

    SubmitEmailThread (const juce::String& address, const juce::String& message, RequestSender sender = {});

    // Sends the request on the calling thread and returns when it has ended.
    void run() override;

    // The request for the address and message, the values escaped for the address bar.
    static juce::URL buildRequest (const juce::String& address, const juce::String& message);

    // A single plain address: local part, one "@", a domain with a dot; no
    // spaces, quotes or control characters; at most 254 characters.
    static bool isValidAddress (const juce::String& address);

    // Sends the request on a thread of its own, so that no window waits for
    // the server; false (and nothing sent) when the address is not valid.
    static bool sendInBackground (const juce::String& address, const juce::String& message, RequestSender sender = {});

    // The endpoint's address: the maker's server and the sign-up path.
    static juce::String getEndpoint();

    static constexpr int timeoutMs = 10000;
    static constexpr int maxReplyBytes = 64 * 1024;

private:
    static void sendRequest (const juce::URL& request);

    juce::String address, message;
    RequestSender sender;
};
