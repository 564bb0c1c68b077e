#include "SxURLOpener.h"
#include "SxDesktopEntry.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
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

bool SxURLOpener::launchDetached (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;

    std::vector<std::string> texts;

    for (const auto& argument : arguments)
        texts.push_back (argument.toStdString());

    std::vector<char*> argv;

    for (auto& text : texts)
        argv.push_back (text.data());

    argv.push_back (nullptr);

    // A program that cannot be started must say so, or the click seems to do
    // nothing: the pipe closes unread when exec succeeds and carries the error
    // when it fails.
    int execPipe[2];

    if (pipe2 (execPipe, O_CLOEXEC) != 0)
        return false;

    // Double fork: the opener is nobody's child of ours, so it leaves no zombie.
    const pid_t child = fork();

    if (child < 0)
    {
        close (execPipe[0]);
        close (execPipe[1]);
        return false;
    }

    if (child == 0)
    {
        close (execPipe[0]);
        setsid();

        if (fork() == 0)
        {
            execvp (argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] const auto written = write (execPipe[1], &error, sizeof (error));
            _exit (127);
        }

        _exit (0);
    }

    close (execPipe[1]);
    int status = 0;
    waitpid (child, &status, 0);

    int error = 0;
    ssize_t got;

    do
        got = read (execPipe[0], &error, sizeof (error));
    while (got < 0 && errno == EINTR);

    close (execPipe[0]);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0 && got == 0;
}
