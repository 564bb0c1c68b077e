/*
 * Composites a drawing layer: its strokes, and optionally a smudged picture of them, are laid over
 * the input through masks. getRenderedImage renders again only when an image or mask is missing,
 * outdated or of the wrong size, then has applyMasks blend the requested region. The masks are
 * rebuilt by replaying the recorded strokes, while a stroke still being painted is mixed in per
 * pixel without touching them. maskLock guards the stroke lists, masks and fill flags, and a
 * generation counter exposes lists that changed during a replay. A render with releaseBuffers set
 * gives up its stroke images and masks at the end.
 */
#include "layers/drawing/StudioBaseEffect.h"
#include "layers/stack/LayerManager.h"
#include "layers/drawing/StudioMaskBuffers.h"
#include "layers/drawing/SxBrush.h"
#include "foundation/BrushStamps.h"
#include "foundation/FloatToInt.h"
#include "foundation/ImageBlurs.h"
#include "foundation/ParallelRows.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/RegionSpan.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "platform/SxResourcePack.h"
#include "gpu/GLLock.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "gpu/TiledImageJobs.h"
#include <cmath>
#include <cstring>

using namespace studiomask;

namespace
{
    // The name is kept with a lock of its own because a string must not be read while another
    // thread assigns it. Readers get a copy made under the lock.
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

    void releaseLiveStrokeBuffer()
    {
        auto& live = liveStroke();
        const std::lock_guard<std::mutex> lock (live.lock);
        releaseAndClear (live.buffer);
    }

    //==============================================================================
    // Fills the mask from its start value and replays the strokes; the
    // scratch image (the mask's size) is zero before and after.
    void replayStrokes (SxImageAlphaByte& target, SxImageAlphaByte& scratch, bool initial,
                        const std::vector<MaskStroke>& list)
    {
        // With no strokes the mask stays uniform: 255 shows the strokes everywhere, 0 nowhere.
        std::memset (target.pixels, initial ? 255 : 0, target.getNumBytes());
        const auto bounds = boundsOf (scratch.width, scratch.height);

        for (const auto& stroke : list)
        {
            if (stroke.points.isEmpty())
                continue;

            // The tip takes the whole part of the size, so 40.7 paints with 40. The box below uses
            // the full size and so is not the smaller of the two.
            SxBrush strokeBrush ((float) truncToInt (stroke.brushSize), 1.0f, 1.0f);
            strokeBrush.buildTip();

            // Half the diameter and 3 pixels of margin: a size of 40 reaches 23 pixels each way
            // from a dab. The box must hold every pixel stamped, as it is also what gets cleared
            // afterwards; coverage left outside it would leak into the next stroke.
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

            // Opacity is applied once to the finished stroke, not to each dab, so overlapping dabs
            // within a stroke do not build up beyond it. Separate strokes do add up, since each is
            // merged into the target on its own and in recorded order.
            scaleCoverage (scratch, span, stroke.opacity);
            mergeCoverage (target, scratch, span, stroke.erase);
            scratch.fillRegion (box, 0);
        }
    }

    //==============================================================================
    // A colour of the result laid over the pixel below with weight w (1..254).
    inline void layOver (uint8_t* d, int w, int r, int g, int b) noexcept
    {
        // What remains of the pixel below is its alpha times the rest of the weight. With w = 128
        // over an opaque pixel, t is 127 and sum 255, so a red of 200 over 100 gives (25600 +
        // 12700) / 255 = 150. Over a clear pixel t is 0 and the new colour comes through
        // unchanged. As w is at least 1, sum is never 0.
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
            // The table saves a float multiplication per pixel: coverage 255 at opacity 0.5 is
            // looked up as 127.
            for (int l = 0; l < 256; ++l)
                scaled[l] = (uint8_t) clampToByte ((float) l * opacity);
        }

        // Moves the mask byte m towards 255 or 0 by the scaled coverage. With coverage scaled to
        // 127, add takes 0 to 127 and remove takes 255 to 128. Coverage 0 leaves m as it is under
        // either rule.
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
}

