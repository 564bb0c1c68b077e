/*
 * Checks how images are laid over one another, through masks, with opacity and within regions, and
 * how the work is split into bands of rows. The compositing tests use images of a few pixels with
 * straight alpha, so that each expected byte can be worked out by hand, including where a formula
 * truncates and where it rounds. Later tests run the same operation with the thread limit at 1 and
 * then at 0, which lifts it, and demand identical bytes. That limit outlives the call that sets
 * it, so a test that lowers it has to put it back to 0.
 */
#include <gtest/gtest.h>
#include "ImageTestHelpers.h"
#include "foundation/BrushStamps.h"
#include "foundation/ImageBlurs.h"
#include "foundation/ParallelRows.h"
#include <cstring>
#include <functional>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace lumivale::test;

namespace
{
    // One pixel laid over another. The colours are straight, not premultiplied, and the text names
    // the case in a failure message.
    struct OverCase
    {
        const char* what;
        Argb target, source, expected;
    };
}

TEST (ImageCompositing, CompositeOverFollowsStraightAlphaOver)
{
    // Half red over opaque black gives red 255 x 128 / 255 = 128, and alpha stays 255. A target
    // with alpha 0 lends its colours no weight, so the 10, 10, 10 of the fourth case leaves no
    // trace in the result.
    const OverCase cases[] = {
        { "transparent source leaves the target", { 200, 10, 20, 30 }, { 0, 9, 9, 9 }, { 200, 10, 20, 30 } },
        { "opaque source replaces the target", { 100, 50, 50, 50 }, { 255, 1, 2, 3 }, { 255, 1, 2, 3 } },
        { "half red over opaque black", { 255, 0, 0, 0 }, { 128, 255, 0, 0 }, { 255, 128, 0, 0 } },
        { "over a transparent target keeps the source", { 0, 10, 10, 10 }, { 128, 200, 100, 50 }, { 128, 200, 100, 50 } },
        // h = d255 (100 x 155) = 61, alpha 161, red 25500 / 161, blue 15555 / 161, truncated
        { "translucent over translucent", { 100, 0, 0, 255 }, { 100, 255, 0, 0 }, { 161, 158, 0, 96 } },
    };

    for (const auto& c : cases)
    {
        auto target = filledImage (1, 1, c.target);
        target.compositeOver (filledImage (1, 1, c.source));
        EXPECT_EQ (pixelAt (target, 0, 0), c.expected) << c.what;

        // Opacity 1 is the plain operation.
        auto withOpacity = filledImage (1, 1, c.target);
        // std::nullopt stands for the whole image here, unlike ImageRegion::none(), which makes
        // compositeOver touch nothing.
        withOpacity.compositeOverWithOpacity (filledImage (1, 1, c.source), std::nullopt, 1.0f);
        EXPECT_EQ (pixelAt (withOpacity, 0, 0), c.expected) << c.what << " (opacity 1)";

        auto none = filledImage (1, 1, c.target);
        none.compositeOverWithOpacity (filledImage (1, 1, c.source), std::nullopt, 0.0f);
        EXPECT_EQ (pixelAt (none, 0, 0), c.target) << c.what << " (opacity 0)";
    }

    // Opacity 0.5: f = trunc (127.5) = 127, effective alpha d255 (255 x 127) = 127.
    auto half = filledImage (1, 1, { 255, 0, 0, 0 });
    half.compositeOverWithOpacity (filledImage (1, 1, { 255, 255, 0, 0 }), std::nullopt, 0.5f);
    EXPECT_EQ (pixelAt (half, 0, 0), (Argb { 255, 127, 0, 0 }));
}

