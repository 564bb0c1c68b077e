#pragma once

#include "SxComponent.h"

// The base of small pop-ups (the signature dialog, the about box) that are
// modal from the moment they are made and close themselves when the user
// clicks or drops beside them, or presses Escape. Nobody else deletes one.
class SxInputCloseComponent : public SxComponent
{
public:
    explicit SxInputCloseComponent (const juce::String& name);

    // Ends the modal state, tells the dismiss listener, hides the pop-up and
    // deletes it once the current event is over.
    void modalDismiss() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    bool dismissed = false;
};
