// Fills, copies, resampling and resizing of single-channel images, and the
// real-position sampler shared by the resampler and the placement warp.
#include "SxImageAlphaByte.h"
#include "AreaAverageRows.h"
#include "ParallelRows.h"
#include "PixelBlocks.h"
#include "RegionSpan.h"
#include "ResampleOpening.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    // A view that owns nothing, so the same routines run on an image, on a copied vector or on a
    // new block no image holds yet. row and at check nothing: coordinates must lie inside, and the
    // memory must outlive the view.
    struct ByteBlock
    {
        uint8_t* pixels;
        int width, height;

        uint8_t* row (int y) const noexcept { return pixels + (size_t) y * (size_t) width; }
        int at (int x, int y) const noexcept { return pixels[(size_t) y * (size_t) width + (size_t) x]; }
        bool inside (int x, int y) const noexcept { return x >= 0 && y >= 0 && x < width && y < height; }
    };

    ByteBlock blockOf (const SxImageAlphaByte& image) noexcept
    {
        return { image.pixels, image.width, image.height };
    }

    // Each edge is cut on its own, so the width can change: 1.9 to 4.1 becomes 1 to 4.
    void truncateRegion (ImageRegion& r) noexcept
    {
        r.left = (float) truncToInt (r.left);
        r.top = (float) truncToInt (r.top);
        r.right = (float) truncToInt (r.right);
        r.bottom = (float) truncToInt (r.bottom);
    }

    // Expects a region already truncated to whole numbers.
    void copyRegionBlock (const ByteBlock& target, const ByteBlock& source, const ImageRegion& region, juce::Point<float> point)
    {
        if (target.pixels == nullptr || source.pixels == nullptr)
            return;

        // Target column = source column + offX. With region.left 10 and point.x 4 the offset is
        // -6, so source column 10 lands on target column 4.
        const int offX = truncToInt (point.x - region.left);
        const int offY = truncToInt (point.y - region.top);
        // offX is where source column 0 lands, which matters when the region starts left of the
        // source: left -3 at point 5 gives offX 8, and copying starts at target column 8 instead
        // of 5.
        const int x0 = std::max ({ truncToInt (point.x), 0, offX });
        const int y0 = std::max ({ truncToInt (point.y), 0, offY });
        // The last column is included: region 10 to 20 at point 4 ends at target column 14, eleven
        // columns in all. The 64-bit sums keep a large offset plus the source width from
        // overflowing.
        const int x1 = (int) std::min<int64_t> ({ (int64_t) truncToInt (region.right + (float) offX), (int64_t) target.width - 1,
                                                  (int64_t) offX + source.width - 1 });
        const int y1 = (int) std::min<int64_t> ({ (int64_t) truncToInt (region.bottom + (float) offY), (int64_t) target.height - 1,
                                                  (int64_t) offY + source.height - 1 });

        // Needed before the byte count is cast to size_t, where a negative width would turn into a
        // huge one.
        if (x1 < x0 || y1 < y0)
            return;

        if (target.width == source.width && target.height == source.height && point.x == 0.0f && point.y == 0.0f
             && x0 == 0 && y0 == 0 && x1 == target.width - 1 && y1 == target.height - 1)
        {
            // Source and target may be the same block here, which memcpy does not allow.
            std::memmove (target.pixels, source.pixels, (size_t) target.width * (size_t) target.height);
            return;
        }

        for (int y = y0; y <= y1; ++y)
            std::memmove (target.row (y) + x0, source.row (y - offY) + (x0 - offX), (size_t) (x1 - x0 + 1));
    }

    // Where a position falls between two pixels along a line of n: both
    // pixels and the far one's weight out of 256. The position is held
    // inside the line, so the weight stays in 0..255 (a NaN lands on 0).
    struct BilinearTap { int near, far, weight; };

    // For p = 2.75 and n = 10 this gives pixels 2 and 3 with weight 192. At p = 9 near and far are
    // both 9 with weight 0, so the pixel past the end is not read.
    BilinearTap bilinearTap (float p, int n) noexcept
    {
        p = p > 0.0f ? (p < (float) (n - 1) ? p : (float) (n - 1)) : 0.0f;
        const int near = (int) p;
        return { near, near < n - 1 ? near + 1 : near, (int) ((p - (float) near) * 256.0f) };
    }

    // Blends along the two rows first, then between them. Adding 127 before the shift rounds to
    // nearest with halves going down: 100 and 101 at weight 128 give 100. The weights add up to
    // 256, so a flat area keeps its value and 255 cannot grow past a byte.
    int blendBilinear (const ByteBlock& image, const BilinearTap& column, const BilinearTap& row) noexcept
    {
        const uint8_t* r0 = image.row (row.near);
        const uint8_t* r1 = image.row (row.far);
        const int fx = column.weight, fy = row.weight;
        const int top = (r0[column.near] * (256 - fx) + 127 + r0[column.far] * fx) >> 8;
        const int bottom = (r1[column.near] * (256 - fx) + 127 + r1[column.far] * fx) >> 8;
        return (top * (256 - fy) + 127 + bottom * fy) >> 8;
    }

    int sampleBilinearFixed (const ByteBlock& image, float x, float y) noexcept
    {
        return blendBilinear (image, bilinearTap (x, image.width), bilinearTap (y, image.height));
    }

    // Weight of a pixel at distance t from the position, for t from 0 to 2. It is 1 at distance 0
    // and 0 at 1 and 2, so whole positions return the pixel itself. Halfway, the four weights are
    // -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1.
    inline float catmullRom (float t) noexcept
    {
        return t < 1.0f ? 1.5f * t * t * t - 2.5f * t * t + 1.0f
                        : -0.5f * t * t * t + 2.5f * t * t - 4.0f * t + 2.0f;
    }

    int sampleBicubic (const ByteBlock& image, float x, float y) noexcept
    {
        // Far-off positions only meet clamped edge pixels; keep the index sums in range.
        constexpr float limit = 1 << 20;
        // The comparisons are ordered so that a NaN fails the first one and becomes -limit, which
        // ends on the first column or row.
        x = x > -limit ? (x < limit ? x : limit) : -limit;
        y = y > -limit ? (y < limit ? y : limit) : -limit;

        const int ix = (int) x, iy = (int) y;
        const float u = x - (float) ix, v = y - (float) iy;
        // Weights for the pixels ix - 1 to ix + 2: with u = 0.25 their distances are 1.25, 0.25,
        // 0.75 and 1.75.
        const float columnWeights[4] = { catmullRom (std::abs (u + 1.0f)), catmullRom (std::abs (u)),
                                         catmullRom (std::abs (1.0f - u)), catmullRom (std::abs (2.0f - u)) };
        const float rowWeights[4] = { catmullRom (std::abs (v + 1.0f)), catmullRom (std::abs (v)),
                                      catmullRom (std::abs (1.0f - v)), catmullRom (std::abs (2.0f - v)) };
        // Clamped once and shared by the four rows; at ix = 0 the columns are 0, 0, 1 and 2, so
        // the edge pixel is repeated.
        int columns[4];
        for (int i = 0; i < 4; ++i)
            columns[i] = std::min (std::max (ix - 1 + i, 0), image.width - 1);

        float total = 0.0f;

        for (int j = 0; j < 4; ++j)
        {
            const uint8_t* row = image.row (std::min (std::max (iy - 1 + j, 0), image.height - 1));
            float rowSum = 0.0f;

            for (int i = 0; i < 4; ++i)
                rowSum += columnWeights[i] * (float) row[columns[i]];

            total += rowWeights[j] * rowSum;
        }

        // The negative weights can push the sum below 0 or above 255 beside a hard edge, so it is
        // clamped after rounding.
        return clampToByte (total + 0.5f);
    }

    // Every mode other than 2 is sampled bilinearly. The size check must come first: clamping to
    // width - 1 in an empty image would give index -1.
    int sampleBlock (const ByteBlock& image, int mode, float x, float y) noexcept
    {
        if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
            return 0;

        return mode == 2 ? sampleBicubic (image, x, y) : sampleBilinearFixed (image, x, y);
    }

    // Regions already truncated to whole numbers.
    void resampleRegionBlock (const ByteBlock& target, const ByteBlock& source, const ImageRegion& s, const ImageRegion& d, int mode)
    {
        // An empty result means that nothing is left to do here.
        const auto opened = openResample (target, source, s, d, mode, copyRegionBlock);

        if (! opened)
            return;

        const auto& span = *opened;

        const int numColumns = span.getWidth();
        const float sourceWidth = s.right - s.left, sourceHeight = s.bottom - s.top;

        if (mode >= 0 && mode <= 2)
        {
            // Held at 1 or more because both serve as divisors, and a truncated region can have
            // equal edges.
            const int hs = std::max (truncToInt (d.bottom - d.top), 1);
            const int ws = std::max (truncToInt (d.right - d.left), 1);
            const float invW = 1.0f / (float) ws, invH = 1.0f / (float) hs;

            std::vector<float> columnPositions ((size_t) numColumns);
            // Positions follow from the whole target region, not from its clipped part, so
            // clipping does not shift the picture. Source 0 to 8 on target 0 to 4 puts column 3 at
            // 8 * 3 / 4 = 6. Nearest keeps the true division: a rounded reciprocal could fall just
            // under a whole number, and truncation would then pick the pixel before.
            for (int x = span.x0; x <= span.x1; ++x)
                columnPositions[(size_t) (x - span.x0)] = mode == 0 ? sourceWidth * (float) (x - d.left) / (float) ws + s.left
                                                                    : sourceWidth * (float) (x - d.left) * invW + s.left;

            // Bilinear weights depend on the column alone: worked out once, not at every pixel.
            std::vector<BilinearTap> columnTaps (mode == 1 ? (size_t) numColumns : 0);
            for (size_t i = 0; i < columnTaps.size(); ++i)
                columnTaps[i] = bilinearTap (columnPositions[i], source.width);

            // Bands count from 0, hence the added span.y0. Each band writes its own target rows
            // and only reads the source and the column tables, so no locking is needed as long as
            // source and target are different memory.
            parallelForRows (span.y1 - span.y0 + 1, numColumns * (mode == 0 ? 1 : 4), [&] (int begin, int end)
            {
                for (int y = span.y0 + begin; y < span.y0 + end; ++y)
                {
                    uint8_t* out = target.row (y) + span.x0;

                    if (mode == 0)
                    {
                        const int iy = truncToInt (sourceHeight * (float) (y - d.top) / (float) hs + s.top);

                        for (int i = 0; i < numColumns; ++i)
                        {
                            const int ix = truncToInt (columnPositions[(size_t) i]);
                            // Positions outside the source write 0 here, whereas the bilinear and
                            // bicubic modes repeat the edge pixels.
                            out[i] = source.inside (ix, iy) ? (uint8_t) source.at (ix, iy) : 0;
                        }

                        continue;
                    }

                    const float fy = sourceHeight * (float) (y - d.top) * invH + s.top;

                    if (mode == 1)
                    {
                        const auto rowTap = bilinearTap (fy, source.height);

                        for (int i = 0; i < numColumns; ++i)
                            out[i] = (uint8_t) blendBilinear (source, columnTaps[(size_t) i], rowTap);

                        continue;
                    }

                    for (int i = 0; i < numColumns; ++i)
                        out[i] = (uint8_t) sampleBlock (source, mode, columnPositions[(size_t) i], fy);
                }
            });

            return;
        }

        // A mode that is still none of 0 to 3 leaves the target untouched.
        if (mode != 3)
            return;

        // Area average over whole source bytes only.
        const float targetWidth = d.right - d.left, targetHeight = d.bottom - d.top;
        areaaverage::resample<1> (target.pixels, target.width, source.pixels, source.width, source.height, span,
                                  [&] (int x) { return (float) (x - d.left) * sourceWidth / targetWidth + s.left; },
                                  [&] (int y) { return (float) (y - d.top) * sourceHeight / targetHeight + s.top; },
                                  areaaverage::Outside::isIgnored);
    }
}