TEST (ImageCompositing, RegionsRunFromTruncatedStartWhileAtMostTheEnd)
{
    const Argb white { 255, 255, 255, 255 }, black { 255, 0, 0, 0 };
    const auto source = filledImage (4, 3, white);

    struct Case { ImageRegion region; std::vector<int> expectedReds; };
    // Regions are given as left, top, right, bottom, and pixels run from the truncated start while
    // they are at most the end. From 0.5 to 1.5 that is columns 0 and 1, since 2 is beyond 1.5.
    // From 1.0 to 2.9 it is rows 1 and 2. A region with equal edges therefore still holds one row
    // or column.
    const Case cases[] = {
        { ImageRegion::of (0.5f, 0.0f, 1.5f, 0.0f),  { 255, 255, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0 } },
        { ImageRegion::of (1.0f, 1.0f, 3.0f, 2.9f),  { 0, 0, 0, 0,   0, 255, 255, 255,   0, 255, 255, 255 } },
        { ImageRegion::of (2.0f, 0.0f, 1.0f, 2.0f),  { 0, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0 } },   // right left of left
        { ImageRegion::none(),                       { 0, 0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0 } },   // touches nothing
    };

    for (const auto& c : cases)
    {
        auto target = filledImage (4, 3, black);
        target.compositeOver (source, c.region);
        EXPECT_EQ (redsOf (target), c.expectedReds);
    }
}

TEST (ImageCompositing, PaintColorThroughMask)
{
    // The three mask bytes cover full paint, none and half. For the half-covered pixel red is (10
    // x 128 + 255 x 127) / 255 = 132.02, cut to 132, and the white target's alpha stays 255.
    const auto mask = alphaImage (3, 1, { 255, 0, 128 });
    auto target = filledImage (3, 1, { 255, 255, 255, 255 });
    target.paintColorThroughMask (packed::make (255, 10, 20, 30), mask);

    EXPECT_EQ (pixelAt (target, 0, 0), (Argb { 255, 10, 20, 30 }));
    EXPECT_EQ (pixelAt (target, 1, 0), (Argb { 255, 255, 255, 255 }));
    // s = 128, h = 127: colour = trunc ((c x 128 + 255 x 127) / 255)
    EXPECT_EQ (pixelAt (target, 2, 0), (Argb { 255, 132, 137, 142 }));

    // A translucent colour scales the mask: alpha 128 x 255 / 255 = 128.
    auto black = filledImage (1, 1, { 255, 0, 0, 0 });
    black.paintColorThroughMask (packed::make (128, 255, 0, 0), alphaImage (1, 1, { 255 }));
    EXPECT_EQ (pixelAt (black, 0, 0), (Argb { 255, 128, 0, 0 }));
}

