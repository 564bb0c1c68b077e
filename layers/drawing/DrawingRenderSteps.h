#pragma once

#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/stack/LayerRenderContext.h"
#include "gpu/Sprite.h"
#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <initializer_list>

class SpriteSheet;

// The render steps the stroke media (chalk family, conte, pastel) share:
// the colour source, its fit to the working size, the stroke-direction map,
// the one GPU call that draws a list of sprites, and the stroke generator's
// state after a render.
namespace drawingsteps
{
    // One reference to an image, dropped at the end of the scope.
    template <class Image>
    struct Owned
    {
        Owned() = default;
        explicit Owned (Image* i) : image (i) {}
        ~Owned() { reset(); }
        Owned (const Owned&) = delete;
        Owned& operator= (const Owned&) = delete;

        void reset (Image* replacement = nullptr)
        {
            if (image != nullptr)
                image->release();

            image = replacement;
        }

        // Hands the reference over to the caller.
        Image* release() noexcept
        {
            auto* i = image;
            image = nullptr;
            return i;
        }

        Image* get() const noexcept             { return image; }
        Image* operator->() const noexcept      { return image; }
        Image& operator*() const noexcept       { return *image; }
        explicit operator bool() const noexcept { return image != nullptr && image->hasPixels(); }

        Image* image = nullptr;
    };

    using OwnedRgba = Owned<SxImageRgbaBytes>;
    using OwnedAlpha = Owned<SxImageAlphaByte>;

    bool hasPixels (const SxImageRgbaBytes* image) noexcept;

    // Input and base both have pixels, of one size.
    bool canRender (const LayerRenderContext& context) noexcept;

    // Results of steps that depend on nothing but their source image and
    // settings, kept by the source's digest and a description of the step:
    // a working-size render repeats them after a change of another setting.
    // Kept for working-size images only; found ones are copies the caller owns.
    bool keepsResultsOf (const LayerRenderContext& context, const SxImageRgbaBytes& image) noexcept;
    SxImageRgbaBytes* findKeptResult (uint64_t sourceDigest, const juce::String& step);
    void keepResult (uint64_t sourceDigest, const juce::String& step, const SxImageRgbaBytes& result);
    // Gives up every kept result: a full-size render needs the memory more.
    void forgetKeptResults();

    // A step's description: its name, then the exact bits of each number, so
    // a kept result is found for the very same settings only.
    juce::String describeStep (const juce::String& name, std::initializer_list<float> numbers);

    // Runs a step that makes its result from the source's pixels and the
    // description alone (into the result image, which may be the source
    // itself), or takes the result kept from its last run on the same pixels.
    // The step answers whether it made a result.
    void applyKeptStep (const LayerRenderContext& context, const SxImageRgbaBytes& source, const juce::String& step,
                        SxImageRgbaBytes& result, const std::function<bool (SxImageRgbaBytes&)>& apply);

    // The colour source: the base image with its saturation changed, of the
    // input's size. Null without memory.
    SxImageRgbaBytes* makeColourSource (const LayerRenderContext& context, float saturation);

    // The colour source made at the working size the input fits: the base
    // image averaged down (as fitToWorkingSize does), its saturation changed
    // and, with alphaByBase, its alpha multiplied by its own, as a full-size
    // colour source's is by the base before the fit. Null unless that size is
    // smaller than the input both ways (an input at the working size keeps
    // the exact steps), and without an application or memory.
    SxImageRgbaBytes* makeWorkingSizeColourSource (const LayerRenderContext& context, float saturation,
                                                   bool alphaByBase = true);

    // The colour source strokes read at the working size: made there from
    // the start (makeWorkingSizeColourSource) when the working size serves
    // all the layer makes of it and the render is not a thumbnail, rather
    // than colouring every pixel of the photo to average the result down;
    // else makeColourSource's. atWorkingSize tells which was made.
    SxImageRgbaBytes* makeColourSourceAtReadSize (const LayerRenderContext& context, float saturation, bool alphaByBase,
                                                  bool workingSizeServes, bool& atWorkingSize);

