#pragma once

#include "SxComponent.h"

// The rounded dark plate of the signature dialog and the about box: an
// optional header band, footer band and soft drop shadow, rendered once and
// then only stretched.
class SxRoundedComponent : public SxComponent
{
public:
    SxRoundedComponent (const juce::String& name, bool hasHeader, bool topCornersOnly, bool hasShadow,
                        bool hasFooter, float cornerSize);

    void paint (juce::Graphics&) override;
    void resized() override;

    // Rebuilds the paths from the current size (and the shadow, first time only).
    virtual void updateShape();

    juce::Rectangle<float> getBodyBounds() const noexcept   { return bodyBounds; }
    const juce::Image& getShadowImage() const noexcept      { return shadowImage; }

    bool header, topCornersOnly, footer, shadow;
    float strokeThickness = 3.0f;
    int footerHeight = 30;

private:
    juce::Rectangle<float> bodyBounds;
    juce::Path bodyPath, headerPath, footerPath;
    juce::Image shadowImage;
};
