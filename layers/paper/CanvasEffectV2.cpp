/*
 * Draws the paper under a composition and lays the composition over it, through an edge mask when
 * one is chosen. render prepares the edge mask, the drag preview and, except at full size, a
 * cached paper; postProcessComposition then joins paper and input in secondImage, so it relies on
 * a render before it for the mask. Settings are also published to the layer manager's dictionary
 * for other layers to read. The names and the edge placement are shared under settingsLock, while
 * the drawing in both passes holds the GL lock.
 */
#include "layers/paper/CanvasEffectV2.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "foundation/ImageBlurs.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "foundation/WorkStop.h"
#include "platform/SxResourcePack.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GLLock.h"
#include <cmath>

namespace
{
    // Numbers from files that drive sizes and loops stay within their control's
    // range; one that is not a number reads as the missing-key default. Named
    // apart from the chalk family's readFloat, which a unity build may put beside it.
    float readPaperNumber (const SxPropertySet& dictionary, const char* key, float defaultValue,
                           float minimum = -std::numeric_limits<float>::max(),
                           float maximum = std::numeric_limits<float>::max())
    {
        const float value = dictionary.getFloatValue (key, defaultValue);
        // The finite test has to come first, since a NaN would pass through the clamp. An infinity
        // also gives the default, not the end of the range.
        return std::isfinite (value) ? juce::jlimit (minimum, maximum, value) : defaultValue;
    }

    juce::Point<float> sizeOf (const SxImageRgbaBytes& image) noexcept
    {
        return { (float) image.width, (float) image.height };
    }

    // The corners need no test here: setEdgePlacement works them out again from these values.
    bool isUsable (const SxPlacement& placement) noexcept
    {
        return std::isfinite (placement.center.x) && std::isfinite (placement.center.y)
                && std::isfinite (placement.scale.x) && std::isfinite (placement.scale.y)
                && std::isfinite (placement.orientation);
    }

    constexpr PackedColor opaqueWhite = packed::make (255, 255, 255, 255);
}

CanvasEffectV2::CanvasEffectV2()
{
    CanvasEffectV2::resetToDefaults();
}

CanvasEffectV2::~CanvasEffectV2()
{
    releaseDerivedImages();
    releaseEdgeImage();
}

//==============================================================================
Layer* CanvasEffectV2::createInstance()
{
    return new CanvasEffectV2();
}

void CanvasEffectV2::resetToDefaults()
{
    strokeSizeStrength = 0.75f;
    canvasBlendStrength = 0.75f;
    paintedEdgeStrength = 0.75f;
    imageStyleMode = 0;
    canvasColor = opaqueWhite;
    tintColor = opaqueWhite;
    canvasColorStrength = 1.0f;
    tintColorStrength = 0.15f;
    direction = 0.45f;
    artisticEdge = 0.75f;
    canvasScale = 0.75f;
    canvasStyle = 0;
    knobDistance = 0.0f;

    // The draw comes last, so after a reset the colours, their strengths, the paper scale and the
    // mode hold the fixed values above, while style, depth and the stroke and edge strengths are
    // random.
    randomizeSettings();
}

void CanvasEffectV2::randomizeSettings()
{
    // A draw from 0 to 1 lands between 0.25 and 1, so none of these three strengths comes out near
    // zero. By the same scheme artisticEdge falls between 0.15 and 0.4 and canvasDepth between 0.2
    // and 0.5.
    strokeSizeStrength = nextSystemRandom() * 0.75f + 0.25f;
    canvasBlendStrength = nextSystemRandom() * 0.75f + 0.25f;
    paintedEdgeStrength = nextSystemRandom() * 0.75f + 0.25f;
    artisticEdge = nextSystemRandom() * 0.25f + 0.15f;
    canvasDepth = nextSystemRandom() * 0.3f + 0.2f;
    // The fifth style is never drawn; a draw of exactly 1 stays on the fourth.
    canvasStyle = juce::jmin ((int) (nextSystemRandom() * 4.0f), 3);
    direction = juce::MathConstants<float>::pi / 4.0f;

    // Published before the layers are marked dirty, so that a redraw finds the new style and depth
    // in the dictionary.
    publish();
    refreshControls();

    if (layerManager != nullptr)
        layerManager->markAllLayersDirty();
}

