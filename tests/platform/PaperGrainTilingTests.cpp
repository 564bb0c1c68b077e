#include <gtest/gtest.h>
#include "platform/PaperGrainTiling.h"
#include "platform/PaperGrainWander.h"
#include "foundation/SxImageAlphaByte.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace
{
    using Grain = std::unique_ptr<SxImageAlphaByte, void (*) (SxImageAlphaByte*)>;

    Grain owned (SxImageAlphaByte* image)
    {
        return Grain (image, [] (SxImageAlphaByte* g) { if (g != nullptr) g->release(); });
    }

    // Seamless noise of a few pixels' grain, as the pack's papers are.
    SxImageAlphaByte noiseTile (int side, uint32_t seed)
    {
        std::vector<float> v ((size_t) (side * side));
        uint32_t state = seed;

        for (auto& x : v)
        {
            state = state * 1664525u + 1013904223u;
            x = (float) (state >> 8) / 16777216.0f;
        }

        SxImageAlphaByte tile (side, side);

        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                float sum = 0.0f;

                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += v[(size_t) (((y + dy + side) % side) * side + (x + dx + side) % side)];

                tile.getRow (y)[x] = (uint8_t) std::lround (std::clamp ((sum / 9.0f - 0.5f) * 3.0f + 0.5f, 0.0f, 1.0f) * 255.0f);
            }

        return tile;
    }

    // Threads every `pitch` pixels each way over a little noise: a weave.
    SxImageAlphaByte weaveTile (int side, int pitch)
    {
        auto tile = noiseTile (side, 7);

        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                const float across = std::cos (6.2831853f * (float) x / (float) pitch);
                const float down = std::cos (6.2831853f * (float) y / (float) pitch);
                const float thread = 0.5f + 0.4f * std::max (across, down);
                auto& p = tile.getRow (y)[x];
                p = (uint8_t) std::lround (std::clamp (thread * 255.0f + ((float) p - 128.0f) * 0.15f, 0.0f, 255.0f));
            }

        return tile;
    }

    double correlationAtShift (const SxImageAlphaByte& g, int dx, int dy)
    {
        double mean = 0.0;
        for (size_t i = 0; i < g.getNumBytes(); ++i)
            mean += g.pixels[i];
        mean /= (double) g.getNumBytes();

        double product = 0.0, square = 0.0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
            {
                const double a = g.getRow (y)[x] - mean;
                const double b = g.getRow ((y + dy) % g.height)[(x + dx) % g.width] - mean;
                product += a * b;
                square += a * a;
            }

        return product / square;
    }

    double meanStepAcrossRows (const SxImageAlphaByte& g, int y0, int y1)
    {
        double sum = 0.0;
        for (int x = 0; x < g.width; ++x)
            sum += std::abs ((int) g.getRow (y1)[x] - (int) g.getRow (y0)[x]);
        return sum / g.width;
    }

    int quantile (const SxImageAlphaByte& g, double fraction)
    {
        std::vector<uint8_t> v (g.pixels, g.pixels + g.getNumBytes());
        const auto k = (size_t) ((double) (v.size() - 1) * fraction);
        std::nth_element (v.begin(), v.begin() + (std::ptrdiff_t) k, v.end());
        return v[k];
    }
}

TEST (PaperGrainTiling, WidenedNoiseTilesWithoutSeamRepeatsOnlyAtItsOwnSideAndKeepsItsGreys)
{
    const auto tile = noiseTile (128, 1);
    const auto grain = owned (widenGrain (tile, 3, 42));
    ASSERT_NE (grain, nullptr);
    ASSERT_EQ (grain->width, 384);
    ASSERT_EQ (grain->height, 384);

    // Laid edge to edge the tile shows itself again one side further on; the
    // widened grain does not.
    EXPECT_GT (correlationAtShift (tile, 0, 0), 0.99);
    EXPECT_LT (std::abs (correlationAtShift (*grain, 128, 0)), 0.2);
    EXPECT_LT (std::abs (correlationAtShift (*grain, 0, 128)), 0.2);
    EXPECT_LT (std::abs (correlationAtShift (*grain, 256, 128)), 0.2);

    // Its own wrap (bottom row to top row) steps as much as rows inside do,
    // and so do the borders between the copies.
    double inside = 0.0;
    for (int y = 20; y < 100; ++y)
        inside += meanStepAcrossRows (*grain, y, y + 1) / 80.0;

    EXPECT_LT (meanStepAcrossRows (*grain, 383, 0), inside * 1.3);
    EXPECT_LT (meanStepAcrossRows (*grain, 127, 128), inside * 1.3);
    EXPECT_LT (meanStepAcrossRows (*grain, 255, 256), inside * 1.3);

    // The cross-fade keeps the grain's spread of greys.
    for (double f : { 0.02, 0.1, 0.5, 0.9, 0.98 })
        EXPECT_NEAR (quantile (*grain, f), quantile (tile, f), 4) << f;
}

