#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// One running instance per user: the first launch listens on a socket in the
// user's private runtime folder; a later launch hands its command line to it
// and ends. Only connections from this user's processes are believed.
class SxSingleInstance
{
public:
    using Receiver = std::function<void (const juce::String& commandLine)>;

    // socketFile: empty means <runtime folder>/lumivale.sock.
    explicit SxSingleInstance (const juce::File& socketFile = {});
    ~SxSingleInstance();

    enum class Role
    {
        primary,        // we listen; hand-overs reach the receiver
        handedOver,     // another instance took the command line: end now
        unavailable     // no safe socket could be made: run on alone
    };

    // Hands the command line over when an instance runs, else starts listening.
    Role claim (const juce::String& commandLine);

    // Starts delivering hand-overs (on the listening thread) once the
    // application can take them; those that arrived earlier wait in the queue.
    void startReceiving (Receiver receiver);

    juce::File getSocketFile() const  { return socketFile; }

    static juce::File getDefaultSocketFile();

    // Sends to a running instance; false when none answers or it is not ours.
    static bool sendToRunningInstance (const juce::File& socketFile, const juce::String& commandLine);

    // The longest command line taken; longer hand-overs are dropped.
    static constexpr juce::uint32 maximumMessageBytes = 1 << 20;

private:
    class Listener;

    Role claimWhileLocked (const juce::String& commandLine);
    bool startListening();

    juce::File socketFile;
    int serverSocket = -1;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SxSingleInstance)
};

// The command line a program gets from its arguments: joined by spaces, an
// argument with a space wrapped in double quotes.
juce::String joinCommandLineArguments (const juce::StringArray& arguments);