juce::String CanvasEffectV2::getDisplayName()
{
    return "Paper";
}

bool CanvasEffectV2::tabPagesScrollable()
{
    return true;
}

int CanvasEffectV2::getTabPageCount()
{
    return 1;
}

// The index counts entries of the thumbnail folder, and the name found there also serves to look
// up the full-size edge in loadEdgeImage. An index outside the list changes nothing and adds no
// undo state.
void CanvasEffectV2::chooseEdgeImage (int index)
{
    const auto names = resourceEntryNames ("Thumbnail_Edges", false);

    if (! juce::isPositiveAndBelow (index, names.size()))
        return;

    setEdgeImageName (names[index]);
    refreshControls();
    addUndoState();
    requestRender (nullptr);
}

// Works as chooseEdgeImage does, on the list of papers. It leaves imageStyleMode alone, so
// choosing a sheet does not by itself switch to paper mode.
void CanvasEffectV2::choosePaperImage (int index)
{
    const auto names = resourceEntryNames ("GessoroStudio_Thumbnail_CanvasPapers", false);

    if (! juce::isPositiveAndBelow (index, names.size()))
        return;

    setCanvasImageName (names[index]);
    refreshControls();
    addUndoState();
    requestRender (nullptr);
}

// The pointer leads to the live placement, not a copy: a change made through it is what
// getEdgePlacement returns next. It is valid only as long as this layer lives.
juce::Array<SxPlacement*> CanvasEffectV2::getPlacements()
{
    return { &edgePlacement };
}

bool CanvasEffectV2::reservedEdgeQuery()
{
    return false;
}

//==============================================================================
juce::String CanvasEffectV2::getCanvasImageName() const
{
    // The copy is made before the lock is released, so a caller never reads a name that another
    // thread is replacing.
    const juce::ScopedLock sl (settingsLock);
    return canvasImageName;
}

void CanvasEffectV2::setCanvasImageName (const juce::String& newName)
{
    const juce::ScopedLock sl (settingsLock);
    canvasImageName = newName;
}

juce::String CanvasEffectV2::getEdgeImageName() const
{
    const juce::ScopedLock sl (settingsLock);
    return edgeImageName;
}

void CanvasEffectV2::setEdgeImageName (const juce::String& newName)
{
    const juce::ScopedLock sl (settingsLock);
    edgeImageName = newName;
}

SxPlacement CanvasEffectV2::getEdgePlacement() const
{
    const juce::ScopedLock sl (settingsLock);
    return edgePlacement;
}

void CanvasEffectV2::setEdgePlacement (const SxPlacement& placement)
{
    const juce::ScopedLock sl (settingsLock);
    edgePlacement = placement;
    edgePlacement.updateCorners();
    // From here on render no longer lays the edge over its own output by default.
    edgePlaced = true;
}

// Stretches the edge over the whole picture without rotation: 800 x 600 gives centre (400, 300)
// and scale (800, 600). render calls this with settingsLock already held, which works because a
// JUCE critical section can be entered again by the same thread.
void CanvasEffectV2::placeEdgeOver (const SxImageRgbaBytes* image)
{
    if (image == nullptr || image->width <= 0 || image->height <= 0)
        return;

    const juce::ScopedLock sl (settingsLock);
    edgePlacement.center = { (float) image->width * 0.5f, (float) image->height * 0.5f };
    edgePlacement.scale = { (float) image->width, (float) image->height };
    edgePlacement.orientation = 0.0;
    edgePlacement.updateCorners();
    edgePlaced = true;
}