TEST (ImageCompositing, CompositeThroughMaskWeighsInDoubleAndRounds)
{
    struct Case { const char* what; Argb target, source; int mask; Argb expected; };
    // Alpha is truncated but colours are rounded. In the last case A = 177.80 is stored as 177,
    // while red 25600 / 177.80 = 143.98 becomes 144. The first case is skipped because 1 x 254 is
    // less than 255, the smallest product that still counts as one step of coverage.
    const Case cases[] = {
        { "mask x alpha below 255 is skipped", { 255, 1, 2, 3 }, { 254, 255, 255, 255 }, 1, { 255, 1, 2, 3 } },
        { "full mask and alpha copies colours", { 90, 1, 2, 3 }, { 255, 40, 50, 60 }, 255, { 255, 40, 50, 60 } },
        // s = 128, A = 255, red = trunc (128 + 0.5)
        { "half mask over opaque black", { 255, 0, 0, 0 }, { 255, 255, 0, 0 }, 128, { 255, 128, 0, 0 } },
        // s = 128, A = 128, red = trunc (255 + 0.5)
        { "half mask over transparent", { 0, 0, 0, 0 }, { 255, 255, 0, 0 }, 128, { 128, 255, 0, 0 } },
        { "a clear pixel's colours do not count", { 0, 9, 90, 200 }, { 255, 255, 0, 0 }, 128, { 128, 255, 0, 0 } },
        // s = 128, A = 155 x 128 / 255 + 100 = 177.80; red 25600 / A, blue 100 x (A - 128) / A, rounded
        { "half mask over translucent", { 100, 0, 0, 100 }, { 255, 200, 0, 0 }, 128, { 177, 144, 0, 28 } },
    };

    for (const auto& c : cases)
    {
        auto target = filledImage (1, 1, c.target);
        target.compositeThroughMask (filledImage (1, 1, c.source), alphaImage (1, 1, { c.mask }));
        EXPECT_EQ (pixelAt (target, 0, 0), c.expected) << c.what;
    }

    // With opacity: s = trunc (255 x 0.5 x 255 / 255) = 127; red = trunc (127 + 0.5).
    auto target = filledImage (3, 1, { 255, 0, 0, 0 });
    const auto other = filledImage (2, 1, { 255, 255, 0, 0 });
    target.compositeThroughMaskWithOpacity (other, alphaImage (3, 1, { 255, 255, 255 }), std::nullopt, 0.5f);
    EXPECT_EQ (redsOf (target), (std::vector<int> { 127, 127, 0 }));   // clipped to the smaller image

    // Opacity 0 has to leave the pixel as it was even though source and mask are both at full
    // strength.
    auto unchanged = filledImage (1, 1, { 255, 9, 9, 9 });
    unchanged.compositeThroughMaskWithOpacity (filledImage (1, 1, { 255, 255, 0, 0 }), alphaImage (1, 1, { 255 }),
                                               std::nullopt, 0.0f);
    EXPECT_EQ (pixelAt (unchanged, 0, 0), (Argb { 255, 9, 9, 9 }));
}

