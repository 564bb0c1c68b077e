#include "layers/drawing/StudioBaseEffect.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/drawing/SxBrush.h"
#include "document/SxBrushLineTool.h"
#include "foundation/BrushStamps.h"
#include "foundation/FloatToInt.h"
#include "foundation/ImageBlurs.h"
#include "foundation/ParallelRows.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/RegionSpan.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxResourcePack.h"
#include "gpu/GLLock.h"
#include "gpu/TiledImageJobs.h"
#include "foundation/UiImageTable.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxComponentAdditions.h"
#include <cmath>
#include <cstring>

namespace
{
    SxImageAlphaByte* newMask (int width, int height)
    {
        auto* image = new SxImageAlphaByte (width, height);

        if (! image->hasPixels())
            releaseAndClear (image);

        return image;
    }

    ImageRegion boundsOf (int width, int height) noexcept
    {
        return ImageRegion::of (0.0f, 0.0f, (float) (width - 1), (float) (height - 1));
    }

    //==============================================================================
    struct SharedOverlayName
    {
        std::mutex lock;
        juce::String name { "Artistic_01" };
    };

    SharedOverlayName& sharedOverlayName()
    {
        static SharedOverlayName shared;
        return shared;
    }

    // The dabs of the stroke being painted, shared by every drawing layer
    // (one stroke is painted at a time).
    struct LiveStrokeBuffer
    {
        ~LiveStrokeBuffer() { releaseAndClear (buffer); }

        std::mutex lock;
        SxImageAlphaByte* buffer = nullptr;
    };

    LiveStrokeBuffer& liveStroke()
    {
        static LiveStrokeBuffer live;
        return live;
    }

    void releaseLiveStrokeBuffer()
    {
        auto& live = liveStroke();
        const std::lock_guard<std::mutex> lock (live.lock);
        releaseAndClear (live.buffer);
    }

    //==============================================================================
    // Values from files: non-finite reads as the default, the rest is limited to 0..1.
    float readUnitValue (const SxPropertySet& dictionary, const juce::String& key, float defaultValue)
    {
        const float value = dictionary.getFloatValue (key, defaultValue);
        return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : defaultValue;
    }

    // Every such ending goes, so a name loads the same however often it is
    // saved and loaded again.
    juce::String withoutImageExtension (juce::String name)
    {
        while (name.endsWithIgnoreCase (".jpg") || name.endsWithIgnoreCase (".png"))
            name = name.dropLastCharacters (4);

        return name;
    }

    // Mask stroke keys. Index i of the erase/restore list is written after the
    // key's stem and index j of the smudge list after the stem and "2", so
    // "pointList20" would be both stroke 20 and smudge stroke 0. Strokes from
    // index 20 on therefore use the stem with ":" (read back with a fallback
    // to the old key, which older files used).
    juce::String strokeKey (const char* stem, const juce::String& suffix, int index)
    {
        if (suffix.isEmpty() && index >= 20)
            return juce::String (stem) + ":" + juce::String (index);

        return juce::String (stem) + suffix + juce::String (index);
    }

    juce::String existingStrokeKey (const SxPropertySet& dictionary, const char* stem, const juce::String& suffix, int index)
    {
        const auto key = strokeKey (stem, suffix, index);

        if (dictionary.containsKey (key))
            return key;

        return juce::String (stem) + suffix + juce::String (index);
    }

    //==============================================================================
    // The mask arithmetic shared by the replay and the merge of a painted
    // stroke, so a replayed mask equals the painted one byte for byte.
    void scaleCoverage (SxImageAlphaByte& coverage, const RegionSpan& span, float opacity)
    {
        for (int y = span.y0; y <= span.y1; ++y)
        {
            uint8_t* c = coverage.getRow (y);

            for (int x = span.x0; x <= span.x1; ++x)
                if (c[x] != 0)
                    c[x] = (uint8_t) clampToByte ((float) c[x] * opacity);
        }
    }

    void mergeCoverage (SxImageAlphaByte& target, const SxImageAlphaByte& coverage, const RegionSpan& span, bool erase)
    {
        for (int y = span.y0; y <= span.y1; ++y)
        {
            const uint8_t* c = coverage.getRow (y);
            uint8_t* m = target.getRow (y);

            for (int x = span.x0; x <= span.x1; ++x)
            {
                if (erase)
                    m[x] = (uint8_t) clampToByte ((float) (255 - c[x]) / 255.0f * (float) m[x]);
                else
                    m[x] = (uint8_t) (m[x] + (c[x] * (255 - m[x])) / 255);
            }
        }
    }

    // Fills the mask from its start value and replays the strokes; the
    // scratch image (the mask's size) is zero before and after.
    void replayStrokes (SxImageAlphaByte& target, SxImageAlphaByte& scratch, bool initial,
                        const std::vector<MaskStroke>& list)
    {
        std::memset (target.pixels, initial ? 255 : 0, target.getNumBytes());
        const auto bounds = boundsOf (scratch.width, scratch.height);

        for (const auto& stroke : list)
        {
            if (stroke.points.isEmpty())
                continue;

            SxBrush strokeBrush ((float) truncToInt (stroke.brushSize), 1.0f, 1.0f);
            strokeBrush.buildTip();

            const float r = stroke.brushSize * 0.5f + 3.0f;
            auto box = ImageRegion::none();

            for (const auto& p : stroke.points)
            {
                stampBrush (scratch, p, 255, strokeBrush);
                box.left = juce::jmin (box.left, p.x - r);
                box.top = juce::jmin (box.top, p.y - r);
                box.right = juce::jmax (box.right, p.x + r);
                box.bottom = juce::jmax (box.bottom, p.y + r);
            }

            clipRegionToBounds (box, bounds);
            const auto span = RegionSpan::of (box, scratch.width, scratch.height);

            if (span.isEmpty())
                continue;

            scaleCoverage (scratch, span, stroke.opacity);
            mergeCoverage (target, scratch, span, stroke.erase);
            scratch.fillRegion (box, 0);
        }
    }

    //==============================================================================
    // A colour of the result laid over the pixel below with weight w (1..254).
    inline void layOver (uint8_t* d, int w, int r, int g, int b) noexcept
    {
        const int t = div255 (d[0] * (255 - w));
        const int sum = w + t;
        d[1] = (uint8_t) ((r * w + d[1] * t) / sum);
        d[2] = (uint8_t) ((g * w + d[2] * t) / sum);
        d[3] = (uint8_t) ((b * w + d[3] * t) / sum);
        d[0] = (uint8_t) sum;
    }