// Carries the placement from one picture size to another. edgePlaced stays as it was, so an edge
// that was never placed still gets its default position in render.
void CanvasEffectV2::mapPlacement (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    if (from == nullptr || to == nullptr || from->width <= 0 || from->height <= 0)
        return;

    const juce::ScopedLock sl (settingsLock);
    edgePlacement.fitToSize (sizeOf (*to), sizeOf (*from), 1);
    edgePlacement.updateCorners();
}

// One snapshot serves both the cache test and the drawing, so the key stored in builtPaper matches
// what was drawn even if a control moves meanwhile.
CanvasEffectV2::PaperSettings CanvasEffectV2::takePaperSettings() const
{
    PaperSettings settings;
    settings.canvasStyle = canvasStyle;
    settings.canvasDepth = canvasDepth;
    settings.canvasScale = canvasScale;
    settings.imageStyleMode = imageStyleMode;
    settings.canvasColor = canvasColor;
    settings.canvasColorStrength = canvasColorStrength;
    settings.canvasImageName = getCanvasImageName();
    settings.tintColor = tintColor;
    settings.tintColorStrength = tintColorStrength;
    return settings;
}

void CanvasEffectV2::publish()
{
    if (layerManager == nullptr)
        return;

    auto& settings = layerManager->getSettingsDictionary();
    settings.setInt ("canvasStyle", canvasStyle);
    settings.setFloat ("canvasDepth", canvasDepth);
    settings.setFloat ("canvasScale", canvasScale);
    // A layer drawn straight over the paper may lay its strokes by its colour.
    const auto tone = getPaperTone();
    // An empty string is written when there is no single tone, so that a tone published earlier
    // does not linger.
    settings.setString ("paperTone", tone.has_value() ? juce::String::toHexString ((juce::int64) *tone) : juce::String());
}

void CanvasEffectV2::releaseEdgeImage()
{
    releaseAndClear (edgeImage);
    edgeImageLoadedName = {};
}

// builtPaper may outlive the paper it describes. That does no harm, because buildPaperImage asks
// for an image of the right size before it trusts the key.
void CanvasEffectV2::releaseDerivedImages()
{
    releaseAndClear (edgeMask);
    releaseAndClear (paperImage);
    releaseAndClear (dragPreview);
}

// Decides whether the cached paper can stay. A setting added to PaperSettings must be compared
// here too, or changing it would leave the old paper on show. Floats are compared exactly, so the
// smallest change redraws.
bool CanvasEffectV2::PaperSettings::operator== (const PaperSettings& other) const noexcept
{
    return canvasStyle == other.canvasStyle && canvasDepth == other.canvasDepth && canvasScale == other.canvasScale
            && imageStyleMode == other.imageStyleMode && canvasColor == other.canvasColor
            && canvasColorStrength == other.canvasColorStrength && canvasImageName == other.canvasImageName
            && tintColor == other.tintColor && tintColorStrength == other.tintColorStrength;
}

void CanvasEffectV2::buildPaperImage (int width, int height, const PaperSettings& settings, float renderScale, bool thumbnails)
{
    const bool sameSize = paperImage != nullptr && paperImage->width == width && paperImage->height == height;

    if (sameSize && builtPaper.has_value() && builtPaper->settings == settings
         && builtPaper->renderScale == renderScale && builtPaper->thumbnails == thumbnails)
        return;

    // The key goes before any pixel is touched and returns only after the last one, so it never
    // describes a paper that is not finished.
    builtPaper.reset();

    // Every pixel is written again: a paper of the same size is reused as it is.
    if (! sameSize)
    {
        releaseAndClear (paperImage);
        paperImage = new SxImageRgbaBytes (width, height);
    }

    // Without memory the paper stays null and the key empty; postProcessComposition then clears
    // its region instead of copying a paper.
    if (! paperImage->hasPixels())
    {
        releaseAndClear (paperImage);
        return;
    }

    // A paper left half built (a stop, a failure) would pass for whole by its size.
    try
    {
        buildPaper (*paperImage, settings, renderScale, thumbnails);
    }
    catch (...)
    {
        releaseAndClear (paperImage);
        // Passed on so that a stop ends the whole render and not just the paper.
        throw;
    }

    builtPaper = BuiltPaper { settings, renderScale, thumbnails };
}

