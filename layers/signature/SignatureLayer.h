#pragma once

#include "layers/stack/Layer.h"
#include "foundation/PackedColor.h"
#include "foundation/SxPlacement.h"
#include "document/DrawnStroke.h"
#include <limits>
#include <vector>

class SxImageAlphaByte;

// The Signature layer ("Signature"): a typed text in an installed font, or a
// hand-drawn signature, laid out in a placement rectangle and drawn on top of
// the layers below as charcoal strokes in one colour over a paper grain. Its
// page, the paint editor and the placement tool are its panel's
// (SignatureLayerPanel).
//
// Threads: the plain-number settings are read by renders without a lock; the
// text, the draw lists and the placement are guarded by contentLock and a
// render works from a copy taken when it starts.
class SignatureLayer : public Layer
{
public:
    SignatureLayer();
    ~SignatureLayer() override;

    //==============================================================================
    Layer* createInstance() override;
    void releaseControls() override;
    void resetToDefaults() override;
    void randomizeSettings() override;
    juce::String getDisplayName() override;
    bool tabPagesScrollable() override;
    int getTabPageCount() override;
    void saveState (SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void loadState (const SxPropertySet& dictionary, const LayerStateOptions& options) override;
    void sourceImageChanged (SxImageRgbaBytes* workingImage, bool flag) override;
    void releaseCaches() override;
    void rescaleStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to) override;
    void rescaleStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override;
    void render (LayerRenderContext& context) override;
    SxImageRgbaBytes* getRenderedImage (LayerRenderContext& context) override;

    //==============================================================================
    virtual void layoutHookA();
    virtual void layoutHookB();

    // The installed font of a font box id (1 ... n), else the default font; 16 high.
    static juce::Font getFontForId (int id);

    SxImageRgbaBytes* getDragPreview() const noexcept                { return dragPreview; }
    // A step of a placement drag: the quarter-size preview is made on the
    // first step and, when redraw is set, the signature's silhouette is drawn
    // into it through the placement; null while there is nothing to show.
    SxImageRgbaBytes* stepDragPreview (bool redraw);
    // The drag has ended.
    void releaseDragPreview();

    //==============================================================================
    // What the mask is built from; a copy taken under the lock.
    struct Content
    {
        int sigStyle = 0;
        int alignmentMode = 1;
        int currentSelectedFont = 0;
        int textSpacingMode = 0;
        juce::String text;
        std::vector<DrawnStroke> drawLists;
    };

    Content takeContent() const;

    // The signature's coverage at w x h: 0 no signature; a typed text covers
    // with 170, a hand-drawn one with up to 255. Null for a size under 1 x 1.
    static SxImageAlphaByte* buildSignatureMask (const Content& content, int w, int h);
    SxImageAlphaByte* buildSignatureMask (int w, int h) const;

    // The mask size a placement asks for on an input whose longer side is
    // longerSide: a placement that is not finite counts as the default
    // 700 x 250, each side is held to twice the longer side, and a side
    // under one pixel gives 0 x 0 (no mask).
    static juce::Point<int> getMaskSize (const SxPlacement& placement, int longerSide) noexcept;

    // currentSelectedFont, or until one is set the font drawn at random when
    // the layer was made, among the fonts that draw a new signature's text:
    // the installed fonts are listed only once a signature needs them, since
    // listing them reads every font file. 0 (the default font) when none does.
    int selectedFont() const;
    // The font box ids of the installed fonts that draw a new signature's text, in list order.
    static const std::vector<int>& getReadableFontIds();

    // Installed typefaces, one font per family, filled once per process.
    static const juce::Array<juce::Font>& getInstalledFonts();
    // The font box id (1 ... n) of the family, 0 when it is not installed.
    static int findInstalledFontId (const juce::String& typefaceName);

    // The draw-list key of list i: "signatureDrawList:" without its first i
    // characters up to list 17; from list 18 on (whose old key was the empty
    // text, which a property set drops), the whole text followed by i.
    static juce::String getDrawListKey (int index);

    //==============================================================================
    juce::String getText() const;
    void setText (const juce::String& newText);
    std::vector<DrawnStroke> getDrawLists() const;
    void setDrawLists (const std::vector<DrawnStroke>& newLists);
    SxPlacement getPlacement() const;
    void setPlacement (const SxPlacement& newPlacement);
    // Centred on the image, 700 x 250, upright.
    void placeDefault (const SxImageRgbaBytes* image);

    // Composing thread only.
    SxImageRgbaBytes* getStrokeImage() const noexcept        { return strokeImage; }
    SxImageAlphaByte* getPlacementSizeMask() const noexcept  { return placementSizeMask; }
    SxImageAlphaByte* getSignaturePadMask() const noexcept   { return signaturePadMask; }

    //==============================================================================
    // Settings, bound to the panel's controls.
    int sigStyle = 0;                   // 0 typed text, anything else hand-drawn
    int textureSize = 0;                // 0 large grain, anything else small
    int alignmentMode = 1;              // 0 left, 1 centre, 2 right
    int currentSelectedFont = fontNotYetPicked; // 1 ... n names an installed font; read it through selectedFont()
    int textSpacingMode = 0;            // 0 single, anything else double
    float mBrushSize = 0.0f;
    float brushThickness = 0.5f;
    float overlayStrength = 0.0f;
    juce::String overlayTextureFileName { "Artistic_01" };
    PackedColor sigColor = packed::make (255, 255, 255, 255);
    float sigColorStrength = 0.0f;
    float strokeSeed = 0.0f;            // not stored
    float strokeVariation = 0.0f;       // not stored
    bool textChangePending = false;

    static constexpr const char* newLayerText = "Signature";
    static constexpr int fontNotYetPicked = std::numeric_limits<int>::min();
    static constexpr int padMaskWidth = 1400, padMaskHeight = 500;
    static constexpr float defaultWidth = 700.0f, defaultHeight = 250.0f;
    // Longer texts are cut on loading: every render lays the text out many times.
    static constexpr int maximumTextLength = 2000;

private:
    friend class SignatureLayerPanel;

    void drawStrokes (const LayerRenderContext& context, const SxImageAlphaByte& coverage);
    void mapPlacement (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);
    void releaseImages();

    float fontPick = 0.0f;
    mutable juce::CriticalSection contentLock;
    juce::String text { newLayerText };
    std::vector<DrawnStroke> drawLists;
    SxPlacement placement;
    bool placed = false;

    SxImageRgbaBytes* strokeImage = nullptr;
    SxImageAlphaByte* placementSizeMask = nullptr;
    SxImageRgbaBytes* dragPreview = nullptr;
    SxImageAlphaByte* signaturePadMask = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SignatureLayer)
};
