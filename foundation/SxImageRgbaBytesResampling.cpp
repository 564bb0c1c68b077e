// Region copies, resampling, resizing, cover-fit crops and the copy into a
// toolkit image. Target rows are independent, so large jobs run in bands.
#include "SxImageRgbaBytes.h"
#include "AreaAverageRows.h"
#include "PlacementGeometry.h"
#include "ParallelRows.h"
#include "PixelBlocks.h"
#include "RegionSpan.h"
#include "ResampleOpening.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    // A pixel block seen without its image object, so that resizing can
    // resample into a new block without constructing (and naming) an image.
    struct RgbaBlock
    {
        // The block does not own this memory, so whoever builds one must keep the pixels alive
        // while it is in use.
        uint8_t* pixels;
        int width, height;

        // The casts come before the multiplication so that large images do not overflow int.
        uint8_t* row (int y) const noexcept { return pixels + (size_t) y * (size_t) width * 4; }
        bool inside (int x, int y) const noexcept { return x >= 0 && y >= 0 && x < width && y < height; }
    };

    RgbaBlock blockOf (const SxImageRgbaBytes& image) noexcept
    {
        // The view gives a writable pointer even for a const image, so code that takes a block as
        // its source must take care only to read it.
        return { image.pixels, image.width, image.height };
    }

    void copyRegionBlock (const RgbaBlock& target, const RgbaBlock& source, const ImageRegion& region, juce::Point<float> point)
    {
        if (target.pixels == nullptr || source.pixels == nullptr)
            return;

        const int px = truncToInt (point.x), py = truncToInt (point.y);
        // The offset is target minus source, so target column x reads source column x - offX. A
        // region starting at 10 and placed at 30 gives 20, and column 30 reads column 10.
        const int offX = truncToInt ((float) px - region.left);
        const int offY = truncToInt ((float) py - region.top);

        // Including offX in the maximum keeps x - offX from going negative. A region with left -5
        // placed at 0 has offset 5, so copying starts at target column 5 with source column 0.
        const int x0 = std::max ({ px, 0, offX });
        const int y0 = std::max ({ py, 0, offY });
        // The last column is inclusive and the smallest of three limits: region, target and
        // source. The sums with the offset are made in 64 bits so that a large offset cannot
        // overflow.
        const int x1 = (int) std::min<int64_t> ({ (int64_t) truncToInt (region.right + (float) offX), (int64_t) target.width - 1,
                                                  (int64_t) offX + source.width - 1 });
        const int y1 = (int) std::min<int64_t> ({ (int64_t) truncToInt (region.bottom + (float) offY), (int64_t) target.height - 1,
                                                  (int64_t) offY + source.height - 1 });

        if (x1 < x0 || y1 < y0)
            return;

        // These tests also force both offsets to 0: a positive one would raise x0 or y0, and a
        // negative one would pull in x1 or y1. The blocks can then be copied whole, and an image
        // copied onto itself needs no work.
        if (target.width == source.width && target.height == source.height && px == 0 && py == 0
             && x0 == 0 && y0 == 0 && x1 == target.width - 1 && y1 == target.height - 1)
        {
            if (target.pixels != source.pixels)
                copyRowsInParallel (target.pixels, source.pixels, target.height, (size_t) target.width * 4);

            return;
        }

        const size_t rowBytes = (size_t) (x1 - x0 + 1) * 4;

        // Within one block the rows must go in order, as overlapping copies see earlier rows.
        if (target.pixels == source.pixels)
        {
            // memmove is needed because source and target columns can overlap within a row when
            // the block is shifted sideways.
            for (int y = y0; y <= y1; ++y)
                std::memmove (target.row (y) + (size_t) x0 * 4, source.row (y - offY) + (size_t) (x0 - offX) * 4, rowBytes);

            return;
        }

        parallelForRows (y1 - y0 + 1, x1 - x0 + 1, [&] (int begin, int end)
        {
            for (int y = y0 + begin; y < y0 + end; ++y)
                std::memmove (target.row (y) + (size_t) x0 * 4, source.row (y - offY) + (size_t) (x0 - offX) * 4, rowBytes);
        });
    }

    inline float clampPosition (float v, int size) noexcept
    {
        // NaN lands on 0 like any position left of the image.
        return v > 0.0f ? (v < (float) (size - 1) ? v : (float) (size - 1)) : 0.0f;
    }

    PackedColor sampleBlockBilinear (const RgbaBlock& image, float x, float y) noexcept
    {
        if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
            return 0;

        x = clampPosition (x, image.width);
        y = clampPosition (y, image.height);
        const int x0 = (int) x, y0 = (int) y;
        // At the last column the right neighbour is the column itself. With width 4, x is clamped
        // to 3, both taps read column 3 and the fraction is 0, so nothing past the row is read.
        const int x1 = x0 < image.width - 1 ? x0 + 1 : x0;
        const int y1 = y0 < image.height - 1 ? y0 + 1 : y0;
        const float fx = x - (float) x0, fy = y - (float) y0;
        const uint8_t* p00 = image.row (y0) + x0 * 4;
        const uint8_t* p10 = image.row (y0) + x1 * 4;
        const uint8_t* p01 = image.row (y1) + x0 * 4;
        const uint8_t* p11 = image.row (y1) + x1 * 4;

        PackedColor result = 0;

        for (int c = 0; c < 4; ++c)
        {
            // Each horizontal step is cut to a whole byte before the vertical one: halfway between
            // 10 and 21 gives 15, not 15.5. Mixing in a single floating-point step could give
            // different bytes.
            const int top = clampToByte ((float) p10[c] * fx + (float) p00[c] * (1.0f - fx));
            const int bottom = clampToByte ((float) p11[c] * fx + (float) p01[c] * (1.0f - fx));
            // Channel c lands in bits 8 * c and up, so the alpha in byte 0 becomes the lowest byte
            // of the result.
            result |= (PackedColor) clampToByte (fy * (float) bottom + (1.0f - fy) * (float) top) << (8 * c);
        }

        return result;
    }

    void resampleRegionBlock (const RgbaBlock& target, const RgbaBlock& source,
                              const ImageRegion& s, const ImageRegion& d, int mode)
    {
        // The opening gets copyRegionBlock as a callback and hands back the span of target pixels
        // to fill. Without a span there is nothing left to do here.
        const auto opened = openResample (target, source, s, d, mode, copyRegionBlock);

        if (! opened)
            return;

        const auto& span = *opened;

        // Mode 2 is treated as bilinear from here on. The change comes after openResample, which
        // must still receive the mode as it was passed in.
        if (mode == 2)
            mode = 1;

        // Edges are inclusive, so a region from 0 to 99 counts 100 columns.
        const int sourceColumns = truncToInt (s.right - s.left + 1.0f);
        const int sourceRows = truncToInt (s.bottom - s.top + 1.0f);
        const int targetColumns = truncToInt (d.right - d.left + 1.0f);
        const int targetRows = truncToInt (d.bottom - d.top + 1.0f);

        // Both counts are divisors below, so an empty or inverted target region must stop here.
        if (targetColumns <= 0 || targetRows <= 0)
            return;

        // The scale comes from the whole regions, not from the clipped span, so clipping the
        // target does not stretch the picture. 100 source columns onto 50 give 2, and with both
        // regions starting at 0, target column 10 reads source position 20.
        const float kx = (float) sourceColumns / (float) targetColumns;
        const float ky = (float) sourceRows / (float) targetRows;
        const int numColumns = span.getWidth();

        if (mode == 1)
        {
            // The bilinear weights depend on the column alone: worked out once per call.
            struct ColumnTap { int x0, x1; float fx, gx; };
            std::vector<ColumnTap> taps ((size_t) numColumns);

            for (int x = span.x0; x <= span.x1; ++x)
            {
                const float fx = clampPosition (((float) x - d.left) * kx + s.left, source.width);
                const int x0 = (int) fx;
                const float f = fx - (float) x0;
                // Taps are stored as byte offsets, already multiplied by 4. Source position 2.25
                // gives offsets 8 and 12 with weights 0.75 and 0.25. At the last column both taps
                // are the same pixel.
                taps[(size_t) (x - span.x0)] = { x0 * 4, (x0 < source.width - 1 ? x0 + 1 : x0) * 4, f, 1.0f - f };
            }

            // Target rows that share source rows share their horizontal step:
            // each band keeps the last two interpolated source rows.
            auto interpolateRow = [&] (int sourceRow, uint8_t* result)
            {
                const uint8_t* r = source.row (sourceRow);

                for (int i = 0; i < numColumns; ++i)
                {
                    const auto& t = taps[(size_t) i];

                    // Both weights sum to 1, so the value stays within 0..255 and truncates like a clamp.
                    for (int c = 0; c < 4; ++c)
                        result[i * 4 + c] = (uint8_t) (int) ((float) r[t.x1 + c] * t.fx + (float) r[t.x0 + c] * t.gx);
                }
            };

            parallelForRows (span.y1 - span.y0 + 1, numColumns * 8, [&] (int begin, int end)
            {
                // The buffers belong to one band, so threads share no interpolated rows. Each band
                // works out its first rows anew, with the same result.
                std::vector<uint8_t> rowA ((size_t) numColumns * 4), rowB ((size_t) numColumns * 4);
                // Source rows are clamped to 0 or more, so -1 matches no request until a buffer
                // has been filled.
                int rowOfA = -1, rowOfB = -1;

                // keep is the row already chosen for this target row, which must survive the call.
                // Enlarging to double height, target row 0 puts source rows 0 and 1 in A and B;
                // target row 2 then finds row 1 in B and overwrites A with row 2.
                auto interpolated = [&] (int sourceRow, const uint8_t* keep) -> const uint8_t*
                {
                    if (sourceRow == rowOfA) return rowA.data();
                    if (sourceRow == rowOfB) return rowB.data();

                    // Overwrite the buffer that is not in use for this target row.
                    if (keep == rowA.data()) { interpolateRow (sourceRow, rowB.data()); rowOfB = sourceRow; return rowB.data(); }
                    interpolateRow (sourceRow, rowA.data());
                    rowOfA = sourceRow;
                    return rowA.data();
                };

                for (int y = span.y0 + begin; y < span.y0 + end; ++y)
                {
                    const float fyc = clampPosition (((float) y - d.top) * ky + s.top, source.height);
                    const int y0 = (int) fyc;
                    const float fy = fyc - (float) y0, gy = 1.0f - fy;
                    // The top row is fetched first and then passed as keep, so fetching the bottom
                    // row cannot overwrite it. On the last source row both calls return the same
                    // buffer.
                    const uint8_t* top = interpolated (y0, nullptr);
                    const uint8_t* bottom = interpolated (y0 < source.height - 1 ? y0 + 1 : y0, top);
                    uint8_t* out = target.row (y) + (size_t) span.x0 * 4;

                    for (int i = 0; i < numColumns * 4; ++i)
                        out[i] = (uint8_t) (int) (fy * (float) bottom[i] + gy * (float) top[i]);
                }
            });

            return;
        }

        if (mode == 0)
        {
            std::vector<int> columns ((size_t) numColumns);
            // The position is truncated, not rounded: column 5 at scale 0.5 gives 2.5 and reads
            // source column 2. Columns are the same for each row, so they are worked out once.
            for (int x = span.x0; x <= span.x1; ++x)
                columns[(size_t) (x - span.x0)] = truncToInt (((float) x - d.left) * kx + s.left);

            parallelForRows (span.y1 - span.y0 + 1, numColumns, [&] (int begin, int end)
            {
                for (int y = span.y0 + begin; y < span.y0 + end; ++y)
                {
                    const int iy = truncToInt (((float) y - d.top) * ky + s.top);
                    uint8_t* out = target.row (y) + (size_t) span.x0 * 4;

                    // A row above the source is cleared in one go. Rows below it are caught pixel
                    // by pixel by the inside test.
                    if (iy < 0)
                    {
                        std::memset (out, 0, (size_t) numColumns * 4);
                        continue;
                    }

                    for (int i = 0; i < numColumns; ++i, out += 4)
                    {
                        const int ix = columns[(size_t) i];

                        // Positions outside the source become clear pixels here, whereas the
                        // bilinear branch repeats the edge pixels.
                        if (source.inside (ix, iy))
                            std::memcpy (out, source.row (iy) + ix * 4, 4);
                        else
                            std::memset (out, 0, 4);
                    }
                }
            });

            return;
        }

        // Other modes write nothing and leave the target as it was.
        if (mode != 3)
            return;

        // Area average: whole source pixels, positions outside the source count but add 0.
        areaaverage::resample<4> (target.pixels, target.width, source.pixels, source.width, source.height, span,
                                  [&] (int x) { return ((float) x - d.left) * kx + s.left; },
                                  [&] (int y) { return ((float) y - d.top) * ky + s.top; },
                                  areaaverage::Outside::countsAsZero);
    }
}