//==============================================================================
void CanvasEffectV2::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::saveState (dictionary, options);

    dictionary.setInt ("canvasStyle", canvasStyle);
    dictionary.setFloat ("canvasDepth", canvasDepth);
    dictionary.setFloat ("canvasScale", canvasScale);
    chalksettings::writeColor (dictionary, "canvasColor", canvasColor);
    dictionary.setFloat ("canvasColorStrength", canvasColorStrength);
    chalksettings::writeColor (dictionary, "tintColor", tintColor);
    dictionary.setFloat ("artisticEdge", artisticEdge);
    dictionary.setFloat ("tintColorStrength", tintColorStrength);

    SxPlacement placement;
    {
        // Names and placement are taken under one lock so that they belong together. The placement
        // is written later from the copy, when the picture size is known.
        const juce::ScopedLock sl (settingsLock);
        dictionary.setString ("edgeImageName", edgeImageName);
        dictionary.setString ("canvasImageName", canvasImageName);
        placement = edgePlacement;
    }

    dictionary.setFloat ("paintedEdgeStrength", paintedEdgeStrength);
    dictionary.setFloat ("strokeSizeStrength", strokeSizeStrength);
    dictionary.setFloat ("canvasBlendStrength", canvasBlendStrength);
    dictionary.setFloat ("imageStyleMode", (float) imageStyleMode);
    dictionary.setFloat ("direction", direction);

    // Stored on a 1000-unit picture, so it fits whatever picture it is loaded onto.
    auto* working = layerCallback != nullptr ? layerCallback->getWorkingImage() : nullptr;
    // loadState falls back to the same 1000 x 1000, so a state saved and loaded without a picture
    // is measured against one size both times.
    const auto imageSize = working != nullptr && working->width > 0 && working->height > 0
                               ? sizeOf (*working) : juce::Point<float> (1000.0f, 1000.0f);
    placement.saveToPropertySet (dictionary, "edgePlacement", imageSize, 1);
}

void CanvasEffectV2::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    releaseDerivedImages();
    // Makes the next render load the edge again even if the loaded state names the same one.
    ++edgeImageGeneration;

    canvasStyle = dictionary.getIntValue ("canvasStyle", 0);
    canvasDepth = readPaperNumber (dictionary, "canvasDepth", 0.0f, 0.0f, 1.0f);
    canvasScale = readPaperNumber (dictionary, "canvasScale", 0.75f, 0.0f, 1.0f);
    publish();

    canvasColor = chalksettings::readColor (dictionary, "canvasColor");
    canvasColorStrength = readPaperNumber (dictionary, "canvasColorStrength", 1.0f, 0.0f, 1.0f);
    tintColor = chalksettings::readColor (dictionary, "tintColor");
    artisticEdge = readPaperNumber (dictionary, "artisticEdge", 0.0f);
    tintColorStrength = readPaperNumber (dictionary, "tintColorStrength", 0.0f, 0.0f, 1.0f);

    // A state without this key means no edge, not the edge that was chosen before.
    setEdgeImageName (dictionary.getValue ("edgeImageName", noEdgeName));
    setCanvasImageName (dictionary.getValue ("canvasImageName", {}));

    // For these three the current value is the default: a missing or non-finite number leaves the
    // control where it was, whereas the other numbers fall back to fixed values.
    paintedEdgeStrength = readPaperNumber (dictionary, "paintedEdgeStrength", paintedEdgeStrength);
    strokeSizeStrength = readPaperNumber (dictionary, "strokeSizeStrength", strokeSizeStrength, 0.0f, 1.0f);
    canvasBlendStrength = readPaperNumber (dictionary, "canvasBlendStrength", canvasBlendStrength, 0.0f, 1.0f);

    // Stored as a float; anything but paper mode draws the solid colour.
    const double mode = dictionary.getDoubleValue ("imageStyleMode", 0.0);
    // Clamped as a double because converting a value outside the range of int is undefined. 1.7
    // reads as 1 and selects paper mode; 7 is limited to 2 and gives the solid colour.
    imageStyleMode = std::isfinite (mode) && (int) juce::jlimit (-1.0, 2.0, mode) == 1 ? 1 : 0;

    direction = readPaperNumber (dictionary, "direction", 0.0f);

    auto* working = layerCallback != nullptr ? layerCallback->getWorkingImage() : nullptr;
    const bool hasWorkingImage = working != nullptr && working->width > 0 && working->height > 0;

    if (dictionary.containsKey ("edgePlacement"))
    {
        SxPlacement placement;
        placement.loadFromPropertySet (dictionary, "edgePlacement",
                                       hasWorkingImage ? sizeOf (*working) : juce::Point<float> (1000.0f, 1000.0f), 1);

        // A stored placement with a non-finite number is dropped and the edge is laid over the
        // working picture. With no such picture either, the present placement remains.
        if (isUsable (placement))
            setEdgePlacement (placement);
        else if (hasWorkingImage)
            placeEdgeOver (working);
    }
    else if (hasWorkingImage)
    {
        placeEdgeOver (working);
    }

    Layer::loadState (dictionary, options);
    refreshControls();
}

