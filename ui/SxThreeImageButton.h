#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include "SxComponentAdditions.h"
#include "SxUpdateComponent.h"

// A dialog button stretched from three cyan slices with a centred caption.
// A highlighted button (the confirming one of a panel) shows the active
// slices while it is enabled.
class SxThreeImageButton : public juce::Button,
                           public SxUpdateComponent,
                           public SxEnableOverride
{
public:
    SxThreeImageButton (const juce::String& name, const juce::String& labelText, bool highlighted);
    ~SxThreeImageButton() override;

    // Chooses the slices again: a disabled highlighted button shows the plain ones.
    void setEnabled (bool shouldBeEnabled) override;

    void paintButton (juce::Graphics&, bool isOver, bool isDown) override;
    void refreshFromModel() override {}

    // The caption, or null when the text is empty.
    juce::Label* getLabel() const noexcept   { return label.get(); }

    // Whether the button at rest shows the active slices.
    bool showsActivePieces() const noexcept   { return restingOnActivePieces; }

    // Left cap, middle and right cap for slices of the given pixel widths.
    static std::array<juce::Rectangle<int>, 3> pieceBounds (int width, int height, int leftImageWidth, int rightImageWidth);

    const bool highlighted;

private:
    juce::String text;
    juce::Image plainPieces[3], activePieces[3];
    std::unique_ptr<juce::Label> label;
    bool restingOnActivePieces = false;

    void loadPieces();
};
