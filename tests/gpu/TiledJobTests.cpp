// The four tiled jobs: their arithmetic, their results against the CPU
// references, tiled against untiled, and the pass-through without a GPU.
#include "FilterTestSupport.h"
#include "TestPatterns.h"
#include "gpu/TiledImageJobs.h"

using namespace lumivale::test;
using namespace tiledjobs;

namespace
{
    // Tiles as if the GPU's texture limit were `limit` for the span of a
    // scope; the limit outside the scope comes back at its end.
    struct TextureLimit
    {
        explicit TextureLimit (int limit) : previous (current()) { apply (limit); }
        ~TextureLimit() { apply (previous); }

        static int& current() { static int value = 0; return value; }
        static void apply (int limit) { current() = limit; setTextureLimitForTesting (limit); }

        int previous;
    };

    std::unique_ptr<SxImageRgbaBytes> copyOf (const SxImageRgbaBytes& image)
    {
        return std::unique_ptr<SxImageRgbaBytes> (image.clone());
    }

    float directionAt (const SxImageRgbaBytes& map, int x, int y)
    {
        return map.getStrokeDirection ((float) x, (float) y);
    }
}

TEST (TiledJobArithmetic, GridOwnAndOuterParts)
{
    const TileGrid grid (3000, 2000, 2000);
    EXPECT_EQ (grid.columns, 2);
    EXPECT_EQ (grid.rows, 1);
    EXPECT_EQ (grid.ownPart (0, 0), ImageRegion::of (0, 0, 1999, 1999));
    EXPECT_EQ (grid.ownPart (1, 0), ImageRegion::of (2000, 0, 2999, 1999));
    EXPECT_EQ (grid.outerPart (1, 0, 40), ImageRegion::of (1960, 0, 2999, 1999));
    EXPECT_EQ (grid.outerPart (0, 0, 40), ImageRegion::of (0, 0, 2039, 1999));
    EXPECT_EQ (TileGrid (0, 500, 2000).count(), 0);
}

TEST (TiledJobArithmetic, DirectionMapSizeAndTensorBlurSettings)
{
    struct Case { int w, h, fw, fh; };
    for (auto c : { Case { 3000, 2000, 1000, 666 }, Case { 2000, 3000, 666, 1000 }, Case { 500, 500, 1000, 1000 },
                    Case { 5000, 2, 1000, 1 } /* a sliver keeps a row */ })
    {
        int fw = 0, fh = 0;
        fittedDirectionMapSize (c.w, c.h, fw, fh);
        EXPECT_EQ (fw, c.fw) << c.w << "x" << c.h;
        EXPECT_EQ (fh, c.fh) << c.w << "x" << c.h;
    }

    EXPECT_FLOAT_EQ (tensorBlurSettings (12.0f).spread, 1.5f);
    EXPECT_EQ (tensorBlurSettings (12.0f).passes, 1);
    EXPECT_FLOAT_EQ (tensorBlurSettings (20.0f).spread, 1.0f);
    EXPECT_EQ (tensorBlurSettings (20.0f).passes, 3);
}

TEST (TiledJobArithmetic, OverlayTextureRegionOfATile)
{
    const TileGrid grid (4000, 2000, 2000);
    EXPECT_EQ (overlayTextureRegion (grid.ownPart (1, 0), 1, 0, 2000, 4000, 2000, 1000, 500), ImageRegion::of (500, 0, 999, 499));
    EXPECT_EQ (overlayTextureRegion (grid.ownPart (0, 0), 0, 0, 2000, 4000, 2000, 1000, 500), ImageRegion::of (0, 0, 499, 499));

    // 14000 pixels over a 5-pixel texture: tile 3 spans texture x 2.14 .. 1.86,
    // which truncates to nothing; it keeps one texture pixel.
    const TileGrid wide (14000, 100, 2000);
    const auto region = overlayTextureRegion (wide.ownPart (3, 0), 3, 0, 2000, 14000, 100, 5, 5);
    EXPECT_EQ (region.left, 2.0f);
    EXPECT_EQ (region.right, 2.0f);
}

using TiledJobs = GpuTest;

