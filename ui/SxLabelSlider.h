/*
 * Adds an owned caption to the slider row.
 */
#pragma once

#include "SxSlider.h"

class SxLabel;

// A slider under (or, compact, beside) its caption.
class SxLabelSlider : public SxSlider
{
public:
    SxLabelSlider (const juce::String& componentName, juce::Component* popupParent,
                   const juce::String& labelText, bool compact);
    // Defined where SxLabel is complete, since unique_ptr must see the whole type to delete it.
    ~SxLabelSlider() override;

    juce::Label& getLabel() noexcept;

private:
    std::unique_ptr<SxLabel> label;
    bool compact;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabelSlider)
};
