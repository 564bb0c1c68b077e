#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

// JUCE's own message boxes, traced for scripts as the program's alerts are:
// "alert takes keys: " and the title, once the box is the modal window in
// front and holds the keyboard. A Return pressed at a line written as the box
// was made went to the window behind it.
class MessageBoxKeyTrace : private juce::Timer
{
public:
    ~MessageBoxKeyTrace() override;

    // Shows a warning box with an OK button and watches it.
    void showWarning (const juce::String& title, const juce::String& message);

    // Traces the boxes that now take keys and forgets the boxes gone.
    void timerCallback() override;

private:
    struct Watched
    {
        juce::Component::SafePointer<juce::Component> box;
        juce::String title;
    };

    std::vector<Watched> watched;
};