TEST_F (TiledJobs, DirectionMapTurnsStrokesAlongContours)
{
    struct Case { const char* name; patterns::Shade shade; };
    const Case cases[] = {
        { "stripes 0.5", patterns::stripes (0.5f, 9.0f) },
        { "stripes -1.1", patterns::stripes (-1.1f, 11.0f) },
        { "disc", patterns::disc (32, 32, 16) },
        { "step", patterns::verticalStep (30.5f) },
    };

    for (auto& c : cases)
    {
        auto image = patterns::grayImage (64, 64, c.shade);
        std::vector<bool> blended;
        const auto expected = filterref::strokeDirectionAngles (filterref::fromImage (*image), 1.0f, 12.0f, &blended);
        computeStrokeDirectionMap (*image, true, 1.0f, 12.0f);
        ASSERT_EQ (image->width, 64);

        // Between flat and structured the angle turns steeply with the
        // structure's strength, which 8-bit textures only approximate: the
        // comparison holds on either side of that fringe.
        float worst = 0.0f;
        int compared = 0;
        for (int y = 4; y < 60; ++y)
            for (int x = 4; x < 60; ++x)
                if (! blended[(size_t) (y * 64 + x)])
                {
                    worst = std::max (worst, patterns::orientationDifference (directionAt (*image, x, y), expected[(size_t) (y * 64 + x)]));
                    ++compared;
                }

        EXPECT_GT (compared, 56 * 56 * 8 / 10) << c.name;
        EXPECT_LT (worst, 0.03f) << c.name;
    }

    // Strokes (direction + pi/2) run along a vertical edge and keep the calm
    // wandering diagonal where the picture is flat.
    auto step = patterns::grayImage (64, 64, patterns::verticalStep (30.5f));
    computeStrokeDirectionMap (*step, true, 1.0f, 12.0f);
    EXPECT_LT (patterns::orientationDifference (directionAt (*step, 30, 32) + (float) M_PI_2, (float) M_PI_2), 0.01f);
    for (auto p : { std::make_pair (8, 32), std::make_pair (56, 10) })
        EXPECT_LT (patterns::orientationDifference (directionAt (*step, p.first, p.second),
                                                    filterref::flatAreaDirection ((float) p.first, (float) p.second)), 0.01f);
}

TEST_F (TiledJobs, DirectionMapFollowsFaintStructureInShadows)
{
    // Faint stripes in a shadow (dark foliage) set the direction on the GPU
    // too; under an absolute threshold they fell back to the calm diagonal.
    const float angle = 0.5f, cs = std::cos (angle), sn = std::sin (angle);
    auto image = patterns::grayImage (64, 64, [&] (float x, float y)
    {
        return 0.04f + 0.01f * std::sin ((x * cs + y * sn) * 2.0f * (float) M_PI / 9.0f);
    });
    computeStrokeDirectionMap (*image, true, 1.0f, 12.0f);

    for (int y = 16; y < 48; y += 7)
        for (int x = 16; x < 48; x += 7)
            EXPECT_LT (patterns::orientationDifference (directionAt (*image, x, y), angle), 0.15f) << x << "," << y;
}

TEST_F (TiledJobs, DirectionMapWandersCalmlyInFlatAreas)
{
    // A plain sky, clean and with a little sensor noise: strokes there must
    // not all take one angle (their gaps would line up like rain), yet
    // neighbouring strokes keep nearly the same direction.
    struct Case { const char* name; float noise; };
    for (auto c : { Case { "clean", 0.0f }, Case { "noisy", 1.5f / 255.0f } })
    {
        auto image = patterns::grayImage (300, 300, [&] (float x, float y)
        {
            const unsigned h = ((unsigned) x * 73856093u) ^ ((unsigned) y * 19349663u);
            return 0.62f - 0.0002f * y + c.noise * (float) ((int) ((h >> 4) % 3) - 1);
        });
        computeStrokeDirectionMap (*image, true, 1.0f, 12.0f);

        float widest = 0.0f, steepestStep = 0.0f, steepestAcrossAStroke = 0.0f;
        const float reference = directionAt (*image, 150, 150);

        for (int y = 2; y < 296; y += 3)
            for (int x = 2; x < 296; x += 3)
            {
                const float here = directionAt (*image, x, y);
                widest = std::max (widest, patterns::orientationDifference (here, reference));
                steepestStep = std::max ({ steepestStep, patterns::orientationDifference (here, directionAt (*image, x + 1, y)),
                                           patterns::orientationDifference (here, directionAt (*image, x, y + 1)) });
                if (x + 12 < 300)
                    steepestAcrossAStroke = std::max (steepestAcrossAStroke, patterns::orientationDifference (here, directionAt (*image, x + 12, y)));
            }

        EXPECT_GT (widest, 0.6f) << c.name;
        EXPECT_LT (steepestStep, c.noise > 0 ? 0.15f : 0.06f) << c.name;
        EXPECT_LT (steepestAcrossAStroke, 0.6f) << c.name;
    }
}