TEST (ImageCompositing, LayThroughMaskIsTheBelowThenTheMaskedComposite)
{
    // Clear pixels with colours, opaque and translucent ones, in a scatter.
    auto pattern = [] (uint32_t seed)
    {
        // The generator relies on the wraparound of unsigned arithmetic, so a seed gives the same
        // picture on each run. The top three bits, 0 to 7, choose the kind modulo 3: clear,
        // opaque, or an alpha taken from the middle bits. Clear pixels keep their colours, which
        // must not leak into a result.
        SxImageRgbaBytes image (7, 5);

        for (int i = 0; i < 35; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const int kind = (int) (seed >> 29) % 3;
            const auto alpha = (uint8_t) (kind == 0 ? 0 : kind == 1 ? 255 : (seed >> 8) & 0xff);
            image.setPixel (packed::make (alpha, (uint8_t) (seed >> 16), (uint8_t) (seed >> 4), (uint8_t) seed), i % 7, i / 7);
        }

        return image;
    };

    const auto strokes = pattern (1), input = pattern (2);
    // The two-step reference takes a mask by reference, so a mask full of 255 plays the part of
    // the null mask that the single call accepts.
    SxImageAlphaByte mask (7, 5), opaque (7, 5);
    std::memset (opaque.pixels, 255, opaque.getNumBytes());

    // Mask bytes cycle through 0, 255 and a partial value. The largest partial one is at i = 32,
    // where 32 x 7 = 224 still fits a byte.
    for (int i = 0; i < 35; ++i)
        mask.pixels[i] = (uint8_t) (i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : i * 7);

    // Names what lies under the strokes: transparent black, the separate input image, or the
    // pixels the target already holds.
    enum Below { clear, other, self };
    struct Case { const char* what; Below below; bool withMask; float opacity; std::optional<ImageRegion> region; };
    const Case cases[] = {
        { "over clear, opaque mask", clear, false, 1.0f, std::nullopt },
        { "over clear, mask, half opacity", clear, true, 0.5f, std::nullopt },
        { "over the input, mask", other, true, 1.0f, std::nullopt },
        { "over the input, opaque mask, half opacity", other, false, 0.5f, std::nullopt },
        { "over itself, mask, in a region", self, true, 0.75f, ImageRegion::of (1.0f, 1.0f, 4.5f, 3.0f) },
        { "over the input in a region", other, true, 1.0f, ImageRegion::of (2.0f, 0.0f, 6.0f, 2.0f) },
        { "over clear in a region, opacity 0", clear, true, 0.0f, ImageRegion::of (0.0f, 2.0f, 3.0f, 4.0f) },
    };

    for (const auto& c : cases)
    {
        // Both results start from the same pattern, so pixels outside the region must come out
        // untouched as well.
        auto expected = pattern (3);
        // Edges are inclusive, so 0 to 6 and 0 to 4 cover the 7 x 5 image when a case gives no
        // region.
        const auto area = c.region.value_or (ImageRegion::of (0.0f, 0.0f, 6.0f, 4.0f));

        // The reference first puts the lower picture in place. For self there is nothing to do,
        // because the target already holds it, and the copy goes to the area's own corner so that
        // pixels keep their positions.
        if (c.below == clear)
            expected.fillRegion (area, packed::make (0, 0, 0, 0));
        else if (c.below == other)
            expected.copyRegion (input, area, { area.left, area.top });

        expected.compositeThroughMaskWithOpacity (strokes, c.withMask ? mask : opaque, c.region, c.opacity);

        auto laid = pattern (3);
        // A null lower image means clear and a null mask means full coverage. In the self case the
        // target is also passed as the image below, so a pixel must be read before it is written.
        laid.layThroughMaskWithOpacity (c.below == clear ? nullptr : c.below == other ? &input : &laid, strokes,
                                        c.withMask ? &mask : nullptr, c.region, c.opacity);

        for (int i = 0; i < 35; ++i)
            ASSERT_EQ (pixelAt (laid, i % 7, i / 7), pixelAt (expected, i % 7, i / 7)) << c.what << " at pixel " << i;
    }

    // The strokes laid in place over clear, as a drawing layer's full-size render does.
    auto expected = SxImageRgbaBytes (7, 5);
    expected.compositeThroughMaskWithOpacity (strokes, mask, std::nullopt, 0.5f);
    auto inPlace = pattern (1);
    // Here the target doubles as the strokes. Clearing the target first, as the two-step way does,
    // would wipe out the strokes before they were laid.
    inPlace.layThroughMaskWithOpacity (nullptr, inPlace, &mask, std::nullopt, 0.5f);

    for (int i = 0; i < 35; ++i)
        ASSERT_EQ (pixelAt (inPlace, i % 7, i / 7), pixelAt (expected, i % 7, i / 7)) << "in place, pixel " << i;
}

TEST (ImageCompositing, FlattenOntoColor)
{
    auto image = rgbaImage (3, 1, { { 0, 9, 9, 9 }, { 255, 1, 2, 3 }, { 128, 255, 0, 0 } });
    // The result is opaque throughout. Half red over white keeps red at 255, while green and blue
    // are 255 x 127 / 255 = 127.
    image.flattenOntoColor (packed::make (255, 255, 255, 255));

    EXPECT_EQ (pixelAt (image, 0, 0), (Argb { 255, 255, 255, 255 }));
    EXPECT_EQ (pixelAt (image, 1, 0), (Argb { 255, 1, 2, 3 }));
    EXPECT_EQ (pixelAt (image, 2, 0), (Argb { 255, 255, 127, 127 }));
}