//==============================================================================
struct StudioBaseEffect::MaskReplay
{
    // A snapshot of everything the masks are built from, so the replay itself can run without
    // holding maskLock.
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
    // The qualified call makes plain that only this class's defaults are set here: a derived class
    // is not constructed yet and has to set its own.
    StudioBaseEffect::resetToDefaults();
}

StudioBaseEffect::~StudioBaseEffect()
{
    // The brush tools report to this layer: they go while it is whole.
    destroyControls();
    releaseStrokeImages();
    brush.reset();
    releaseMasks();

    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    strokes.clear();
    smudgeStrokes.clear();
}

// Takes the lock itself, yet render calls it with maskLock already held; this works because the
// mutex is recursive.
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

// Takes over the caller's reference. Passing the image already held must change nothing, because
// releasing it first could free the very image that is to be kept.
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

// The copy is made under the lock, since a rebuild may release the mask as soon as the lock is
// free. The caller owns the copy and gets null when that mask has not been built.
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

        // An empty shared name falls through to the layer's own, so linking the finish does not by
        // itself remove the texture.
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

void StudioBaseEffect::resetFinishKeepingStrokes()
{
    opacity = 1.0f;
    overlayStrength = 0.0f;
    setOverlayTextureFileName ("Artistic_01");
    // Qualified so that a derived class's randomizeSettings is not run, which could change more
    // than the finish.
    StudioBaseEffect::randomizeSettings();
}

void StudioBaseEffect::randomizeSettings()
{
    colorEnhance = nextSystemRandom() * 0.35f;

    const float pick = nextSystemRandom();
    const auto names = resourceEntryNames ("Artistic_Overlay", false);
    // The smaller of the two counts keeps the index below inside the list of names, even if they
    // disagree.
    const int count = juce::jmin (resourceEntryCount ("Artistic_Overlay"), names.size());

    // A draw of 0.5 among 7 names picks index 3, and the cap at count - 1 covers a draw of exactly
    // 1. While the finish is linked, the layer's own name is left alone.
    if (! getSharedSettings().finishLinked && count > 0)
        setOverlayTextureFileName (names[juce::jmin (truncToInt (pick * (float) count), count - 1)]);

    // A draw of 0.5 gives a strength of 0.35. It survives only if the next draw is above 0.7;
    // otherwise the finish is switched off with 0.
    overlayStrength = nextSystemRandom() * 0.3f + 0.2f;

    if (! (nextSystemRandom() > 0.7f))
        overlayStrength = 0.0f;

    if (! getTabPages().isEmpty())
        refreshControls();
}

int StudioBaseEffect::getTabPageCount()
{
    return 0;
}

//==============================================================================
bool StudioBaseEffect::hasSmudgeMask()        { return false; }
float StudioBaseEffect::fixedFactor()         { return 0.8f; }
void StudioBaseEffect::noOpHook() {}
bool StudioBaseEffect::falseHook()            { return false; }

SxImageRgbaBytes* StudioBaseEffect::createStrokeAtlas (float&, float&, float&, juce::String&, const LayerRenderContext&, float&)
{
    return nullptr;
}

void StudioBaseEffect::prepareSmudgeImage() {}

SxImageAlphaByte* StudioBaseEffect::createPaperGrain (float& strength)
{
    strength = 0.25f;

    // Hands out a copy, so the caller can change or release it without affecting the cached image.
    // The strength is set even when the texture is not found and null is returned.
    if (auto* cached = loadResourceGrayCached ("Canvas", "Charcoal_Uneven_t"))
        return new SxImageAlphaByte (*cached);

    return nullptr;
}