void SxImageRgbaBytes::copyRegion (const SxImageRgbaBytes& source, const ImageRegion& sourceRegion, juce::Point<float> targetPoint)
{
    copyRegionBlock (blockOf (*this), blockOf (source), sourceRegion, targetPoint);
}

void SxImageRgbaBytes::copyRegionRows (const SxImageRgbaBytes& source, const ImageRegion& region, juce::Point<float> targetPoint)
{
    if (! hasPixels() || ! source.hasPixels())
        return;

    const int left = truncToInt (region.left);
    const int count = truncToInt (region.right - region.left + 1.0f);
    const int tx = truncToInt (targetPoint.x);

    // Callers keep the rows inside both images; rows or columns that are not
    // are skipped rather than written outside the blocks.
    const int skip = std::max ({ 0, -left, -tx });
    // skip and n are the first column and the end column, counted from the region's left edge.
    // With left -3, target column 0 and count 10, skip is 3 and n at most 10, so up to 7 pixels go
    // from source column 0 to target column 3.
    const int n = std::min ({ count, source.width - left, width - tx });

    if (n <= skip)
        return;

    const int lastRow = RegionSpan::lastAtMost (region.bottom);

    for (int r = truncToInt (region.top); r <= lastRow && r < source.height; ++r)
    {
        // The target row is worked out in floating point from r and truncated once, so fractions
        // of the region's top and of the target point are combined before they are dropped.
        const int ty = truncToInt ((float) r - region.top + targetPoint.y);

        if (r < 0 || ty < 0 || ty >= height)
            continue;

        // memcpy requires separate ranges, so a copy within one image must not have source and
        // target pixels that overlap.
        std::memcpy (getRow (ty) + (size_t) (tx + skip) * 4, source.getRow (r) + (size_t) (left + skip) * 4,
                     (size_t) (n - skip) * 4);
    }
}

