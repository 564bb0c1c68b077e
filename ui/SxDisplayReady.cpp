#include "SxDisplayReady.h"
#include "platform/SxDisplayConnection.h"
#include <juce_gui_basics/juce_gui_basics.h>

bool sx::displayIsReady()
{
    // The first use of the desktop opens the toolkit's connection.
    return SxDisplayConnection::watchToolkitConnect ([]
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    });
}