//==============================================================================
void StudioBaseEffect::render (LayerRenderContext& context)
{
    // The base class goes first, because the recorded size and the masks below are taken from the
    // outputImage that is there afterwards.
    Layer::render (context);

    // Strokes are painted on the working image, never on the full-size one.
    if (context.releaseBuffers)
    {
        releaseLiveStrokeBuffer();
        drawingsteps::forgetKeptResults();
    }
    else
    {
        const bool hasOutput = outputImage != nullptr && outputImage->hasPixels();
        renderedWidth = hasOutput ? outputImage->width : 0;
        renderedHeight = hasOutput ? outputImage->height : 0;
    }

    // A full-size render drops its masks when it is done, and reads the
    // smudge mask only under smudge strokes: masks that would be uniform
    // are not built at all.
    {
        const std::lock_guard<std::recursive_mutex> lock (maskLock);
        // A filled mask without strokes would be 255 everywhere, so a missing one can stand for
        // it: applyMasks accepts a null mask only while this flag is set. Each render sets the
        // flag anew, so a later working-size render builds real masks again.
        maskLeftOpaque = context.releaseBuffers && strokes.empty() && initialFill && smudgeStrokes.empty();

        if (maskLeftOpaque)
        {
            releaseMasks();
            return;
        }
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

    // One scratch image serves both masks and every retry, as replayStrokes leaves it zeroed. The
    // deleter calls release because the image is reference counted.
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

        // The check and the swap happen under one lock, so no change can slip in between. Only the
        // generation is compared: code that alters the strokes or fill flags has to raise
        // maskGeneration, or a replay in progress would publish masks of the old lists.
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
        // This is also true after a render with releaseBuffers, which drops the masks, so the next
        // call renders again.
        masksMissing = mask == nullptr || (hasSmudgeMask() && smudgeMask == nullptr);
    }

    // An input whose pixels changed but whose size did not is no reason to redraw: the strokes are
    // kept and only laid over it again below.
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
        // applyMasks may have swapped the stroke image into outputImage. What is released here is
        // then the former output, and the result returned below stays.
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
    const bool clearBelow = input == context.baseImage || context.inputIsClear || ! sameSize (output, input);

    // Leaves the area as it looks without this layer's strokes: transparent for a clear input, for
    // the base image itself or for an input of another size, otherwise a copy of the input. The
    // early returns use it so the area does not keep an older picture.
    auto layBelow = [&]
    {
        if (clearBelow)
            output->fillRegion (area, packed::make (0, 0, 0, 0));
        else
            output->copyRegion (*input, area, { area.left, area.top });
    };

    if (strokeImage == nullptr || ! sameSize (output, strokeImage))
        return layBelow();

    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    const SxImageAlphaByte* layerMask = sameSize (mask, output) ? mask : nullptr;

    if (layerMask == nullptr && ! maskLeftOpaque)
        return layBelow();

    const auto& shared = getSharedSettings();
    const bool smudged = smudgeImage != nullptr && sameSize (output, smudgeImage) && sameSize (smudgeMask, output);
    const bool live = ! context.releaseBuffers && painting;

    // With no stroke being painted and no smudging to show, a single masked blend does the whole
    // job. The per-pixel loop further down is needed only for the other cases.
    if (! live && ! (smudged && ! smudgeStrokes.empty()))
    {
        const auto whole = boundsOf (output->width, output->height);
        // The swap below replaces the entire output, so it is allowed only when the area covers
        // every pixel. With a smaller area, the pixels outside would be strokes not yet laid over
        // the input.
        const bool wholeImage = area.left <= whole.left && area.top <= whole.top
                                 && area.right >= whole.right && area.bottom >= whole.bottom;

        // The strokes go once this render is done: they become the output,
        // laid over the input in place (over a clear one, where they are),
        // instead of over a copy of it in a picture-sized image of its own.
        if (context.releaseBuffers && wholeImage)
        {
            strokeImage->layThroughMaskWithOpacity (clearBelow ? nullptr : input, *strokeImage, layerMask, std::nullopt, opacity);
            // From here on the local output pointer refers to the former output, now held in
            // strokeImage, which getRenderedImage releases.
            std::swap (outputImage, strokeImage);
            return;
        }

        output->layThroughMaskWithOpacity (clearBelow ? nullptr : input, *strokeImage, layerMask, area, opacity);
        return;
    }

    layBelow();

    if (layerMask == nullptr)
        return;

    // The live cases read the stroke being painted.
    auto& liveBuffer = liveStroke();
    // Deferred so that the lock is taken only while painting. It is declared at this level to last
    // beyond the row loop, whose threads read the live buffer.
    std::unique_lock<std::mutex> liveLock (liveBuffer.lock, std::defer_lock);
    const SxImageAlphaByte* strokeCoverage = nullptr;
    LiveMaskRule maskRule, smudgeRule;

    if (live)
    {
        liveLock.lock();

        // A buffer of another size is ignored. Its coverage then counts as 0, and both masks are
        // used as they stand.
        if (sameSize (liveBuffer.buffer, output))
            strokeCoverage = liveBuffer.buffer;

        // Restore and erase act on the layer mask, the two smudge tools on the smudge mask. The
        // rule not chosen stays unchanged, so one stroke never alters both.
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

    // A value that is not finite counts as fully opaque, which keeps it out of the conversions to
    // integers in the loop.
    const float layerOpacity = juce::jlimit (0.0f, 1.0f, std::isfinite (opacity) ? opacity : 1.0f);
    const SxImageAlphaByte& maskImage = *mask;
    const SxImageAlphaByte* smudgeMaskImage = smudged ? smudgeMask : nullptr;
    const SxImageRgbaBytes& strokes_ = *strokeImage;
    const SxImageRgbaBytes* smudges = smudged ? smudgeImage : nullptr;

    // The span's last row and column are inclusive, hence the + 1: rows 10 to 12 make 3. Each row
    // is written by one call only, so the output needs no lock.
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
                // Byte 0 of a pixel is its alpha, bytes 1 to 3 its colour.
                const uint8_t* P = p + x * 4;
                uint8_t* D = d + x * 4;

                if (q == nullptr)
                {
                    // Live blend.
                    const int w = div255 (truncToInt ((float) mm * layerOpacity) * P[0]);

                    if (w == 0)
                        continue;

                    // A weight of 255 needs full mask, full layer opacity and an opaque stroke
                    // pixel, so the plain copy also writes an alpha of 255.
                    if (w == 255)
                        std::memcpy (D, P, 4);
                    else
                        layOver (D, w, P[1], P[2], P[3]);

                    continue;
                }

                // Smudge blend.
                const int ss = smudgeRule.apply (s[x], liveByte);
                const uint8_t* S = q + x * 4;
                // The smudged picture's share is limited by the layer mask, so smudging cannot
                // show where strokes are masked out. With ss = 128 and mm = 255, v is about 0.5:
                // alphas of 200 and 100 mix to about 150, and the colours mix in the same ratio.
                // At v = 1 only the smudged pixel counts.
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

    // A working-size render finishes the same colours again after a change
    // of another setting.
    const float radius = context.renderScale * 25.0f;
    // Everything that shapes the result has to be in this description, or a kept result of other
    // settings would be found. That includes preview, which selects another texture, and the
    // radius, 12.5 at a renderScale of 0.5.
    const auto step = drawingsteps::describeStep ("finish " + name + (context.preview ? " preview" : ""), { strength, radius });

    drawingsteps::applyKeptStep (context, image, step, image, [&] (SxImageRgbaBytes& colours)
    {
        auto* texture = drawingsteps::loadBlurredFinishTexture (context.preview, name, radius);

        // Answering false reports that no result was made, so a missing texture leaves the colours
        // without a finish.
        if (texture == nullptr)
            return false;

        {
            // The GPU lock covers just the drawing; the texture is loaded and blurred before it is
            // taken.
            const GLLock::ScopedLockType lock (glLock);
            overlayTextureTiled (colours, *texture, strength * 0.75f);
        }

        texture->release();
        return true;
    });
}

//==============================================================================
void StudioBaseEffect::sourceImageChanged (SxImageRgbaBytes* workingImage, bool flag)
{
    Layer::sourceImageChanged (workingImage, flag);
    // Done before maskLock is taken, because releaseCaches may wait for the layer stack's lock.
    // Waiting with maskLock held could block a composition that needs it to finish.
    releaseCaches();

    // Strokes never carry over to another photo.
    const std::lock_guard<std::recursive_mutex> lock (maskLock);
    strokes.clear();
    smudgeStrokes.clear();
    // Makes a replay still running on the old photo's strokes discard its masks and start over.
    ++maskGeneration;
}

void StudioBaseEffect::releaseCaches()
{
    // Nothing may free what a running composition reads.
    std::unique_lock<std::recursive_mutex> stackLock;

    // A layer without a manager goes on with an empty lock, having no stack to wait for.
    if (layerManager != nullptr)
        stackLock = layerManager->lockForStackChange();

    Layer::releaseCaches();
    releaseStrokeImages();
    brush.reset();
}
