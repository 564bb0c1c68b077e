#pragma once

#include <optional>

#include "layers/stack/Layer.h"
#include "foundation/PackedColor.h"
#include "foundation/SxPlacement.h"
#include <atomic>

class SxImageAlphaByte;

// The Paper layer ("Paper"). It sits directly above the base image. In the
// first pass of composition it hands the layers above an empty, transparent
// image, so the drawing layers draw their strokes on nothing; it also builds
// the paper (a plain colour or a paper picture, lit by the relief of a grain)
// and an optional painted-edge mask from an edge picture and charcoal strokes.
// In the second pass it lays the finished drawing onto the paper, through the
// edge mask when there is one. Its style, depth and scale are published in
// the manager's settings dictionary for the layers above. Its page and the
// painted edge's placement tool are its panel's (CanvasEffectV2Panel).
//
// Threads: the settings are written on the message thread; the strings and
// the placement are read by renders through a copy taken under settingsLock.
// The caches (edge picture, edge mask, paper, drag preview) belong to the
// composing thread; the message thread frees them only where its caller
// holds the manager's stack-change lock (loading, a new source image).
class CanvasEffectV2 : public Layer
{
public:
    CanvasEffectV2();
    ~CanvasEffectV2() override;

    //==============================================================================
    Layer* createInstance() override;
    void resetToDefaults() override;
    void randomizeSettings() override;
    juce::String getDisplayName() override;
    bool tabPagesScrollable() override;
    int getTabPageCount() override;
    void saveState (SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void sourceImageChanged (SxImageRgbaBytes* workingImage, bool flag) override;
    void rescaleStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to) override;
    void rescaleStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    bool isCanvasLayer() override;
    void render (LayerRenderContext& context) override;
    bool postProcessesComposition() override;
    // The paper goes under the picture in the second pass: the layers above
    // draw on a clear image.
    bool leavesOutputClear() const override { return true; }
    std::optional<PackedColor> getPaperTone() const override;
    SxImageRgbaBytes* postProcessComposition (LayerRenderContext& context) override;

    //==============================================================================
    virtual juce::Array<SxPlacement*> getPlacements();
    virtual bool reservedEdgeQuery();
    virtual void loadEdgeImage (const LayerRenderContext& context);
    virtual void renderEdgeMask (const LayerRenderContext& context);

    // The image lists' choices: entry index of "Thumbnail_Edges" and of
    // "GessoroStudio_Thumbnail_CanvasPapers". Each records an undo state and
    // asks for a render.
    void chooseEdgeImage (int index);
    void choosePaperImage (int index);

    // While the placement is dragged: the edge picture drawn into the
    // half-size preview through the placement, black with alpha up to 100.
    // Null when there is no edge picture or no preview yet.
    SxImageRgbaBytes* updateDragPreview();

    //==============================================================================
    // Paper styles: the grain entry of category "Canvas" and its factors.
    struct PaperStyle
    {
        const char* grainName;
        float grainFactor;      // t: the grain's scale
        float strengthFactor;   // u: the relief's strength
        bool invertGrain;
        bool multiplyGrain;
    };

    static constexpr int numPaperStyles = 5;

    // The share of a style's relief depth that is lit. The light comes in
    // low, and a relief as deep as the grain's full range lit every bump like
    // hammered metal; drawing paper's tooth is shallow, and shows mostly in
    // the media it breaks up: lit any deeper, the paper read as stucco beside
    // line work and lost the photo's own fine lines.
    static constexpr float toothDepth = 0.25f;
    // False for a style without a grain: such a paper gets no relief.
    static bool getPaperStyle (int style, PaperStyle& result) noexcept;

    // The scale at which the style's grain is laid over an image rendered at
    // renderScale, never so small that one repeat of the grain is under a pixel.
    static float getGrainScale (float renderScale, float canvasScale, float grainFactor,
                                const SxImageAlphaByte& grain) noexcept;

    // Fills the target with the grain repeated at the scale, from the offset.
    static void tileGrain (SxImageAlphaByte& target, const SxImageAlphaByte& grain,
                           float offsetX, float offsetY, float scale);

    // Multiplies the image's colours by the grain repeated at the scale from
    // (0, 0), each grain value passed through the table first, times over.
    static void multiplyByTiledGrain (SxImageRgbaBytes& image, const SxImageAlphaByte& grain, float scale,
                                      const uint8_t (&table)[256], int times);