    // How the stroke being painted changes a mask byte, before it is merged.
    struct LiveMaskRule
    {
        enum Kind { unchanged, add, remove } kind = unchanged;
        uint8_t scaled[256] {};   // trunc (L x opacity)

        LiveMaskRule() = default;

        LiveMaskRule (Kind k, float opacity) : kind (k)
        {
            for (int l = 0; l < 256; ++l)
                scaled[l] = (uint8_t) clampToByte ((float) l * opacity);
        }

        int apply (int m, int l) const noexcept
        {
            switch (kind)
            {
                case add:     return m + div255 ((255 - m) * scaled[l]);
                case remove:  return div255 (m * (255 - scaled[l]));
                case unchanged:
                default:      return m;
            }
        }
    };

    bool sameSize (const SxImageAlphaByte* a, const SxImageRgbaBytes* b) noexcept
    {
        return a != nullptr && b != nullptr && a->width == b->width && a->height == b->height;
    }

    bool sameSize (const SxImageRgbaBytes* a, const SxImageRgbaBytes* b) noexcept
    {
        return a != nullptr && b != nullptr && a->width == b->width && a->height == b->height;
    }

    // Whether the sender is the control: the same object, or a component (or
    // the parent of one) carrying the control's name.
    bool isControl (juce::Component* sender, const void* control, const char* name)
    {
        if (sender == nullptr)
            return false;

        if (control != nullptr && sender == control)
            return true;

        if (sender->getName() == name || sender->getComponentID() == name)
            return true;

        auto* parent = sender->getParentComponent();
        return parent != nullptr && (parent == control || parent->getName() == name);
    }

    bool hasName (juce::Component* sender, const char* name)
    {
        return sender != nullptr && (sender->getName() == name || sender->getComponentID() == name);
    }
}

//==============================================================================
struct StudioBaseEffect::MaskReplay
{
    std::vector<MaskStroke> strokes, smudgeStrokes;
    bool initialFill = true, initialFill2 = false;
    uint64_t generation = 0;
};

StudioBaseEffect::SharedSettings& StudioBaseEffect::getSharedSettings()
{
    static SharedSettings shared;
    return shared;
}

juce::String StudioBaseEffect::getSharedOverlayName()
{
    auto& shared = sharedOverlayName();
    const std::lock_guard<std::mutex> lock (shared.lock);
    return shared.name;
}

void StudioBaseEffect::setSharedOverlayName (const juce::String& newName)
{
    auto& shared = sharedOverlayName();
    const std::lock_guard<std::mutex> lock (shared.lock);
    shared.name = newName;
}

//==============================================================================
StudioBaseEffect::StudioBaseEffect()
{
    // The strokes are laid over whatever input composition hands in, so a
    // change below needs no new strokes.
    dependsOnInput = false;
    initialFill = true;
    initialFill2 = false;
    StudioBaseEffect::resetToDefaults();
}

StudioBaseEffect::~StudioBaseEffect()
{
    deleteCreatedTools();
    releaseStrokeImages();
    brush.reset();
    releaseMasks();

    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    strokes.clear();
    smudgeStrokes.clear();
}

void StudioBaseEffect::releaseMasks()
{
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    releaseAndClear (mask);
    releaseAndClear (smudgeMask);
}

void StudioBaseEffect::releaseStrokeImages()
{
    releaseAndClear (strokeImage);
    releaseAndClear (smudgeImage);
}

void StudioBaseEffect::replaceStrokeImage (SxImageRgbaBytes* newImage)
{
    if (newImage == strokeImage)
        return;

    releaseAndClear (strokeImage);
    strokeImage = newImage;
}

void StudioBaseEffect::replaceSmudgeImage (SxImageRgbaBytes* newImage)
{
    if (newImage == smudgeImage)
        return;

    releaseAndClear (smudgeImage);
    smudgeImage = newImage;
}

std::vector<MaskStroke> StudioBaseEffect::getStrokes() const
{
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    return strokes;
}

std::vector<MaskStroke> StudioBaseEffect::getSmudgeStrokes() const
{
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    return smudgeStrokes;
}

bool StudioBaseEffect::getInitialFill() const
{
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    return initialFill;
}

bool StudioBaseEffect::getInitialFill2() const
{
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    return initialFill2;
}

juce::String StudioBaseEffect::getOverlayTextureFileName() const
{
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    return overlayTextureFileName;
}

void StudioBaseEffect::setOverlayTextureFileName (const juce::String& newName)
{
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    overlayTextureFileName = newName;
}

SxImageAlphaByte* StudioBaseEffect::copyMask (bool smudge) const
{
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    const auto* source = smudge ? smudgeMask : mask;
    return source != nullptr ? new SxImageAlphaByte (*source) : nullptr;
}

//==============================================================================
float StudioBaseEffect::getEffectiveColorEnhance() const
{
    const auto& shared = getSharedSettings();
    return shared.colorEnhanceLinked ? shared.colorEnhance : colorEnhance;
}

float StudioBaseEffect::getEffectiveFinishStrength() const
{
    const auto& shared = getSharedSettings();
    return shared.finishLinked ? shared.finishStrength : overlayStrength;
}

juce::String StudioBaseEffect::getEffectiveOverlayName() const
{
    if (getSharedSettings().finishLinked)
    {
        const auto sharedName = getSharedOverlayName();

        if (sharedName.isNotEmpty())
            return sharedName;
    }

    return getOverlayTextureFileName();
}

//==============================================================================
Layer* StudioBaseEffect::createInstance()
{
    return new StudioBaseEffect();
}

juce::String StudioBaseEffect::getDisplayName()
{
    return "BaseEffect";
}

void StudioBaseEffect::resetToDefaults()
{
    opacity = 1.0f;
    colorEnhance = 0.0f;
    overlayStrength = 0.0f;
    setOverlayTextureFileName ("Artistic_01");
    randomizeSettings();
}

