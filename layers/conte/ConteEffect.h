#pragma once

#include "layers/chalk/ChalkEffect.h"

namespace contegrid { struct Settings; }

// The conte layer ("Conte"): the photo as conte-crayon shading in one colour.
// It is a chalk-family layer whose renderers draw every stroke in one colour
// (one of five palette colours or a custom one) and only where the photo's
// brightness lies in one tone band (shadows, mid-tones or highlights); the
// photo decides only where and how strongly strokes appear. Choosing a
// palette colour also chooses its band. Five shade styles lay the strokes
// out: Fill follows the structure of the picture, Crosshatch, Hatch,
// Scribble and Scumble lay them at a chosen direction, more or less jittered.
class ConteEffect : public ChalkEffect
{
public:
    ConteEffect();
    ~ConteEffect() override;

    Layer* createInstance() override;
    void resetToDefaults() override;
    void randomizeSettings() override;
    juce::String getDisplayName() override;
    void saveState (SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options) override;
    SxImageRgbaBytes* createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                         juce::String& description, const LayerRenderContext& context,
                                         float& atlasScale) override;
    // A colour from the picker selects the custom colour.
    void colorPicked (SxColorPicker* picker, PackedColor color) override;
    float getStrokeDensity() override;
    SxImageAlphaByte* createStrokePaper (float& paperScale, float& pressureScale) override;
    // By shade style: fill strokes, or one of the hatchings.
    void renderChosenStrokes (const LayerRenderContext& context) override;
    void renderFillStrokes (const LayerRenderContext& context) override;
    void renderHatchStrokes (const LayerRenderContext& context) override;

    //==============================================================================
    enum ShadeStyle { fill = 0, crosshatch, hatch, scribble, scumble };
    enum ShadeArea { shadows = 0, midTones, highlights };

    static constexpr int numPaletteColours = 5;
    static constexpr int customColourSegment = 5;

    // The palette entry of a segment (0 to 4) and the tone band it goes with.
    static PackedColor getPaletteColour (int segment) noexcept;
    static int getPaletteShadeArea (int segment) noexcept;

    // Palette segments 0 to 4 set color and shadeArea; the custom segment changes nothing.
    void applyColourSegment();

    // The colour every stroke is drawn in.
    PackedColor getStrokeColour() const noexcept;
    // Its colour and band besides the chalk family's look.
    uint32_t getPlacementLook() const override;

    //==============================================================================
    // Settings; the panel's widgets bind to them. The render thread reads them without a lock.
    PackedColor color = packed::make (255, 255, 255, 255);   // custom colour; also takes the palette colour
    int currentSegmentColor = 0;    // 0 to 4 a palette colour, 5 the custom colour
    int shadeArea = highlights;
    float blendArea = 0.25f;        // softness of the band's edges

private:
    // What both stroke grids are built from: colours and mask share one size,
    // into which ratio maps stroke-image positions.
    contegrid::Settings makeGridSettings (const SxImageRgbaBytes& strokes, const StrokeAtlas& atlas, float renderScale,
                                          float pressureScale, const SxImageAlphaByte* mask,
                                          const SxImageRgbaBytes& colours, float ratio);

    JUCE_DECLARE_NON_COPYABLE (ConteEffect)
};
