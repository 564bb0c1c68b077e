#pragma once

#include "layers/stack/Layer.h"
#include "layers/drawing/MaskStroke.h"
#include "document/SxBrushLineToolCallback.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class SxBrush;
class SxBrushLineTool;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// The base of every drawing-media layer. A medium draws its sprites into the
// stroke image (and, with a smudge mask, a smudged copy into the smudge
// image) in its own render after calling StudioBaseEffect::render; this class
// composes them over the layers below through an erase/restore mask (and the
// smudge mask) with the layer opacity. The masks are rebuilt at every render
// from the recorded brush strokes. Colour enhance and the artistic finish are
// shared settings that the media apply to their colour source; each can be
// linked so that one value holds for every drawing layer.
//
// Its widgets, the mask brush tools among them, are its panel's
// (StudioBaseEffectPanel); the tools report their strokes to the layer.
//
// Threads: the stroke lists, the start values of the masks, the mask buffers
// and the overlay name are changed on the message thread while a render may
// run; they are guarded by the layer's mask lock, and a render replays the
// masks from a copy of the lists taken under it. Plain numbers are read by
// the render without a lock. The process-wide shared values are touched on
// the message thread; renders read them.
class StudioBaseEffect : public Layer,
                         public SxBrushLineToolCallback
{
public:
    StudioBaseEffect();
    ~StudioBaseEffect() override;

    //==============================================================================
    // Layer
    Layer* createInstance() override;
    void resetToDefaults() override;
    void randomizeSettings() override;
    juce::String getDisplayName() override;
    int getTabPageCount() override;
    // The Adjust page is taller than the column of a window at its smallest size.
    bool tabPagesScrollable() override  { return true; }
    void saveState (SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void sourceImageChanged (SxImageRgbaBytes* workingImage, bool flag) override;
    void releaseCaches() override;
    void rescaleStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to) override;
    void rescaleStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    // The prologue of every medium's render: output image of the input's
    // size, fresh masks replayed from the recorded strokes.
    void render (LayerRenderContext& context) override;
    SxImageRgbaBytes* getRenderedImage (LayerRenderContext& context) override;

    //==============================================================================
    // Added by the drawing layers, in this order.
    virtual bool hasSmudgeMask();
    virtual float fixedFactor();
    // Flips initialFill and the erase flag of every erase/restore stroke; the
    // caller inverts the mask bytes itself.
    virtual void invertMask();
    // Replays both masks, at the output image's size, from their start values
    // and recorded strokes.
    virtual void rebuildMasks();
    virtual void noOpHook();
    virtual bool falseHook();
    // One dab of the stroke being painted by a brush tool: paintMaskDab with
    // the kind of the tool. Only the dab point is used.
    void drawBrushSegment (SxBrushLineTool* tool, juce::Point<float> point, juce::Point<float> previous,
                           SxBrush* brush, bool erase) override;
    // The end of a brush tool's stroke: finishMaskStroke with the kind of the
    // tool (without one, the kind its dabs were painted as).
    void brushLineFinished (SxBrushLineTool* tool, const juce::Array<juce::Point<float>>& points) override;
    // Lays the finish texture over a medium's colour source. Runs inside the
    // medium's hold of glLock.
    virtual void applyArtisticFinish (SxImageRgbaBytes& image, const LayerRenderContext& context);
    // Composes the stroke image (and the smudge image) through the masks onto
    // the input, inside the region, into the output image.
    virtual void applyMasks (const LayerRenderContext& context, const ImageRegion& region);
    // The medium's sprite atlas (owned by the caller) and its description
    // text; none here.
    virtual SxImageRgbaBytes* createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                                 juce::String& description, const LayerRenderContext& context,
                                                 float& atlasScale);
    // A private copy of the paper grain "Charcoal_Uneven_t" of "Canvas" and
    // its strength (0.25); null when the pack lacks it.
    virtual SxImageAlphaByte* createPaperGrain (float& strength);
    // Makes the smudge image a render left out because nothing could show
    // it, before a smudge tool needs it; nothing here.
    virtual void prepareSmudgeImage();

    //==============================================================================
    // Which mask a brush tool paints, and how.
    enum class MaskTool
    {
        restore,
        erase,
        smudge,
        smudgeRestore
    };

    // What the layer asks of its panel about the brush tools the panel made.
    class BrushToolPanel
    {
    public:
        virtual ~BrushToolPanel() = default;

        // False when the tool is none of the panel's brush tools.
        virtual bool findMaskTool (const SxBrushLineTool* tool, MaskTool& kind) const = 0;
        // Whether one of the panel's smudge tools is the current canvas tool.
        virtual bool isSmudgeToolCurrent() const = 0;
    };

    // One dab of a stroke of that kind: stamped into the shared live stroke
    // buffer and rendered at once. The first dab of a stroke fixes its kind.
    void paintMaskDab (MaskTool kind, juce::Point<float> point);
    // Records the stroke and merges the live stroke buffer into its mask.
    void finishMaskStroke (MaskTool kind, const juce::Array<juce::Point<float>>& points);

    // The mask buttons: fill shows the whole layer (or clear hides it), both
    // forgetting the erase/restore strokes; invert flips the mask and what it
    // is built from. Each renders at once and records an undo step.
    void fillMask (bool shown);
    void invertWholeMask();
    // Forgets the smudging and renders at once.
    void clearSmudgeMask();
    //==============================================================================
    float getEffectiveColorEnhance() const;
    float getEffectiveFinishStrength() const;
    juce::String getEffectiveOverlayName() const;

    //==============================================================================
    // The images a medium draws into: the new image replaces (and releases)
    // the old one; the layer owns it from then on. Render thread only.
    SxImageRgbaBytes* getStrokeImage() const noexcept  { return strokeImage; }
    SxImageRgbaBytes* getSmudgeImage() const noexcept  { return smudgeImage; }
    void replaceStrokeImage (SxImageRgbaBytes* newImage);
    void replaceSmudgeImage (SxImageRgbaBytes* newImage);

    // Copies, taken under the mask lock.
    std::vector<MaskStroke> getStrokes() const;
    std::vector<MaskStroke> getSmudgeStrokes() const;
    bool getInitialFill() const;
    bool getInitialFill2() const;
    juce::String getOverlayTextureFileName() const;
    void setOverlayTextureFileName (const juce::String& newName);

    // A copy of the mask (or the smudge mask) as it stands, or null.
    SxImageAlphaByte* copyMask (bool smudge) const;

    bool isPainting() const noexcept { return painting; }

    float colorEnhance = 0.0f;      // saturation boost of the colour source, 0..1 ("saturation")
    float overlayStrength = 0.0f;   // artistic-finish strength, 0..1; 0 switches it off

    //==============================================================================
    // Values shared by every drawing layer of the process.
    struct SharedSettings
    {
        std::atomic<bool> colorEnhanceLinked { false };
        float colorEnhance = 0.3f;
        std::atomic<bool> finishLinked { false };
        float finishStrength = 0.3f;

        // The mask brush: diameter in working-image pixels, and the opacity of
        // the paint-on (restore, smudge) and paint-off (erase, smudge-restore) tools.
        float brushSize = 120.0f;
        float paintOnOpacity = 0.75f;
        float paintOffOpacity = 1.0f;

        // Which brush tool was on when a drawing layer last released its controls.
        bool restoreToolRemembered = false;
        bool eraseToolRemembered = true;
        bool smudgeToolRemembered = false;
        bool smudgeRestoreToolRemembered = true;
    };

    static SharedSettings& getSharedSettings();
    static juce::String getSharedOverlayName();
    static void setSharedOverlayName (const juce::String& newName);

    // The brush size range of the size sliders.
    static constexpr float minimumBrushSize = 10.0f;
    static constexpr float maximumBrushSize = 400.0f;