void StudioBaseEffect::randomizeSettings()
{
    colorEnhance = nextSystemRandom() * 0.35f;

    const float pick = nextSystemRandom();
    const auto names = resourceEntryNames ("Artistic_Overlay", false);
    const int count = juce::jmin (resourceEntryCount ("Artistic_Overlay"), names.size());

    if (! getSharedSettings().finishLinked && count > 0)
        setOverlayTextureFileName (names[juce::jmin (truncToInt (pick * (float) count), count - 1)]);

    overlayStrength = nextSystemRandom() * 0.3f + 0.2f;

    if (! (nextSystemRandom() > 0.7f))
        overlayStrength = 0.0f;

    if (! tabPages.isEmpty())
        refreshControls();
}

int StudioBaseEffect::getTabPageCount()
{
    return 0;
}

void StudioBaseEffect::buildAdjustPanel()
{
    Layer::buildAdjustPanel();
}

//==============================================================================
void StudioBaseEffect::updateControlLayout() {}
bool StudioBaseEffect::hasSmudgeMask()        { return false; }
float StudioBaseEffect::fixedFactor()         { return 0.8f; }
void StudioBaseEffect::noOpHook() {}
bool StudioBaseEffect::falseHook()            { return false; }

SxImageRgbaBytes* StudioBaseEffect::createStrokeAtlas (float&, float&, float&, juce::String&, const LayerRenderContext&, float&)
{
    return nullptr;
}

SxImageAlphaByte* StudioBaseEffect::createPaperGrain (float& strength)
{
    strength = 0.25f;

    if (auto* cached = loadResourceGrayCached ("Canvas", "Charcoal_Uneven_t"))
        return new SxImageAlphaByte (*cached);

    return nullptr;
}

//==============================================================================
void StudioBaseEffect::render (LayerRenderContext& context)
{
    Layer::render (context);

    // Strokes are painted on the working image, never on the full-size one.
    if (context.releaseBuffers)
    {
        releaseLiveStrokeBuffer();
    }
    else
    {
        const bool hasOutput = outputImage != nullptr && outputImage->hasPixels();
        renderedWidth = hasOutput ? outputImage->width : 0;
        renderedHeight = hasOutput ? outputImage->height : 0;
    }

    rebuildMasks();
}

void StudioBaseEffect::rebuildMasks()
{
    auto* output = outputImage;

    if (output == nullptr || ! output->hasPixels())
    {
        releaseMasks();
        return;
    }

    const int width = output->width, height = output->height;
    const bool withSmudge = hasSmudgeMask();

    std::unique_ptr<SxImageAlphaByte, void (*) (SxImageAlphaByte*)> scratch (newMask (width, height),
                                                                             [] (SxImageAlphaByte* i) { if (i != nullptr) i->release(); });

    // The replay works from a copy of the lists; when the message thread
    // changed them meanwhile, the masks it built are stale and it runs again.
    for (;;)
    {
        MaskReplay replay;

        {
            const std::lock_guard<std::recursive_mutex> lock (maskLock);
            replay.strokes = strokes;
            replay.smudgeStrokes = smudgeStrokes;
            replay.initialFill = initialFill;
            replay.initialFill2 = initialFill2;
            replay.generation = maskGeneration;
        }

        auto* built = newMask (width, height);
        auto* builtSmudge = withSmudge ? newMask (width, height) : nullptr;

        if (scratch != nullptr && built != nullptr)
            replayStrokes (*built, *scratch, replay.initialFill, replay.strokes);

        if (scratch != nullptr && builtSmudge != nullptr)
            replayStrokes (*builtSmudge, *scratch, replay.initialFill2, replay.smudgeStrokes);

        const std::lock_guard<std::recursive_mutex> lock (maskLock);

        if (replay.generation == maskGeneration)
        {
            releaseAndClear (mask);
            releaseAndClear (smudgeMask);
            mask = built;
            smudgeMask = builtSmudge;
            return;
        }

        releaseAndClear (built);
        releaseAndClear (builtSmudge);
    }
}

SxImageRgbaBytes* StudioBaseEffect::getRenderedImage (LayerRenderContext& context)
{
    const auto* input = context.inputImage;

    bool masksMissing;
    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);
        masksMissing = mask == nullptr || (hasSmudgeMask() && smudgeMask == nullptr);
    }

    if (isDirty() || outputImage == nullptr || strokeImage == nullptr || masksMissing
         || input == nullptr || ! sameSize (strokeImage, input) || ! sameSize (outputImage, strokeImage))
    {
        render (context);
        setDirty (false);
    }

    if (outputImage == nullptr)
        return nullptr;

    auto region = context.region;
    clipRegionToBounds (region, boundsOf (outputImage->width, outputImage->height));
    applyMasks (context, region);

    if (context.releaseBuffers)
    {
        releaseStrokeImages();
        releaseMasks();
    }

    return outputImage;
}

