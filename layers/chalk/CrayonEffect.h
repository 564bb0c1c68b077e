#pragma once

#include "layers/chalk/ChalkEffect.h"

// Crayon: longer, waxier strokes with more pressure on sketch paper, whose
// grain shows twice as strongly.
class CrayonEffect : public ChalkEffect
{
public:
    CrayonEffect();
    ~CrayonEffect() override;

    Layer* createInstance() override;
    juce::String getDisplayName() override;
    StickHandling getStickHandling() override;
    SxImageRgbaBytes* createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                         juce::String& description, const LayerRenderContext& context,
                                         float& atlasScale) override;
    float getStrokeDensity() override;
    float getStrokePressure (float bristle) override;
    float getStrokeLengthFactor() override;
    SxImageAlphaByte* createStrokePaper (float& paperScale, float& pressureScale) override;
};