void CanvasEffectV2::sourceImageChanged (SxImageRgbaBytes* workingImage, bool flag)
{
    // The paper was drawn for the old picture. The raised generation also makes the next render
    // reload the edge, and placeEdgeOver below drops the placement the user had made.
    releaseAndClear (paperImage);
    ++edgeImageGeneration;

    Layer::sourceImageChanged (workingImage, flag);
    placeEdgeOver (workingImage);
}

void CanvasEffectV2::rescaleStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to)
{
    Layer::rescaleStrokes (from, to);
    mapPlacement (from, to);
}

void CanvasEffectV2::rescaleStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleStrokesInverse (a, b);
    // The pictures are swapped because this is the way back: the placement goes from b's size to
    // a's.
    mapPlacement (b, a);
}

bool CanvasEffectV2::isCanvasLayer()
{
    return true;
}

bool CanvasEffectV2::postProcessesComposition()
{
    return true;
}

// A sheet's picture has no one colour, nor has a paper the picture shows through.
std::optional<PackedColor> CanvasEffectV2::getPaperTone() const
{
    if (imageStyleMode == 1 || canvasColorStrength < 1.0f)
        return std::nullopt;

    // Keeps the upper three bytes and sets the lowest to 255, so 0x33669980 becomes 0x336699ff.
    return (PackedColor) ((canvasColor & ~(PackedColor) 0xff) | 0xff);
}

//==============================================================================
void CanvasEffectV2::render (LayerRenderContext& context)
{
    // Only the address is kept, to tell at the end whether the base class reused its output image.
    // The pointer must not be followed after Layer::render, which may have released that image.
    const auto* previousOutput = outputImage;
    Layer::render (context);
    publish();

    if (outputImage == nullptr || ! outputImage->hasPixels())
    {
        // With no output there must be no mask or paper from an earlier render for
        // postProcessComposition to pick up.
        releaseDerivedImages();
        return;
    }

    // A layer that never had a picture of its own lays its edge over this one.
    {
        // The test and the placing share one lock, so a placement set by another thread in between
        // is not overwritten.
        const juce::ScopedLock sl (settingsLock);

        if (! edgePlaced)
            placeEdgeOver (outputImage);
    }

    // Loaded before the GL lock is taken, so the lock is not held while the pack is read.
    loadEdgeImage (context);

    const GLLock::ScopedLockType gpuLock (glLock);

    // A stop is heard between the steps: at full size each takes seconds.
    workstop::check();
    renderEdgeMask (context);
    workstop::check();

    // Redrawn (and cleared) whenever it is shown: one of the same size is kept.
    const int previewWidth = juce::jmax (1, outputImage->width / 2), previewHeight = juce::jmax (1, outputImage->height / 2);

    // Half the picture's size, matching the factor 0.5 in updateDragPreview: 801 x 601 gives 400 x
    // 300. The minimum of 1 keeps a picture one pixel wide from asking for an empty image.
    if (dragPreview == nullptr || dragPreview->width != previewWidth || dragPreview->height != previewHeight)
    {
        releaseAndClear (dragPreview);
        dragPreview = new SxImageRgbaBytes (previewWidth, previewHeight);
    }

    // A full-size render builds its paper straight into the picture it returns.
    if (context.releaseBuffers)
        releaseAndClear (paperImage);
    else
        buildPaperImage (outputImage->width, outputImage->height, takePaperSettings(), context.renderScale, context.preview);

    // The layers above draw on nothing; a newly made image is clear already
    // (and its untouched pages cost no memory).
    if (outputImage == previousOutput)
        outputImage->clear();

    GPUImageOpenGLESContext::useContext();
}