TEST (ImageCompositing, AlphaOperationsTruncateAndKeepColours)
{
    auto image = rgbaImage (3, 1, { { 200, 1, 2, 3 }, { 255, 4, 5, 6 }, { 100, 7, 8, 9 } });
    image.multiplyAlphaByMask (alphaImage (3, 1, { 128, 255, 0 }));
    EXPECT_EQ (pixelAt (image, 0, 0), (Argb { 100, 1, 2, 3 }));   // 200 x 0.50196 = 100.39
    EXPECT_EQ (pixelAt (image, 1, 0), (Argb { 255, 4, 5, 6 }));
    EXPECT_EQ (pixelAt (image, 2, 0), (Argb { 0, 7, 8, 9 }));

    auto faded = rgbaImage (3, 1, { { 200, 1, 1, 1 }, { 200, 1, 1, 1 }, { 255, 1, 1, 1 } });
    // The amount is the share taken away: 200 x (1 - 0.25) = 150. Columns 0 and 1 both fade
    // because the right edge is inclusive. An amount of 1 brings alpha to 0 and still leaves the
    // colour bytes alone.
    faded.fadeAlpha (ImageRegion::of (0, 0, 1, 0), 0.25f);
    EXPECT_EQ (pixelAt (faded, 0, 0).a, 150);
    EXPECT_EQ (pixelAt (faded, 1, 0).a, 150);
    EXPECT_EQ (pixelAt (faded, 2, 0).a, 255);   // outside the region
    faded.fadeAlpha (std::nullopt, 1.0f);
    EXPECT_EQ (pixelAt (faded, 2, 0), (Argb { 0, 1, 1, 1 }));

    auto multiplied = filledImage (2, 1, { 200, 5, 5, 5 });
    // Only the other image's alpha takes part: 200 x 128 / 255 = 100.39 becomes 100, and 200 x 51
    // / 255 is exactly 40.
    multiplied.multiplyAlphaByImageAlpha (rgbaImage (2, 1, { { 128, 0, 0, 0 }, { 51, 0, 0, 0 } }));
    EXPECT_EQ (pixelAt (multiplied, 0, 0), (Argb { 100, 5, 5, 5 }));
    EXPECT_EQ (pixelAt (multiplied, 1, 0), (Argb { 40, 5, 5, 5 }));
}

TEST (ImageCompositing, BlendWithClampsEveryByte)
{
    struct Case { float factor; int self, other, expected; };
    // The result is self + (other - self) x factor, and the factor may lie outside 0 to 1. With
    // 1.5 it runs past the other image: 100 + 100 x 1.5 = 250. Alpha is blended like the colours,
    // which is why all four bytes share one value here.
    const Case cases[] = {
        { 0.25f, 100, 200, 125 },
        { 1.5f, 100, 200, 250 },
        { 2.0f, 100, 200, 255 },    // 300 clamped
        { -1.0f, 0, 200, 0 },       // -200 clamped
        { 0.0f, 77, 200, 77 },
    };

    for (const auto& c : cases)
    {
        auto image = filledImage (1, 1, { c.self, c.self, c.self, c.self });
        image.blendWith (filledImage (1, 1, { c.other, c.other, c.other, c.other }), c.factor);
        EXPECT_EQ (pixelAt (image, 0, 0), (Argb { c.expected, c.expected, c.expected, c.expected })) << c.factor;
    }
}

TEST (ImageCompositing, FillRegionClipsTheCallersRegion)
{
    auto image = filledImage (3, 3, { 255, 0, 0, 0 });
    ImageRegion region = ImageRegion::of (-5.0f, 1.0f, 1.0f, 10.0f);
    image.fillRegion (region, packed::make (255, 9, 9, 9));

    // The clipped region is written back to the caller's variable: -5 becomes 0 and 10 becomes 2,
    // the last row. What remains is columns 0 to 1 of rows 1 to 2, four pixels.
    EXPECT_EQ (region, ImageRegion::of (0, 1, 1, 2));
    EXPECT_EQ (redsOf (image), (std::vector<int> { 0, 0, 0,   9, 9, 0,   9, 9, 0 }));

    // The no-region value fills everything.
    image.fillRegion (ImageRegion::none(), packed::make (255, 3, 3, 3));
    EXPECT_EQ (redsOf (image), std::vector<int> (9, 3));
}

