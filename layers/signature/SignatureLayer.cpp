/*
 * Holds the settings and content of a signature layer and carries them through random starting
 * values, saving, loading and changes of picture size. Text, drawn strokes and placement are
 * guarded by contentLock and handed out as copies, so a mask can be built from a copy of the
 * content without holding the lock. A new source picture resets the placement, so a stored one has
 * to be loaded after it. Fonts go by ids that are positions, counted from 1, in a list of
 * installed fonts filled once in the process.
 */
#include "layers/signature/SignatureLayer.h"
#include "layers/chalk/ChalkEffectSettings.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/drawing/MaskStroke.h"
#include "foundation/FontGlyphs.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include <cmath>
#include <mutex>

namespace
{
    // The text has 18 characters, so its tails from index 0 to 17 are non-empty and all differ.
    // They are the keys of saved lists: with another text, lists already saved would no longer be
    // found.
    const char* const drawListKeyText = "signatureDrawList:";
    // The old form would key list 18 with the empty text, which a property set cannot hold.
    constexpr int oldKeyCount = 18;
    constexpr PackedColor opaqueWhite = packed::make (255, 255, 255, 255);

    juce::Point<float> sizeOf (const SxImageRgbaBytes& image) noexcept
    {
        return { (float) image.width, (float) image.height };
    }

    bool hasSize (const SxImageRgbaBytes* image) noexcept
    {
        return image != nullptr && image->width > 0 && image->height > 0;
    }

    // A NaN or infinite value must be caught before it reaches a cast to int, whose result would
    // be undefined.
    bool isFinite (const SxPlacement& p) noexcept
    {
        return std::isfinite (p.center.x) && std::isfinite (p.center.y)
                && std::isfinite (p.scale.x) && std::isfinite (p.scale.y) && std::isfinite (p.orientation);
    }

    juce::String withoutPictureExtension (const juce::String& name)
    {
        // The whole || test decides the choice. Case is ignored and four characters go:
        // "Artistic_01.PNG" becomes "Artistic_01", while a name ending in ".jpeg" stays as it is.
        const auto lower = name.toLowerCase();
        return lower.endsWith (".png") || lower.endsWith (".jpg") ? name.dropLastCharacters (4) : name;
    }
}

SignatureLayer::SignatureLayer()
{
    // The cast cuts off the fraction, so draws below 1 give 0, 1 or 2; 0.7 gives 2.1 and so 2.
    alignmentMode = (int) (nextSystemRandom() * 3.0f);
    // Drawn once and turned into a font by selectedFont on request, so repeated requests give the
    // same font.
    fontPick = nextSystemRandom();
    strokeSeed = nextSystemRandom() * 100.0f;

    // Named with its class because a call from a constructor cannot reach a derived class's
    // override.
    SignatureLayer::randomizeSettings();
}

SignatureLayer::~SignatureLayer()
{
    // An open editor puts the pad mask back before the mask goes, and the
    // page gives back the shared font box.
    destroyControls();

    releaseImages();
    releaseAndClear (signaturePadMask);
}

void SignatureLayer::releaseImages()
{
    releaseAndClear (placementSizeMask);
    releaseAndClear (dragPreview);
    releaseAndClear (strokeImage);
}

//==============================================================================
Layer* SignatureLayer::createInstance()
{
    return new SignatureLayer();
}

void SignatureLayer::releaseControls()
{
    releaseAndClear (placementSizeMask);
    releaseAndClear (dragPreview);
    textChangePending = false;
    Layer::releaseControls();
}

void SignatureLayer::resetToDefaults()
{
    textChangePending = false;
    sigStyle = 0;
    textureSize = 0;
    mBrushSize = 0.0f;
    overlayStrength = 0.0f;
    overlayTextureFileName = "Artistic_01";
    strokeSeed = nextSystemRandom() * 100.0f;
    strokeVariation = 0.0f;
    sigColor = opaqueWhite;
    sigColorStrength = 0.0f;

    // This leaves sigColor alone, so a reset ends with white, while randomizing by itself keeps
    // the present colour.
    randomizeSettings();
}

void SignatureLayer::randomizeSettings()
{
    // Text, drawn strokes, font, alignment and placement stay as they are; only the look is drawn
    // anew.
    textChangePending = false;
    sigStyle = 0;
    textureSize = (int) (nextSystemRandom() * 2.0f);
    // The draws are scaled and then shifted, which keeps these values away from zero: for draws
    // from 0 to 1 the brush size lies between 0.125 and 0.375, and strokeVariation between 0.25
    // and 0.6.
    mBrushSize = nextSystemRandom() * 0.25f + 0.125f;
    brushThickness = nextSystemRandom() * 0.5f + 0.25f;
    overlayStrength = nextSystemRandom() * 0.75f + 0.25f;
    overlayTextureFileName = "Artistic_01";
    strokeSeed = nextSystemRandom() * 100.0f;
    strokeVariation = nextSystemRandom() * 0.35f + 0.25f;
    sigColorStrength = nextSystemRandom() * 0.25f + 0.75f;

    refreshControls();

    if (layerManager != nullptr)
        layerManager->markAllLayersDirty();
}

