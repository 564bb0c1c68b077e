/*
 * Supplies the steps that drawing layers share when they render: checking the input, making
 * saturated colour sources, fitting them to the working size, finding stroke directions, loading
 * blurred finish textures and drawing the sprites. Costly results are held in three process-wide
 * caches and found again by a digest of the source pixels or by the texture's settings. A render
 * normally calls canRender first, prepares its colours and directions, and ends with drawSprites.
 * Images returned by pointer belong to the caller, while the image inside a DirectionMap stays
 * with its cache.
 */
#include "layers/drawing/DrawingRenderSteps.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/FloatToInt.h"
#include "foundation/ImageBlurs.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageRgbaBytes.h"
#include "platform/SxResourcePack.h"
#include "gpu/CpuStrokeDirectionMap.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteRendererCharcoal.h"
#include "gpu/TiledImageJobs.h"
#include "layers/stack/LayerServices.h"
#include <climits>
#include <cstring>
#include <mutex>

namespace
{
    // Holds the two latest maps and owns them. The slots are filled in turn, so a map put in slot
    // 0 is released at the second miss after it.
    struct DirectionMapCache
    {
        struct Entry
        {
            uint64_t digest = 0;
            SxImageRgbaBytes* map = nullptr;
        };

        Entry entries[2];
        int next = 0;
    };

    DirectionMapCache& getDirectionMapCache()
    {
        // Made at the first call and never destroyed, so no cached image is released during static
        // destruction at exit. The two caches below are made the same way.
        static auto* cache = new DirectionMapCache();
        return *cache;
    }

    // A few kept results under one lock, the oldest given up for a new one.
    template <class Entry, int count>
    struct KeptSlots
    {
        // Must be held by the caller for the search, for takeOldest and for as long as the
        // returned slot is in use; takeOldest does not lock by itself.
        std::mutex lock;
        Entry entries[count];
        int next = 0;

        // Goes round the slots in the order they were filled: with 8 slots, slot 7 is followed by
        // slot 0. A hit does not renew an entry. The old contents are still in the slot on return,
        // so the caller has to release its image before writing over it.
        Entry& takeOldest() noexcept
        {
            auto& slot = entries[next];
            next = (next + 1) % count;
            return slot;
        }
    };

    // The first three fields are the key. The cache holds one reference of its own on the texture.
    struct FinishTexture
    {
        bool preview = false;
        juce::String name;
        float radius = 0.0f;
        SxImageRgbaBytes* texture = nullptr;
    };

    KeptSlots<FinishTexture, 2>& getFinishTextureCache()
    {
        static auto* cache = new KeptSlots<FinishTexture, 2>();
        return *cache;
    }

    // Found by the source's digest together with the step's text, so every setting that changes
    // the result has to be part of that text. The image is a private clone owned by the slot.
    struct KeptResult
    {
        uint64_t digest = 0;
        juce::String step;
        SxImageRgbaBytes* image = nullptr;
    };

    // Room for two drawing layers' colours, finishes, tints and backgrounds:
    // with fewer, the layers of such a stack would push out each other's
    // results on every render.
    KeptSlots<KeptResult, 8>& getKeptResults()
    {
        static auto* kept = new KeptSlots<KeptResult, 8>();
        return *kept;
    }

    // Full-size pictures are made once and never kept.
    constexpr int64_t largestKeptResult = (int64_t) 1 << 22;
}

namespace drawingsteps
{
    bool hasPixels (const SxImageRgbaBytes* image) noexcept
    {
        return image != nullptr && image->hasPixels();
    }

    // Later steps count on the equal sizes: makeColourSource makes its image at the input's size
    // and fills it from the base image.
    bool canRender (const LayerRenderContext& context) noexcept
    {
        return hasPixels (context.inputImage) && hasPixels (context.baseImage)
                && context.inputImage->width == context.baseImage->width
                && context.inputImage->height == context.baseImage->height;
    }