void SxImageRgbaBytes::resampleRegion (const SxImageRgbaBytes& source, const ImageRegion& sourceRegion,
                                       const ImageRegion& targetRegion, int mode)
{
    // Resampling an image into itself reads the picture as it was before the call.
    if (&source == this && hasPixels())
    {
        // The copy must stay alive until the resampling returns, as the source block only points
        // into it.
        std::vector<uint8_t> before (pixels, pixels + getNumBytes());
        resampleRegionBlock (blockOf (*this), { before.data(), width, height }, sourceRegion, targetRegion, mode);
        return;
    }

    resampleRegionBlock (blockOf (*this), blockOf (source), sourceRegion, targetRegion, mode);
}

// The last parameter is unnamed and has no effect. Positions outside the image read the nearest
// edge, and an image without pixels gives 0.
PackedColor SxImageRgbaBytes::sampleBilinear (float x, float y, int) const noexcept
{
    return sampleBlockBilinear (blockOf (*this), x, y);
}

namespace
{
    // A zero-filled block owned by the caller, or null.
    uint8_t* allocateBlock (int w, int h)
    {
        // Negative sizes must be refused before the casts below, which would turn them into huge
        // unsigned values.
        if (w <= 0 || h <= 0)
            return nullptr;

        return pixelblocks::allocateZeroed ((size_t) w * (size_t) h, 4);
    }
}