void CanvasEffectV2::loadEdgeImage (const LayerRenderContext& context)
{
    // Keeps the loaded edge while name, preview flag and generation all match. The preview flag
    // counts because thumbnails and full-size edges come from different folders.
    const auto name = getEdgeImageName();

    // "aNone" is the list's "no edge" entry: never an edge, whatever the pack holds.
    if (name.isEmpty() || name == noEdgeName)
    {
        releaseEdgeImage();
        return;
    }

    // Read before loading: if the picture changes during the load, the number stored below is
    // already out of date and the next render loads again.
    const auto generation = edgeImageGeneration.load();

    if (edgeImage != nullptr && name == edgeImageLoadedName && context.preview == edgeImageLoadedForPreview
         && generation == edgeImageLoadedGeneration)
        return;

    // Released first, so a failed load leaves no edge rather than the previous one, and the next
    // render tries again.
    releaseEdgeImage();

    // Names from files are only ever looked up in the pack's index.
    edgeImage = loadResourceAlpha (context.preview ? "Thumbnail_Edges" : "Edges", name);

    if (edgeImage != nullptr && ! edgeImage->hasPixels())
        releaseAndClear (edgeImage);

    if (edgeImage == nullptr)
        return;

    // Thumbnails are stored inverted.
    if (context.preview)
        edgeImage->invert();

    edgeImageLoadedName = name;
    edgeImageLoadedForPreview = context.preview;
    edgeImageLoadedGeneration = generation;
}

void CanvasEffectV2::renderEdgeMask (const LayerRenderContext& context)
{
    // Cleared before the tests below, so each early return leaves no mask and the composition is
    // then laid over the paper whole.
    releaseAndClear (edgeMask);

    if (edgeImage == nullptr || outputImage == nullptr || ! outputImage->hasPixels())
        return;

    edgeMask = new SxImageAlphaByte (outputImage->width, outputImage->height);

    if (! edgeMask->hasPixels())
    {
        releaseAndClear (edgeMask);
        return;
    }

    auto placement = getEdgePlacement();
    // The corners are worked out afresh on the copy, since a change made through getPlacements
    // need not have updated them.
    placement.updateCorners();
    placement.warpAlphaImage (*edgeMask, *edgeImage, std::nullopt, false, context.releaseBuffers, 1.0f);

    // The three controls are read together before the slow blur, so a control moved during it does
    // not mix old and new values in one mask.
    const float blend = canvasBlendStrength;
    const float strokeSize = strokeSizeStrength;
    const float strokeDirection = direction;

    // A blend of 0 leaves the edge sharp, while values just above it start at about 6.25 pixels.
    // At render scale 1, 0.5 gives 15.625 and 1 gives 25; the scale keeps the softness in
    // proportion at other sizes.
    if (blend != 0.0f)
        fractionalBoxBlurAlpha (*edgeMask, *edgeMask, (blend * 0.75f + 0.25f) * 25.0f * context.renderScale);

    // Thumbnails show the edge without its strokes.
    if (context.preview)
        return;

    drawEdgeStrokes (context, strokeSize, strokeDirection);
}

