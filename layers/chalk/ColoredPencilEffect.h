#pragma once

#include "layers/chalk/ChalkEffect.h"

// Coloured pencil on sketch paper. brushStyle is the pencil style of detail
// strokes: 0 accurate (the chalk brushes), 1 rough (the detail brushes, denser
// and larger).
class ColoredPencilEffect : public ChalkEffect
{
public:
    ColoredPencilEffect();
    ~ColoredPencilEffect() override;

    Layer* createInstance() override;
    juce::String getDisplayName() override;
    StickHandling getStickHandling() override;
    void randomizeSettings() override;
    SxImageRgbaBytes* createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                         juce::String& description, const LayerRenderContext& context,
                                         float& atlasScale) override;
    float getStrokeDensity() override;
    float getStrokeLengthFactor() override;
    float getDetailOpacityFloor() override;
    float getLineColourDepth() override;
    float getFlatCrossing() override;
    bool drawsThinLinesApart() override;
    HatchStrokeShape getHatchStrokeShape() override;
    SxImageAlphaByte* createStrokePaper (float& paperScale, float& pressureScale) override;
};
