// Fills, source-over compositing, alpha multiplication and blending.
// Every loop runs row by row over the region; rows are independent, so
// large regions are split across threads without changing a byte.
#include "SxImageRgbaBytes.h"
#include "SxImageAlphaByte.h"
#include "PlacementGeometry.h"
#include "ParallelRows.h"
#include "PixelOver.h"
#include "RegionSpan.h"
#include <cstring>
#include <memory>

namespace
{
    // Region edges are inclusive, so a 100 by 50 image gives right 99 and bottom 49.
    ImageRegion boundsOf (int width, int height) noexcept
    {
        return ImageRegion::of (0.0f, 0.0f, (float) (width - 1), (float) (height - 1));
    }

    // Runs fn (y, x0, x1) for every row of the span, in parallel bands.
    template <class RowFunction>
    void forEachRow (const RegionSpan& span, RowFunction&& fn)
    {
        // An empty span has no usable row count, so it must leave before one is worked out for the
        // bands.
        if (span.isEmpty())
            return;

        // The span's last row is inclusive, hence the + 1, while begin and end are a half-open
        // range of offsets from span.y0. fn still receives an inclusive x1, so row loops must run
        // to x <= x1.
        parallelForRows (span.y1 - span.y0 + 1, span.getWidth(), [&] (int begin, int end)
        {
            for (int y = span.y0 + begin; y < span.y0 + end; ++y)
                fn (y, span.x0, span.x1);
        });
    }

    using pixelover::blendOver;

    // The masked forms weigh in double precision and round their colours.
    inline void blendThrough (uint8_t* d, const uint8_t* src, int s) noexcept
    {
        // Over a clear pixel the weight comes out exactly s and the colours
        // exactly the source's.
        if (d[0] == 0)
        {
            // Byte 0 of a pixel is its alpha and bytes 1 to 3 are red, green and blue, not
            // premultiplied.
            d[0] = (uint8_t) s;
            d[1] = src[1];
            d[2] = src[2];
            d[3] = src[3];
            return;
        }

        // Over an opaque pixel the weight comes out exactly 255, and the
        // rounded quotients are those of whole numbers: the same bytes
        // without a division in floating point.
        if (d[0] == 255)
        {
            // Adding 127 before dividing rounds to nearest. Source 200 over 100 at weight 128
            // gives (25600 + 12700 + 127) / 255 = 150. Alpha is left at 255.
            for (int c = 1; c < 4; ++c)
                d[c] = (uint8_t) ((src[c] * s + d[c] * (255 - s) + 127) / 255);

            return;
        }

        const int da = d[0];
        // The combined alpha keeps its fraction for the colour division below. With da 100 and s
        // 128 it is 177.8, and source 200 over 50 becomes 28090.2 / 177.8 = 157.98, stored as 158.
        // As da is at least 1 here, the divisor cannot be 0.
        const double a = (255.0 - da) * s / 255.0 + da;

        for (int c = 1; c < 4; ++c)
            d[c] = (uint8_t) (int) ((src[c] * s + d[c] * (a - s)) / a + 0.5);

        // Alpha is truncated where the colours were rounded, so 177.8 is stored as 177.
        d[0] = (uint8_t) (int) a;
    }
}

void SxImageRgbaBytes::fillRegion (ImageRegion& region, PackedColor color)
{
    if (! hasPixels())
        return;

    // The caller's own region is clipped here, so it holds the clipped rectangle after the call.
    // The const overload is for callers that need theirs unchanged.
    clipRegionToBounds (region, boundsOf (width, height));

    forEachRow (RegionSpan::of (region, width, height), [&] (int y, int x0, int x1)
    {
        uint8_t* d = getRow (y) + x0 * 4;

        // All four bytes are replaced, alpha included, with no blending. The in-memory layout of
        // PackedColor must therefore match the pixel's byte order.
        for (int x = x0; x <= x1; ++x, d += 4)
            std::memcpy (d, &color, 4);
    });
}