TEST (ParallelRows, EveryRowRunsOnceAndNestedCallsStayOnTheirThread)
{
    constexpr int rows = 3001;
    std::vector<std::atomic<int>> visits (rows);
    std::atomic<int> nestedRows { 0 };

    // A band is half-open, from begin up to but not including end. Bands may run at the same time,
    // hence the atomic counters. Each band asks the nested call for as many rows as it has itself,
    // so the nested rows must add up to 3001 again.
    parallelForRows (rows, 1000, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
            visits[(size_t) y]++;

        parallelForRows (end - begin, 1000, [&] (int b, int e) { nestedRows += e - b; });
    });

    for (int y = 0; y < rows; ++y)
        ASSERT_EQ (visits[(size_t) y].load(), 1) << y;

    EXPECT_EQ (nestedRows.load(), rows);

    // Large compositing gives the same bytes on one thread and on all.
    SxImageRgbaBytes source (700, 500), one (700, 500), all (700, 500);
    for (size_t i = 0; i < source.getNumBytes(); ++i)
    {
        source.pixels[i] = (uint8_t) (i * 7919 >> 3);
        one.pixels[i] = all.pixels[i] = (uint8_t) (i * 104729 >> 5);
    }

    // Both targets start with equal bytes, so a difference can come only from how the rows were
    // divided. Setting the limit back to 0 also frees the calls that follow.
    setParallelRowsThreadLimit (1);
    one.compositeOver (source);
    setParallelRowsThreadLimit (0);
    all.compositeOver (source);
    EXPECT_EQ (0, std::memcmp (one.pixels, all.pixels, one.getNumBytes()));
}

// A band that throws, on a helper thread or on the caller's, ends the job:
// the exception reaches the caller, and only once no band runs any more
// (the bands run a function that lives in the caller's frame).
TEST (ParallelRows, ABandThatThrowsReachesTheCallerOnceEveryBandHasEnded)
{
    // With a single thread the first round would have no helper to throw, and the caller's band
    // would sit out its 30 seconds for nothing.
    if (getParallelRowsThreadCount() < 2)
        GTEST_SKIP() << "this process may run on one processor only: no helper thread runs a band";

    const auto caller = std::this_thread::get_id();

    for (const bool throwsOnHelper : { true, false })
    {
        SCOPED_TRACE (throwsOnHelper ? "thrown on a helper thread" : "thrown on the calling thread");
        std::mutex lock;
        std::condition_variable helperCame;
        bool helperStarted = false;
        // The band that throws sets the first flag, the test sets the second once the call is
        // over, and a band that wakes too late sets the third. They are atomic because threads
        // touch them without the lock.
        std::atomic<bool> thrown { false }, returned { false }, ranAfterReturn { false };

        auto band = [&] (int, int)
        {
            const bool onCaller = std::this_thread::get_id() == caller;

            // Both threads are inside the job before anything throws.
            if (onCaller)
            {
                std::unique_lock<std::mutex> held (lock);
                // The predicate covers a helper that arrived before the wait began, whose
                // notification would otherwise be missed. The time limit turns a missing helper
                // into a failed test instead of a hang.
                helperCame.wait_for (held, std::chrono::seconds (30), [&] { return helperStarted; });
            }
            else
            {
                const std::lock_guard<std::mutex> held (lock);
                helperStarted = true;
                helperCame.notify_all();
            }

            // The comparison is true on the kind of thread chosen for this round. It comes first
            // so that a band on the other kind does not use up the flag, and exchange lets a
            // single band through to the throw.
            if (onCaller != throwsOnHelper && ! thrown.exchange (true))
                throw std::runtime_error ("band failed");

            // The pause keeps the other bands busy past the throw. If the call came back without
            // waiting for them, they would find the second flag set on waking.
            std::this_thread::sleep_for (std::chrono::milliseconds (20));

            if (returned)
                ranAfterReturn = true;
        };

        try
        {
            parallelForRows (64, 1 << 20, band);
            ADD_FAILURE() << "the band's exception did not reach the caller";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ (e.what(), "band failed");
        }

        returned = true;
        // Ten times the band's own pause gives a stray band time to report itself while the flags
        // it writes to are still in scope.
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        EXPECT_TRUE (thrown.load());
        EXPECT_FALSE (ranAfterReturn.load()) << "a band ran after the call had returned";
    }

    // The caller's thread shares its work with the helpers again afterwards.
    std::mutex lock;
    std::condition_variable helperCame;
    bool helperRan = false;
    std::atomic<int> rows { 0 };

    // After two failed jobs the same machinery must still hand out work. The caller's band blocks
    // until a helper has run one, so the caller cannot finish the 64 rows alone before a helper
    // wakes.
    parallelForRows (64, 1 << 20, [&] (int begin, int end)
    {
        rows += end - begin;
        std::unique_lock<std::mutex> held (lock);

        // Waiting gives up the lock, which lets a helper's band take it and set the flag. After 10
        // seconds the caller goes on, and the last expectation reports that no helper came.
        if (std::this_thread::get_id() == caller)
            helperCame.wait_for (held, std::chrono::seconds (10), [&] { return helperRan; });
        else
            helperRan = true, helperCame.notify_all();
    });

    EXPECT_EQ (rows.load(), 64);
    EXPECT_TRUE (helperRan) << "every band ran on the calling thread";
}