void StudioBaseEffect::applyMasks (const LayerRenderContext& context, const ImageRegion& region)
{
    auto* output = outputImage;
    const auto* input = context.inputImage;

    if (output == nullptr || ! output->hasPixels())
        return;

    ImageRegion area (region);
    clipRegionToBounds (area, boundsOf (output->width, output->height));

    // A clear input is not read: its pages may never have been touched.
    if (input == context.baseImage || context.inputIsClear || ! sameSize (output, input))
        output->fillRegion (area, packed::make (0, 0, 0, 0));
    else
        output->copyRegion (*input, area, { area.left, area.top });

    if (strokeImage == nullptr || ! sameSize (output, strokeImage))
        return;

    const std::lock_guard<std::recursive_mutex> lock (maskLock);

    if (! sameSize (mask, output))
        return;

    const auto& shared = getSharedSettings();
    const bool smudged = smudgeImage != nullptr && sameSize (output, smudgeImage) && sameSize (smudgeMask, output);
    const bool live = ! context.releaseBuffers && painting;

    if (! live && ! (smudged && ! smudgeStrokes.empty()))
    {
        output->compositeThroughMaskWithOpacity (*strokeImage, *mask, area, opacity);
        return;
    }

    // The live cases read the stroke being painted.
    auto& liveBuffer = liveStroke();
    std::unique_lock<std::mutex> liveLock (liveBuffer.lock, std::defer_lock);
    const SxImageAlphaByte* strokeCoverage = nullptr;
    LiveMaskRule maskRule, smudgeRule;

    if (live)
    {
        liveLock.lock();

        if (sameSize (liveBuffer.buffer, output))
            strokeCoverage = liveBuffer.buffer;

        switch ((MaskTool) paintingTool.load())
        {
            case MaskTool::restore:       maskRule = LiveMaskRule (LiveMaskRule::add, shared.paintOnOpacity); break;
            case MaskTool::erase:         maskRule = LiveMaskRule (LiveMaskRule::remove, shared.paintOffOpacity); break;
            case MaskTool::smudge:        smudgeRule = LiveMaskRule (LiveMaskRule::add, shared.paintOnOpacity); break;
            case MaskTool::smudgeRestore: smudgeRule = LiveMaskRule (LiveMaskRule::remove, shared.paintOffOpacity); break;
        }
    }

    const auto span = RegionSpan::of (area, output->width, output->height);

    if (span.isEmpty())
        return;

    const float layerOpacity = juce::jlimit (0.0f, 1.0f, std::isfinite (opacity) ? opacity : 1.0f);
    const SxImageAlphaByte& maskImage = *mask;
    const SxImageAlphaByte* smudgeMaskImage = smudged ? smudgeMask : nullptr;
    const SxImageRgbaBytes& strokes_ = *strokeImage;
    const SxImageRgbaBytes* smudges = smudged ? smudgeImage : nullptr;

    parallelForRows (span.y1 - span.y0 + 1, span.getWidth(), [&] (int begin, int end)
    {
        for (int y = span.y0 + begin; y < span.y0 + end; ++y)
        {
            const uint8_t* m = maskImage.getRow (y);
            const uint8_t* l = strokeCoverage != nullptr ? strokeCoverage->getRow (y) : nullptr;
            const uint8_t* s = smudgeMaskImage != nullptr ? smudgeMaskImage->getRow (y) : nullptr;
            const uint8_t* p = strokes_.getRow (y);
            const uint8_t* q = smudges != nullptr ? smudges->getRow (y) : nullptr;
            uint8_t* d = output->getRow (y);

            for (int x = span.x0; x <= span.x1; ++x)
            {
                const int liveByte = l != nullptr ? l[x] : 0;
                const int mm = maskRule.apply (m[x], liveByte);
                const uint8_t* P = p + x * 4;
                uint8_t* D = d + x * 4;

                if (q == nullptr)
                {
                    // Live blend.
                    const int w = div255 (truncToInt ((float) mm * layerOpacity) * P[0]);

                    if (w == 0)
                        continue;

                    if (w == 255)
                        std::memcpy (D, P, 4);
                    else
                        layOver (D, w, P[1], P[2], P[3]);

                    continue;
                }

                // Smudge blend.
                const int ss = smudgeRule.apply (s[x], liveByte);
                const uint8_t* S = q + x * 4;
                const float v = (float) div255 (ss * mm) / 255.0f;
                const int a = div255 (P[0] * mm);
                const int resultAlpha = clampToByte ((float) a * (1.0f - v) + (float) S[0] * v);
                const int r = clampToByte ((float) P[1] * (1.0f - v) + (float) S[1] * v);
                const int g = clampToByte ((float) P[2] * (1.0f - v) + (float) S[2] * v);
                const int b = clampToByte ((float) P[3] * (1.0f - v) + (float) S[3] * v);
                const int w = juce::jmin (truncToInt ((float) resultAlpha * layerOpacity), 255);

                if (w <= 0)
                    continue;

                if (w == 255)
                {
                    D[0] = (uint8_t) resultAlpha;
                    D[1] = (uint8_t) r;
                    D[2] = (uint8_t) g;
                    D[3] = (uint8_t) b;
                }
                else
                {
                    layOver (D, w, r, g, b);
                }
            }
        }
    });
}

void StudioBaseEffect::applyArtisticFinish (SxImageRgbaBytes& image, const LayerRenderContext& context)
{
    // The name only ever selects an entry of the resource pack.
    const auto name = getEffectiveOverlayName();
    const float strength = getEffectiveFinishStrength();

    if (name.isEmpty() || ! std::isfinite (strength) || strength == 0.0f || ! image.hasPixels())
        return;

    auto* texture = loadResourceRgba (context.preview ? "Thumbnail_Artistic_Overlay" : "Artistic_Overlay", name);

    if (texture == nullptr)
        return;

    fractionalBoxBlur (*texture, *texture, context.renderScale * 25.0f);

    {
        const GLLock::ScopedLockType lock (glLock);
        overlayTextureTiled (image, *texture, strength * 0.75f);
    }

    texture->release();
}

//==============================================================================
void StudioBaseEffect::sourceImageChanged (SxImageRgbaBytes* workingImage, bool flag)
{
    Layer::sourceImageChanged (workingImage, flag);
    releaseCaches();

    // Strokes never carry over to another photo.
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    strokes.clear();
    smudgeStrokes.clear();
    ++maskGeneration;
}

void StudioBaseEffect::releaseCaches()
{
    // Nothing may free what a running composition reads.
    std::unique_lock<std::recursive_mutex> stackLock;

    if (layerManager != nullptr)
        stackLock = layerManager->lockForStackChange();

    Layer::releaseCaches();
    releaseStrokeImages();
    brush.reset();
}

//==============================================================================
void StudioBaseEffect::invertMask()
{
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    initialFill = ! initialFill;

    for (auto& stroke : strokes)
        stroke.erase = ! stroke.erase;

    ++maskGeneration;
}

StudioBaseEffect::MaskTool StudioBaseEffect::classifyTool (SxBrushLineTool* tool, bool eraseFlag) const noexcept
{
    if (tool != nullptr && tool == smudgeTool)
        return MaskTool::smudge;

    if (tool != nullptr && tool == smudgeRestoreTool)
        return MaskTool::smudgeRestore;

    if (tool != nullptr && tool == restoreTool)
        return MaskTool::restore;

    if (tool != nullptr && tool == eraseTool)
        return MaskTool::erase;

    return eraseFlag ? MaskTool::erase : MaskTool::restore;
}

