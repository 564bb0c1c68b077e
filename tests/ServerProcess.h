#pragma once

#include <juce_core/juce_core.h>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumivale::test
{
    // A server a test starts (an Xvfb), ended with SIGTERM so that it removes
    // its own lock and socket; juce::ChildProcess can only kill, which leaves
    // them. The system sends it SIGTERM too when the test program dies first,
    // so no crash or kill of the test leaves it running.
    class ServerProcess
    {
    public:
        ServerProcess() = default;
        ~ServerProcess()   { end(); }

        ServerProcess (const ServerProcess&) = delete;
        ServerProcess& operator= (const ServerProcess&) = delete;

        // Its standard output is kept for readOutputLine when asked for; the
        // rest of what it says goes to /dev/null.
        bool start (const juce::StringArray& command, bool wantOutput)
        {
            // Made before the fork: the child of a threaded program may only
            // make async-signal-safe calls.
            std::vector<std::string> words;

            for (const auto& word : command)
                words.push_back (word.toStdString());

            std::vector<char*> arguments;

            for (auto& word : words)
                arguments.push_back (word.data());

            arguments.push_back (nullptr);

            int ends[2] = { -1, -1 };

            if (wantOutput && ::pipe2 (ends, O_CLOEXEC) != 0)
                return false;

            const pid_t parent = ::getpid();
            pid = ::fork();

            if (pid == 0)
            {
                ::prctl (PR_SET_PDEATHSIG, SIGTERM);

                // The test program died before the line above.
                if (::getppid() != parent)
                    ::_exit (127);

                const int devNull = ::open ("/dev/null", O_RDWR);
                ::dup2 (devNull, 0);
                ::dup2 (wantOutput ? ends[1] : devNull, 1);
                ::dup2 (devNull, 2);
                ::close_range (3, ~0U, 0);
                ::execvp (arguments[0], arguments.data());
                ::_exit (127);
            }

            if (wantOutput)
            {
                ::close (ends[1]);

                if (pid > 0)
                    output = ends[0];
                else
                    ::close (ends[0]);
            }

            return pid > 0;
        }

        // Its output up to the end of the first line, waiting for it at most
        // the given time; empty when none came.
        juce::String readOutputLine (int timeoutMs)
        {
            std::string line;
            const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

            while (output >= 0 && (line.empty() || line.back() != '\n'))
            {
                const auto now = juce::Time::getMillisecondCounter();

                if (now >= giveUpAt)
                    break;

                pollfd waiting { output, POLLIN, 0 };

                if (::poll (&waiting, 1, (int) (giveUpAt - now)) <= 0)
                    continue;

                char c = 0;

                if (::read (output, &c, 1) != 1)
                    break;

                line += c;
            }

            return ! line.empty() && line.back() == '\n' ? juce::String (line) : juce::String();
        }

        // SIGTERM, then SIGKILL for one that has not ended within 10 s.
        void end()
        {
            if (output >= 0)
            {
                ::close (output);
                output = -1;
            }

            if (pid <= 0)
                return;

            ::kill (pid, SIGTERM);
            bool ended = false;

            for (int i = 0; i < 1000 && ! ended; ++i)
            {
                const auto reaped = ::waitpid (pid, nullptr, WNOHANG);

                if (! (ended = reaped == pid || (reaped < 0 && errno == ECHILD)))
                    ::usleep (10000);
            }

            if (! ended)
            {
                ::kill (pid, SIGKILL);

                while (::waitpid (pid, nullptr, 0) < 0 && errno == EINTR) {}
            }

            pid = -1;
        }

        // Its process id from start until end(); -1 otherwise.
        pid_t getPid() const noexcept   { return pid; }

    private:
        pid_t pid = -1;
        int output = -1;
    };
}
