#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// Whether a window can be opened: the X display that DISPLAY names answers,
// lets this user in and has the screen the name asks for. JUCE does not check
// this itself and crashes on its first window when it cannot connect, so a
// window program asks first.
namespace SxDisplayConnection
{
    // How long the check waits. A server that refuses or drops the connection
    // (one that is starting, or resetting as its last client leaves) is asked
    // again until retryMilliseconds have passed; an attempt that gets no answer
    // is given up answerMilliseconds after that.
    struct Patience
    {
        int retryMilliseconds = 2000;
        int answerMilliseconds = 3000;
    };

    // Empty when a connection can be made, else why not, in a few words.
    // Standard error is silenced while it connects: call it before threads
    // that write there start.
    juce::String findProblem (Patience patience = {});

    // For a window program before JUCE starts: when no window can be opened,
    // says why in one line on standard error ("program: why") and answers true.
    // Otherwise the rest of the start is watched: a display that stops
    // answering before endStartWatch (a server that answered the check and
    // not the toolkit) is said the same way within startPatienceSeconds, and
    // the program ends with 1. The names of the window manager's protocols
    // (the close request among them) are made on the display meanwhile, so
    // that the toolkit hears them even where no window manager has made them.
    bool reportMissingDisplay (const juce::String& programName);

    constexpr int startPatienceSeconds = 5;

    // Once the toolkit has tried the display, before the first window: ends
    // the watch. When the toolkit holds no display, says so in one line (the
    // program then ends with 1); when it does, a connection that breaks later
    // is said in one line too, and ends the program with 1.
    void endStartWatch (bool displayTaken);

    // The toolkit's first use of the display (connect answers whether it now
    // holds one), then endStartWatch with that answer. The toolkit's own
    // handler ends the program with 1 and no word when the connection breaks
    // meanwhile: the lost display is said then as well.
    bool watchToolkitConnect (const std::function<bool()>& connect);

    // DISPLAY as the messages show it, control characters and bytes that are
    // not UTF-8 escaped.
    juce::String getShownDisplayName();
}