protected:
    friend class StudioBaseEffectPanel;

    // A medium's reset after its own stroke defaults: full opacity, no
    // overlay, the first overlay texture, then the finish randomised as
    // here, without the medium's stroke randomising.
    void resetFinishKeepingStrokes();

    MaskTool classifyTool (const SxBrushLineTool* tool, bool eraseFlag) const noexcept;
    // Whether a smudge or smudge-restore stroke is being painted, or one of
    // those tools of this layer is the current tool.
    bool isSmudging() const;

    // The common end of a changed setting: refresh, undo step, render.
    void finishControlChange();
    void setLinkState (bool colourEnhance, bool linked);

    // Guards strokes, smudgeStrokes, initialFill, initialFill2, mask,
    // smudgeMask and overlayTextureFileName.
    mutable std::recursive_mutex maskLock;

    juce::String overlayTextureFileName { "Artistic_01" };
    bool initialFill = true;
    bool initialFill2 = false;
    std::vector<MaskStroke> strokes;
    std::vector<MaskStroke> smudgeStrokes;

    SxImageAlphaByte* mask = nullptr;
    SxImageAlphaByte* smudgeMask = nullptr;
    // Set by a render that left out a mask that would be opaque throughout.
    bool maskLeftOpaque = false;
    SxImageRgbaBytes* strokeImage = nullptr;
    SxImageRgbaBytes* smudgeImage = nullptr;
    std::unique_ptr<SxBrush> brush;

    std::atomic<bool> painting { false };

private:
    struct MaskReplay;

    void releaseMasks();
    void releaseStrokeImages();
    void loadStrokeList (const SxPropertySet& dictionary, const juce::String& suffix, juce::Point<float> docSize,
                         std::vector<MaskStroke>& list);
    void saveStrokeList (SxPropertySet& dictionary, const juce::String& suffix, const std::vector<MaskStroke>& list) const;
    void rescaleAllStrokes (juce::Point<float> source, juce::Point<float> target);

    // Bumped under maskLock by every change of the lists or mask bytes, so a
    // replay that raced with one is done again.
    uint64_t maskGeneration = 0;
    // The tool of the stroke being painted (live composition).
    std::atomic<int> paintingTool { 0 };
    // The size of the last working-size render's output, for the brush
    // callbacks on the message thread (0 before the first render).
    std::atomic<int> renderedWidth { 0 }, renderedHeight { 0 };

    JUCE_DECLARE_NON_COPYABLE (StudioBaseEffect)
};