//==============================================================================
SxImageRgbaBytes* CanvasEffectV2::postProcessComposition (LayerRenderContext& context)
{
    // Fills secondImage with paper first, then composites the input over it. Null is returned when
    // there is no input or no second image to draw in.
    auto* input = context.inputImage;

    if (input == nullptr || ! input->hasPixels())
        return nullptr;

    const GLLock::ScopedLockType gpuLock (glLock);

    allocateSecondImage (context);

    if (secondImage == nullptr)
        return nullptr;

    auto& result = *secondImage;
    auto region = context.region;
    // Region edges are inclusive, so the last column is width - 1.
    clipRegionToBounds (region, ImageRegion::of (0.0f, 0.0f, (float) result.width - 1.0f, (float) result.height - 1.0f));

    const auto settings = takePaperSettings();

    auto paperFits = [this, &result]
    {
        // Asked twice, before and after the build, because buildPaperImage can fail and leave no
        // paper.
        return paperImage != nullptr && paperImage->width == result.width && paperImage->height == result.height;
    };

    // A paper left over from a full-size render, or none at all: build the one this picture needs.
    if (! context.releaseBuffers && ! paperFits())
        buildPaperImage (result.width, result.height, settings, context.renderScale, context.preview);

    const bool paperFitsResult = paperFits();

    if (context.releaseBuffers)
    {
        // The saved picture keeps the relief the preview showed on the working image.
        auto* working = layerCallback != nullptr ? layerCallback->getWorkingImage() : nullptr;
        // Only the longer sides are compared, so the orientation does not matter: a 1000 x 800
        // working image and a 4000 x 3200 result pass 1000 and 4000.
        const float reliefFactor = working != nullptr
                                       ? getReliefFactor (juce::jmax (working->width, working->height),
                                                          juce::jmax (result.width, result.height))
                                       : 1.0f;

        // Draws straight into the result, over its whole area and not just the region, which
        // spares a second full-size image.
        buildPaper (result, settings, context.renderScale, false, reliefFactor);
        workstop::check();
    }
    else if (paperFitsResult)
    {
        // The target point is the region's own corner, so the paper keeps its place and its grain
        // lines up between regions.
        result.copyRegion (*paperImage, region, { region.left, region.top });
    }
    else
    {
        // Clears what an earlier pass may have left, as the input is composited over whatever is
        // here.
        result.fillRegion (region, 0);
    }

    // The mask is used only at exactly the result's size. One from a render at another size is
    // passed over, as is a missing one, and the input is then laid on without an edge.
    if (edgeMask != nullptr && edgeMask->width == result.width && edgeMask->height == result.height)
        result.compositeThroughMask (*input, *edgeMask, region);
    else
        result.compositeOver (*input, region);

    // Cuts the result to the outline of the chosen sheet. This has to follow the compositing,
    // which would otherwise put paint back where the sheet is transparent.
    if (! context.releaseBuffers && paperFitsResult && settings.imageStyleMode == 1 && settings.canvasImageName.isNotEmpty())
        result.multiplyAlphaByImageAlpha (*paperImage, region);

    GPUImageOpenGLESContext::useContext();
    return secondImage;
}

//==============================================================================
SxImageRgbaBytes* CanvasEffectV2::updateDragPreview()
{
    // There is nothing to show until a render has both loaded an edge and made the preview image.
    if (edgeImage == nullptr || dragPreview == nullptr || ! dragPreview->hasPixels() || ! edgeImage->hasPixels())
        return nullptr;

    // The placement is in units of the full picture, so 0.5 brings it to the half-size preview: a
    // centre at 400 lands at 200.
    drawPlacedSilhouette (*dragPreview, getEdgePlacement(), 0.5f, *edgeImage, 100);
    return dragPreview;
}