    bool keepsResultsOf (const LayerRenderContext& context, const SxImageRgbaBytes& image) noexcept
    {
        // The limit is 4194304 pixels, so 2048 x 2048 is just kept and 2049 x 2048 is not. The
        // width is widened first so that the product cannot overflow an int.
        return ! context.releaseBuffers && (int64_t) image.width * image.height <= largestKeptResult;
    }

    SxImageRgbaBytes* findKeptResult (uint64_t sourceDigest, const juce::String& step)
    {
        auto& kept = getKeptResults();
        const std::lock_guard<std::mutex> lock (kept.lock);

        for (auto& entry : kept.entries)
        {
            if (entry.image != nullptr && entry.digest == sourceDigest && entry.step == step)
            {
                // Cloned while the lock is held, so no other thread can release the entry halfway.
                // The caller owns the clone and may draw into it without changing the kept
                // picture. A failed clone looks like a miss.
                OwnedRgba copy (entry.image->clone());
                return copy ? copy.release() : nullptr;
            }
        }

        return nullptr;
    }

    void keepResult (uint64_t sourceDigest, const juce::String& step, const SxImageRgbaBytes& result)
    {
        // Copied before the lock is taken, so that other threads do not wait for the pixels. If
        // the clone fails, the cache stays as it was, and the caller keeps its own image in either
        // case.
        OwnedRgba copy (result.clone());

        if (! copy)
            return;

        auto& kept = getKeptResults();
        const std::lock_guard<std::mutex> lock (kept.lock);
        auto& slot = kept.takeOldest();

        // The slot holds the only pointer to the old clone, so it must be released before the
        // assignment below.
        if (slot.image != nullptr)
            slot.image->release();

        slot = { sourceDigest, step, copy.release() };
    }

    // Empties the kept step results only; direction maps and finish textures stay. Each entry is
    // reset after its release, so no later search can meet a dead pointer.
    void forgetKeptResults()
    {
        auto& kept = getKeptResults();
        const std::lock_guard<std::mutex> lock (kept.lock);

        for (auto& entry : kept.entries)
        {
            if (entry.image != nullptr)
                entry.image->release();

            entry = {};
        }
    }

    // Writes each number as the hex of its bits, so two settings that differ only in the last
    // binary digit still get different keys, which rounded decimals could merge. The number 1.0
    // adds " 3f800000".
    juce::String describeStep (const juce::String& name, std::initializer_list<float> numbers)
    {
        auto text = name;

        for (float number : numbers)
        {
            uint32_t bits = 0;
            // Copying the bytes reads the bits without breaking the aliasing rules, as a pointer
            // cast would.
            std::memcpy (&bits, &number, sizeof (float));
            text << " " << juce::String::toHexString ((int) bits);
        }

        return text;
    }

    // Runs a step that changes result in place, or puts back its kept outcome. The key covers the
    // source's pixels and the step text only, so whatever else the outcome depends on, including
    // what result held before, must follow from those two.
    void applyKeptStep (const LayerRenderContext& context, const SxImageRgbaBytes& source, const juce::String& step,
                        SxImageRgbaBytes& result, const std::function<bool (SxImageRgbaBytes&)>& apply)
    {
        if (! source.hasPixels() || ! result.hasPixels())
            return;

        if (! keepsResultsOf (context, source))
        {
            apply (result);
            return;
        }

        // Taken before apply runs, so the key describes the untouched source even if source and
        // result are the same image.
        const auto digest = chalkgrid::digestOf (source);
        OwnedRgba found (findKeptResult (digest, step));

        // A kept picture of another size cannot stand in for this result; it is passed over and
        // the step runs again.
        if (found && found->width == result.width && found->height == result.height)
        {
            // The copy is the caller's already: its pixels take the place of the old ones.
            if (result.ownsPixels && found->ownsPixels)
                result.swapPixels (*found);
            else
                result.copyPixelsFrom (*found);

            return;
        }

        // A step that returns false leaves result as it made it, but the outcome is not kept for
        // later renders.
        if (apply (result))
            keepResult (digest, step, result);
    }

