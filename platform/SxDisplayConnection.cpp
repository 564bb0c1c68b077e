#include "SxDisplayConnection.h"
#include "foundation/PrintableText.h"
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{
    // libxcb's entry points, opened at run time as JUCE opens the X libraries:
    // it says why a connection failed without printing anything of its own.
    struct Xcb
    {
        using Connect = void* (*) (const char* displayName, int* screen);
        using HasError = int (*) (void* connection);
        using Disconnect = void (*) (void* connection);

        Xcb()
        {
            library = dlopen ("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);

            if (library != nullptr)
            {
                connect = reinterpret_cast<Connect> (dlsym (library, "xcb_connect"));
                hasError = reinterpret_cast<HasError> (dlsym (library, "xcb_connection_has_error"));
                disconnect = reinterpret_cast<Disconnect> (dlsym (library, "xcb_disconnect"));
            }
        }

        bool isComplete() const   { return connect != nullptr && hasError != nullptr && disconnect != nullptr; }

        void* library = nullptr;
        Connect connect = nullptr;
        HasError hasError = nullptr;
        Disconnect disconnect = nullptr;
    };

    // Kept open for the whole run: an attempt given up on may still be inside it.
    const Xcb& getXcb()
    {
        static const Xcb* xcb = new Xcb();
        return *xcb;
    }

    // libxcb's answers (xcb.h) that the check tells apart.
    constexpr int connectionError = 1;     // refused, dropped, or the server said no
    constexpr int badDisplayName = 5;
    constexpr int noSuchScreen = 6;

    // What a connecting thread hands back; shared with it, as a thread given
    // up on outlives the check.
    struct Attempts
    {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        int error = connectionError;
    };

    // Connects until the server lets us in, or says something no second try
    // changes, or the time to retry is over.
    void connectUntilAnswered (std::shared_ptr<Attempts> attempts, const Xcb& xcb,
                               std::chrono::steady_clock::time_point retryUntil)
    {
        int error = connectionError;

        for (;;)
        {
            // A failed connection is still an object to give back. The screen
            // asked for lets libxcb check that the server has it.
            int screen = 0;
            void* connection = xcb.connect (nullptr, &screen);
            error = connection != nullptr ? xcb.hasError (connection) : connectionError;

            if (connection != nullptr)
                xcb.disconnect (connection);

            if (error != connectionError || std::chrono::steady_clock::now() >= retryUntil)
                break;

            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }

        const std::lock_guard<std::mutex> guard (attempts->lock);
        attempts->done = true;
        attempts->error = error;
        attempts->finished.notify_all();
    }

    juce::String screenOf (const juce::String& name)
    {
        return name.fromLastOccurrenceOf (":", false, false).fromFirstOccurrenceOf (".", false, false);
    }
}

juce::String SxDisplayConnection::findProblem (Patience patience)
{
    const char* variable = std::getenv ("DISPLAY");

    if (variable == nullptr || *variable == 0)
        return "no display to open the window on (DISPLAY is not set)";

    const auto name = getShownDisplayName();
    const auto& xcb = getXcb();

    if (! xcb.isComplete())
        return "cannot reach the display " + name + ": the X libraries (libxcb) are missing";

    // libxcb writes a refusing server's reason on standard error ("Authorization
    // required, ..." and an empty line): the caller says it once, in its words.
    const int savedError = dup (STDERR_FILENO);
    const int quiet = open ("/dev/null", O_WRONLY | O_CLOEXEC);

    if (savedError >= 0 && quiet >= 0)
        dup2 (quiet, STDERR_FILENO);

    // A server that takes the connection and never answers would hold libxcb
    // for ever: the attempts run on a thread of their own, left to it then.
    const auto start = std::chrono::steady_clock::now();
    const auto retryUntil = start + std::chrono::milliseconds (patience.retryMilliseconds);
    const auto giveUpAt = retryUntil + std::chrono::milliseconds (patience.answerMilliseconds);
    auto attempts = std::make_shared<Attempts>();
    bool answered = false;
    int error = connectionError;

    try
    {
        std::thread (connectUntilAnswered, attempts, std::cref (xcb), retryUntil).detach();
        std::unique_lock<std::mutex> guard (attempts->lock);
        answered = attempts->finished.wait_until (guard, giveUpAt, [&] { return attempts->done; });
        error = attempts->error;
    }
    catch (const std::system_error&)
    {
        // No thread to spare: one attempt here, unbounded, as before threads.
        connectUntilAnswered (attempts, xcb, start);
        answered = true;
        error = attempts->error;
    }

    if (savedError >= 0 && quiet >= 0)
        dup2 (savedError, STDERR_FILENO);

    for (const int descriptor : { savedError, quiet })
        if (descriptor >= 0)
            close (descriptor);

    if (! answered)
        return "cannot open the display " + name + " (no answer within "
                 + juce::String (juce::roundToInt ((patience.retryMilliseconds + patience.answerMilliseconds) / 1000.0)) + " s)";

    if (error == noSuchScreen)
        return "cannot open the display " + name + " (it has no screen " + screenOf (name) + ")";

    if (error == badDisplayName)
        return "cannot open the display " + name + " (that is no display name)";

    if (error != 0)
        return "cannot open the display " + name + " (it does not answer, or refuses this user)";

    return {};
}

bool SxDisplayConnection::reportMissingDisplay (const juce::String& programName)
{
    const auto problem = findProblem();

    if (problem.isEmpty())
        return false;

    std::fputs ((programName + ": " + problem + "\n").toRawUTF8(), stderr);
    return true;
}

juce::String SxDisplayConnection::getShownDisplayName()
{
    const char* variable = std::getenv ("DISPLAY");
    return juce::String::fromUTF8 (PrintableText::of (variable != nullptr ? variable : "").c_str());
}
