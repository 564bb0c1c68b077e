// The paper of the Paper layer: its styles, the grain tiling and the lit paper image.
#include "layers/paper/CanvasEffectV2.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/ParallelRows.h"
#include "foundation/RegionSpan.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "platform/PaperGrainTiling.h"
#include "platform/SxResourcePack.h"
#include "gpu/TiledImageJobs.h"
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    using AlphaImagePtr = SxOwned<SxImageAlphaByte>;
    using RgbaImagePtr = SxOwned<SxImageRgbaBytes>;

    constexpr CanvasEffectV2::PaperStyle paperStyles[CanvasEffectV2::numPaperStyles] =
    {
        { "Canvas_2_Large_t",   0.5f,  0.375f,  false, false },
        { "Parchment_t",        0.25f, 0.4875f, false, false },
        { "Charcoal_Course_t",  0.4f,  0.5625f, false, true  },
        { "Watercolor_Large_t", 0.15f, 0.5625f, false, false },
        { "Canvas_Small_t",     0.75f, 0.375f,  true,  false },
    };

    constexpr float lightAzimuth = -45.0f;
    constexpr float lightElevation = 55.0f;

    // The colour of a paper without a picture, its strength in alpha.
    PackedColor solidColourOf (const CanvasEffectV2::PaperSettings& settings)
    {
        const auto alpha = (uint8_t) ((int) (settings.canvasColorStrength * 255.0f) & 255);
        return (settings.canvasColor & ~(PackedColor) 0xff) | alpha;
    }

    void fillBackground (SxImageRgbaBytes& image, const CanvasEffectV2::PaperSettings& settings, bool thumbnails)
    {
        // Paper mode never shows the solid colour (its chip tints the picture
        // instead): without a picture the background stays transparent.
        if (settings.imageStyleMode == 1)
        {
            image.clear();

            if (settings.canvasImageName.isEmpty())
                return;

            const RgbaImagePtr picture (loadResourceRgba (thumbnails ? "GessoroStudio_Thumbnail_CanvasPapers"
                                                                     : "GessoroStudio_CanvasPapers",
                                                          settings.canvasImageName));

            // A picture that cannot be had leaves the background transparent.
            if (picture == nullptr || ! picture->hasPixels())
                return;

            image.resampleRegion (*picture,
                                  ImageRegion::of (0.0f, 0.0f, (float) picture->width - 1.0f, (float) picture->height - 1.0f),
                                  ImageRegion::of (0.0f, 0.0f, (float) image.width - 1.0f, (float) image.height - 1.0f),
                                  4);
            colorizeByLuminance (image, settings.tintColor, std::nullopt, settings.tintColorStrength);
            return;
        }

        image.fill (solidColourOf (settings));
    }

    // The grain repeated at a scale from an offset, one target row at a time.
    class GrainTiler
    {
    public:
        GrainTiler (const SxImageAlphaByte& source, int width, float offsetX, float offsetY, float scale)
            : grain (source), offsetY (offsetY)
        {
            if (! std::isfinite (scale) || scale <= 0.0f)
                scale = 1.0f / (float) juce::jmax (1, juce::jmin (grain.width, grain.height));

            this->scale = scale;
            columns.resize ((size_t) juce::jmax (width, 0));

            if (scale >= 0.5f)
            {
                // Bilinear in 256ths, as sampleAlphaImage reads the grain;
                // where each column falls is the same on every row.
                for (int x = 0; x < width; ++x)
                    columns[(size_t) x] = tapAt (std::fmod (((float) x + offsetX) / scale, (float) grain.width), grain.width);

                return;
            }

            // Shrunk once and repeated: at least one pixel each way, so the grain never vanishes.
            const int smallWidth = juce::jmax (1, (int) ((float) grain.width * scale));
            const int smallHeight = juce::jmax (1, (int) ((float) grain.height * scale));
            small.reset (new SxImageAlphaByte (smallWidth, smallHeight));

            if (! small->hasPixels())
                return;

            small->resampleRegion (grain,
                                   ImageRegion::of (0.0f, 0.0f, (float) grain.width - 1.0f, (float) grain.height - 1.0f),
                                   ImageRegion::of (0.0f, 0.0f, (float) smallWidth - 1.0f, (float) smallHeight - 1.0f),
                                   1);

            for (int x = 0; x < width; ++x)
                columns[(size_t) x].first = juce::jlimit (0, smallWidth - 1, (int) std::fmod ((float) x + offsetX, (float) smallWidth));
        }

        bool canFill() const noexcept { return scale >= 0.5f || (small != nullptr && small->hasPixels()); }

        void fillRow (int y, uint8_t* out) const noexcept
        {
            const size_t width = columns.size();

            if (scale < 0.5f)
            {
                const int sy = juce::jlimit (0, small->height - 1, (int) std::fmod ((float) y + offsetY, (float) small->height));
                const uint8_t* smallRow = small->getRow (sy);

                for (size_t x = 0; x < width; ++x)
                    out[x] = smallRow[columns[x].first];

                return;
            }

            const Tap row = tapAt (std::fmod ((offsetY + (float) y) / scale, (float) grain.height), grain.height);
            const uint8_t* r0 = grain.getRow (row.first);
            const uint8_t* r1 = grain.getRow (row.second);
            const int fy = row.weight;

            for (size_t x = 0; x < width; ++x)
            {
                const Tap& c = columns[x];
                const int top = (r0[c.first] * (256 - c.weight) + 127 + r0[c.second] * c.weight) >> 8;
                const int bottom = (r1[c.first] * (256 - c.weight) + 127 + r1[c.second] * c.weight) >> 8;
                out[x] = (uint8_t) ((top * (256 - fy) + 127 + bottom * fy) >> 8);
            }
        }

    private:
        // The two texels a position reads and the second's weight in 256ths;
        // positions are held inside the grain (a NaN lands on 0).
        struct Tap { int first = 0, second = 0, weight = 0; };

        static Tap tapAt (float p, int size) noexcept
        {
            p = p > 0.0f ? (p < (float) (size - 1) ? p : (float) (size - 1)) : 0.0f;
            const int first = (int) p;
            return { first, first < size - 1 ? first + 1 : first, (int) ((p - (float) first) * 256.0f) };
        }

        const SxImageAlphaByte& grain;
        float scale = 1.0f, offsetY = 0.0f;
        std::vector<Tap> columns;
        AlphaImagePtr small;
    };

    typedef uint8_t Bytes16 __attribute__ ((vector_size (16)));
    typedef uint16_t Shorts16 __attribute__ ((vector_size (32)));

    // Each byte of the row times its factor (both 0..255), `times` over, each
    // product rounded as div255 rounds it. A factor of 255 leaves a byte as it is.
    void multiplyBytes (uint8_t* bytes, const uint8_t* factors, size_t count, int times) noexcept
    {
        size_t i = 0;

        // Sixteen bytes at once in 16-bit lanes: no product or rounding step
        // reaches 65536.
        for (; i + 16 <= count; i += 16)
        {
            Bytes16 b, f;
            std::memcpy (&b, bytes + i, 16);
            std::memcpy (&f, factors + i, 16);
            Shorts16 value = __builtin_convertvector (b, Shorts16);
            const Shorts16 factor = __builtin_convertvector (f, Shorts16);

            for (int k = 0; k < times; ++k)
            {
                const Shorts16 t = value * factor + 128;
                value = (t + (t >> 8)) >> 8;
            }

            b = __builtin_convertvector (value, Bytes16);
            std::memcpy (bytes + i, &b, 16);
        }

        for (; i < count; ++i)
            for (int k = 0; k < times; ++k)
                bytes[i] = (uint8_t) div255 (bytes[i] * factors[i]);
    }

    // The grain lightens towards white as the depth falls, so a shallow paper
    // darkens the picture only a little.
    void multiplyByGrain (SxImageRgbaBytes& image, const SxImageAlphaByte& grain, float scale, float depth)
    {
        const float b = (1.0f - depth) * 0.95f;
        uint8_t table[256];

        for (int v = 0; v < 256; ++v)
            table[v] = (uint8_t) juce::jlimit (0, 255, (int) ((float) v * (1.0f - b) + 255.0f * b));

        CanvasEffectV2::multiplyByTiledGrain (image, grain, scale, table, 1);
    }
}

