#pragma once

namespace juce { class String; }
class SxNamingDialog;

// Told by a naming dialog when the user confirmed a name.
class SxNamingDialogCallback
{
public:
    virtual ~SxNamingDialogCallback() = default;

    virtual void nameEntered (const juce::String& name, SxNamingDialog* dialog) {}
};
