/*
 * Creates the two buttons as children of the dialog and returns plain pointers to them, which stay
 * usable while the buttons exist.
 */
#include "SxDialogButtons.h"
#include "SxRoundRectangleButton.h"

SxDialogButtons SxDialogButtons::addTo (juce::Component& dialog, juce::Button::Listener* listener,
                                        const juce::String& okName, const juce::String& cancelName, int y)
{
    SxDialogButtons buttons;
    buttons.ok = new SxRoundRectangleButton (okName, "Ok", {}, 3, 0xd4c34fff, 0xd4c34fff, 0xd4c451ff, 0xc0b03dff);
    buttons.ok->addListener (listener);
    dialog.addAndMakeVisible (buttons.ok);
    // The dialog needs its final width before this: at 300 wide, Cancel spans 74 to 145 and Ok 155
    // to 226.
    buttons.ok->setBounds (dialog.getWidth() / 2 + 5, y, 71, 22);

    buttons.cancel = new SxRoundRectangleButton (cancelName, "Cancel", {}, 3, 0x4b4b4bff, 0x4b4b4bff, 0xd4c34fff, 0x3b3b3bff);
    buttons.cancel->addListener (listener);
    dialog.addAndMakeVisible (buttons.cancel);
    buttons.cancel->setBounds (dialog.getWidth() / 2 - 76, y, 71, 22);
    return buttons;
}