void StudioBaseEffect::drawBrushSegment (SxBrushLineTool* tool, juce::Point<float> point, juce::Point<float>,
                                         SxBrush*, bool erase)
{
    const int width = renderedWidth, height = renderedHeight;

    if (width <= 0 || height <= 0)
        return;
    const auto& shared = getSharedSettings();

    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);

        if (mask == nullptr)
            mask = newMask (width, height);

        if (hasSmudgeMask() && smudgeMask == nullptr)
            smudgeMask = newMask (width, height);
    }

    if (brush == nullptr)
    {
        brush = std::make_unique<SxBrush> ((float) truncToInt (shared.brushSize), 1.0f, 1.0f);
        brush->buildTip();
    }

    if (! painting)
        paintingTool = (int) classifyTool (tool, tool != nullptr ? tool->isEraseMode() : erase);

    {
        auto& live = liveStroke();
        const std::lock_guard<std::mutex> lock (live.lock);

        if (live.buffer == nullptr || live.buffer->width != width || live.buffer->height != height)
        {
            releaseAndClear (live.buffer);
            live.buffer = newMask (width, height);
        }

        if (live.buffer != nullptr)
            stampBrush (*live.buffer, point, 255, *brush);

        painting = true;
    }

    const float half = shared.brushSize / 2.0f;
    auto box = ImageRegion::of (point.x - half, point.y - half, point.x + half, point.y + half);
    clipRegionToBounds (box, boundsOf (width, height));
    renderRegionNow (box, true);
}

void StudioBaseEffect::brushLineFinished (SxBrushLineTool* tool, const juce::Array<juce::Point<float>>& points)
{
    painting = false;
    const int width = renderedWidth, height = renderedHeight;

    if (width <= 0 || height <= 0)
        return;

    const auto& shared = getSharedSettings();
    // Without a tool, the stroke is of the kind its dabs were painted as.
    const auto kind = tool != nullptr ? classifyTool (tool, tool->isEraseMode()) : (MaskTool) paintingTool.load();
    const bool addsCoverage = kind == MaskTool::restore || kind == MaskTool::smudge;
    const bool toSmudge = kind == MaskTool::smudge || kind == MaskTool::smudgeRestore;

    MaskStroke stroke;
    stroke.imageSize = { (float) width, (float) height };
    stroke.brushSize = shared.brushSize;
    stroke.opacity = addsCoverage ? shared.paintOnOpacity : shared.paintOffOpacity;
    stroke.erase = ! addsCoverage;

    for (const auto& p : points)
        if (std::isfinite (p.x) && std::isfinite (p.y))
            stroke.points.add (p);

    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);
        auto& live = liveStroke();
        const std::lock_guard<std::mutex> liveLock (live.lock);

        if (! stroke.points.isEmpty())
        {
            auto* target = toSmudge ? smudgeMask : mask;
            auto* buffer = live.buffer;

            if (target != nullptr && buffer != nullptr && target->width == buffer->width && target->height == buffer->height)
            {
                const RegionSpan whole { 0, 0, buffer->width - 1, buffer->height - 1 };
                scaleCoverage (*buffer, whole, stroke.opacity);
                mergeCoverage (*target, *buffer, whole, stroke.erase);
            }

            (toSmudge ? smudgeStrokes : strokes).push_back (std::move (stroke));
            ++maskGeneration;
        }

        if (live.buffer != nullptr)
            std::memset (live.buffer->pixels, 0, live.buffer->getNumBytes());
    }

    brush.reset();
    addUndoState();
}

//==============================================================================
void StudioBaseEffect::rescaleAllStrokes (juce::Point<float> source, juce::Point<float> target)
{
    if (! (source.x > 0.0f) || ! (source.y > 0.0f) || ! std::isfinite (target.x) || ! std::isfinite (target.y))
        return;

    brush.reset();

    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    const float factor = target.x / source.x;

    for (auto* list : { &strokes, &smudgeStrokes })
    {
        for (auto& stroke : *list)
        {
            stroke.brushSize *= factor;

            for (auto& p : stroke.points)
                fitSizeByMode (p, target, source, 1);

            stroke.imageSize = target;
        }
    }

    ++maskGeneration;
}

void StudioBaseEffect::rescaleStrokes (SxImageRgbaBytes* from, SxImageRgbaBytes* to)
{
    Layer::rescaleStrokes (from, to);

    if (from != nullptr && to != nullptr)
        rescaleAllStrokes ({ (float) from->width, (float) from->height }, { (float) to->width, (float) to->height });
}

void StudioBaseEffect::rescaleStrokesInverse (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleStrokesInverse (a, b);

    if (a != nullptr && b != nullptr)
        rescaleAllStrokes ({ (float) b->width, (float) b->height }, { (float) a->width, (float) a->height });
}

//==============================================================================
void StudioBaseEffect::saveStrokeList (SxPropertySet& dictionary, const juce::String& suffix,
                                       const std::vector<MaskStroke>& list) const
{
    dictionary.setInt ("pointMaskListCount" + suffix, (int) list.size());

    for (int i = 0; i < (int) list.size(); ++i)
    {
        const auto& stroke = list[(size_t) i];
        writePointList (stroke.points, stroke.imageSize, dictionary, strokeKey ("pointList", suffix, i));
        dictionary.setBool (strokeKey ("shouldRemove", suffix, i), stroke.erase);
        dictionary.setFloat (strokeKey ("brushSize", suffix, i), stroke.brushSize);
        dictionary.setFloat (strokeKey ("brushOpacity", suffix, i), stroke.opacity);
    }
}

void StudioBaseEffect::saveState (SxPropertySet& dictionary, const LayerStateOptions& options)
{
    Layer::saveState (dictionary, options);

    const auto& shared = getSharedSettings();
    const auto sharedName = getSharedOverlayName();

    dictionary.setFloat ("overlayStrength", overlayStrength);
    dictionary.setString ("overlayTextureFileName", getOverlayTextureFileName());
    dictionary.setString ("artisticFinishFilenameGlobal", sharedName);
    dictionary.setBool ("colorEnhanceLinked", shared.colorEnhanceLinked);
    dictionary.setBool ("artisticFinishLinked", shared.finishLinked);
    dictionary.setFloat ("colorEnhanceStrengthGlobal", shared.colorEnhance);
    dictionary.setFloat ("artisticFinishStrengthGlobal", shared.finishStrength);
    dictionary.setFloat ("saturation", colorEnhance);

    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    dictionary.setBool ("initialFill", initialFill);

    // Without a working image there is no size to record (and none to load against).
    const auto* working = layerCallback != nullptr ? layerCallback->getWorkingImage() : nullptr;
    const bool hasWorking = working != nullptr && working->hasPixels();
    dictionary.setFloat ("docSize.x", hasWorking ? (float) working->width : 0.0f);
    dictionary.setFloat ("docSize.y", hasWorking ? (float) working->height : 0.0f);

    saveStrokeList (dictionary, {}, strokes);
    dictionary.setBool ("initialFill2", initialFill2);
    saveStrokeList (dictionary, "2", smudgeStrokes);
}

