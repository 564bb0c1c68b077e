#pragma once

#include "layers/chalk/ChalkEffect.h"

// The fill brush: a chalk layer that starts hidden (its erase/restore mask
// starts empty) and is painted in with the restore brush. Its effectStyleType
// is the media style: 0 chalk, 1 charcoal, 2 coloured pencil, 3 pencil. It
// draws large background strokes and never goes into layer presets.
class ChalkSmudgeEffect : public ChalkEffect
{
public:
    ChalkSmudgeEffect();
    ~ChalkSmudgeEffect() override;

    Layer* createInstance() override;
    juce::String getDisplayName() override;
    StickHandling getStickHandling() override;
    void resetToDefaults() override;
    void randomizeSettings() override;
    SxImageRgbaBytes* createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                         juce::String& description, const LayerRenderContext& context,
                                         float& atlasScale) override;
    float getStrokeDensity() override;
    SxImageAlphaByte* createStrokePaper (float& paperScale, float& pressureScale) override;
    void applyMediaTint (const LayerRenderContext& context, SxImageRgbaBytes& colourSource) override;
    void applyBackgroundFill (const LayerRenderContext& context, SxImageRgbaBytes& colourSource,
                              SxImageRgbaBytes& background) override;
    bool makesBackgroundFromWorkingSize() override;
};
