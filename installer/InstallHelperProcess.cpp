/*
 * Starts the install helper as a child process and exchanges requests and answers with it over two
 * pipes. start() spawns the command and waits for the word "ready"; each run() then writes one
 * request and blocks until its one answer line arrives, so requests go strictly one after another.
 * Bytes read beyond a line wait in pending for the next readLine(). stop() closes the pipes and
 * collects the child; start() calls it first and on a failed launch, and so does the destructor,
 * so the object can be started again.
 */
#include "InstallHelperProcess.h"
#include "foundation/InstalledData.h"
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
    // Resetting to -1 makes a second call harmless, so stop() can run at any stage of a start.
    void closeIfOpen (int& fd)
    {
        if (fd >= 0)
            ::close (fd);

        fd = -1;
    }

    bool writeAll (int fd, const std::string& bytes)
    {
        size_t done = 0;

        // A pipe may take fewer bytes than offered, so the rest is sent from where the last write
        // ended.
        while (done < bytes.size())
        {
            const auto written = ::write (fd, bytes.data() + done, bytes.size() - done);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            done += (size_t) written;
        }

        return true;
    }
}

InstallHelperProcess::InstallHelperProcess (juce::StringArray commandToRun)
    : command (std::move (commandToRun))
{
}

InstallHelperProcess::~InstallHelperProcess()
{
    stop();
}

juce::StringArray InstallHelperProcess::privilegedCommand()
{
    // Beside the running program, wherever it was started from: never a
    // file of that name in the working folder.
    const auto helper = InstalledData::getProgramFile().getSiblingFile ("lumivale-install-helper");
    return { "/usr/bin/pkexec", helper.getFullPathName(), "serve" };
}

juce::Result InstallHelperProcess::start()
{
    stop();

    // posix_spawn does not search PATH, so the program must be named in full.
    if (command.isEmpty() || ! juce::File::isAbsolutePath (command[0]))
        return juce::Result::fail ("the install helper's command is not an absolute path");

    // A helper that has gone away must give an error on writing, not end the installer.
    std::signal (SIGPIPE, SIG_IGN);

    int input[2], output[2];

    if (::pipe2 (input, O_CLOEXEC) != 0)
        return juce::Result::fail ("cannot make a pipe");

    // The first pipe is not yet in the members that stop() closes, so it is closed by hand here.
    if (::pipe2 (output, O_CLOEXEC) != 0)
    {
        ::close (input[0]);
        ::close (input[1]);
        return juce::Result::fail ("cannot make a pipe");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Both pipes are close-on-exec; the duplicates made here are not, so the helper gets just
    // these two ends, as its standard input and output.
    posix_spawn_file_actions_adddup2 (&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, output[1], STDOUT_FILENO);

    std::vector<std::string> arguments;

    for (auto& a : command)
        arguments.push_back (a.toStdString());

    // Filled once arguments is complete: the pointers lead into its strings, which would move if
    // that vector grew afterwards.
    std::vector<char*> argv;

    for (auto& a : arguments)
        argv.push_back (a.data());

    argv.push_back (nullptr);

    const int status = ::posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ);
    // The child's ends are closed here next. With output[1] still open in this process, readLine()
    // would wait forever after the helper died.
    posix_spawn_file_actions_destroy (&actions);
    ::close (input[0]);
    ::close (output[1]);
    toHelper = input[1];
    fromHelper = output[0];

    if (status != 0)
    {
        // After a failed spawn the value of child is unspecified, and stop() must not wait on it.
        child = -1;
        stop();
        return juce::Result::fail (status == ENOENT ? command[0] + " is not installed."
                                                    : "cannot start " + command[0] + ": " + juce::String (std::strerror (status)));
    }

    // pkexec asks for the password before the helper runs; cancelled, it
    // ends without a word.
    juce::String line;

    if (! readLine (line) || line != "ready")
    {
        stop();
        return juce::Result::fail ("administrator rights were not given");
    }

    return juce::Result::ok();
}

juce::Result InstallHelperProcess::run (const juce::StringArray& request)
{
    if (child < 0)
        return juce::Result::fail ("the install helper is not running");

    std::string bytes;

    for (auto& field : request)
    {
        if (field.isEmpty() || field.containsChar (0))
            return juce::Result::fail ("empty field in an install request");

        // As an example, { "mkdir", "/opt/Lumivale" } becomes 6 + 14 bytes with their NULs, and
        // the closing NUL makes 21. An empty field would look like that closing NUL, hence the
        // check above.
        bytes += field.toStdString();
        bytes.push_back (0);
    }

    bytes.push_back (0);
    juce::String answer;

    if (! writeAll (toHelper, bytes) || ! readLine (answer))
        return juce::Result::fail ("the install helper stopped");

    if (answer == "ok")
        return juce::Result::ok();

    // Done, with a word on what it left alone.
    if (answer.startsWith ("ok "))
    {
        juce::Logger::writeToLog ("lumivale-install-helper: " + answer.substring (3));
        return juce::Result::ok();
    }

    return juce::Result::fail (answer.fromFirstOccurrenceOf ("error ", false, false));
}

void InstallHelperProcess::stop()
{
    // Closing comes before waiting: the helper leaves its loop at the end of its input, so waiting
    // first would hang both sides.
    closeIfOpen (toHelper);
    closeIfOpen (fromHelper);
    pending.clear();

    if (child > 0)
    {
        int status = 0;
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}
    }

    child = -1;
}

bool InstallHelperProcess::readLine (juce::String& line)
{
    for (;;)
    {
        const auto newline = pending.find ('\n');

        if (newline != std::string::npos)
        {
            line = juce::String::fromUTF8 (pending.data(), (int) newline);
            // With "ok\nerr" in pending, the line is "ok" and "err" stays as the start of the next
            // one.
            pending.erase (0, newline + 1);
            return true;
        }

        char buffer[512];
        const auto got = ::read (fromHelper, buffer, sizeof (buffer));

        if (got < 0 && errno == EINTR)
            continue;

        // At the end of the output an unfinished line is not handed out; it stays in pending until
        // stop() clears it.
        if (got <= 0)
            return false;

        pending.append (buffer, (size_t) got);
    }
}