void StudioBaseEffect::loadStrokeList (const SxPropertySet& dictionary, const juce::String& suffix,
                                       juce::Point<float> docSize, std::vector<MaskStroke>& list)
{
    list.clear();

    const auto* working = layerCallback != nullptr ? layerCallback->getWorkingImage() : nullptr;
    const bool hasWorking = working != nullptr && working->hasPixels();
    const juce::Point<float> workingSize = hasWorking ? juce::Point<float> ((float) working->width, (float) working->height)
                                                      : docSize;

    // Strokes saved without a usable size (none is smaller than a pixel) are
    // taken to be at the working size.
    const bool scales = hasWorking && std::isfinite (docSize.x) && std::isfinite (docSize.y)
                         && docSize.x >= 1.0f && docSize.y >= 1.0f;
    const float kx = scales ? workingSize.x / docSize.x : 1.0f;
    const float ky = scales ? workingSize.y / docSize.y : 1.0f;

    // The size drives the tip's allocation. Beyond the slider's range only a
    // scaled stroke can be larger, and a brush twice the image's size covers
    // all of it from any point inside. The limit depends on the target alone,
    // so a stroke saved after a scaled load loads back unchanged.
    const float largestBrush = juce::jmax (maximumBrushSize,
                                           hasWorking ? 2.0f * juce::jmax (workingSize.x, workingSize.y) : 0.0f);

    // Every stroke needs keys of its own, so the count cannot exceed them.
    const int count = juce::jlimit (0, dictionary.getAllProperties().size(),
                                    dictionary.getIntValue ("pointMaskListCount" + suffix, 0));

    for (int i = 0; i < count; ++i)
    {
        MaskStroke stroke;
        stroke.brushSize = 40.0f;
        stroke.opacity = 0.5f;
        stroke.erase = false;

        readPointList (stroke.points, stroke.imageSize, dictionary, existingStrokeKey (dictionary, "pointList", suffix, i));

        const float size = dictionary.getFloatValue (existingStrokeKey (dictionary, "brushSize", suffix, i), 0.0f) * kx;
        stroke.brushSize = std::isfinite (size) ? juce::jlimit (0.0f, largestBrush, size) : 0.0f;

        stroke.opacity = readUnitValue (dictionary, existingStrokeKey (dictionary, "brushOpacity", suffix, i), 0.5f);
        stroke.erase = dictionary.getIntValue (existingStrokeKey (dictionary, "shouldRemove", suffix, i), 0) != 0;

        juce::Array<juce::Point<float>> scaled;
        scaled.ensureStorageAllocated (stroke.points.size());

        for (auto p : stroke.points)
        {
            p = { p.x * kx, p.y * ky };

            if (std::isfinite (p.x) && std::isfinite (p.y))
                scaled.add (p);
        }

        stroke.points.swapWith (scaled);
        stroke.imageSize = workingSize;

        if (! stroke.points.isEmpty())
            list.push_back (std::move (stroke));
    }
}

void StudioBaseEffect::loadState (const SxPropertySet& dictionary, const LayerStateOptions& options)
{
    overlayStrength = readUnitValue (dictionary, "overlayStrength", 0.0f);
    juce::String ownOverlayName = withoutImageExtension (dictionary.getValue ("overlayTextureFileName", "Artistic_01"));

    auto& shared = getSharedSettings();

    if (options.previewLoad)
    {
        // A preset thumbnail shows the preset's own values and leaves the
        // process-wide link state alone.
        if (dictionary.getIntValue ("colorEnhanceLinked", 0) != 0)
            colorEnhance = readUnitValue (dictionary, "colorEnhanceStrengthGlobal", 0.0f);
        else
            colorEnhance = readUnitValue (dictionary, "saturation", 0.0f);

        if (dictionary.getIntValue ("artisticFinishLinked", 0) != 0)
        {
            overlayStrength = readUnitValue (dictionary, "artisticFinishStrengthGlobal", 0.0f);
            ownOverlayName = dictionary.getValue ("artisticFinishFilenameGlobal", {});
        }
    }
    else
    {
        const bool colourLinked = dictionary.getIntValue ("colorEnhanceLinked", 0) != 0;
        const float colourValue = readUnitValue (dictionary, "colorEnhanceStrengthGlobal", 0.0f);
        const bool finishLinked = dictionary.getIntValue ("artisticFinishLinked", 0) != 0;
        const float finishValue = readUnitValue (dictionary, "artisticFinishStrengthGlobal", 0.0f);
        const auto finishName = withoutImageExtension (dictionary.getValue ("artisticFinishFilenameGlobal", "Artistic_01"));

        const bool changed = colourLinked != shared.colorEnhanceLinked || colourValue != shared.colorEnhance
                              || finishLinked != shared.finishLinked || finishValue != shared.finishStrength
                              || finishName != getSharedOverlayName();

        shared.colorEnhanceLinked = colourLinked;
        shared.colorEnhance = colourValue;
        shared.finishLinked = finishLinked;
        shared.finishStrength = finishValue;
        setSharedOverlayName (finishName);

        // Every drawing layer reads these: an undo that reloads one layer must redraw them all.
        if (changed)
            LayerManager::noteSharedLayerSettingsChanged();

        colorEnhance = readUnitValue (dictionary, "saturation", 0.0f);
    }

    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);
        overlayTextureFileName = ownOverlayName;
        initialFill = dictionary.getIntValue ("initialFill", 0) != 0;

        const juce::Point<float> docSize (dictionary.getFloatValue ("docSize.x", 0.0f),
                                          dictionary.getFloatValue ("docSize.y", 0.0f));

        loadStrokeList (dictionary, {}, docSize, strokes);
        initialFill2 = dictionary.getIntValue ("initialFill2", 0) != 0;
        loadStrokeList (dictionary, "2", docSize, smudgeStrokes);
        ++maskGeneration;
    }

    refreshControls();
    Layer::loadState (dictionary, options);
}