    SxImageRgbaBytes* makeColourSource (const LayerRenderContext& context, float saturation)
    {
        const int width = context.inputImage->width, height = context.inputImage->height;
        const bool kept = keepsResultsOf (context, *context.inputImage);
        uint64_t digest = 0;
        // The size is part of the key because the digest is taken from the base image while the
        // result has the input's size. An 800 x 600 input at saturation 0.25 gives "colours
        // 800x600 3e800000".
        const auto step = describeStep ("colours " + juce::String (width) + "x" + juce::String (height), { saturation });

        // The digest is worked out only when a result may be kept, since otherwise nothing would
        // use it.
        if (kept)
        {
            digest = chalkgrid::digestOf (*context.baseImage);

            if (auto* found = findKeptResult (digest, step))
                return found;
        }

        OwnedRgba colourSource (new SxImageRgbaBytes (width, height));

        if (! colourSource)
            return nullptr;

        adjustSaturation (*context.baseImage, *colourSource, saturation);

        if (kept)
            keepResult (digest, step, *colourSource);

        return colourSource.release();
    }

    // Shrinks the base before changing the saturation, so the colour work runs over the smaller
    // picture only. Gives null when the input is not above the working size, and its results are
    // not kept.
    SxImageRgbaBytes* makeWorkingSizeColourSource (const LayerRenderContext& context, float saturation, bool alphaByBase)
    {
        if (! drawsAboveWorkingSize (context))
            return nullptr;

        OwnedRgba base (makeWorkingSizeCopy (*context.baseImage, *context.inputImage));

        if (! base)
            return nullptr;

        OwnedRgba colourSource (new SxImageRgbaBytes (base->width, base->height));

        if (! colourSource)
            return nullptr;

        adjustSaturation (*base, *colourSource, saturation);

        if (alphaByBase)
            colourSource->multiplyAlphaByImageAlpha (*base);

        return colourSource.release();
    }

    SxImageRgbaBytes* makeColourSourceAtReadSize (const LayerRenderContext& context, float saturation, bool alphaByBase,
                                                  bool workingSizeServes, bool& atWorkingSize)
    {
        OwnedRgba colours;

        if (! context.preview && workingSizeServes)
            colours.reset (makeWorkingSizeColourSource (context, saturation, alphaByBase));

        // Tells the caller which size it got. When it is false the colours have the input's size
        // and alphaByBase has not been applied, because makeColourSource does not take it.
        atWorkingSize = (bool) colours;

        if (! atWorkingSize)
            colours.reset (makeColourSource (context, saturation));

        return colours.release();
    }

    juce::Point<int> fittedWorkingSize (int inputWidth, int inputHeight, int boundsWidth, int boundsHeight) noexcept
    {
        // The fit works on the distance between first and last pixel, one less than the size, and
        // adds the one back at the end. A side can therefore come out one pixel larger than its
        // bound.
        const int64_t w1 = inputWidth - 1, h1 = inputHeight - 1;
        const int64_t bw = boundsWidth, bh = boundsHeight;

        // A picture one pixel wide or high would divide by zero below, so it keeps its size.
        if (w1 <= 0 || h1 <= 0)
            return { inputWidth, inputHeight };

        // Tries the full width first. An input of 4001 x 3001 in bounds of 1000 x 1000 gives 1000
        // and 750, so 1001 x 751. For 3001 x 4001 the height would be 1333, so the height is fixed
        // at 1000, the width becomes 750 and the result is 751 x 1001.
        int64_t wf = bw;
        int64_t hf = bw * h1 / w1;

        if (hf > bh)
        {
            wf = w1 * bh / h1;
            hf = bh;
        }

        // Bounds too small to hold a pixel still give one.
        return { (int) juce::jlimit ((int64_t) 1, (int64_t) INT_MAX, wf + 1),
                 (int) juce::jlimit ((int64_t) 1, (int64_t) INT_MAX, hf + 1) };
    }