TEST (ParallelRows, HeavyOperationsGiveTheSameBytesOnOneThreadAndOnAll)
{
    // Large enough for every operation to split its rows.
    SxImageRgbaBytes picture (420, 330);
    SxImageAlphaByte grain (37, 29);
    uint32_t seed = 11;
    for (size_t i = 0; i < picture.getNumBytes(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        picture.pixels[i] = (uint8_t) (seed >> 24);
    }
    for (size_t i = 0; i < grain.getNumBytes(); ++i)
        grain.pixels[i] = (uint8_t) (i * 37);

    // Each entry writes into the image it is given and reads the shared picture, so it can be run
    // twice from the same input. The last argument of resampleRegion picks the method: 3 averages
    // areas, 1 is bilinear.
    const std::pair<const char*, std::function<void (SxImageRgbaBytes&)>> operations[] = {
        { "area average", [&] (SxImageRgbaBytes& out) { out.resampleRegion (picture, ImageRegion::of (0, 0, 419, 329), ImageRegion::of (3, 2, 150, 120), 3); } },
        { "bilinear", [&] (SxImageRgbaBytes& out) { out.resampleRegion (picture, ImageRegion::of (10, 10, 100, 90), ImageRegion::of (0, 0, 419, 329), 1); } },
        { "box", [&] (SxImageRgbaBytes& out) { boxBlurRgba (picture, out, 9.0f); } },
        { "weighted box", [&] (SxImageRgbaBytes& out) { boxBlurRgbaAlphaWeighted (picture, out, 4.0f); } },
        { "gaussian", [&] (SxImageRgbaBytes& out) { gaussianBlurRgba (out, picture, 2.0, 0.7); } },
        { "gaussian boxes", [&] (SxImageRgbaBytes& out) { gaussianBlurRgba (out, picture, 12.0, 0.7); } },
        { "paper", [&] (SxImageRgbaBytes& out) { applyPaperTexture (picture, out, grain, true, 1.3f, 0.6f); } },
    };

    for (const auto& [what, operation] : operations)
    {
        // Both outputs start zeroed, so the parts an operation leaves alone, such as the area
        // outside columns 3 to 150 in the first entry, compare equal too.
        SxImageRgbaBytes one (420, 330), all (420, 330);
        setParallelRowsThreadLimit (1);
        operation (one);
        setParallelRowsThreadLimit (0);
        operation (all);
        EXPECT_EQ (0, std::memcmp (one.pixels, all.pixels, one.getNumBytes())) << what;
    }
}