//==============================================================================
void StudioBaseEffect::deleteCreatedTools()
{
    auto* app = getAppComponent();

    for (auto& created : createdTools)
    {
        auto* tool = created.getComponent();

        if (tool == nullptr)
            continue;

        if (app != nullptr && app->getCurrentTool() == tool)
            app->clearCurrentToolPointers();

        if (currentTool == tool)
            currentTool = nullptr;

        tools.removeAllInstancesOf (tool);
        delete tool;
    }

    createdTools.clear();
    restoreTool = eraseTool = smudgeTool = smudgeRestoreTool = nullptr;
}

SxComponent* StudioBaseEffect::buildToolPanel()
{
    Layer::buildToolPanel();

    // The tools of an earlier panel: building the Adjust panel drops them
    // from the tool list without destroying them.
    deleteCreatedTools();

    auto makeTool = [this] (const char* toolName, bool erase, const char* icon, const char* activeIcon,
                            const char* bounds, const char* tooltip)
    {
        const auto normal = UiImageTable::getImage (icon);
        auto* tool = new SxBrushLineTool (toolName, erase, normal, normal, UiImageTable::getImage (activeIcon));
        tool->setSoftness (0.2f);
        tool->setCallback (this);
        sx::setBounds (*tool, bounds);
        tool->setTooltip (tooltip);
        addTool (tool);
        createdTools.add (tool);
        return tool;
    };

    restoreTool = makeTool ("brushOnTool", false, "tool_brush-on", "tool_brush-on-active", "0, 0, left + 50, top + 27",
                            "Paint back in areas that you have removed with the eraser tool (B)");
    eraseTool = makeTool ("brushOffTool", true, "tool_brush-off", "tool_brush-off-active", "48, 0, left + 50, top + 27",
                          "Use this tool to erase parts of the layer allowing layers below to show through (E)");
    buildBrushOptions (*restoreTool, false);
    buildBrushOptions (*eraseTool, true);

    if (hasSmudgeMask())
    {
        smudgeTool = makeTool ("brushOnTool2", false, "icon_Mtab_smudge", "icon_Mtab_smudge-active",
                               "0, 0, left + 24, top + 24",
                               "Use this tool to smudge the media which will give it a softer look.");
        smudgeRestoreTool = makeTool ("brushOffTool2", true, "icon_Mtab_smudge-erase", "icon_Mtab_smudge-erase-active",
                                      "48, 0, left + 2, top + 24",
                                      "Use this tool to restore those areas that have been smudged.");
        buildSmudgeOptions (*smudgeTool, false);
        buildSmudgeOptions (*smudgeRestoreTool, true);
    }

    syncBrushToolSettings();

    auto* app = getAppComponent();
    auto makeCurrent = [app] (SxBrushLineTool* tool)
    {
        if (app != nullptr)
        {
            app->setCurrentTool (nullptr);
            app->setCurrentTool (tool);
        }
    };

    makeCurrent (eraseTool);
    currentTool = eraseTool;

    const auto& shared = getSharedSettings();
    SxBrushLineTool* remembered = nullptr;

    if (shared.restoreToolRemembered)              remembered = restoreTool;
    else if (shared.eraseToolRemembered)           remembered = eraseTool;
    else if (shared.smudgeToolRemembered)          remembered = smudgeTool != nullptr ? smudgeTool : restoreTool;
    else if (shared.smudgeRestoreToolRemembered)   remembered = smudgeRestoreTool != nullptr ? smudgeRestoreTool : eraseTool;

    if (remembered != nullptr)
    {
        makeCurrent (remembered);
        remembered->updateCursor();
        currentTool = remembered;
    }

    return nullptr;
}

void StudioBaseEffect::syncBrushToolSettings()
{
    const auto& shared = getSharedSettings();

    for (SxBrushLineTool* tool : { restoreTool.getComponent(), eraseTool.getComponent(),
                                   smudgeTool.getComponent(), smudgeRestoreTool.getComponent() })
    {
        if (tool == nullptr)
            continue;

        tool->setBrushSize (shared.brushSize);
        tool->setOpacity (tool == restoreTool || tool == smudgeTool ? shared.paintOnOpacity : shared.paintOffOpacity);
    }

    for (auto* slider : { restoreSizeSlider, eraseSizeSlider, smudgeSizeSlider, smudgeRestoreSizeSlider })
        if (slider != nullptr)
            slider->setValue (shared.brushSize, juce::dontSendNotification);

    for (auto* slider : { paintOnOpacitySlider, smudgeOpacitySlider })
        if (slider != nullptr)
            slider->setValue (shared.paintOnOpacity, juce::dontSendNotification);

    for (auto* slider : { paintOffOpacitySlider, smudgeRestoreOpacitySlider })
        if (slider != nullptr)
            slider->setValue (shared.paintOffOpacity, juce::dontSendNotification);
}

void StudioBaseEffect::refreshControls()
{
    refreshFinishGroup();
    syncBrushToolSettings();
    Layer::refreshControls();
}

void StudioBaseEffect::releaseControls()
{
    auto& shared = getSharedSettings();

    if (restoreTool != nullptr)       shared.restoreToolRemembered = restoreTool->isActive();
    if (eraseTool != nullptr)         shared.eraseToolRemembered = eraseTool->isActive();
    if (smudgeTool != nullptr)        shared.smudgeToolRemembered = smudgeTool->isActive();
    if (smudgeRestoreTool != nullptr) shared.smudgeRestoreToolRemembered = smudgeRestoreTool->isActive();

    const bool anyMain = shared.restoreToolRemembered || shared.eraseToolRemembered;
    const bool anySmudge = shared.smudgeToolRemembered || shared.smudgeRestoreToolRemembered;

    if (hasSmudgeMask() ? ! (anyMain || anySmudge) : ! anyMain)
        shared.eraseToolRemembered = true;

    restoreTool = eraseTool = smudgeTool = smudgeRestoreTool = nullptr;
    restoreSizeSlider = eraseSizeSlider = paintOnOpacitySlider = paintOffOpacitySlider = nullptr;
    smudgeSizeSlider = smudgeRestoreSizeSlider = smudgeOpacitySlider = smudgeRestoreOpacitySlider = nullptr;
    colorEnhanceHolder = finishHolder = nullptr;
    colorEnhanceSlider = finishStrengthSlider = nullptr;
    colorEnhanceLinkButton = finishLinkButton = nullptr;
    overlayImageList = nullptr;

    Layer::releaseControls();
}

