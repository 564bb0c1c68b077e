#pragma once

#include "layers/drawing/StudioBaseEffect.h"
#include "ui/SxColorPickerCallback.h"
#include "foundation/PackedColor.h"

class SxImageAlphaByte;
class SpriteSheet;

// The chalk layer and the stroke engine of every chalk-family medium. A
// render takes a colour source from the photo, lays a jittered grid of
// textured brush sprites over the layer (fill strokes, detail strokes along
// edges, or hatching), sizes, turns and colours each from the photo, and
// draws them on the GPU over a paper grain into the stroke image; then it
// builds the smudge image. The seed fixes every random draw, so the same
// settings draw the same picture.
//
// The media derive from it and change only the hook operations (atlas,
// paper, density, pressure, stroke length, colour jitter, tint, background),
// their panels (ChalkEffectPanel and its kin) and their names.
class ChalkEffect : public StudioBaseEffect,
                    public SxColorPickerCallback
{
public:
    ChalkEffect();
    ~ChalkEffect() override;

    Layer* createInstance() override;
    void resetToDefaults() override;
    void randomizeSettings() override;
    juce::String getDisplayName() override;
    void saveState (SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void render (LayerRenderContext& context) override;
    bool hasSmudgeMask() override;
    SxImageRgbaBytes* createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                         juce::String& description, const LayerRenderContext& context,
                                         float& atlasScale) override;

    // The chalk family's own operations, in this order. A picked media colour
    // is a changed control.
    void colorPicked (SxColorPicker* picker, PackedColor color) override;
    virtual float getStrokeDensity();
    virtual float getStrokePressure (float bristle);
    // Multiplies the fitted sprite width only.
    virtual float getStrokeLengthFactor();
    // Line strokes fainter than this are thinned out and the rest laid at it (0: none).
    virtual float getDetailOpacityFloor();
    // How far line strokes in the photo's own colours are deepened, light
    // colours the most (0: drawn as they are).
    virtual float getLineColourDepth();
    // The share of fill and line strokes laid a quarter turn across where
    // the photo is flat under them (0: all along the direction map).
    virtual float getFlatCrossing();
    // How far (radians either way) each of those fill strokes turns on its
    // own, the crossing ones twice as far (0: along the map, or a quarter across).
    virtual float getFlatCrossingSpread();
    // Whether hatching in one dark stick draws the photo's thin dark lines
    // (wires, masts) as lines of their own and hatches the tone beside them.
    virtual bool drawsThinLinesApart();
    // The least share of a tonal stick's crossed hatching that the crossing
    // layer lays where the photo has no form (0: only where the tone is deep).
    virtual float getFlatHatchCrossing();
    // How much longer and narrower than their stamps hatching strokes are
    // drawn (1 and 1: as they stand); the same ink is laid.
    struct HatchStrokeShape { float length = 1.0f, width = 1.0f; };
    virtual HatchStrokeShape getHatchStrokeShape();
    // How strongly a dark stick's fill strokes block in the photo's dark
    // masses under them, worked into the tooth (0: none). Where the strokes
    // happen to leave a gap in a dark area it then shows the massed tone's
    // speckle, not a square of bare paper.
    virtual float getDarkMassStrength();
    // A stick lighter than middle grey (chalk on a board) marks the lights
    // and leaves the darks to the paper.
    bool stickIsLight() const;
    // Called only when strokeColorShift is not 0; draws from the stroke generator.
    virtual void jitterStrokeColor (PackedColor& color);
    // The paper grain (owned by the caller) and its scales; the callers preset
    // paperScale 0.5 and pressureScale 0.9.
    virtual SxImageAlphaByte* createStrokePaper (float& paperScale, float& pressureScale);
    // How a stick works the picture. toothFill: how far its strokes reach
    // into the paper's highest tooth (SpriteRendererCharcoal::setToothFill);
    // soft chalk is worked into the tooth, so light chalk over a dark board
    // shows it as speckle, not as flecks of board no stroke ever covers.
    // blocksInColour: its fill strokes take their colours from the photo
    // simplified to broad areas with their edges kept, as a colour stick
    // blocks in masses instead of following every small form and texture.
    // waxSkip: how much of the paper a lightly pressed stroke skips, as wax
    // catches only on the tops of the tooth (SpriteRendererCharcoal::setWaxSkip;
    // 0: the stick is broken up by the grain as dry media are).
    struct StickHandling
    {
        float toothFill = 0.0f;
        bool blocksInColour = false;
        float waxSkip = 0.0f;
        // Whether its fill strokes lay a flat area (a plain sky) evenly, in
        // one direction over chalk rubbed into the tooth, instead of along
        // the map's drift (FlatAreaDirections).
        bool evensFlatAreas = false;
        // Whether its fill strokes lay light colours over chalk rubbed into
        // the tooth, as an opaque stick covers a lit area: without it a dark
        // board shows between the strokes as holes in a lit cheek. A dark
        // stick covers only the lights it draws paler than the paper under them.
        bool coversLights = false;
        // Whether its fill strokes over a flat area turn only a little from
        // patch to patch about one direction (as evensFlatAreas, without the
        // chalk rubbed in) instead of along the map's drift, whose slow
        // waves curled broad strokes into rings round a few centres.
        bool steadiesFlatAreas = false;
        // Whether the tone it works in under its strokes over small forms
        // stays out of its lights, which are the paper's: graphite cannot lay
        // a colour paler than its sheet, and such a ground round a spire
        // against the sky read as a white glow on a toned sheet.
        bool groundsUnderPaper = false;
    };

    virtual StickHandling getStickHandling();
    // The background arrives as a new, transparent image of the colour
    // source's size, or of the strokes' size when the colours are of the
    // working size (only for a medium whose background can be made from them).
    virtual void applyBackgroundFill (const LayerRenderContext& context, SxImageRgbaBytes& colourSource,
                                      SxImageRgbaBytes& background);
    // Whether the fill and hatching background is broad enough to be made
    // from the colours at the working size: the full size would add only time.
    virtual bool makesBackgroundFromWorkingSize() { return false; }
    // What detail strokes lay under their lines instead: the soft shading of
    // the photo's dark areas (layLineShading) at the background strength.
    void applyLineShading (const LayerRenderContext& context, SxImageRgbaBytes& colourSource,
                           SxImageRgbaBytes& background);
    virtual void applyMediaTint (const LayerRenderContext& context, SxImageRgbaBytes& colourSource);
    virtual void buildSmudgeImage (const LayerRenderContext& context, const SxImageAlphaByte* grain, float paperScale);
    // The strokes the settings pick (by drawType here), drawn by render
    // under glLock with the GPU context current.
    virtual void renderChosenStrokes (const LayerRenderContext& context);
    virtual void renderFillStrokes (const LayerRenderContext& context);
    virtual void renderDetailStrokes (const LayerRenderContext& context);
    virtual void renderHatchStrokes (const LayerRenderContext& context);

    //==============================================================================
    // Settings; the panel's widgets bind to them. The render thread reads them without a lock.
    int drawType = 0;               // 0 fill strokes, 1 detail strokes, anything else hatching
    int effectStyleType = 0;        // 1: strokes in the media colour
    float mBrushSize = 0.25f;
    float brushThickness = 0.75f;
    int brushStyle = 0;             // the pencil style of the coloured pencils
    float mVariation = 0.125f;
    float seed = 0.0f;
    float strokeColorShift = 0.0f;
    float bristleStrength = 0.35f;
    float backgroundStrength = 0.0f;
    float spill = 0.35f;
    float outlineSize = 0.25f;
    int shadeStyle = 0;
    float shadeDirection = 5.497787f;   // 7 pi / 4
    PackedColor charcoalColor = packed::make (255, 34, 34, 34);
    // Only the conte panel's direction knob uses it; not stored.
    float shadeDirectionDistance = 0.0f;

protected:
    // The new-layer values of every setting but drawType and effectStyleType.
    void setDefaultStrokeSettings();
    // Chalk's randomise ranges, drawn from the system generator in a fixed order.
    void randomizeStrokeSettings();

    // The stroke seed taken to the nearest integer, halves away from zero.
    int getSeedInteger() const noexcept;

    // The seed the stroke grids are laid from (chalkgrid::placementSeed of
    // the seed integer, the class and getPlacementLook).
    int getPlacementSeed() const;
    // What sets this layer's look apart from another of its class: the draw
    // type, the shading and, drawn in one colour, that colour.
    virtual uint32_t getPlacementLook() const;

    // The sheet of the render's atlas (empty when the hook gives none).
    struct StrokeAtlas
    {
        float density = 1.0f, sizeFactor = 1.0f, pressureFactor = 1.0f, atlasScale = 1.0f;
    };
    SpriteSheet* loadStrokeSheet (const LayerRenderContext& context, StrokeAtlas& atlas);

    // Replaces the stroke image by a copy of the input with every alpha 0.
    // Stamps drawn into it are read back over every pixel, so a sprite render
    // asks for a clear image instead and copies the colours only when it
    // draws no stamp (copyInputColours).
    SxImageRgbaBytes* makeStrokeImage (const LayerRenderContext& context, bool withInputColours = true);
    // The input's colours with every alpha 0 into the stroke image.
    void copyInputColours (const LayerRenderContext& context);
    // Nothing to draw from: the layer shows the picture below it.
    void dropStrokeImages();
    // buildSmudgeImage, unless the render cannot show the smudge image. A
    // working-size render with no smudge stroke and no smudge tool current
    // keeps the grain instead and leaves the build to prepareSmudgeImage,
    // when the stroke image stays as it is after this call (strokesFinal).
    void makeSmudgeImageIfShown (const LayerRenderContext& context, const SxImageAlphaByte* grain, float paperScale,
                                 bool strokesFinal = true);
    void prepareSmudgeImage() override;

    // The colour source tinted by the media colour's hue at a fixed value, then sharpened.
    void tintWithMediaColour (const LayerRenderContext& context, SxImageRgbaBytes& colourSource);

    // chalksettings::copyStrokePaperGrain for the picture of the current render.
    SxImageAlphaByte* copyStrokePaper (const juce::String& entry, float& paperScale) const;

private:
    // The render scale and longer side of the picture being rendered (0 before any render).
    float paperFitScale = 0.0f;
    int paperFitSpan = 0;

    void renderGridStrokes (const LayerRenderContext& context, bool hatching);

    // The colour source the strokes sample (drawingsteps'
    // makeColourSourceAtReadSize): at the working size unless a background
    // is made from it at the full size (backgroundFromWorkingSize: not this one).
    SxImageRgbaBytes* makeStrokeColours (const LayerRenderContext& context, float saturation, bool alphaByBase,
                                         bool backgroundFromWorkingSize, bool& atWorkingSize);

    // applyMediaTint at the colours' own size: distances in the picture shrink with it.
    void applyMediaTintAtTheirSize (const LayerRenderContext& context, SxImageRgbaBytes& colours);

    // What the smudge image a render left out is built from.
    struct WaitingSmudge
    {
        const SxImageRgbaBytes* strokes = nullptr;  // the stroke image it belongs to
        SxImageAlphaByte* grain = nullptr;          // one reference
        float paperScale = 1.0f, renderScale = 1.0f;
    };
    WaitingSmudge waitingSmudge;
    void forgetWaitingSmudge();

    JUCE_DECLARE_NON_COPYABLE (ChalkEffect)
};
