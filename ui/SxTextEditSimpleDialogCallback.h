#pragma once

namespace juce { class String; }
class SxTextEditSimpleDialog;

// Told by the text-edit dialog when the user is done editing.
class SxTextEditSimpleDialogCallback
{
public:
    virtual ~SxTextEditSimpleDialogCallback() = default;

    virtual void textEdited (const juce::String& text, SxTextEditSimpleDialog* dialog) = 0;
};
