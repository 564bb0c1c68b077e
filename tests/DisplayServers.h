#pragma once

#include <juce_core/juce_core.h>
#include <arpa/inet.h>
#include <cstddef>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumivale::test
{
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
                    // libxcb tries the abstract name of a local display first.
                    sockaddr_un address {};
                    address.sun_family = AF_UNIX;
                    const auto path = "/tmp/.X11-unix/X" + juce::String (number);
                    path.copyToUTF8 (address.sun_path + 1, sizeof (address.sun_path) - 1);
                    const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + (size_t) path.getNumBytesAsUTF8());
                    bound = bind (fd, reinterpret_cast<sockaddr*> (&address), length) == 0;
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

    // An Xvfb of the test's own (extra arguments such as "-auth FILE"), on a
    // display number it picks itself; ended with the object.
    class OwnXvfb
    {
    public:
        explicit OwnXvfb (const juce::StringArray& extraArguments = {})
        {
            juce::StringArray command { "Xvfb", "-noreset", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24" };
            command.addArray (extraArguments);

            if (! server.start (command, juce::ChildProcess::wantStdOut))
                return;

            juce::String number;

            // It writes the number once it listens; a busy machine may take a while.
            for (int i = 0; i < 100 && ! number.endsWithChar ('\n'); ++i)
            {
                char c = 0;

                if (server.readProcessOutput (&c, 1) == 1)
                    number += c;
            }

            if (number.trim().containsOnly ("0123456789") && number.trim().isNotEmpty())
                display = ":" + number.trim();
        }

        ~OwnXvfb()
        {
            server.kill();
        }

        // ":N"; empty when it did not start.
        const juce::String& getDisplay() const noexcept   { return display; }

    private:
        juce::ChildProcess server;
        juce::String display;
    };
}