juce::String SignatureLayer::getDisplayName()
{
    return "Signature";
}

bool SignatureLayer::tabPagesScrollable()
{
    return true;
}

int SignatureLayer::getTabPageCount()
{
    return 1;
}

void SignatureLayer::layoutHookA() {}
void SignatureLayer::layoutHookB() {}

juce::Font SignatureLayer::getFontForId (int id)
{
    const auto& fonts = getInstalledFonts();
    // Id 1 is the first font in the list; 0 or an id past the end gives JUCE's default font, at
    // the same height of 16.
    return (id >= 1 && id <= fonts.size() ? fonts.getReference (id - 1) : juce::Font()).withHeight (16.0f);
}

SxImageRgbaBytes* SignatureLayer::stepDragPreview (bool redraw)
{
    // A quarter of the output's size, 250 x 200 for 1000 x 800, to agree with the scale of 0.25
    // given to drawPlacedSilhouette. It is kept until released, and the layer goes on owning it
    // when it is returned.
    if (dragPreview == nullptr && outputImage != nullptr)
        dragPreview = new SxImageRgbaBytes ((int) ((float) outputImage->width * 0.25f),
                                            (int) ((float) outputImage->height * 0.25f));

    // The preview may have been made above even when this returns null.
    if (placementSizeMask == nullptr || ! redraw)
        return nullptr;

    if (dragPreview != nullptr)
        drawPlacedSilhouette (*dragPreview, getPlacement(), 0.25f, *placementSizeMask, 155);

    return dragPreview != nullptr && dragPreview->hasPixels() ? dragPreview : nullptr;
}

void SignatureLayer::releaseDragPreview()
{
    releaseAndClear (dragPreview);
}

//==============================================================================
juce::String SignatureLayer::getText() const
{
    const juce::ScopedLock sl (contentLock);
    return text;
}

void SignatureLayer::setText (const juce::String& newText)
{
    const juce::ScopedLock sl (contentLock);
    text = newText;
}

std::vector<DrawnStroke> SignatureLayer::getDrawLists() const
{
    const juce::ScopedLock sl (contentLock);
    // The copy is made before the lock is let go; a reference would let setDrawLists replace the
    // lists while the caller reads them.
    return drawLists;
}

void SignatureLayer::setDrawLists (const std::vector<DrawnStroke>& newLists)
{
    const juce::ScopedLock sl (contentLock);
    drawLists = newLists;
}

SxPlacement SignatureLayer::getPlacement() const
{
    const juce::ScopedLock sl (contentLock);
    return placement;
}

void SignatureLayer::setPlacement (const SxPlacement& newPlacement)
{
    const juce::ScopedLock sl (contentLock);
    placement = newPlacement;
    // The corners follow from the other values, so they are worked out under the same lock and no
    // reader gets new values with old corners.
    placement.updateCorners();
    placed = true;
}

void SignatureLayer::placeDefault (const SxImageRgbaBytes* image)
{
    if (! hasSize (image))
        return;

    SxPlacement p;
    // A 1000 x 800 picture gets its centre at 500, 400. The size comes from fixed defaults,
    // whatever the picture measures.
    p.center = { (float) image->width * 0.5f, (float) image->height * 0.5f };
    p.scale = { defaultWidth, defaultHeight };
    p.orientation = 0.0;
    setPlacement (p);
}

SignatureLayer::Content SignatureLayer::takeContent() const
{
    Content content;
    content.sigStyle = sigStyle;
    content.alignmentMode = alignmentMode;
    // Comes before the lock is taken, because the first call may have to list and test every
    // installed font, and the lock would hold up other users of the content meanwhile.
    content.currentSelectedFont = selectedFont();
    content.textSpacingMode = textSpacingMode;

    const juce::ScopedLock sl (contentLock);
    content.text = text;
    content.drawLists = drawLists;
    return content;
}

SxImageAlphaByte* SignatureLayer::buildSignatureMask (int w, int h) const
{
    return buildSignatureMask (takeContent(), w, h);
}