void SxImageRgbaBytes::fillRegion (const ImageRegion& region, PackedColor color)
{
    // The copy takes the clipping. Being non-const, it also selects the other overload, so this
    // call does not recurse.
    ImageRegion copy (region);
    fillRegion (copy, color);
}

namespace
{
    // Source over target in the region of both, each source pixel at the
    // alpha alphaOf (its own alpha) gives.
    template <class AlphaOf>
    void compositeOverBy (SxImageRgbaBytes& target, const SxImageRgbaBytes& source,
                          const std::optional<ImageRegion>& region, AlphaOf alphaOf)
    {
        // Both images are aligned at their top left corners: x and y mean the same pixel in each,
        // and the smaller width and height set the limit.
        const auto span = RegionSpan::of (region, std::min (target.width, source.width),
                                          std::min (target.height, source.height));

        forEachRow (span, [&] (int y, int x0, int x1)
        {
            const uint8_t* s = source.getRow (y) + x0 * 4;
            uint8_t* d = target.getRow (y) + x0 * 4;

            for (int x = x0; x <= x1; ++x, s += 4, d += 4)
            {
                // The alpha rule is applied to the source alpha first, and the shortcuts below
                // test its result. A source pixel that is opaque by itself is still blended when
                // an opacity lowers it.
                const int sa = alphaOf (s[0]);

                if (sa == 0)
                    continue;

                // At full alpha nothing of the target shows through, so the source pixel, whose
                // own alpha must then be 255 too, can be copied whole.
                if (sa == 255)
                    std::memcpy (d, s, 4);
                else
                    blendOver (d, sa, s[1], s[2], s[3]);
            }
        });
    }
}

void SxImageRgbaBytes::compositeOver (const SxImageRgbaBytes& other, const std::optional<ImageRegion>& region)
{
    if (! hasPixels() || ! other.hasPixels())
        return;

    compositeOverBy (*this, other, region, [] (int alpha) { return alpha; });
}

void SxImageRgbaBytes::compositeOverWithOpacity (const SxImageRgbaBytes& other, const std::optional<ImageRegion>& region,
                                                 float opacity)
{
    if (! hasPixels() || ! other.hasPixels())
        return;

    // The opacity becomes a byte factor with its fraction dropped: 0.5 gives 127. The & keeps the
    // low eight bits and does not clamp, so opacity belongs in 0 to 1.
    const int f = truncToInt (opacity * 255.0f) & 0xff;

    if (f == 0)
        return;

    // The factor scales each source alpha before the shared loop decides between skipping, copying
    // and blending. The other image is not modified.
    compositeOverBy (*this, other, region, [f] (int alpha) { return div255 (alpha * f); });
}

void SxImageRgbaBytes::paintColorThroughMask (PackedColor color, const SxImageAlphaByte& mask,
                                              const std::optional<ImageRegion>& region)
{
    if (! hasPixels() || ! mask.hasPixels())
        return;

    const float colorAlpha = (float) packed::alpha (color) / 255.0f;
    const int cr = packed::red (color), cg = packed::green (color), cb = packed::blue (color);
    // This is written where the effective alpha is 255, so it carries full alpha along with the
    // colour's own red, green and blue.
    const PackedColor opaque = packed::make (255, (uint8_t) cr, (uint8_t) cg, (uint8_t) cb);

    // The effective alpha depends on the mask byte alone: one table per call.
    uint8_t alphaOf[256];
    // With colour alpha 128, a mask byte of 128 gives 64.25 and is stored as 64. The table is
    // filled before the bands start and only read by them.
    for (int m = 0; m < 256; ++m)
        alphaOf[m] = (uint8_t) clampToByte (colorAlpha * (float) m);

    const auto span = RegionSpan::of (region, std::min (width, mask.width), std::min (height, mask.height));

    forEachRow (span, [&] (int y, int x0, int x1)
    {
        // The mask has one byte per pixel and the image four, so only the image offset is
        // multiplied by 4.
        const uint8_t* m = mask.getRow (y) + x0;
        uint8_t* d = getRow (y) + x0 * 4;

        for (int x = x0; x <= x1; ++x, ++m, d += 4)
        {
            const int s = alphaOf[*m];

            if (s == 0)
                continue;

            if (s == 255)
                std::memcpy (d, &opaque, 4);
            else
                blendOver (d, s, cr, cg, cb);
        }
    });
}