    // The size the colour source takes: the input's aspect fitted into the
    // working bounds (bw x bh), one pixel larger each way. An input one pixel
    // wide or high keeps its size.
    juce::Point<int> fittedWorkingSize (int inputWidth, int inputHeight, int boundsWidth, int boundsHeight) noexcept;

    // The working size the input fits (fittedWorkingSize with the
    // application's bounds); 0 x 0 without an application.
    juce::Point<int> workingSizeFor (const SxImageRgbaBytes& input);

    // Whether a render draws a picture larger than the working size both
    // ways (a full-size render of a photo larger than the working image),
    // whether or not it lets its buffers go as it goes.
    bool drawsAboveWorkingSize (const LayerRenderContext& context);

    // A copy of the source at the working size the input fits (area
    // averaging); null without an application or memory.
    SxImageRgbaBytes* makeWorkingSizeCopy (const SxImageRgbaBytes& source, const SxImageRgbaBytes& input);

    // The colour source brought to the working size by area averaging.
    // Answers the ratio of its width to the input's (1 when it keeps its size).
    float fitToWorkingSize (OwnedRgba& colourSource, const SxImageRgbaBytes& input);

    // The stroke-direction map of the photo, owned by the caller; null without
    // memory. The job fits its image into 1000 x 1000 (bilinear) first; the
    // copy is made at that size straight away, which gives the same map
    // without a full-size copy of the photo.
    SxImageRgbaBytes* makeDirectionMap (const SxImageRgbaBytes& base);

    // The stroke-direction map of the photo and the ratios into it, borrowed
    // from a cache shared by every drawing layer: the map depends on the photo
    // alone while a settings change redraws the strokes, so the maps of the
    // last two photos (the working image and the full-size photo) are kept.
    // No map without a GPU or memory. Call under glLock, which serialises
    // the cache.
    chalkgrid::DirectionMap getDirectionMap (const SxImageRgbaBytes& base);

    // The artistic finish texture of that name (the preset thumbnails' one
    // when preview is set), blurred by radius; null when the pack lacks it.
    // The caller owns one reference and must not change the pixels. The last
    // two textures made are kept: a settings change draws again with the
    // same one, which would otherwise be decoded and blurred anew.
    SxImageRgbaBytes* loadBlurredFinishTexture (bool preview, const juce::String& name, float radius);

    // Restarts the stroke generator from seed + 1000 (held in the int range),
    // where every render leaves it once its strokes are drawn.
    void restartStrokesAfterRender (int seed);

    // Every sprite from the start of the list up to endFraction of it, in one
    // call over the paper grain (offset by paperOffset, scaled by grainScale);
    // a sprite fades where its brightness strays from the colour source's by
    // the spill factor. Strokes are drawn over background when there is one;
    // toothFill is how far they reach into the paper's tooth
    // (SpriteRendererCharcoal::setToothFill), waxSkip how much of it wax
    // skips (SpriteRendererCharcoal::setWaxSkip). Above the working size
    // (drawsAboveWorkingSize) stamps read the nearest texel where they are
    // smaller than their frames: at 100 % it is the filtered lookup's
    // picture, at a third less of the time. The working-size picture, on
    // which the styles were judged and tuned, keeps the filtered lookups.
    void drawSprites (SxImageRgbaBytes& target, bool aboveWorkingSize, const SpriteSheet& sheet, const SpriteList& sprites,
                      const float paperOffset[2], const SxImageAlphaByte* grain,
                      const SxImageRgbaBytes& colourSource, float grainScale, float spill,
                      float endFraction = 1.0f, const SxImageRgbaBytes* background = nullptr,
                      float toothFill = 0.0f, float waxSkip = 0.0f);
}
