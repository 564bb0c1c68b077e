#include "MessageBoxKeyTrace.h"
#include "foundation/ScriptTrace.h"
#include <algorithm>

MessageBoxKeyTrace::~MessageBoxKeyTrace()
{
    stopTimer();
}

void MessageBoxKeyTrace::showWarning (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);

    // Shown at once on the message thread, it is the modal component in front.
    if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
    {
        watched.push_back ({ box, title });
        timerCallback();
    }
}

void MessageBoxKeyTrace::timerCallback()
{
    // The keyboard comes once the system has mapped the box's window, and a
    // box may lie behind another modal component for a while.
    watched.erase (std::remove_if (watched.begin(), watched.end(), [] (const Watched& w)
    {
        if (w.box == nullptr)
            return true;

        if (! w.box->isCurrentlyModal (true) || ! w.box->hasKeyboardFocus (true))
            return false;

        traceForScripts ("alert takes keys: " + w.title);
        return true;
    }), watched.end());

    if (watched.empty())
        stopTimer();
    else if (! isTimerRunning())
        startTimer (20);
}