    juce::Point<int> workingSizeFor (const SxImageRgbaBytes& input)
    {
        auto* services = getLayerServices();

        // Without layer services the size is 0 x 0, which the callers take as having no working
        // size.
        if (services == nullptr)
            return {};

        const auto bounds = services->getWorkingImageBounds();
        return fittedWorkingSize (input.width, input.height,
                                  truncToInt ((double) (bounds.right - bounds.left)),
                                  truncToInt ((double) (bounds.bottom - bounds.top)));
    }

    bool drawsAboveWorkingSize (const LayerRenderContext& context)
    {
        if (context.inputImage == nullptr)
            return false;

        const auto size = workingSizeFor (*context.inputImage);
        // Both sides must shrink. The fit also enlarges small pictures: 801 x 601 in bounds of
        // 1000 x 1000 becomes 1001 x 751, and such an input does not count as above the working
        // size.
        return size.x > 0 && size.x < context.inputImage->width && size.y < context.inputImage->height;
    }

    // The size comes from input and the pixels from source. The regions run from the first to the
    // last pixel of each image, so corners land on corners. The caller owns the copy.
    SxImageRgbaBytes* makeWorkingSizeCopy (const SxImageRgbaBytes& source, const SxImageRgbaBytes& input)
    {
        const auto size = workingSizeFor (input);

        if (size.x <= 0)
            return nullptr;

        OwnedRgba fitted (new SxImageRgbaBytes (size.x, size.y));

        if (! fitted)
            return nullptr;

        fitted->resampleRegion (source,
                                ImageRegion::of (0.0f, 0.0f, (float) (source.width - 1), (float) (source.height - 1)),
                                ImageRegion::of (0.0f, 0.0f, (float) (fitted->width - 1), (float) (fitted->height - 1)),
                                3);
        return fitted.release();
    }

    // Replaces the caller's image with a fitted one and returns the fitted width over the input's,
    // by which callers scale lengths meant for the input: 1001 over 4001 gives about 0.25.
    float fitToWorkingSize (OwnedRgba& colourSource, const SxImageRgbaBytes& input)
    {
        // A source of the working size already would only be copied.
        const auto size = workingSizeFor (input);

        if (size.x == colourSource->width && size.y == colourSource->height)
            return (float) colourSource->width / (float) input.width;

        OwnedRgba fitted (makeWorkingSizeCopy (*colourSource, input));

        // The source has not been touched here, so for a source of the input's size the ratio of 1
        // still holds.
        if (! fitted)
            return 1.0f;

        colourSource.reset (fitted.release());
        return (float) colourSource->width / (float) input.width;
    }

    SxImageRgbaBytes* makeDirectionMap (const SxImageRgbaBytes& base)
    {
        int fw = 0, fh = 0;
        tiledjobs::fittedDirectionMapSize (base.width, base.height, fw, fh);
        // A very long, thin base could round one side down to nothing, so each side is kept to at
        // least one pixel.
        OwnedRgba map (new SxImageRgbaBytes (juce::jmax (1, fw), juce::jmax (1, fh)));

        if (! map)
            return nullptr;

        map->resampleRegion (base, ImageRegion::of (0.0f, 0.0f, (float) (base.width - 1), (float) (base.height - 1)),
                             ImageRegion::of (0.0f, 0.0f, (float) (map->width - 1), (float) (map->height - 1)), 1);
        computeStrokeDirectionMapOnCpu (*map);
        return map.release();
    }

