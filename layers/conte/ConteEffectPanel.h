#pragma once

#include "layers/chalk/ChalkEffectPanel.h"
#include "layers/conte/ConteEffect.h"

// The conte layer's Adjust page: texture size, shade style and direction,
// strokes, the colour palette over its segment row, and the tone band.
class ConteEffectPanel : public ChalkEffectPanel
{
public:
    explicit ConteEffectPanel (ConteEffect& layer);
    ~ConteEffectPanel() override;

    void buildAdjustPanel() override;
    void refreshControls() override;
    void releaseControls() override;
    // The shade direction shows for every shade style but Fill.
    void registerDrawTypeControls() override;
    // The colour row ("colorSegment") applies its palette entry and band.
    void controlChanged (juce::Component* sender) override;

private:
    void addColourRow (SxLayoutComponent& page);

    ConteEffect& conte;

    // Null until the page exists.
    SxColorPicker* colourPicker = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ConteEffectPanel)
};