//==============================================================================
void StudioBaseEffect::finishControlChange()
{
    refreshControls();
    addUndoState();
    requestRender (nullptr);
}

void StudioBaseEffect::fillMask (bool shown)
{
    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);

        if (mask != nullptr)
            std::memset (mask->pixels, shown ? 255 : 0, mask->getNumBytes());

        initialFill = shown;
        strokes.clear();
        ++maskGeneration;
    }

    renderAllNow (true);
    addUndoState();
}

void StudioBaseEffect::clearSmudgeMask()
{
    if (! hasSmudgeMask())
        return;

    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);

        if (smudgeMask != nullptr)
            std::memset (smudgeMask->pixels, 0, smudgeMask->getNumBytes());

        // The next replay must agree with the cleared mask.
        initialFill2 = false;
        smudgeStrokes.clear();
        ++maskGeneration;
    }

    renderAllNow (true);
}

void StudioBaseEffect::setLinkState (bool colourEnhanceLink, bool linked)
{
    auto& shared = getSharedSettings();

    if (colourEnhanceLink)
    {
        shared.colorEnhanceLinked = linked;

        if (linked)
            shared.colorEnhance = colorEnhance;
    }
    else
    {
        shared.finishLinked = linked;

        if (linked)
        {
            shared.finishStrength = overlayStrength;
            setSharedOverlayName (getOverlayTextureFileName());
        }
    }

    if (layerManager != nullptr)
        layerManager->markAllLayersDirty();
}

void StudioBaseEffect::controlChanged (juce::Component* sender)
{
    auto& shared = getSharedSettings();

    auto valueOf = [] (juce::Component* c) { return (float) static_cast<juce::Slider*> (c)->getValue(); };

    // The brush sliders of the two tool pairs: each pair shows one size.
    if (sender != nullptr && (sender == restoreSizeSlider || sender == eraseSizeSlider
                               || sender == smudgeSizeSlider || sender == smudgeRestoreSizeSlider))
    {
        shared.brushSize = valueOf (sender);
        syncBrushToolSettings();
        return;
    }

    if (sender != nullptr && (sender == paintOnOpacitySlider || sender == smudgeOpacitySlider))
    {
        shared.paintOnOpacity = valueOf (sender);
        syncBrushToolSettings();
        return;
    }

    if (sender != nullptr && (sender == paintOffOpacitySlider || sender == smudgeRestoreOpacitySlider))
    {
        shared.paintOffOpacity = valueOf (sender);
        syncBrushToolSettings();
        return;
    }

    if (hasName (sender, "fillButton1") || hasName (sender, "fillButton2"))
    {
        fillMask (true);
        return;
    }

    if (hasName (sender, "clearButton1") || hasName (sender, "clearButton2"))
    {
        fillMask (false);
        return;
    }

    if (hasName (sender, "invertButton1") || hasName (sender, "invertButton2"))
    {
        {
            const std::lock_guard<std::recursive_mutex> lock (maskLock);

            if (mask != nullptr)
                mask->invert();

            invertMask();
        }

        renderAllNow (true);
        addUndoState();
        return;
    }

    if (hasName (sender, "layerOpacitySlider"))
    {
        renderAllNow (true);
        addUndoState();
        return;
    }

    if (hasName (sender, "resetToolButton21") || hasName (sender, "resetToolButton22"))
    {
        clearSmudgeMask();
        return;
    }

    if (isControl (sender, colorEnhanceSlider, "colorEnhanceSlider"))
    {
        if (shared.colorEnhanceLinked && layerManager != nullptr)
            layerManager->markAllLayersDirty();
    }
    else if (isControl (sender, colorEnhanceLinkButton, "colorEnhanceLinkButton"))
    {
        setLinkState (true, ! shared.colorEnhanceLinked);
    }
    else if (isControl (sender, finishStrengthSlider, "artisticFinishStrengthSlider"))
    {
        if (shared.finishLinked && layerManager != nullptr)
            layerManager->markAllLayersDirty();
    }
    else if (isControl (sender, finishLinkButton, "artisticFinishLinkButton"))
    {
        setLinkState (false, ! shared.finishLinked);
    }
    else
    {
        Layer::controlChanged (sender);
    }

    finishControlChange();
}

void StudioBaseEffect::imageChosen (GenericImageList* list, int index)
{
    if (list != nullptr && list == overlayImageList)
    {
        const auto names = resourceEntryNames ("Artistic_Overlay", false);

        if (juce::isPositiveAndBelow (index, names.size()))
        {
            if (getSharedSettings().finishLinked)
            {
                setSharedOverlayName (names[index]);

                if (layerManager != nullptr)
                    layerManager->markAllLayersDirty();
            }
            else
            {
                setOverlayTextureFileName (names[index]);
            }
        }
    }

    addUndoState();
    requestRender (nullptr);
}

void StudioBaseEffect::applyBrushKeyChange (float newSize)
{
    getSharedSettings().brushSize = newSize;
    syncBrushToolSettings();
    addUndoState();
}

bool StudioBaseEffect::keyPressed (const juce::KeyPress& key)
{
    if (painting || restoreTool == nullptr || eraseTool == nullptr)
        return false;

    const auto character = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());

    if (character == 'b' || character == 'e')
    {
        SxBrushLineTool* tool = character == 'b' ? restoreTool.getComponent() : eraseTool.getComponent();

        if (! tool->isActive())
            activateTool (tool);

        return false;
    }

    if (character != ']' && character != '[')
        return false;

    const float lowest = restoreSizeSlider != nullptr ? (float) restoreSizeSlider->getMinimum() : minimumBrushSize;
    const float highest = restoreSizeSlider != nullptr ? (float) restoreSizeSlider->getMaximum() : maximumBrushSize;
    const float step = (float) truncToInt (highest * 0.05f);
    const float size = getSharedSettings().brushSize;

    if (character == ']')
    {
        if (size >= highest)
            return false;

        applyBrushKeyChange (juce::jmin (size + step, highest));
    }
    else
    {
        if (size <= lowest)
            return false;

        applyBrushKeyChange (juce::jmax (size - step, lowest));
    }

    return true;
}