TEST_F (TiledJobs, DirectionMapIsFittedUnlessTheSizeIsKept)
{
    auto image = patterns::grayImage (90, 60, patterns::disc (45, 30, 20));
    computeStrokeDirectionMap (*image, false, 1.0f, 12.0f);
    EXPECT_EQ (image->width, 1000);
    EXPECT_EQ (image->height, 666);
    EXPECT_FALSE (std::isnan (directionAt (*image, 500, 333)));
}

TEST_F (TiledJobs, TiledResultsMatchUntiled)
{
    // Direction map: 1000 wide, so the overlap is 28 pixels; tiles of 990.
    {
        auto image = patterns::grayImage (1000, 40, patterns::stripes (0.8f, 13.0f));
        auto untiled = copyOf (*image);
        computeStrokeDirectionMap (*untiled, true, 1.0f, 12.0f);
        {
            const TextureLimit limit (1043); // int (0.95 x 1043) = 990
            computeStrokeDirectionMap (*image, true, 1.0f, 12.0f);
        }

        float worst = 0.0f;
        for (int y = 0; y < 40; ++y)
            for (int x = 960; x < 1000; ++x)
                worst = std::max (worst, patterns::orientationDifference (directionAt (*image, x, y), directionAt (*untiled, x, y)));
        EXPECT_LT (worst, 0.01f);
    }

    const TextureLimit limit (64); // tiles of 64
    auto picture = patterns::colourImage (80, 50);

    // Overlay: the texture's region of each tile is stretched over it.
    {
        auto texture = patterns::grayImage (40, 25, [] (float x, float y) { return 0.2f + 0.015f * x + 0.01f * y; });
        auto tiled = copyOf (*picture);
        overlayTextureTiled (*tiled, *texture, 0.8f);
        const TextureLimit whole (4096);
        auto untiled = copyOf (*picture);
        overlayTextureTiled (*untiled, *texture, 0.8f);
        EXPECT_LE (maxDifference (*tiled, *untiled), 2);
    }

    // Paper lighting, with a height map of the image's size and with a repeated grain.
    auto sameSize = patterns::heightMap (80, 50, [] (float x, float y) { return 0.5f + 0.4f * std::sin (x * 0.7f) * std::cos (y * 0.5f); });
    auto grain = patterns::heightMap (17, 13, [] (float x, float y) { return ((int) x * 5 + (int) y * 3) % 7 / 7.0f; });

    for (auto* map : { sameSize.get(), grain.get() })
    {
        auto tiled = copyOf (*picture);
        applyPaperLighting (*tiled, *map, 0.7f, -45.0f, 55.0f, 4.0f, 1.0f, 1.0f);
        const TextureLimit whole (4096);
        auto untiled = copyOf (*picture);
        applyPaperLighting (*untiled, *map, 0.7f, -45.0f, 55.0f, 4.0f, 1.0f, 1.0f);
        EXPECT_LE (maxDifference (*tiled, *untiled), 1) << (map == grain.get() ? "grain" : "same size");
    }
}

