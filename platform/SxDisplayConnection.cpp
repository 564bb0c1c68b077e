#include "SxDisplayConnection.h"
#include "SuddenEnd.h"
#include "foundation/PrintableText.h"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
        struct Cookie { unsigned int sequence; };
        using InternAtom = Cookie (*) (void* connection, uint8_t onlyIfExists, uint16_t length, const char* name);
        using InternAtomReply = void* (*) (void* connection, Cookie cookie, void** error);

        Xcb()
        {
            library = dlopen ("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);

            if (library != nullptr)
            {
                connect = reinterpret_cast<Connect> (dlsym (library, "xcb_connect"));
                hasError = reinterpret_cast<HasError> (dlsym (library, "xcb_connection_has_error"));
                disconnect = reinterpret_cast<Disconnect> (dlsym (library, "xcb_disconnect"));
                internAtom = reinterpret_cast<InternAtom> (dlsym (library, "xcb_intern_atom"));
                internAtomReply = reinterpret_cast<InternAtomReply> (dlsym (library, "xcb_intern_atom_reply"));
            }
        }

        bool isComplete() const   { return connect != nullptr && hasError != nullptr && disconnect != nullptr; }

        void* library = nullptr;
        Connect connect = nullptr;
        HasError hasError = nullptr;
        Disconnect disconnect = nullptr;
        InternAtom internAtom = nullptr;
        InternAtomReply internAtomReply = nullptr;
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
        bool keepConnection = false;   // the connection that answered is handed back, open
        bool givenUp = false;          // nobody waits for it any more: it closes its own
        void* connection = nullptr;
    };

    // Connects until the server lets us in, or says something no second try
    // changes, or the time to retry is over.
    void connectUntilAnswered (std::shared_ptr<Attempts> attempts, const Xcb& xcb,
                               std::chrono::steady_clock::time_point retryUntil)
    {
        int error = connectionError;
        void* connection = nullptr;

        for (;;)
        {
            // A failed connection is still an object to give back. The screen
            // asked for lets libxcb check that the server has it.
            int screen = 0;
            connection = xcb.connect (nullptr, &screen);
            error = connection != nullptr ? xcb.hasError (connection) : connectionError;

            if (error == 0)
                break;

            if (connection != nullptr)
                xcb.disconnect (connection);

            connection = nullptr;

            if (error != connectionError || std::chrono::steady_clock::now() >= retryUntil)
                break;

            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }

        bool handedBack = false;

        {
            const std::lock_guard<std::mutex> guard (attempts->lock);
            attempts->done = true;
            attempts->error = error;

            if (connection != nullptr && attempts->keepConnection && ! attempts->givenUp)
            {
                attempts->connection = connection;
                handedBack = true;
            }

            attempts->finished.notify_all();
        }

        if (connection != nullptr && ! handedBack)
            xcb.disconnect (connection);
    }

    juce::String screenOf (const juce::String& name)
    {
        return name.fromLastOccurrenceOf (":", false, false).fromFirstOccurrenceOf (".", false, false);
    }

    // The watch over the start, kept for the whole run: its thread may outlive main.
    struct StartWatch
    {
        std::mutex lock;
        std::condition_variable ended;
        bool over = false;
        std::string programName = "lumivale";
        void* namesConnection = nullptr;
    };

    StartWatch& getStartWatch()
    {
        static auto* watch = new StartWatch();
        return *watch;
    }

    // Said from wherever the display fails, a thread of the toolkit's
    // included: the line is made beforehand, and nothing is torn down.
    void writeToStandardError (const std::string& line)
    {
        for (size_t done = 0; done < line.size();)
        {
            const auto written = ::write (STDERR_FILENO, line.data() + done, line.size() - done);

            if (written <= 0)
                break;

            done += (size_t) written;
        }
    }

    [[noreturn]] void sayAndEnd (const std::string& line)
    {
        writeToStandardError (line);
        suddenend::removeNow();
        ::_exit (1);
    }

    std::string& getLostDisplayLine()
    {
        static auto* line = new std::string();
        return *line;
    }

    // Xlib's handler of a broken connection (a Display* argument); Xlib
    // would end the program without a word once it returned.
    int sayTheDisplayIsLost (void*)
    {
        sayAndEnd (getLostDisplayLine());
    }

    // Set while the toolkit makes its connection, whose breaking ends the
    // program through exit(1) with no handler of ours in place yet.
    std::atomic<bool> toolkitConnecting { false };

    void sayIfTheToolkitLostTheDisplay()
    {
        if (! toolkitConnecting.load())
            return;

        writeToStandardError (getLostDisplayLine());
    }

    void handleLostDisplay()
    {
        using Handler = int (*) (void*);
        using SetHandler = Handler (*) (Handler);

        // The library the toolkit opened; not loaded means no display to lose.
        void* library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);

        if (library == nullptr)
            return;

        if (auto* setHandler = reinterpret_cast<SetHandler> (dlsym (library, "XSetIOErrorHandler")))
            setHandler (sayTheDisplayIsLost);

        dlclose (library);
    }

    std::string lineFor (const std::string& programName, const juce::String& problem)
    {
        return programName + ": " + problem.toStdString() + "\n";
    }

    // The toolkit looks up the names of the window manager's protocols
    // without making them: on a display where no window manager (or other
    // program) has made them yet, it reads them as nothing, and a close
    // request sent later with the names made was never heard; the window's
    // list of protocols held a nothing where the focus offer belongs. Made
    // on the check's own connection, held until the toolkit has its own: a
    // server that resets as its last client leaves forgets them, and one
    // between the two connections refused the next for a moment.
    void makeWindowProtocolNamesKnown (void* connection)
    {
        const auto& xcb = getXcb();

        if (xcb.internAtom == nullptr || xcb.internAtomReply == nullptr)
            return;

        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING" })
        {
            void* error = nullptr;
            const auto cookie = xcb.internAtom (connection, 0, (uint16_t) std::strlen (name), name);
            std::free (xcb.internAtomReply (connection, cookie, &error));
            std::free (error);
        }
    }

    // The check; when it passes and keptConnection is given, the connection
    // that answered comes back open in it.
    juce::String checkDisplay (SxDisplayConnection::Patience patience, void** keptConnection)
    {
        const char* variable = std::getenv ("DISPLAY");

        if (variable == nullptr || *variable == 0)
            return "no display to open the window on (DISPLAY is not set)";

        const auto name = SxDisplayConnection::getShownDisplayName();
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
        attempts->keepConnection = keptConnection != nullptr;
        bool answered = false;
        int error = connectionError;
        void* connection = nullptr;

        try
        {
            std::thread (connectUntilAnswered, attempts, std::cref (xcb), retryUntil).detach();
            std::unique_lock<std::mutex> guard (attempts->lock);
            answered = attempts->finished.wait_until (guard, giveUpAt, [&] { return attempts->done; });
            attempts->givenUp = ! answered;
            error = attempts->error;
            std::swap (connection, attempts->connection);
        }
        catch (const std::system_error&)
        {
            // No thread to spare: one attempt here, unbounded, as before threads.
            connectUntilAnswered (attempts, xcb, start);
            answered = true;
            error = attempts->error;
            std::swap (connection, attempts->connection);
        }

        if (savedError >= 0 && quiet >= 0)
            dup2 (savedError, STDERR_FILENO);

        for (const int descriptor : { savedError, quiet })
            if (descriptor >= 0)
                close (descriptor);

        if (keptConnection != nullptr)
            *keptConnection = connection;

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
}