juce::String SignatureLayer::getDrawListKey (int index)
{
    const juce::String whole (drawListKeyText);
    // Index 0 gives the whole text, 3 gives "natureDrawList:", 17 gives ":", and from 18 on the
    // number is appended, as in "signatureDrawList:18".
    return index < oldKeyCount ? whole.substring (index) : whole + juce::String (index);
}

//==============================================================================
void SignatureLayer::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::saveState (dictionary, options);

    dictionary.setInt ("sigStyle", sigStyle);
    dictionary.setInt ("textureSize", textureSize);
    dictionary.setInt ("alignmentMode", alignmentMode);

    // The font comes from selectedFont, so a font not yet picked is saved as a definite id and the
    // saved signature keeps it.
    const auto content = takeContent();
    dictionary.setString ("text", content.text);
    dictionary.setInt ("currentSelectedFont", content.currentSelectedFont);
    dictionary.setInt ("textSpacingMode", textSpacingMode);
    dictionary.setFloat ("mBrushSize", mBrushSize);
    dictionary.setFloat ("brushThickness", brushThickness);
    dictionary.setFloat ("overlayStrength", overlayStrength);
    dictionary.setString ("overlayTextureFileName", overlayTextureFileName);
    chalksettings::writeColor (dictionary, "sigColor", sigColor);
    dictionary.setFloat ("sigColorStrength", sigColorStrength);

    auto* working = layerCallback != nullptr ? layerCallback->getWorkingImage() : nullptr;
    // Without a working picture the placement is written against a nominal 1000 x 1000.
    const auto imageSize = hasSize (working) ? sizeOf (*working) : juce::Point<float> (1000.0f, 1000.0f);
    getPlacement().saveToPropertySet (dictionary, "edgePlacement", imageSize, 4);

    dictionary.setInt ("numOfDrawLists", (int) content.drawLists.size());

    for (size_t i = 0; i < content.drawLists.size(); ++i)
    {
        const auto& list = content.drawLists[i];
        writePointList (list.points, list.padSize, dictionary, getDrawListKey ((int) i));
    }
}

void SignatureLayer::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    auto* working = layerCallback != nullptr ? layerCallback->getWorkingImage() : nullptr;

    // A stored placement can be read only against a picture with a size. Without one, placeDefault
    // returns at once and the present placement stays.
    if (dictionary.containsKey ("edgePlacement") && hasSize (working))
    {
        SxPlacement loaded;
        loaded.loadFromPropertySet (dictionary, "edgePlacement", sizeOf (*working), 4);

        if (isFinite (loaded))
            setPlacement (loaded);
        else
            placeDefault (working);
    }
    else
    {
        placeDefault (working);
    }

    sigStyle = chalksettings::readInt (dictionary, "sigStyle", 0);
    textureSize = chalksettings::readInt (dictionary, "textureSize", 0);
    alignmentMode = chalksettings::readInt (dictionary, "alignmentMode", 0);
    // Held in a local until the stroke lists are read too, so text and lists change together under
    // one lock.
    const auto loadedText = dictionary.getValue ("text", {}).substring (0, maximumTextLength);
    currentSelectedFont = chalksettings::readInt (dictionary, "currentSelectedFont", 0);
    textSpacingMode = chalksettings::readInt (dictionary, "textSpacingMode", 0);
    mBrushSize = chalksettings::readFloat (dictionary, "mBrushSize", 0.0f, 0.0f, 1.0f);
    brushThickness = chalksettings::readFloat (dictionary, "brushThickness", 0.0f, 0.0f, 1.0f);
    overlayStrength = chalksettings::readFloat (dictionary, "overlayStrength", 0.0f, 0.0f, 1.0f);
    overlayTextureFileName = withoutPictureExtension (dictionary.getValue ("overlayTextureFileName", {}));
    sigColor = chalksettings::readColor (dictionary, "sigColor");
    sigColorStrength = chalksettings::readFloat (dictionary, "sigColorStrength", 0.0f, 0.0f, 1.0f);

    // Every list needs a key of its own, so the count can never exceed the keys present.
    const int storedCount = chalksettings::readInt (dictionary, "numOfDrawLists", 0);
    // With 40 properties, a stored count of 1000000 becomes 40 and -3 becomes 0, which bounds the
    // reserve below.
    const int count = juce::jlimit (0, dictionary.getAllProperties().size(), storedCount);
    std::vector<DrawnStroke> loadedLists;
    loadedLists.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        auto key = getDrawListKey (i);

        // From index 18 on the numbered key is tried first, and the old form only when that key is
        // absent.
        if (i >= oldKeyCount && ! dictionary.containsKey (key))
            key = juce::String (drawListKeyText).substring (i);

        DrawnStroke list;
        readPointList (list.points, list.padSize, dictionary, key);
        loadedLists.push_back (std::move (list));
    }

    {
        const juce::ScopedLock sl (contentLock);
        text = loadedText;
        drawLists = std::move (loadedLists);
    }

    Layer::loadState (dictionary, options);
    // Comes last, so the controls show the loaded values.
    refreshControls();
}