void SxImageRgbaBytes::compositeThroughMask (const SxImageRgbaBytes& other, const SxImageAlphaByte& mask,
                                             const std::optional<ImageRegion>& region)
{
    if (! hasPixels() || ! other.hasPixels() || ! mask.hasPixels())
        return;

    // Target, source and mask are read at the same x and y, so the span has to fit inside all
    // three.
    const auto span = RegionSpan::of (region, std::min ({ width, other.width, mask.width }),
                                      std::min ({ height, other.height, mask.height }));

    forEachRow (span, [&] (int y, int x0, int x1)
    {
        const uint8_t* s = other.getRow (y) + x0 * 4;
        const uint8_t* m = mask.getRow (y) + x0;
        uint8_t* d = getRow (y) + x0 * 4;

        for (int x = x0; x <= x1; ++x, s += 4, ++m, d += 4)
        {
            const int product = *m * s[0];

            // Below 255 the division by 255 would give weight 0, so the pixel can be left alone:
            // mask 15 with alpha 16 makes 240 and is skipped. Mask 128 with alpha 200 makes 25600
            // and weighs 100.
            if (product < 255)
                continue;

            blendThrough (d, s, product / 255);
        }
    });
}

namespace
{
    // The weight of every pair of mask byte and source alpha at one opacity,
    // as the per-pixel form works it out: m x opacity x alpha / 255, clamped
    // and truncated. Kept per thread for the opacity last asked for.
    const uint8_t* maskedWeightsFor (float opacity)
    {
        struct Table
        {
            // A new table holds opacity 0 but no weights yet. Without this flag a first request
            // for opacity 0 would match and return unfilled values.
            bool valid = false;
            float opacity = 0.0f;
            uint8_t values[256 * 256];
        };

        // One table per thread needs no lock. The returned pointer stays usable until the same
        // thread asks for another opacity, which overwrites the values in place.
        thread_local std::unique_ptr<Table> table;

        if (table == nullptr)
            table.reset (new Table());

        // Comparing the bits lets a NaN opacity match itself, where == would refill the table on
        // every call.
        if (! table->valid || std::memcmp (&table->opacity, &opacity, sizeof (float)) != 0)
        {
            // Rows go by mask byte and columns by source alpha. At opacity 0.5, mask 255 and alpha
            // 200 give 100, stored at 255 * 256 + 200. The test for 0 keeps those entries at 0
            // even for an opacity that is not finite.
            for (int m = 0; m < 256; ++m)
                for (int a = 0; a < 256; ++a)
                    table->values[m * 256 + a] = (uint8_t) (m == 0 || a == 0 ? 0 : clampToByte ((float) m * opacity * (float) a / 255.0f));

            table->opacity = opacity;
            table->valid = true;
        }

        return table->values;
    }
}

void SxImageRgbaBytes::compositeThroughMaskWithOpacity (const SxImageRgbaBytes& other, const SxImageAlphaByte& mask,
                                                        const std::optional<ImageRegion>& region, float opacity)
{
    if (! mask.hasPixels())
        return;

    // Passing this image as its own lower layer makes the work happen in place: the pixels below
    // and the pixels written are the same bytes.
    layThroughMaskWithOpacity (this, other, &mask, region, opacity);
}