juce::String SxDisplayConnection::findProblem (Patience patience)
{
    return checkDisplay (patience, nullptr);
}

bool SxDisplayConnection::reportMissingDisplay (const juce::String& programName)
{
    // The connection that answered stays open until the toolkit holds its own.
    void* names = nullptr;
    const auto problem = checkDisplay ({}, &names);

    if (problem.isNotEmpty())
    {
        std::fputs ((programName + ": " + problem + "\n").toRawUTF8(), stderr);
        return true;
    }

    // The check answered; the toolkit connects anew, and a server may take
    // that connection and never answer it.
    auto& watch = getStartWatch();
    watch.programName = programName.toStdString();
    const auto line = lineFor (watch.programName, "cannot open the display " + getShownDisplayName() + " (no answer within "
                                                   + juce::String (startPatienceSeconds) + " s)");

    try
    {
        std::thread ([&watch, line]
        {
            std::unique_lock<std::mutex> guard (watch.lock);

            if (! watch.ended.wait_for (guard, std::chrono::seconds (startPatienceSeconds), [&watch] { return watch.over; }))
                sayAndEnd (line);
        }).detach();
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the start goes on unwatched.
    }

    // Watched too: a server that stops answering meanwhile ends the start.
    if (names != nullptr)
        makeWindowProtocolNamesKnown (names);

    const std::lock_guard<std::mutex> guard (watch.lock);
    watch.namesConnection = names;
    return false;
}

void SxDisplayConnection::endStartWatch (bool displayTaken)
{
    auto& watch = getStartWatch();

    void* names = nullptr;

    {
        const std::lock_guard<std::mutex> guard (watch.lock);
        watch.over = true;
        watch.ended.notify_all();
        std::swap (names, watch.namesConnection);
    }

    // The toolkit holds a connection of its own now (or never will).
    if (names != nullptr)
        getXcb().disconnect (names);

    if (! displayTaken)
    {
        const auto line = lineFor (watch.programName, "cannot open the display " + getShownDisplayName()
                                                       + " (it does not answer, or refuses this user)");
        std::fputs (line.c_str(), stderr);
        return;
    }

    getLostDisplayLine() = lineFor (watch.programName, "lost the display " + getShownDisplayName() + " (its connection broke)");
    handleLostDisplay();
}

bool SxDisplayConnection::watchToolkitConnect (const std::function<bool()>& connect)
{
    getLostDisplayLine() = lineFor (getStartWatch().programName, "lost the display " + getShownDisplayName() + " (its connection broke)");

    static const bool sayingAtExit = std::atexit (sayIfTheToolkitLostTheDisplay) == 0;
    juce::ignoreUnused (sayingAtExit);

    toolkitConnecting = true;
    const bool taken = connect();
    toolkitConnecting = false;

    endStartWatch (taken);
    return taken;
}

juce::String SxDisplayConnection::getShownDisplayName()
{
    const char* variable = std::getenv ("DISPLAY");
    return juce::String::fromUTF8 (PrintableText::of (variable != nullptr ? variable : "").c_str());
}
