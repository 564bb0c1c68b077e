#pragma once

#include <juce_core/juce_core.h>
#include <functional>

class SxDesktopEntry;

// The one way the program opens addresses in other applications: http and
// https addresses, and mail addresses the program builds itself, handed to
// xdg-open as an argument (never through a shell).
namespace SxURLOpener
{
    // Starts the program with the arguments; false when it could not start.
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;

    // Whether an address from anywhere may be opened: http or https, a host,
    // no spaces or control characters.
    bool isOpenableWebAddress (const juce::String& address);

    // Opens a web address; false (and nothing started) when it is refused.
    bool openURL (const juce::String& address, const Launcher& launcher = {});

    // Builds "mailto:" with the recipient and an encoded subject and opens it.
    // The recipient must be a plain address (letters, digits, . _ + - and one @).
    bool openMail (const juce::String& recipient, const juce::String& subject, const Launcher& launcher = {});

    // Opens a file the program wrote with an application found among the
    // ".desktop" files: the application's own command, the file as its
    // argument. False (nothing started) for anything but a regular file.
    bool openFileWithApplication (const juce::File& file, const SxDesktopEntry& application, const Launcher& launcher = {});

    // The default launcher: runs the arguments detached (double fork, execvp).
    bool launchDetached (const juce::StringArray& arguments);

    // Told, on a thread of the launch's own, whether the program ended well
    // (exit status 0): xdg-open that finds no browser or mail program fails.
    using EndHandler = std::function<void (bool succeeded)>;

    // Runs the arguments in a session of their own and waits for them off
    // the caller's thread; false (and no end reported) when the program
    // could not start.
    bool launchWatched (const juce::StringArray& arguments, EndHandler whenEnded);
}