int sampleAlphaImage (const SxImageAlphaByte& image, int mode, float x, float y) noexcept
{
    return sampleBlock (blockOf (image), mode, x, y);
}

void SxImageAlphaByte::fillRegion (const ImageRegion& region, uint8_t value)
{
    if (! hasPixels())
        return;

    // Rows trunc(top) to trunc(bottom): a region already in whole numbers.
    ImageRegion whole (region);
    truncateRegion (whole);
    const auto span = RegionSpan::of (whole, width, height);

    // Both ends of the span are inclusive, so a region with top 2 and bottom 5 fills four rows.
    // memset checks nothing and relies on the span being clipped to the image size passed above.
    for (int y = span.y0; y <= span.y1 && ! span.isEmpty(); ++y)
        std::memset (getRow (y) + span.x0, value, (size_t) span.getWidth());
}

void SxImageAlphaByte::copyRegion (const SxImageAlphaByte& source, ImageRegion& sourceRegion, juce::Point<float> targetPoint)
{
    truncateRegion (sourceRegion);
    copyRegionBlock (blockOf (*this), blockOf (source), sourceRegion, targetPoint);
}

void SxImageAlphaByte::copyRegion (const SxImageAlphaByte& source, const ImageRegion& sourceRegion, juce::Point<float> targetPoint)
{
    // The local copy must stay non-const: that selects the overload truncating in place, while a
    // const one would make this method call itself without end.
    ImageRegion copy (sourceRegion);
    copyRegion (source, copy, targetPoint);
}