void SxImageRgbaBytes::layThroughMaskWithOpacity (const SxImageRgbaBytes* below, const SxImageRgbaBytes& other,
                                                  const SxImageAlphaByte* mask, const std::optional<ImageRegion>& region,
                                                  float opacity)
{
    // A null mask means full coverage and a null lower layer means clear. One that is given but
    // has no pixels stops the call with the target unchanged.
    if (! hasPixels() || ! other.hasPixels() || (mask != nullptr && ! mask->hasPixels())
         || (below != nullptr && ! below->hasPixels()))
        return;

    ImageRegion clipped = region.value_or (boundsOf (width, height));
    clipRegionToBounds (clipped, boundsOf (other.width, other.height));

    int w = std::min (width, other.width), h = std::min (height, other.height);

    if (mask != nullptr)
    {
        w = std::min (w, mask->width);
        h = std::min (h, mask->height);
    }

    if (below != nullptr)
    {
        w = std::min (w, below->width);
        h = std::min (h, below->height);
    }

    // The table is fetched on the calling thread, outside the row function, so all bands read this
    // one table and do not build their own.
    const uint8_t* const weights = maskedWeightsFor (opacity);
    // This is the table row for mask byte 255. Without a mask it serves for each pixel, as if a
    // fully open mask had been given.
    const uint8_t* const opaqueWeights = weights + 255 * 256;

    forEachRow (RegionSpan::of (clipped, w, h), [&] (int y, int x0, int x1)
    {
        const uint8_t* s = other.getRow (y) + x0 * 4;
        const uint8_t* m = mask != nullptr ? mask->getRow (y) + x0 : nullptr;
        const uint8_t* b = below != nullptr ? below->getRow (y) + x0 * 4 : nullptr;
        uint8_t* d = getRow (y) + x0 * 4;

        if (b == nullptr)
        {
            // Over clear: the source's colours at the weight, or nothing
            // (blendThrough over a clear pixel). The source may be this image.
            for (int x = x0; x <= x1; ++x, s += 4, d += 4)
            {
                // The mask pointer advances inside this expression, and only when there is a mask.
                // That is why the loop header steps s and d but not m.
                const int effective = (m != nullptr ? weights + (size_t) *m++ * 256 : opaqueWeights)[s[0]];
                // The pixel is built aside and written in one go, as s and d may be the same
                // address. Weight 0 leaves four zero bytes, which clears what the target held
                // there.
                uint8_t laid[4] = {};

                if (effective > 0)
                {
                    std::memcpy (laid, s, 4);
                    laid[0] = (uint8_t) effective;
                }

                std::memcpy (d, laid, 4);
            }

            // This ends the current row only; the row function is called again for the next one.
            return;
        }

        for (int x = x0; x <= x1; ++x, s += 4, b += 4, d += 4)
        {
            // Taken first: the source may be this image itself.
            uint8_t src[4];
            std::memcpy (src, s, 4);
            const int effective = (m != nullptr ? weights + (size_t) *m++ * 256 : opaqueWeights)[src[0]];

            // Working in place, the lower pixel is already there, and memcpy must not be given
            // overlapping ranges. Otherwise it is copied even at weight 0, so that the target
            // shows the lower layer.
            if (b != d)
                std::memcpy (d, b, 4);

            if (effective > 0)
                blendThrough (d, src, effective);
        }
    });
}

void SxImageRgbaBytes::flattenOntoColor (PackedColor background)
{
    if (! hasPixels())
        return;

    const int ba = packed::alpha (background);
    const int br = packed::red (background), bg = packed::green (background), bb = packed::blue (background);

    forEachRow ({ 0, 0, width - 1, height - 1 }, [&] (int y, int x0, int x1)
    {
        uint8_t* d = getRow (y) + x0 * 4;

        for (int x = x0; x <= x1; ++x, d += 4)
        {
            const int m = d[0];

            if (m == 0)
            {
                // A clear pixel takes the background whole, including its alpha, so a translucent
                // background stays translucent.
                std::memcpy (d, &background, 4);
                continue;
            }

            if (m == 255)
                continue;

            // o is the part of the background's alpha that the pixel lets through. Pixel alpha 128
            // over an opaque background gives o = 127, and red 200 over 100 becomes (25600 +
            // 12700) / 255 = 150 after truncation. As m is at least 1 here, m + o cannot be 0.
            const int o = div255 ((255 - m) * ba);
            const float inv = 1.0f / (float) (m + o);
            d[1] = (uint8_t) (int) ((float) (d[1] * m + br * o) * inv);
            d[2] = (uint8_t) (int) ((float) (d[2] * m + bg * o) * inv);
            d[3] = (uint8_t) (int) ((float) (d[3] * m + bb * o) * inv);
            d[0] = (uint8_t) (m + o);
        }
    });
}