bool CanvasEffectV2::getPaperStyle (int style, PaperStyle& result) noexcept
{
    if (style < 0 || style >= numPaperStyles)
        return false;

    result = paperStyles[style];
    return true;
}

float CanvasEffectV2::getGrainScale (float renderScale, float canvasScale, float grainFactor,
                                     const SxImageAlphaByte& grain) noexcept
{
    const float scale = renderScale * (canvasScale * 0.25f - 0.125f + 1.0f) * grainFactor;
    const int shorterSide = juce::jmax (1, juce::jmin (grain.width, grain.height));
    const float smallest = 1.0f / (float) shorterSide;

    // Written so that a scale that is not a number takes the smallest too.
    return scale >= smallest && std::isfinite (scale) ? scale : smallest;
}

void CanvasEffectV2::tileGrain (SxImageAlphaByte& target, const SxImageAlphaByte& grain,
                                float offsetX, float offsetY, float scale)
{
    if (! target.hasPixels() || ! grain.hasPixels())
        return;

    const GrainTiler tiler (grain, target.width, offsetX, offsetY, scale);

    if (! tiler.canFill())
        return;

    parallelForRows (target.height, target.width * 8, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
            tiler.fillRow (y, target.getRow (y));
    });
}

void CanvasEffectV2::multiplyByTiledGrain (SxImageRgbaBytes& image, const SxImageAlphaByte& grain, float scale,
                                           const uint8_t (&table)[256], int times)
{
    if (! image.hasPixels() || ! grain.hasPixels())
        return;

    const GrainTiler tiler (grain, image.width, 0.0f, 0.0f, scale);

    if (! tiler.canFill())
        return;

    // Each row of the grain is laid as it is made: no tiled image of the
    // picture's size is needed.
    parallelForRows (image.height, (int64_t) image.width * (4 + 4 * times), [&] (int begin, int end)
    {
        const size_t width = (size_t) image.width;
        std::vector<uint8_t> grainRow (width), factors (width * 4);

        for (int y = begin; y < end; ++y)
        {
            tiler.fillRow (y, grainRow.data());

            // Alpha times 255 keeps its value: the grain darkens the colours only.
            for (size_t x = 0; x < width; ++x)
            {
                const uint8_t v = table[grainRow[x]];
                factors[x * 4] = 255;
                factors[x * 4 + 1] = factors[x * 4 + 2] = factors[x * 4 + 3] = v;
            }

            multiplyBytes (image.getRow (y), factors.data(), width * 4, times);
        }
    });
}