    chalkgrid::DirectionMap getDirectionMap (const SxImageRgbaBytes& base)
    {
        chalkgrid::DirectionMap directions;
        auto& cache = getDirectionMapCache();
        const auto digest = chalkgrid::digestOf (base);
        SxImageRgbaBytes* map = nullptr;

        for (auto& entry : cache.entries)
            if (entry.map != nullptr && entry.digest == digest)
                map = entry.map;

        // Without a GPU the job leaves the copy as it was: nothing worth keeping.
        if (map == nullptr && GPUImageOpenGLESContext::useContext())
        {
            map = makeDirectionMap (base);

            if (map != nullptr)
            {
                auto& slot = cache.entries[cache.next];
                // Switches between 0 and 1, so the slot not written last is the next to go.
                cache.next = 1 - cache.next;

                if (slot.map != nullptr)
                    slot.map->release();

                slot = { digest, map };
            }
        }

        // The caller gets a DirectionMap as it was constructed, with none of its fields set here.
        if (map == nullptr)
            return directions;

        directions.image = map;
        // Map pixels per base pixel, taken for each side on its own because the sides are rounded
        // separately. A base 4000 wide with a map 500 wide gives 0.125.
        directions.mx = (float) map->width / (float) base.width;
        directions.my = (float) map->height / (float) base.height;
        return directions;
    }

    SxImageRgbaBytes* loadBlurredFinishTexture (bool preview, const juce::String& name, float radius)
    {
        auto& cache = getFinishTextureCache();
        // Held through loading and blurring too, so a second thread that wants the same texture
        // waits and then finds it instead of making it again.
        const std::lock_guard<std::mutex> lock (cache.lock);

        for (auto& entry : cache.entries)
        {
            if (entry.texture != nullptr && entry.preview == preview && entry.name == name && entry.radius == radius)
            {
                // The caller gets a reference of its own and must release it; dropping the slot
                // later does not end the texture under it. The pixels are shared with the cache,
                // so callers must not write to them.
                entry.texture->retain();
                return entry.texture;
            }
        }

        auto* texture = loadResourceRgba (preview ? "Thumbnail_Artistic_Overlay" : "Artistic_Overlay", name);

        if (texture == nullptr)
            return nullptr;

        fractionalBoxBlur (*texture, *texture, radius);

        auto& slot = cache.takeOldest();

        if (slot.texture != nullptr)
            slot.texture->release();

        // Two holders now share the texture: the loaded reference goes to the caller and this one
        // belongs to the slot.
        texture->retain();
        slot = { preview, name, radius, texture };
        return texture;
    }

    void restartStrokesAfterRender (int seed)
    {
        // Added in 64 bits and then limited, so a seed near INT_MAX stops there instead of
        // overflowing; a seed of 5 gives 1005. Setting it anew means that later draws do not
        // depend on how many random numbers the render used.
        setStrokeSeed ((int) juce::jlimit ((int64_t) INT_MIN, (int64_t) INT_MAX, (int64_t) seed + 1000));
    }

    void drawSprites (SxImageRgbaBytes& target, bool aboveWorkingSize, const SpriteSheet& sheet, const SpriteList& sprites,
                      const float paperOffset[2], const SxImageAlphaByte* grain,
                      const SxImageRgbaBytes& colourSource, float grainScale, float spill,
                      float endFraction, const SxImageRgbaBytes* background, float toothFill, float waxSkip)
    {
        // An empty list leaves the target as it was, so a caller that wants something else shown
        // has to fill it itself, as the conte renderers do with copyInputColours.
        if (sprites.empty())
            return;

        SpriteRendererCharcoal renderer (&sheet, grain, paperOffset, &colourSource, grainScale, spill);
        renderer.setToothFill (toothFill);
        renderer.setWaxSkip (waxSkip);
        renderer.setReadsNearestTexelWhenSmaller (aboveWorkingSize);
        // Draws from the start of the list up to endFraction of it, so 0.5 draws the first 100 of
        // 200 sprites. The order of the list therefore decides which strokes are left out.
        renderer.renderSprites (target, sprites, true, background, true, 0.0f, endFraction, true);
    }
}
