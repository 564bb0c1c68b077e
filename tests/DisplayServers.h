#pragma once

#include "ServerProcess.h"
#include <juce_core/juce_core.h>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumivale::test
{
    // libxcb tries the abstract name of a local display first: binds it for
    // display number, or connects to it.
    inline sockaddr_un localDisplayAddress (int number, socklen_t& length)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = "/tmp/.X11-unix/X" + juce::String (number);
        path.copyToUTF8 (address.sun_path + 1, sizeof (address.sun_path) - 1);
        length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + (size_t) path.getNumBytesAsUTF8());
        return address;
    }

    // A listener on the first free display number of [from, to): its
    // descriptor (-1 when none was free) and its DISPLAY value in name.
    inline int listenAsDisplay (int from, int to, juce::String& name)
    {
        for (int number = from; number < to; ++number)
        {
            const int fd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            socklen_t length = 0;
            const auto address = localDisplayAddress (number, length);

            if (fd >= 0 && bind (fd, reinterpret_cast<const sockaddr*> (&address), length) == 0 && listen (fd, 16) == 0)
            {
                name = ":" + juce::String (number);
                return fd;
            }

            if (fd >= 0)
                close (fd);
        }

        return -1;
    }

    // A connection to local display number N, or -1.
    inline int connectToDisplay (int number)
    {
        const int fd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const auto address = localDisplayAddress (number, length);

        if (fd >= 0 && connect (fd, reinterpret_cast<const sockaddr*> (&address), length) != 0)
        {
            close (fd);
            return -1;
        }

        return fd;
    }

    // Bytes from one side to the other until either side ends, or until more
    // than `reads` reads came (when not negative).
    inline void passBytes (int from, int to, int reads = -1)
    {
        char buffer[65536];

        for (int count = 0;; ++count)
        {
            const auto got = read (from, buffer, sizeof (buffer));

            if (got <= 0)
                break;

            if (reads >= 0 && count >= reads)
            {
                shutdown (from, SHUT_RDWR);
                break;
            }

            for (ssize_t done = 0; done < got;)
            {
                const auto written = send (to, buffer + done, (size_t) (got - done), MSG_NOSIGNAL);

                if (written <= 0)
                    return;

                done += written;
            }
        }

        shutdown (to, SHUT_RDWR);
    }

    // A listener on an X display's own address that takes every connection
    // and never answers: the kernel completes the connection, nothing reads.
    class SilentDisplay
    {
    public:
        enum class Kind { unixSocket, tcp };

        explicit SilentDisplay (Kind kind)
        {
            // Display numbers far above those xvfb-run and Xvfb -displayfd pick.
            for (int number = 700; number < 900 && descriptor < 0; ++number)
            {
                const int fd = socket (kind == Kind::tcp ? AF_INET : AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

                if (fd < 0)
                    return;

                bool bound = false;

                if (kind == Kind::tcp)
                {
                    sockaddr_in address {};
                    address.sin_family = AF_INET;
                    address.sin_port = htons ((uint16_t) (6000 + number));
                    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
                    bound = bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
                }
                else
                {
                    socklen_t length = 0;
                    const auto address = localDisplayAddress (number, length);
                    bound = bind (fd, reinterpret_cast<const sockaddr*> (&address), length) == 0;
                }

                if (bound && listen (fd, 16) == 0)
                {
                    descriptor = fd;
                    name = (kind == Kind::tcp ? "127.0.0.1:" : ":") + juce::String (number);
                }
                else
                {
                    close (fd);
                }
            }
        }

        ~SilentDisplay()
        {
            if (descriptor >= 0)
                close (descriptor);
        }

        SilentDisplay (const SilentDisplay&) = delete;
        SilentDisplay& operator= (const SilentDisplay&) = delete;

        // The DISPLAY value that reaches it; empty when no address was free.
        const juce::String& getName() const noexcept   { return name; }

    private:
        int descriptor = -1;
        juce::String name;
    };

    // What a display of the test's own in front of a real server is made of:
    // its listener, the thread that takes connections, and the pumps that
    // pass each connection's bytes both ways. All of it stops with the
    // object, its thread first: an owner declares it last, so that what the
    // thread reads of the owner outlives it. The thread changes the relay and
    // its owner: neither is ever a const object.
    class DisplayRelay
    {
    public:
        struct Connection
        {
            int client, upstream;
            std::chrono::steady_clock::time_point cutAt {};
            bool cuts = false, isCut = false;
        };

        // On the first free number of [from, to).
        DisplayRelay (int from, int to)     { listener = listenAsDisplay (from, to, name); }

        ~DisplayRelay()
        {
            stopping = true;

            if (server.joinable())
                server.join();

            for (auto& connection : connections)
                cut (connection);

            for (auto& pump : pumps)
                pump.join();

            for (const auto& connection : connections)
            {
                close (connection.client);
                close (connection.upstream);
            }

            for (const int fd : held)
                close (fd);

            if (listener >= 0)
                close (listener);
        }

        DisplayRelay (const DisplayRelay&) = delete;
        DisplayRelay& operator= (const DisplayRelay&) = delete;

        // The DISPLAY value that reaches it; empty when no address was free.
        const juce::String& getName() const noexcept   { return name; }

        // Hands `serve`, on the relay's thread, each connection that comes, or
        // -1 after 20 ms without one, until the relay ends.
        void start (std::function<void (int client)> serve)
        {
            if (listener < 0)
                return;

            server = std::thread ([this, serve]
            {
                while (! stopping)
                {
                    pollfd waiting { listener, POLLIN, 0 };
                    serve (poll (&waiting, 1, 20) > 0 ? accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC) : -1);
                }
            });
        }

        // Passes the connection on to the real display, only its first `reads`
        // reads when not negative; null (the connection closed) when the
        // display is not there. What it returns stays where it is while
        // later connections come.
        Connection* passOn (int client, int realNumber, int reads = -1)
        {
            const int upstream = connectToDisplay (realNumber);

            if (upstream < 0)
            {
                close (client);
                return nullptr;
            }

            connections.push_back ({ client, upstream });
            pumps.emplace_back ([client, upstream, reads] { passBytes (client, upstream, reads); });
            pumps.emplace_back ([client, upstream] { passBytes (upstream, client); });
            return &connections.back();
        }

        // Taken and never answered.
        void hold (int client)              { held.push_back (client); }

        // Both ends stop, and with them the pumps.
        static void cut (Connection& connection)
        {
            if (connection.isCut)
                return;

            shutdown (connection.client, SHUT_RDWR);
            shutdown (connection.upstream, SHUT_RDWR);
            connection.isCut = true;
        }

        // Read and changed on the relay's thread only, until it ends. A deque
        // keeps each connection in place as more are added.
        std::deque<Connection> connections;

    private:
        int listener = -1;
        juce::String name;
        std::atomic<bool> stopping { false };
        std::thread server;
        std::vector<std::thread> pumps;
        std::vector<int> held;
    };

    // A display that answers only its first connection (a window program's
    // check) by passing it on to a real server; every later one is closed at
    // once, taken and never answered, passed on and broken after 1.5 s, or
    // passed on and broken at its first request after the server let it in
    // (while the program is still setting up its connection).
    class OnceAnsweringDisplay
    {
    public:
        enum class Later { closed, stalled, brokenAfterAWhile, brokenOnceLetIn };

        // realNumber: the number of a local display to pass connections on to.
        OnceAnsweringDisplay (int realNumber, Later laterConnections) : real (realNumber), later (laterConnections)
        {
            relay.start ([this] (int client) { serve (client); });
        }

        // The DISPLAY value that reaches it; empty when no address was free.
        const juce::String& getName() const noexcept   { return relay.getName(); }

    private:
        void serve (int client)
        {
            if (client >= 0)
                take (client, accepted++);

            for (auto& connection : relay.connections)
                if (connection.cuts && ! connection.isCut && std::chrono::steady_clock::now() >= connection.cutAt)
                    DisplayRelay::cut (connection);
        }

        void take (int client, int index)
        {
            if (index > 0 && later == Later::closed)
            {
                close (client);
                return;
            }

            if (index > 0 && later == Later::stalled)
            {
                relay.hold (client);
                return;
            }

            const bool cutsOnceLetIn = index > 0 && later == Later::brokenOnceLetIn;

            if (auto* connection = relay.passOn (client, real, cutsOnceLetIn ? 1 : -1))
            {
                connection->cutAt = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);
                connection->cuts = index > 0 && ! cutsOnceLetIn;
            }
        }

        const int real;
        const Later later;
        int accepted = 0;
        DisplayRelay relay { 900, 1000 };
    };

    // A display passed on to a real server that resets as its last client
    // leaves, which closes every connection that comes while it resets. The
    // moment a reset takes depends on the machine's load; here it lasts as
    // long as asked, so that a program whose every connection closes before
    // its next one opens meets it every time, not just on a busy machine.
    class ResettingDisplay
    {
    public:
        ResettingDisplay (int realNumber, int resetMilliseconds) : real (realNumber), resetTime (resetMilliseconds)
        {
            relay.start ([this] (int client) { serve (client); });
        }

        // The DISPLAY value that reaches it; empty when no address was free.
        const juce::String& getName() const noexcept   { return relay.getName(); }

    private:
        void serve (int client)
        {
            // Told by the connections themselves, not by the pumps, which may
            // not have woken yet: a client that closed one connection and at
            // once opened the next finds the reset under way.
            const bool gone = ! relay.connections.empty() && everyClientHasLeft();

            if (gone && ! allGone)
                resetEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds (resetTime);

            allGone = gone;

            if (client < 0)
                return;

            if (std::chrono::steady_clock::now() < resetEnds)
                close (client);
            else
                relay.passOn (client, real);
        }

        bool everyClientHasLeft() const
        {
            for (const auto& connection : relay.connections)
            {
                pollfd client { connection.client, POLLRDHUP, 0 };

                if (poll (&client, 1, 0) <= 0 || (client.revents & (POLLRDHUP | POLLHUP)) == 0)
                    return false;
            }

            return true;
        }

        const int real, resetTime;
        bool allGone = false;
        std::chrono::steady_clock::time_point resetEnds = std::chrono::steady_clock::now();
        DisplayRelay relay { 800, 900 };
    };

    // Whether a live server holds display number N: its lock names a running
    // process, or something listens at its socket. A lock or socket left by a
    // server that was killed holds nothing: the next server on N replaces it.
    inline bool displayIsHeld (int number)
    {
        const juce::File lock ("/tmp/.X" + juce::String (number) + "-lock");

        if (lock.existsAsFile())
        {
            const int owner = lock.loadFileAsString().trim().getIntValue();

            if (owner <= 0 || ::kill ((pid_t) owner, 0) == 0 || errno == EPERM)
                return true;
        }

        socklen_t length = 0;
        auto address = localDisplayAddress (number, length);

        for (const bool abstract : { true, false })
        {
            if (! abstract)
            {
                // The same name as a file.
                std::memmove (address.sun_path, address.sun_path + 1, sizeof (address.sun_path) - 1);
                length -= 1;
            }

            const int fd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

            if (fd < 0)
                return true;

            const bool answered = connect (fd, reinterpret_cast<const sockaddr*> (&address), length) == 0;
            close (fd);

            if (answered)
                return true;
        }

        return false;
    }

    // Ends a server the test started on display ":N". Ended with SIGTERM it
    // removes its own lock and socket; one that had to be killed cannot, and
    // what still names it is removed here (the socket as a file: JUCE takes
    // a socket for a folder and would leave it). Left behind, they pile up.
    inline void endServer (ServerProcess& server, const juce::String& display)
    {
        const auto serverPid = server.getPid();
        server.end();

        const auto number = display.fromFirstOccurrenceOf (":", false, false);

        if (serverPid <= 0 || number.isEmpty() || ! number.containsOnly ("0123456789"))
            return;

        const auto lock = "/tmp/.X" + number + "-lock";

        // Only while the lock still names it: a later server may have the number by now.
        if (juce::File (lock).loadFileAsString().trim().getIntValue() == (int) serverPid)
        {
            ::unlink (("/tmp/.X11-unix/X" + number).toRawUTF8());
            ::unlink (lock.toRawUTF8());
        }
    }

    // An Xvfb of the test's own (extra arguments such as "-auth FILE"), on a
    // display number it picks itself; ended with the object. It never resets
    // unless asked to: one that resets as its last client leaves refuses the
    // next connection for a moment, and forgets every name made on it.
    class OwnXvfb
    {
    public:
        enum class Resets { never, whenTheLastClientLeaves };

        explicit OwnXvfb (const juce::StringArray& extraArguments = {}, Resets resets = Resets::never)
        {
            juce::StringArray command { "Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24" };

            if (resets == Resets::never)
                command.insert (1, "-noreset");

            command.addArray (extraArguments);

            if (! server.start (command, true))
                return;

            // It writes the number once it listens; a busy machine may take a while.
            const auto number = server.readOutputLine (60000).trim();

            if (number.isNotEmpty() && number.containsOnly ("0123456789"))
                display = ":" + number;
        }

        ~OwnXvfb()
        {
            endServer (server, display);
        }

        // ":N"; empty when it did not start.
        const juce::String& getDisplay() const noexcept   { return display; }

        // Ends it at once, as a crash of the server would.
        void kill() const                                   { if (server.getPid() > 0) ::kill (server.getPid(), SIGKILL); }

    private:
        ServerProcess server;
        juce::String display;
    };
}