void SxImageRgbaBytes::multiplyAlphaByMask (const SxImageAlphaByte& mask)
{
    if (! hasPixels() || ! mask.hasPixels())
        return;

    // Mask bytes are taken in step with the pixels, whatever the mask's shape.
    const size_t count = std::min ((size_t) width * (size_t) height, mask.getNumBytes());
    const auto& products = getAlphaProducts();
    // The row count is rounded up so that a partly covered last row is included: 250 mask bytes at
    // width 100 make 3 rows.
    const int rows = (int) ((count + (size_t) width - 1) / (size_t) width);

    parallelForRows (rows, width, [&] (int begin, int end)
    {
        const size_t first = (size_t) begin * (size_t) width;
        // The last band stops at count, not at the end of its row, so neither the mask nor the
        // pixels are read past the shorter of the two.
        const size_t last = std::min (count, (size_t) end * (size_t) width);

        for (size_t i = first; i < last; ++i)
            pixels[i * 4] = products.values[mask.pixels[i]][pixels[i * 4]];
    });
}

void SxImageRgbaBytes::multiplyAlphaByImageAlpha (const SxImageRgbaBytes& other, const std::optional<ImageRegion>& region)
{
    if (! hasPixels() || ! other.hasPixels())
        return;

    ImageRegion clipped = region.value_or (boundsOf (width, height));
    clipRegionToBounds (clipped, boundsOf (width, height));
    // The table is indexed by the other image's alpha, then by this one's. Only alpha bytes
    // change; colours stay as they are, as do pixels outside the region.
    const auto& products = getAlphaProducts();

    forEachRow (RegionSpan::of (clipped, std::min (width, other.width), std::min (height, other.height)),
                [&] (int y, int x0, int x1)
    {
        const uint8_t* s = other.getRow (y) + x0 * 4;
        uint8_t* d = getRow (y) + x0 * 4;

        for (int x = x0; x <= x1; ++x, s += 4, d += 4)
            d[0] = products.values[s[0]][d[0]];
    });
}

void SxImageRgbaBytes::fadeAlpha (const std::optional<ImageRegion>& region, float amount)
{
    if (! hasPixels())
        return;

    const float keep = 1.0f - amount;
    uint8_t faded[256];
    // With amount 0.25, alpha 200 becomes 150. Amount 0 keeps each alpha and amount 1 clears it,
    // while the colour bytes remain.
    for (int a = 0; a < 256; ++a)
        faded[a] = (uint8_t) clampToByte ((float) a * keep);

    forEachRow (RegionSpan::of (region, width, height), [&] (int y, int x0, int x1)
    {
        uint8_t* d = getRow (y) + x0 * 4;

        for (int x = x0; x <= x1; ++x, d += 4)
            d[0] = faded[d[0]];
    });
}

void SxImageRgbaBytes::blendWith (const SxImageRgbaBytes& other, float factor)
{
    if (! hasPixels() || ! other.hasPixels())
        return;

    const float keep = 1.0f - factor;

    forEachRow ({ 0, 0, std::min (width, other.width) - 1, std::min (height, other.height) - 1 },
                [&] (int y, int x0, int x1)
    {
        const uint8_t* s = other.getRow (y) + x0 * 4;
        uint8_t* d = getRow (y) + x0 * 4;
        const int n = (x1 - x0 + 1) * 4;

        // All four bytes are mixed alike, alpha included, and colours are not weighted by alpha.
        // Factor 0.25 with 200 in the other image and 100 here gives 50 + 75 = 125. The clamp
        // holds results in byte range when the factor lies outside 0 to 1.
        for (int i = 0; i < n; ++i)
            d[i] = (uint8_t) clampToByte ((float) s[i] * factor + (float) d[i] * keep);
    });
}
