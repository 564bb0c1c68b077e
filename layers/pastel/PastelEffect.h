#pragma once

#include "layers/drawing/StudioBaseEffect.h"

class SxImageAlphaByte;

// The pastel layer ("Pastel"). A render lays a soft, edge-preserving
// smoothed underpainting of the photo, then a jittered grid of pastel stamps
// over it, each tinted with the photo's colour under it and turned along the
// photo's structure, broken up by a paper grain; finally the picture is lit
// by the relief of the paper the Paper layer publishes in the manager's
// settings ("canvasStyle", "canvasDepth", "canvasScale"). The seed fixes the
// stamp layout, so the same settings draw the same picture.
class PastelEffect : public StudioBaseEffect
{
public:
    PastelEffect();
    ~PastelEffect() override;

    Layer* createInstance() override;
    void resetToDefaults() override;
    void randomizeSettings() override;
    juce::String getDisplayName() override;
    void saveState (SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void render (LayerRenderContext& context) override;
    // The charcoal stamps of brushStyle 0, 1 or 2 (none for another style or
    // a missing description); the style scales the density, the stamp size
    // and the opacity.
    SxImageRgbaBytes* createStrokeAtlas (float& density, float& sizeFactor, float& opacityFactor,
                                         juce::String& description, const LayerRenderContext& context,
                                         float& atlasScale) override;

    // The pastel layer's own hooks, in this order.
    virtual float getStrokeDensity();
    // Draws once from the stroke generator.
    virtual float getStrokePressure (float pressure);
    // Multiplies the fitted stamp width only.
    virtual float getStrokeLengthFactor();
    // The paper grain (owned by the caller) that breaks the stamps up; the
    // render presets paperScale 0.5 and pressureScale 0.9.
    virtual SxImageAlphaByte* createStrokePaper (float& paperScale, float& pressureScale);

    //==============================================================================
    // Settings; the panel's widgets bind to them. The render thread reads them without a lock.
    float mBrushSize = 0.25f;       // "Stroke Size"
    float brushThickness = 0.75f;   // "Stroke Volume": grid density
    int brushStyle = 1;             // stamp style 0, 1 or 2
    float mVariation = 0.125f;      // random size variation of the stamps
    float seed = 0.0f;              // "Stroke Variation", 0 to 100
    float strokeColorShift = 0.0f;  // hue jitter and extra saturation

private:
    void setDefaultStrokeSettings();
    // The render after the prologue, under glLock.
    void drawPastel (const LayerRenderContext& context);
    // How much deeper the paper relief is made in a full-size render, so that
    // the saved picture shows the relief of the preview.
    float getReliefFactor (const LayerRenderContext& context, const SxImageRgbaBytes& picture) const;

    JUCE_DECLARE_NON_COPYABLE (PastelEffect)
};
