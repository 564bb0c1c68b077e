/*
 * Declares a button that paints itself from colours and a corner radius, all constant after
 * construction. That leaves nothing to update, so refreshFromModel is empty.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "SxUpdateComponent.h"
#include "foundation/PackedColor.h"

// A rounded button drawn from colour words, with a centred caption.
class SxRoundRectangleButton : public juce::Button,
                               public SxUpdateComponent
{
public:
    SxRoundRectangleButton (const juce::String& name, const juce::String& text, const juce::String& tooltip,
                            int cornerRadius, PackedColor outlineColour, PackedColor pressedOutlineColour,
                            PackedColor fillColour, PackedColor pressedFillColour);
    ~SxRoundRectangleButton() override;

    void paintButton (juce::Graphics&, bool isOver, bool isDown) override;
    void refreshFromModel() override {}

    // Null when the button was made with an empty text. The button keeps ownership, so the pointer
    // is valid only as long as the button lives.
    juce::Label* getLabel() const noexcept   { return label.get(); }

    const int cornerRadius;
    const PackedColor outlineColour, pressedOutlineColour, fillColour, pressedFillColour;

private:
    std::unique_ptr<juce::Label> label;
};