TEST (PaperGrainTiling, AWovenGrainsThreadsRunOnAcrossTheCopies)
{
    constexpr int pitch = 8;
    const auto tile = weaveTile (128, pitch);
    const auto grain = owned (widenGrain (tile, 3, 5));
    ASSERT_NE (grain, nullptr);

    // The mean profile of the columns within a band about each border
    // between copies: threads that meet keep the tile's contrast there;
    // threads out of step would average away.
    auto contrastNearBorders = [] (const SxImageAlphaByte& g, int side)
    {
        std::vector<double> profile ((size_t) pitch, 0.0);
        std::vector<int> count ((size_t) pitch, 0);

        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
            {
                const int f = x % side;

                if (f < 6 || f >= side - 6)
                {
                    profile[(size_t) (x % pitch)] += g.getRow (y)[x];
                    ++count[(size_t) (x % pitch)];
                }
            }

        for (size_t i = 0; i < profile.size(); ++i)
            profile[i] /= count[i];

        return *std::max_element (profile.begin(), profile.end()) - *std::min_element (profile.begin(), profile.end());
    };

    EXPECT_GT (contrastNearBorders (*grain, 128), 0.8 * contrastNearBorders (tile, 128));
}

TEST (PaperGrainTiling, TheSameSeedGivesTheSameGrainAndATinyTileStaysAsItIs)
{
    const auto tile = noiseTile (96, 3);
    const auto a = owned (widenGrain (tile, 3, 9));
    const auto b = owned (widenGrain (tile, 3, 9));
    const auto c = owned (widenGrain (tile, 3, 10));
    ASSERT_TRUE (a != nullptr && b != nullptr && c != nullptr);
    EXPECT_TRUE (std::equal (a->pixels, a->pixels + a->getNumBytes(), b->pixels));
    EXPECT_FALSE (std::equal (a->pixels, a->pixels + a->getNumBytes(), c->pixels));

    // Too small to cross-fade: the tile itself.
    const auto tiny = noiseTile (16, 4);
    const auto same = owned (widenGrain (tiny, 3, 9));
    ASSERT_NE (same, nullptr);
    ASSERT_EQ (same->getNumBytes(), tiny.getNumBytes());
    EXPECT_TRUE (std::equal (tiny.pixels, tiny.pixels + tiny.getNumBytes(), same->pixels));

    const SxImageAlphaByte empty (0, 0);
    EXPECT_EQ (widenGrain (empty, 3, 9), nullptr);
}

TEST (PaperGrainTiling, AWovenGrainsThreadsWanderOutOfStepWithoutASeam)
{
    const int pitch = 8;
    const auto tile = weaveTile (128, pitch);
    const auto widened = owned (widenGrain (tile, 3, 5));
    ASSERT_NE (widened, nullptr);
    const auto grain = owned (wanderThreads (*widened, (float) pitch, 11));
    ASSERT_NE (grain, nullptr);
    ASSERT_EQ (grain->width, widened->width);
    ASSERT_EQ (grain->height, widened->height);

    // Straight threads come round again a dozen threads on; wandering ones
    // are out of step there.
    EXPECT_GT (correlationAtShift (*widened, 13 * pitch, 0), 0.6);
    EXPECT_LT (std::abs (correlationAtShift (*grain, 13 * pitch, 0)), 0.3);
    EXPECT_LT (std::abs (correlationAtShift (*grain, 0, 13 * pitch)), 0.3);

    // Laid edge to edge it meets itself as its rows and columns meet inside.
    double inside = 0.0;
    for (int y = 20; y < 100; ++y)
        inside += meanStepAcrossRows (*grain, y, y + 1) / 80.0;

    EXPECT_LT (meanStepAcrossRows (*grain, grain->height - 1, 0), inside * 1.3);

    // Its greys stay where they were; moved by fractions of a pixel, the
    // sharpest pits soften a little.
    auto mean = [] (const SxImageAlphaByte& g) { return std::accumulate (g.pixels, g.pixels + g.getNumBytes(), 0.0) / (double) g.getNumBytes(); };
    EXPECT_NEAR (mean (*grain), mean (*widened), 1.5);
    EXPECT_GT (quantile (*grain, 0.9) - quantile (*grain, 0.1), 0.85 * (quantile (*widened, 0.9) - quantile (*widened, 0.1)));

    // Threads too fine to bend: the grain as it was.
    const auto fine = owned (wanderThreads (*widened, 1.5f, 11));
    ASSERT_NE (fine, nullptr);
    EXPECT_TRUE (std::equal (fine->pixels, fine->pixels + fine->getNumBytes(), widened->pixels));
}