void SxImageRgbaBytes::resize (int newWidth, int newHeight, int mode)
{
    // The new block is obtained before the old one is touched, so a failed allocation loses
    // nothing.
    uint8_t* block = allocateBlock (newWidth, newHeight);

    // An impossible size leaves the picture as it was.
    if (block == nullptr)
        return;

    // Mode 50 skips the resampling, so the image takes the new size with all its bytes zero.
    if (mode != 50 && hasPixels())
    {
        // Mode 4 chooses by width alone: going from 200 to 100 columns uses the area average,
        // while the same or a larger width uses bilinear, whatever happens to the height.
        if (mode == 4)
            mode = newWidth < width ? 3 : 1;

        resampleRegionBlock ({ block, newWidth, newHeight }, blockOf (*this),
                             ImageRegion::of (0, 0, (float) (width - 1), (float) (height - 1)),
                             ImageRegion::of (0, 0, (float) (newWidth - 1), (float) (newHeight - 1)), mode);
    }

    // The old pixels are the source of the resampling above, so they can be freed only now. The
    // image owns the new block from here on, even if it did not own the previous one.
    freePixels();
    pixels = block;
    width = newWidth;
    height = newHeight;
    ownsPixels = true;
}

void SxImageRgbaBytes::cropToRect (const ImageRegion& region, int mode)
{
    if (! hasPixels())
        return;

    const int w = truncToInt (region.right - region.left + 1.0f);
    const int h = truncToInt (region.bottom - region.top + 1.0f);

    if (w <= 0 || h <= 0)
        return;

    const double aspect = (double) width / (double) height;
    // r is the height the picture would have at width w. If that falls short of h, the box takes
    // height h and grows in width; otherwise it takes width w and height r. Either way it covers
    // the whole target with the proportions kept.
    const double r = w / aspect;
    const double boxWidth = r < h ? aspect * h : (double) w;
    const double boxHeight = r < h ? (double) h : r;
    // Half of the excess goes to each side. A 200 by 100 picture for a 50 by 50 region at 0, 0 has
    // r = 25, so the box is 100 by 50 with left -25, and the columns outside 0 to 49 are cut off.
    const double boxLeft = region.left - (boxWidth - w) / 2.0;
    const double boxTop = region.top - (boxHeight - h) / 2.0;

    uint8_t* block = allocateBlock (w, h);

    if (block == nullptr)
        return;

    // The entire picture is mapped onto the box, which may reach beyond the new block. The current
    // pixels are still needed here, so they are freed only afterwards.
    resampleRegionBlock ({ block, w, h }, blockOf (*this),
                         ImageRegion::of (0, 0, (float) (width - 1), (float) (height - 1)),
                         ImageRegion::of ((float) boxLeft, (float) boxTop,
                                          (float) (boxLeft + boxWidth - 1.0), (float) (boxTop + boxHeight - 1.0)),
                         mode);

    freePixels();
    pixels = block;
    width = w;
    height = h;
    ownsPixels = true;
}