float CanvasEffectV2::getReliefFactor (int previewLongerSide, int renderedLongerSide) noexcept
{
    if (previewLongerSide <= 0 || renderedLongerSide <= 0)
        return 1.0f;

    // The slope a grain gives is its depth x (L + 1024) / L once the grain is
    // scaled with the picture: keep that product for both sizes.
    const double preview = (double) previewLongerSide;
    const double rendered = (double) renderedLongerSide;
    return (float) (((preview + 1024.0) * rendered) / ((rendered + 1024.0) * preview));
}

void CanvasEffectV2::buildPaper (SxImageRgbaBytes& image, const PaperSettings& settings, float renderScale,
                                 bool thumbnails, float reliefFactor)
{
    if (! image.hasPixels())
        return;

    PaperStyle style;
    const bool known = getPaperStyle (settings.canvasStyle, style);
    const float wantedScale = renderScale * (settings.canvasScale * 0.25f - 0.125f + 1.0f) * style.grainFactor;

    // The grain fitted to the scale it is laid at, so that it does not repeat within the picture.
    const ScaledPaperGrain scaled = known ? loadPaperGrainForScale (style.grainName, wantedScale,
                                                                    juce::jmax (image.width, image.height))
                                          : ScaledPaperGrain();
    const auto* cached = scaled.grain;

    // A style that no grain belongs to (from a foreign file) leaves the paper flat.
    if (cached == nullptr || ! cached->hasPixels())
    {
        fillBackground (image, settings, thumbnails);
        return;
    }

    // The cached grain is shared: only an inverted one needs a copy of its own.
    AlphaImagePtr inverted;

    if (style.invertGrain)
    {
        inverted.reset (new SxImageAlphaByte (*cached));

        if (! inverted->hasPixels())
        {
            fillBackground (image, settings, thumbnails);
            return;
        }

        inverted->invert();
    }

    const SxImageAlphaByte* grain = inverted != nullptr ? inverted.get() : cached;

    // A grain made smaller for its scale is laid at the scale that goes with it.
    const float scale = scaled.fitted ? scaled.scale
                                                    : getGrainScale (renderScale, settings.canvasScale, style.grainFactor, *grain);

    // A paper of one colour is lit straight from that colour: the lighting
    // writes every pixel, so the colour is not laid over the image first.
    const bool solid = settings.imageStyleMode != 1;

    if (! solid)
        fillBackground (image, settings, thumbnails);

    auto light = [&] (float depth)
    {
        if (solid)
            applyPaperLightingOverColour (image, solidColourOf (settings), *grain, scale, lightAzimuth, lightElevation,
                                          depth, 1.0f, 1.0f);
        else
            applyPaperLighting (image, *grain, scale, lightAzimuth, lightElevation, depth, 1.0f, 1.0f);
    };

    if (style.multiplyGrain)
    {
        // The grain itself darkens this paper, so its relief stays shallow, in
        // the saved picture as in the preview.
        light (style.strengthFactor * (settings.canvasDepth * 0.25f + 0.15f) * 10.0f * reliefFactor * toothDepth);
        multiplyByGrain (image, *grain, scale, settings.canvasDepth);
    }
    else
    {
        light (style.strengthFactor * (settings.canvasDepth * 2.25f + 0.15f) * 10.0f * reliefFactor * toothDepth);
    }
}