    // What the paper is made of; a copy taken under the lock for one render.
    struct PaperSettings
    {
        int canvasStyle = 0;
        float canvasDepth = 0.0f;
        float canvasScale = 0.75f;
        int imageStyleMode = 0;
        PackedColor canvasColor = packed::make (255, 255, 255, 255);
        float canvasColorStrength = 1.0f;
        juce::String canvasImageName;
        PackedColor tintColor = packed::make (255, 255, 255, 255);
        float tintColorStrength = 0.15f;

        bool operator== (const PaperSettings&) const noexcept;
    };

    // Builds the lit paper over the whole image: its background, then the
    // relief of the style's grain, its depth times reliefFactor. Thumbnails
    // take the thumbnail paper pictures. The caller holds glLock.
    static void buildPaper (SxImageRgbaBytes& image, const PaperSettings& settings,
                            float renderScale, bool thumbnails, float reliefFactor = 1.0f);

    // The lighting's relief grows a little less than the picture (its height
    // scale goes with the longer side plus 1024 pixels), so a picture rendered
    // larger than its preview needs this much more depth to look the same.
    static float getReliefFactor (int previewLongerSide, int renderedLongerSide) noexcept;

    //==============================================================================
    // Settings, bound to the panel's controls.
    int canvasStyle = 0;
    float canvasDepth = 0.0f;
    float canvasScale = 0.75f;
    int imageStyleMode = 0;
    PackedColor canvasColor = packed::make (255, 255, 255, 255);
    float canvasColorStrength = 1.0f;
    PackedColor tintColor = packed::make (255, 255, 255, 255);
    float tintColorStrength = 0.15f;
    float canvasBlendStrength = 0.75f;
    float strokeSizeStrength = 0.75f;
    float direction = juce::MathConstants<float>::pi / 4.0f;
    float paintedEdgeStrength = 0.75f;
    float artisticEdge = 0.75f;
    float knobDistance = 0.0f;     // the direction knob's distance: not stored

    juce::String getCanvasImageName() const;
    void setCanvasImageName (const juce::String& newName);
    juce::String getEdgeImageName() const;
    void setEdgeImageName (const juce::String& newName);

    SxPlacement getEdgePlacement() const;
    void setEdgePlacement (const SxPlacement& placement);

    // Composing thread only.
    SxImageAlphaByte* getEdgeImage() const noexcept      { return edgeImage; }
    SxImageAlphaByte* getEdgeMask() const noexcept       { return edgeMask; }
    SxImageRgbaBytes* getPaperImage() const noexcept     { return paperImage; }
    SxImageRgbaBytes* getDragPreview() const noexcept    { return dragPreview; }

    static constexpr const char* noEdgeName = "aNone";

private:
    friend class CanvasEffectV2Panel;

    // Writes "canvasStyle", "canvasDepth" and "canvasScale" into the manager's settings.
    void publish();
    PaperSettings takePaperSettings() const;
    // The placement covers the image: centre, full size, angle 0.
    void placeEdgeOver (const SxImageRgbaBytes* image);
    void releaseEdgeImage();
    void releaseDerivedImages();
    void mapPlacement (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);
    void drawEdgeStrokes (const LayerRenderContext& context, float strokeSize, float strokeDirection);

    mutable juce::CriticalSection settingsLock;
    juce::String canvasImageName { "Lumivale_01" };
    juce::String edgeImageName { noEdgeName };
    SxPlacement edgePlacement;
    bool edgePlaced = false;

    // The edge picture and what it was loaded for; a change of the name or of
    // the generation (loading, a new source image) loads it again.
    SxImageAlphaByte* edgeImage = nullptr;
    juce::String edgeImageLoadedName;
    bool edgeImageLoadedForPreview = false;
    unsigned int edgeImageLoadedGeneration = 0;
    std::atomic<unsigned int> edgeImageGeneration { 1 };

    SxImageAlphaByte* edgeMask = nullptr;
    SxImageRgbaBytes* paperImage = nullptr;

    // What the paper image was built from: a render with the same settings
    // at the same size keeps it instead of building it again.
    struct BuiltPaper
    {
        PaperSettings settings;
        float renderScale = 0.0f;
        bool thumbnails = false;
    };

    std::optional<BuiltPaper> builtPaper;
    void buildPaperImage (int width, int height, const PaperSettings& settings, float renderScale, bool thumbnails);
    SxImageRgbaBytes* dragPreview = nullptr;

    JUCE_DECLARE_NON_COPYABLE (CanvasEffectV2)
};