void SxImageAlphaByte::resampleRegion (const SxImageAlphaByte& source, ImageRegion& sourceRegion,
                                       ImageRegion& targetRegion, int mode)
{
    truncateRegion (sourceRegion);
    truncateRegion (targetRegion);

    if (&source == this && hasPixels())
    {
        // Resampling an image onto itself would read pixels already overwritten, so the source is
        // a snapshot that lives until the call is done.
        std::vector<uint8_t> before (pixels, pixels + getNumBytes());
        resampleRegionBlock (blockOf (*this), { before.data(), width, height }, sourceRegion, targetRegion, mode);
        return;
    }

    resampleRegionBlock (blockOf (*this), blockOf (source), sourceRegion, targetRegion, mode);
}

void SxImageAlphaByte::resampleRegion (const SxImageAlphaByte& source, const ImageRegion& sourceRegion,
                                       const ImageRegion& targetRegion, int mode)
{
    ImageRegion s (sourceRegion), d (targetRegion);
    resampleRegion (source, s, d, mode);
}

void SxImageAlphaByte::resize (int newWidth, int newHeight, int mode)
{
    resizeTopLeft (newWidth, newHeight, mode, newWidth, newHeight);
}

void SxImageAlphaByte::resizeTopLeft (int newWidth, int newHeight, int mode, int keptWidth, int keptHeight)
{
    if (newWidth <= 0 || newHeight <= 0)
        return;

    // Clamping needs an upper bound of at least 1, which the check above ensures. With a 100 wide
    // image, newWidth 400 and keptWidth 150, column 149 still reads position 37.25, just as in the
    // full resize.
    const int w = std::clamp (keptWidth, 1, newWidth), h = std::clamp (keptHeight, 1, newHeight);
    // The zeros are what remains for mode 50, for an image without pixels and for pixels the
    // resampler does not write.
    auto* block = pixelblocks::allocateZeroed ((size_t) w, (size_t) h);

    // An impossible size leaves the image as it was.
    if (block == nullptr)
        return;

    // Positions follow from the whole new size; the target only stops short of it.
    if (mode != 50 && hasPixels())
        resampleRegionBlock ({ block, w, h }, blockOf (*this),
                             ImageRegion::of (0, 0, (float) width, (float) height),
                             ImageRegion::of (0, 0, (float) newWidth, (float) newHeight), mode);

    // Only now may the old block go, since it was the source. freePixels also resets the size and
    // releases whatever pixels points to, so the new values have to be set after it.
    freePixels();
    pixels = block;
    width = w;
    height = h;
}
