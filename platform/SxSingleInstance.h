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

    // socketFile: empty means <runtime folder>/lumivale.sock; its folder must
    // be ours and private, and whatever else sits at the socket's or the
    // lock's name there is replaced. A hand-over that has not been taken
    // within the time-out has failed; a lock another process holds is waited
    // for a few such time-outs, then claim goes on without it.
    explicit SxSingleInstance (const juce::File& socketFile = {}, int handOverTimeoutMs = 5000);

    // The instance that listened removes its socket, and under the lock the
    // lock's file and a runtime folder of the program's own left empty; the
    // lock stays only while another launch holds it.
    ~SxSingleInstance();

    enum class Role
    {
        primary,        // we listen; hand-overs reach the receiver
        handedOver,     // another instance took the command line: end now
        refused,        // another instance answers but did not take it: say why and end
        unavailable     // no safe socket could be made: run on alone (getHandOverProblem says why)
    };

    // Hands the command line over when an instance runs, else starts
    // listening. A socket is taken over only when nothing answers on it, so
    // a failed hand-over never makes a second instance. A command line longer
    // than a hand-over takes is handed over as far as whole arguments fit.
    Role claim (const juce::String& commandLine);

    // What the user should be told after claim: why a hand-over was refused,
    // what of the command line was left out, why this launch cannot make
    // sure it is the only instance, or that it went on without the lock.
    // Empty when nothing.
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

    enum class Lock { held, busy, unusable };

    Delivery deliver (const juce::String& commandLine);
    Role claimWhileLocked (const juce::String& commandLine);
    Role claimWithoutLock (const juce::String& commandLine, const juce::String& lockProblem);
    Lock takeLock (int& lock, juce::String& why, int waitMs) const;
    // The program's own runtime folder, made again when a launch that ended
    // removed it as this one was about to use it.
    void remakeOwnFolder() const;
    int lockWaitMs() const;
    // mayReplace (only while holding the lock): whatever sits at the
    // socket's name is removed first; otherwise a file or stale socket there
    // is replaced in one rename, a folder is left. why says what failed.
    bool startListening (bool mayReplace, juce::String& why);
    void noteHandedOverPart (const juce::String& fitting, const juce::String& commandLine);

    juce::File socketFile;
    juce::String folderProblem;   // why there is no socket file
    const int handOverTimeoutMs;
    bool folderIsOwn = false;
    int serverSocket = -1;
    juce::uint64 boundDevice = 0, boundInode = 0;   // the socket file listened on
    std::unique_ptr<Listener> listener;
    juce::String handOverProblem;

    JUCE_DECLARE_NON_COPYABLE (SxSingleInstance)
};

// The command line a program gets from its arguments: joined by spaces, an
// argument with a space wrapped in double quotes.
juce::String joinCommandLineArguments (const juce::StringArray& arguments);
