#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxRoundRectangleButton;

// The Ok and Cancel pair of the text dialogs: side by side under the text
// field, centred on the dialog with a 10-pixel gap between them.
struct SxDialogButtons
{
    SxRoundRectangleButton* ok = nullptr;
    SxRoundRectangleButton* cancel = nullptr;

    static SxDialogButtons addTo (juce::Component& dialog, juce::Button::Listener* listener,
                                  const juce::String& okName, const juce::String& cancelName, int y);
};
