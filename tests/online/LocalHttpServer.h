#pragma once

#include <juce_core/juce_core.h>
#include <map>

namespace lumivale::test
{
    // A tiny HTTP server on 127.0.0.1 for the online content's tests: it
    // answers GET requests for the paths it was given, 404 for the rest, and
    // counts the requests per path. Nothing ever leaves the machine.
    class LocalHttpServer : private juce::Thread
    {
    public:
        LocalHttpServer();
        ~LocalHttpServer() override;

        // "http://127.0.0.1:<port>"
        juce::String getAddress() const;
        juce::String addressOf (const juce::String& path) const  { return getAddress() + path; }

        void serve (const juce::String& path, const juce::MemoryBlock& body, int status = 200);
        void serve (const juce::String& path, const juce::String& text, int status = 200);
        // Promises more than it sends, then keeps the connection open for a
        // while before closing it: a server that stopped sending.
        void serveCutShort (const juce::String& path, const juce::String& text, int promisedBytes, int silenceMs);
        // Sends the body a few bytes at a time, as a slow link would.
        void serveSlowly (const juce::String& path, const juce::MemoryBlock& body, int bytesPerStep, int stepMs);
        void remove (const juce::String& path);
        int requestsFor (const juce::String& path) const;
        // How many times the whole body of a slowly served path went out.
        int wholeBodiesSentFor (const juce::String& path) const;

    private:
        struct Response
        {
            juce::MemoryBlock body;
            int status = 200;
            int promisedBytes = -1;   // the body's own size
            int silenceMs = 0;
            int bytesPerStep = 0;     // all at once
            int stepMs = 0;
        };

        void run() override;
        void answer (juce::StreamingSocket& connection);

        juce::StreamingSocket listener;
        mutable juce::CriticalSection lock;
        std::map<juce::String, Response> responses;
        std::map<juce::String, int> requests;
        std::map<juce::String, int> wholeBodiesSent;
    };
}