void SxImageRgbaBytes::copyToJuceImage (juce::Image& target, ImageRegion& region, bool notify) const
{
    if (! hasPixels() || ! target.isValid())
        return;

    // The caller's region is clipped in place, and this happens even if the pixel format then
    // turns out not to match.
    clipRegionToBounds (region, ImageRegion::of (0, 0, (float) (width - 1), (float) (height - 1)));

    {
        // The inner scope ends the bitmap access before the change message is sent below, so
        // listeners are not called while the pixels are still held.
        const juce::Image::BitmapData data (target, juce::Image::BitmapData::readWrite);

        // The loop writes PixelARGB values, so an image in another format is left as it is and no
        // message is sent.
        if (data.pixelFormat != juce::Image::ARGB)
            return;

        const auto span = RegionSpan::of (region, std::min (width, target.getWidth()), std::min (height, target.getHeight()));

        for (int y = span.y0; y <= span.y1 && ! span.isEmpty(); ++y)
        {
            const uint8_t* s = getRow (y) + span.x0 * 4;

            for (int x = span.x0; x <= span.x1; ++x, s += 4)
            {
                auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                // JUCE stores ARGB pixels premultiplied, so each colour is scaled by its alpha on
                // the way. Colour 200 at alpha 128 gives (25600 + 127) >> 8 = 100. The source
                // keeps its unmultiplied colours.
                const int a = s[0];

                if (a == 0)
                    p->setARGB (0, 0, 0, 0);
                else
                    p->setARGB ((uint8_t) a, (uint8_t) ((s[1] * a + 127) >> 8),
                                (uint8_t) ((s[2] * a + 127) >> 8), (uint8_t) ((s[3] * a + 127) >> 8));
            }
        }
    }

    if (notify)
        target.getPixelData()->sendDataChangeMessage();
}

void SxImageRgbaBytes::copyToJuceImage (juce::Image& target, const ImageRegion& region, bool notify) const
{
    // The copy absorbs the clipping, so this caller's region stays unchanged.
    ImageRegion copy (region);
    copyToJuceImage (target, copy, notify);
}
