#pragma once

#include "layers/chalk/ChalkEffect.h"

// Chalk strokes in the media colour: the colour source is tinted by it, detail
// strokes are drawn in it and the colour jitter changes only the value.
class CharcoalEffect : public ChalkEffect
{
public:
    CharcoalEffect();
    ~CharcoalEffect() override;

    Layer* createInstance() override;
    juce::String getDisplayName() override;
    StickHandling getStickHandling() override;
    float getFlatCrossing() override;
    float getFlatCrossingSpread() override;
    float getFlatHatchCrossing() override;
    float getDarkMassStrength() override;
};
