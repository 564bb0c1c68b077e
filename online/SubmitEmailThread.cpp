/*
 * Checks an address, builds the sign-up request from it and sends that, or hands it to a given
 * sender instead. sendInBackground() makes the check before anything runs; run() makes none, so
 * code that uses the class directly must call isValidAddress() first. The outcome of the request
 * is not reported.
 */
#include "SubmitEmailThread.h"
#include "MakerServer.h"

SubmitEmailThread::SubmitEmailThread (const juce::String& a, const juce::String& m, RequestSender s)
    : juce::Thread ("SubmitEmailThread"), address (a), message (m), sender (std::move (s))
{
}

juce::String SubmitEmailThread::getEndpoint()
{
    return getMakerServer() + "/style/js/newsletterparams.php";
}

juce::URL SubmitEmailThread::buildRequest (const juce::String& address, const juce::String& message)
{
    return juce::URL (getEndpoint()).withParameter ("email", address).withParameter ("message", message);
}

bool SubmitEmailThread::isValidAddress (const juce::String& address)
{
    // Equal first and last positions mean at most one "@". With none both are -1; the domain below
    // is then empty and fails for want of a dot.
    if (address.isEmpty() || address.length() > 254 || address.indexOfChar ('@') != address.lastIndexOfChar ('@'))
        return false;

    const auto local = address.upToFirstOccurrenceOf ("@", false, false);
    const auto domain = address.fromFirstOccurrenceOf ("@", false, false);

    // Refuses empty labels: ".a", "a." and "a..b" all fail.
    const auto labelsAreSound = [] (const juce::String& text)
    {
        return ! text.startsWithChar ('.') && ! text.endsWithChar ('.') && ! text.contains ("..");
    };

    return local.isNotEmpty() && local.length() <= 64 && labelsAreSound (local)
            && local.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.!#$%&'*+/=?^_`{|}~-")
            && domain.containsChar ('.') && labelsAreSound (domain) && ! domain.startsWithChar ('-')
            && domain.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-");
}

void SubmitEmailThread::run()
{
    const auto request = buildRequest (address, message);

    if (sender)
        sender (request);
    else
        sendRequest (request);
}

void SubmitEmailThread::sendRequest (const juce::URL& request)
{
    // Only the maker's endpoint over https is ever asked.
    if (! request.toString (false).startsWith ("https://"))
        return;

    // Parameters in the address make this a GET. With no redirects followed, a reply can't pass
    // the request on to another address.
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs (timeoutMs)
                             .withNumRedirectsToFollow (0);

    if (auto stream = request.createInputStream (options))
    {
        juce::MemoryBlock reply;
        stream->readIntoMemoryBlock (reply, maxReplyBytes);
    }
}

bool SubmitEmailThread::sendInBackground (const juce::String& address, const juce::String& message, RequestSender sender)
{
    if (! isValidAddress (address))
        return false;

    if (sender)
    {
        // A recording sender needs no network: it hears the request at once.
        SubmitEmailThread (address, message, std::move (sender)).run();
        return true;
    }

    // The lambda copies both texts, since the caller's may be gone before the new thread reads
    // them. The object made inside is not started as a thread itself: its run() works on the
    // launched one.
    return juce::Thread::launch ([address, message]
    {
        SubmitEmailThread (address, message).run();
    });
}
