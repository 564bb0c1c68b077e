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

    // socketFile: empty means <runtime folder>/lumivale.sock. A hand-over
    // that has not been taken within the time-out has failed.
    explicit SxSingleInstance (const juce::File& socketFile = {}, int handOverTimeoutMs = 5000);
    ~SxSingleInstance();

    enum class Role
    {
        primary,        // we listen; hand-overs reach the receiver
        handedOver,     // another instance took the command line: end now
        refused,        // another instance answers but did not take it: say why and end
        unavailable     // no safe socket could be made: run on alone
    };

    // Hands the command line over when an instance runs, else starts
    // listening. A socket is taken over only when nothing answers on it, so
    // a failed hand-over never makes a second instance. A command line longer
    // than a hand-over takes is handed over as far as whole arguments fit.
    Role claim (const juce::String& commandLine);

    // What the user should be told after claim: why a hand-over was refused,
    // or what of the command line was left out. Empty when nothing.
    juce::String getHandOverProblem() const  { return handOverProblem; }

    // Starts delivering hand-overs (on the listening thread) once the
    // application can take them; those that arrived earlier wait in the queue.
    void startReceiving (Receiver receiver);

    juce::File getSocketFile() const  { return socketFile; }

    static juce::File getDefaultSocketFile();

    // The longest command line taken; longer hand-overs are dropped.
    static constexpr juce::uint32 maximumMessageBytes = 1 << 20;

    // The longest start of the command line that a hand-over takes, ending
    // between two arguments as the receiver splits them (quotes respected).
    static juce::String fittingCommandLine (const juce::String& commandLine, size_t maximumBytes = maximumMessageBytes);

private:
    class Listener;

    enum class Delivery { delivered, nobodyListening, failed };

    Delivery deliver (const juce::String& commandLine);
    Role claimWhileLocked (const juce::String& commandLine);
    bool startListening();

    juce::File socketFile;
    const int handOverTimeoutMs;
    int serverSocket = -1;
    std::unique_ptr<Listener> listener;
    juce::String handOverProblem;

    JUCE_DECLARE_NON_COPYABLE (SxSingleInstance)
};

// The command line a program gets from its arguments: joined by spaces, an
// argument with a space wrapped in double quotes.
juce::String joinCommandLineArguments (const juce::StringArray& arguments);