TEST_F (TiledJobs, BilateralTilesJoinWithoutASeam)
{
    // The callers' values: radius 20 gives a 40-pixel overlap, while four
    // passes of 13 pixels reach 52. The far weights are too small to show:
    // tiled and untiled differ by at most one step. A smooth picture is the
    // hard case, since the range weights then let every sample count.
    const TextureLimit limit (64);
    auto smooth = patterns::grayImage (100, 40, [] (float x, float y) { return 0.3f + x * 0.004f + y * 0.002f; });
    auto busy = patterns::colourImage (100, 40);

    for (auto* picture : { smooth.get(), busy.get() })
    {
        auto tiled = copyOf (*picture);
        smoothBilateralTiled (*tiled, 4, 20.0f, 1.0f, 1.0f);
        const TextureLimit whole (4096);
        auto untiled = copyOf (*picture);
        smoothBilateralTiled (*untiled, 4, 20.0f, 1.0f, 1.0f);
        EXPECT_LE (maxDifference (*tiled, *untiled), 1) << (picture == smooth.get() ? "smooth" : "busy");
    }
}

TEST_F (TiledJobs, JobsMatchTheReference)
{
    auto picture = patterns::colourImage (60, 44);

    {
        auto image = copyOf (*picture);
        smoothBilateralTiled (*image, 2, 20.0f, 1.0f, 1.0f);
        EXPECT_LT (maxDifference (*image, filterref::bilateral (filterref::fromImage (*picture), 2, 1.0f, 1.0f)), 3.0f);
    }

    {
        auto texture = patterns::colourImage (23, 17);
        auto image = copyOf (*picture);
        overlayTextureTiled (*image, *texture, 0.75f);
        EXPECT_LT (maxDifference (*image, filterref::overlay (filterref::fromImage (*picture), filterref::fromImage (*texture), 0.75f)), 1.6f);
    }

    // A repeated grain is resampled by the GPU's filtering, whose weights have
    // 8 bits; the slope between pixels magnifies that a little.
    struct Relief { const char* name; std::unique_ptr<SxImageAlphaByte> map; float scale, tolerance; };
    Relief reliefs[] = {
        { "disc", patterns::heightMap (60, 44, patterns::disc (30, 22, 12)), 1.0f, 2.0f },
        { "step", patterns::heightMap (60, 44, patterns::verticalStep (29.5f)), 1.0f, 2.0f },
        { "stripes grain", patterns::heightMap (16, 16, patterns::stripes (0.6f, 8.0f)), 0.6f, 4.0f },
    };

    for (auto& r : reliefs)
    {
        auto image = copyOf (*picture);
        image->getRow (5)[4 * 7] = 77; // an alpha that must survive
        auto before = filterref::fromImage (*image);
        applyPaperLighting (*image, *r.map, r.scale, -45.0f, 55.0f, 4.0f, 1.0f, 1.0f);
        EXPECT_LT (maxDifference (*image, filterref::paperLighting (before, *r.map, r.scale, -45.0f, 55.0f, 4.0f, 1.0f, 1.0f)), r.tolerance)
            << r.name;
        EXPECT_EQ (image->getRow (5)[4 * 7], 77);
    }
}

TEST (TiledJobsWithoutGpu, EveryJobLeavesItsImageAsItWas)
{
    GPUImageOpenGLESContext::setDisabledForTesting (true);
    {
        const GLLock::ScopedLockType lock (glLock);
        auto picture = patterns::colourImage (30, 20);
        auto texture = patterns::colourImage (5, 5);
        auto grain = patterns::heightMap (8, 8, patterns::disc (4, 4, 2));
        auto image = copyOf (*picture);

        computeStrokeDirectionMap (*image, false, 1.0f, 12.0f);
        smoothBilateralTiled (*image, 4, 20.0f, 1.0f, 1.0f);
        overlayTextureTiled (*image, *texture, 1.0f);
        applyPaperLighting (*image, *grain, 1.0f, -45.0f, 55.0f, 1.0f, 1.0f, 1.0f);
        applyPaperLightingDefaultLight (*image, *grain, 1.0f, 1.0f, 1.0f, 1.0f);

        ASSERT_EQ (image->width, 30);
        ASSERT_EQ (image->height, 20);
        EXPECT_EQ (maxDifference (*image, *picture), 0);
    }
    GPUImageOpenGLESContext::setDisabledForTesting (false);
}