void SignatureLayer::sourceImageChanged (SxImageRgbaBytes* workingImage, bool flag)
{
    Layer::sourceImageChanged (workingImage, flag);

    releaseAndClear (signaturePadMask);
    signaturePadMask = new SxImageAlphaByte (padMaskWidth, padMaskHeight);

    // The new mask starts at 255 throughout. One without memory for its pixels is dropped, so the
    // pointer is either null or has pixels.
    if (signaturePadMask->hasPixels())
        signaturePadMask->fillRegion (ImageRegion::of (0.0f, 0.0f, (float) padMaskWidth - 1.0f, (float) padMaskHeight - 1.0f), 255);
    else
        releaseAndClear (signaturePadMask);

    // The earlier placement is lost here, even for a picture of the same size.
    placeDefault (workingImage);
}

void SignatureLayer::releaseCaches()
{
    // The tensor field lives only while a render runs.
    Layer::releaseCaches();
}

void SignatureLayer::mapPlacement (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    if (! hasSize (from) || ! hasSize (to))
        return;

    // One lock covers both steps, so the rescaled placement is never seen with the corners of the
    // old size.
    const juce::ScopedLock sl (contentLock);
    placement.fitToSize (sizeOf (*to), sizeOf (*from), 1);
    placement.updateCorners();
}

void SignatureLayer::rescaleStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to)
{
    Layer::rescaleStrokes (from, to);
    mapPlacement (from, to);
}

void SignatureLayer::rescaleStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleStrokesInverse (a, b);
    // The pictures are swapped, so rescaleStrokes and then this call with the same two arguments
    // take the placement from the first size to the second and back.
    mapPlacement (b, a);
}

//==============================================================================
juce::Point<int> SignatureLayer::getMaskSize (const SxPlacement& p, int longerSide) noexcept
{
    auto size = isFinite (p) ? p.scale : juce::Point<float> (defaultWidth, defaultHeight);
    // The limit is twice the longer side, applied before the cast: for a longer side of 1000, a
    // scale of 2500.7 x 300.9 gives 2000 x 300. A negative side counts as 0, and a result under
    // one pixel either way gives 0 x 0.
    const float limit = 2.0f * (float) juce::jmax (0, longerSide);
    const int w = (int) juce::jmin (size.x, limit);
    const int h = (int) juce::jmin (size.y, limit);

    if (w < 1 || h < 1)
        return {};

    return { w, h };
}

int SignatureLayer::selectedFont() const
{
    if (currentSelectedFont != fontNotYetPicked)
        return currentSelectedFont;

    const auto& readable = getReadableFontIds();

    // With no readable font the id is 0, which getFontForId answers with the default font.
    if (readable.empty())
        return 0;

    const int count = (int) readable.size();
    // A fontPick of 0.5 among 7 fonts gives 3.5 and so entry 3; the cap keeps a pick of exactly 1
    // on the last entry, 6. The entry holds a font id, not an index.
    return readable[(size_t) juce::jmin ((int) (fontPick * (float) count), count - 1)];
}

const std::vector<int>& SignatureLayer::getReadableFontIds()
{
    // A symbol or maths font would show a new signature as symbols, or as nothing.
    static std::vector<int> ids;
    static std::once_flag once;

    // Fonts are tested once in the process; other threads wait here until the list is complete,
    // after which it is only read.
    std::call_once (once, []
    {
        const auto& fonts = getInstalledFonts();
        for (int i = 0; i < fonts.size(); ++i)
            if (fontDrawsText (fonts.getReference (i), newLayerText))
                ids.push_back (i + 1);
    });

    return ids;
}

const juce::Array<juce::Font>& SignatureLayer::getInstalledFonts()
{
    // Ids are positions in this list, so it must not be reordered or filled again while the
    // process runs.
    static juce::Array<juce::Font> fonts;
    static std::once_flag once;
    std::call_once (once, [] { juce::Font::findFonts (fonts); });
    return fonts;
}

int SignatureLayer::findInstalledFontId (const juce::String& typefaceName)
{
    const auto& fonts = getInstalledFonts();

    // The first font with this name wins, in upper or lower case; 0 means none was found.
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts.getReference (i).getTypefaceName().equalsIgnoreCase (typefaceName))
            return i + 1;

    return 0;
}
