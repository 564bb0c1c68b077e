#pragma once

// For the files compiled on their own with Xlib's headers
// (JUCE_GUI_BASICS_INCLUDE_XHEADERS): the toolkit's connection to the
// display, or null while it has none. Never opens one.
#include <juce_gui_basics/juce_gui_basics.h>

namespace sx
{
    inline ::Display* getToolkitDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }
}
