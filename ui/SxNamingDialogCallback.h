#pragma once

namespace juce { class String; }
class SxNamingDialog;

// Told by a naming dialog when it has slid in and answers keys (it ignores
// them while it slides), and when the user confirmed a name.
class SxNamingDialogCallback
{
public:
    virtual ~SxNamingDialogCallback() = default;

    virtual void namingDialogTakesKeys (SxNamingDialog* dialog) {}
    virtual void nameEntered (const juce::String& name, SxNamingDialog* dialog) {}
};
