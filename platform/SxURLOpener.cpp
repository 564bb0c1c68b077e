#include "SxURLOpener.h"
#include "SxDesktopEntry.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    bool hasUnsafeCharacters (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (c <= 0x20 || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\')
                return true;
        }

        return false;
    }

    bool launch (const juce::StringArray& arguments, const SxURLOpener::Launcher& launcher)
    {
        return launcher ? launcher (arguments) : SxURLOpener::launchDetached (arguments);
    }
}

bool SxURLOpener::isOpenableWebAddress (const juce::String& address)
{
    if (address.length() > 4096 || hasUnsafeCharacters (address))
        return false;

    juce::String rest;

    if (address.startsWithIgnoreCase ("https://"))
        rest = address.substring (8);
    else if (address.startsWithIgnoreCase ("http://"))
        rest = address.substring (7);
    else
        return false;

    const auto authority = rest.upToFirstOccurrenceOf ("/", false, false)
                               .upToFirstOccurrenceOf ("?", false, false)
                               .upToFirstOccurrenceOf ("#", false, false);
    const auto host = authority.fromLastOccurrenceOf ("@", false, false).upToFirstOccurrenceOf (":", false, false);

    // A leading "-" would read as an option to the opener.
    return host.isNotEmpty() && ! host.startsWithChar ('-')
            && host.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-[]");
}

bool SxURLOpener::openURL (const juce::String& address, const Launcher& launcher)
{
    if (! isOpenableWebAddress (address))
        return false;

    return launch ({ "xdg-open", address }, launcher);
}

bool SxURLOpener::openMail (const juce::String& recipient, const juce::String& subject, const Launcher& launcher)
{
    const auto local = recipient.upToFirstOccurrenceOf ("@", false, false);
    const auto domain = recipient.fromFirstOccurrenceOf ("@", false, false);
    const char* const allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._+-";

    if (local.isEmpty() || domain.isEmpty() || ! local.containsOnly (allowed) || ! domain.containsOnly (allowed)
         || local.startsWithChar ('-') || domain.startsWithChar ('-'))
        return false;

    const auto address = "mailto:" + recipient + "?subject=" + juce::URL::addEscapeChars (subject, true);
    return launch ({ "xdg-open", address }, launcher);
}

bool SxURLOpener::openFileWithApplication (const juce::File& file, const SxDesktopEntry& application,
                                           const Launcher& launcher)
{
    if (! file.existsAsFile() || file.isSymbolicLink() || application.arguments.isEmpty())
        return false;

    return launch (application.getArgumentsToOpen (file), launcher);
}

namespace
{
    // Starts the program in a session of its own. Waits only until it has
    // started: a program that cannot be started must say so, or the click
    // seems to do nothing. The pipe closes unread when exec succeeds and
    // carries the error when it fails. With detach, a middle child that ends
    // at once leaves the program nobody's child of ours, so no zombie;
    // otherwise the caller must wait for the returned child.
    pid_t startProgram (const juce::StringArray& arguments, bool detach)
    {
        if (arguments.isEmpty())
            return -1;

        std::vector<std::string> texts;

        for (const auto& argument : arguments)
            texts.push_back (argument.toStdString());

        std::vector<char*> argv;

        for (auto& text : texts)
            argv.push_back (text.data());

        argv.push_back (nullptr);

        int execPipe[2];

        if (pipe2 (execPipe, O_CLOEXEC) != 0)
            return -1;

        const pid_t child = fork();

        if (child < 0)
        {
            close (execPipe[0]);
            close (execPipe[1]);
            return -1;
        }

        if (child == 0)
        {
            close (execPipe[0]);
            setsid();

            if (! detach || fork() == 0)
            {
                execvp (argv[0], argv.data());
                const int error = errno;
                [[maybe_unused]] const auto written = write (execPipe[1], &error, sizeof (error));
                _exit (127);
            }

            _exit (0);
        }

        close (execPipe[1]);
        int middleStatus = 0;

        if (detach)
            waitpid (child, &middleStatus, 0);

        int error = 0;
        ssize_t got;

        do
            got = read (execPipe[0], &error, sizeof (error));
        while (got < 0 && errno == EINTR);

        close (execPipe[0]);

        if (got != 0)
        {
            if (! detach)
                waitpid (child, nullptr, 0);

            return -1;
        }

        if (detach && ! (WIFEXITED (middleStatus) && WEXITSTATUS (middleStatus) == 0))
            return -1;

        return child;
    }
}

bool SxURLOpener::launchDetached (const juce::StringArray& arguments)
{
    return startProgram (arguments, true) > 0;
}

bool SxURLOpener::launchWatched (const juce::StringArray& arguments, EndHandler whenEnded)
{
    const pid_t child = startProgram (arguments, false);

    if (child <= 0)
        return false;

    // The opener may run as long as the browser it starts: nobody waits for it but this thread.
    std::thread ([child, whenEnded = std::move (whenEnded)]
    {
        int status = 0;
        pid_t ended;

        do
            ended = waitpid (child, &status, 0);
        while (ended < 0 && errno == EINTR);

        // Another part of the program reaped it: how it ended is unknown, so nothing is said.
        const bool succeeded = ended != child || (WIFEXITED (status) && WEXITSTATUS (status) == 0);

        if (whenEnded)
            whenEnded (succeeded);
    }).detach();

    return true;
}
