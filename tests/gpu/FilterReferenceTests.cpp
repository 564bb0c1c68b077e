// The CPU oracles are checked against hand-worked values and known
// geometry here, so the GPU comparisons rest on something trustworthy.
#include <gtest/gtest.h>
#include "FilterReference.h"
#include "TestPatterns.h"

using namespace filterref;

TEST (FilterReference, GeneratedBoxBlurTapsFollowRadius)
{
    struct Case { float radius; std::vector<Tap> expected; };
    const Case cases[] = {
        // h = 1.5, m = 2, w = 0.5: 0 (0.5), +-1.5 (1), +-3.5 (0.5), over 3.5
        { 3.0f, { { 0, 0.5f / 3.5f }, { 1.5f, 1 / 3.5f }, { -1.5f, 1 / 3.5f }, { 3.5f, 0.5f / 3.5f }, { -3.5f, 0.5f / 3.5f } } },
        // h = 0.8, m = 1, w = 0.8: 0 (0.5), +-1.5 (0.8), over 2.1
        { 1.6f, { { 0, 0.5f / 2.1f }, { 1.5f, 0.8f / 2.1f }, { -1.5f, 0.8f / 2.1f } } },
    };

    for (auto& c : cases)
    {
        const auto taps = generatedBoxTaps (c.radius, 1.0f);
        ASSERT_EQ (taps.size(), c.expected.size()) << c.radius;
        for (size_t i = 0; i < taps.size(); ++i)
        {
            EXPECT_FLOAT_EQ (taps[i].offset, c.expected[i].offset) << c.radius << " tap " << i;
            EXPECT_NEAR (taps[i].weight, c.expected[i].weight, 1e-6) << c.radius << " tap " << i;
        }
    }
}

TEST (FilterReference, Box8AndBox12PassesAreMeansOf17And25Texels)
{
    struct Case { std::vector<Tap> taps; int reach; };
    const Case cases[] = { { box8Taps (1.0f), 8 }, { box12Taps(), 12 } };

    for (auto& c : cases)
    {
        Image4f row (61, 1);
        row.at (30, 0)[0] = 1.0f;
        const auto out = blurSeparable (row, c.taps, 1);

        for (int x = 0; x < 61; ++x)
            EXPECT_NEAR (out.at (x, 0)[0], std::abs (x - 30) <= c.reach ? 1.0f / (2 * c.reach + 1) : 0.0f, 1e-6)
                << "reach " << c.reach << " x " << x;
    }
}

TEST (FilterReference, DirectionFollowsKnownStructure)
{
    // Stripes: the encoded angle is the direction across the stripes.
    for (float angle : { 0.0f, 0.5f, 1.2f, -0.7f, (float) M_PI / 2 })
    {
        auto image = patterns::grayImage (64, 64, patterns::stripes (angle, 9.0f));
        const auto angles = strokeDirectionAngles (fromImage (*image), 1.0f, 12.0f);

        for (int y = 16; y < 48; y += 5)
            for (int x = 16; x < 48; x += 5)
                EXPECT_LT (patterns::orientationDifference (angles[(size_t) (y * 64 + x)], angle), 0.05f)
                    << "stripes " << angle << " at " << x << "," << y;
    }

    // Disc: radial on the rim, the calm default inside and outside.
    auto disc = patterns::grayImage (64, 64, patterns::disc (32, 32, 16));
    const auto angles = strokeDirectionAngles (fromImage (*disc), 1.0f, 12.0f);

    for (float t = 0; t < 6.28f; t += 0.4f)
    {
        const int x = (int) std::lround (32 + 16 * std::cos (t)), y = (int) std::lround (32 + 16 * std::sin (t));
        EXPECT_LT (patterns::orientationDifference (angles[(size_t) (y * 64 + x)], std::atan2 ((float) y - 32, (float) x - 32)), 0.15f)
            << "rim at " << x << "," << y;
    }

    for (int p : { 32 * 64 + 32, 2 * 64 + 2, 60 * 64 + 5 })
        EXPECT_LT (patterns::orientationDifference (angles[(size_t) p], flatAreaDirection ((float) (p % 64), (float) (p / 64))), 1e-4f) << p;
}

TEST (FilterReference, BilateralKeepsEdgesAndSmoothsNoise)
{
    // A step with a little noise on either side: the noise goes, the step stays.
    auto image = patterns::grayImage (40, 8, [] (float x, float y)
    {
        const float noise = (((int) x * 7 + (int) y * 13) % 5 - 2) * 0.004f;
        return (x < 20 ? 0.2f : 0.8f) + noise;
    });
    const auto out = bilateral (fromImage (*image), 1, 1.0f, 1.0f);

    for (int x = 0; x < 40; ++x)
        EXPECT_NEAR (out.at (x, 4)[0], x < 20 ? 0.2f : 0.8f, 0.004f) << x;
    EXPECT_FLOAT_EQ (out.at (3, 3)[3], 1.0f);
}

TEST (FilterReference, OverlayBlendsByHand)
{
    struct Case { float base, over, strength, expected; };
    const Case cases[] = {
        { 0.25f, 0.75f, 1.0f, 0.375f },            // 2 b o
        { 0.75f, 0.25f, 1.0f, 0.625f },            // 1 - 2 (1 - o)(1 - b)
        { 0.75f, 0.25f, 0.5f, 0.6875f },           // half way
        { 0.3f, 0.5f, 1.0f, 0.3f },                // mid grey leaves dark ...
        { 0.7f, 0.5f, 1.0f, 0.7f },                // ... and light unchanged
        { 0.3f, 0.9f, 0.0f, 0.3f },                // strength 0
    };

    for (auto& c : cases)
    {
        Image4f base (1, 1), over (1, 1);
        std::fill (base.px.begin(), base.px.end(), c.base);
        std::fill (over.px.begin(), over.px.end(), c.over);
        base.at (0, 0)[3] = 0.4f;
        const auto out = overlay (base, over, c.strength);
        EXPECT_NEAR (out.at (0, 0)[1], c.expected, 1e-6) << c.base << " " << c.over << " " << c.strength;
        EXPECT_FLOAT_EQ (out.at (0, 0)[3], 0.4f);
    }
}

TEST (FilterReference, ReliefLightsSlopesFacingTheLight)
{
    // Light from the upper left: a slope rising to the right and down faces it.
    Image4f grey (32, 32);
    std::fill (grey.px.begin(), grey.px.end(), 0.5f);
    auto facing = patterns::heightMap (32, 32, [] (float x, float y) { return (x + y) / 64.0f; });
    auto away = patterns::heightMap (32, 32, [] (float x, float y) { return 1.0f - (x + y) / 64.0f; });
    auto flat = patterns::heightMap (32, 32, [] (float, float) { return 0.5f; });

    const auto lit = paperLighting (grey, *facing, 1.0f, -45.0f, 55.0f, 40.0f, 1.0f, 1.0f);
    const auto shaded = paperLighting (grey, *away, 1.0f, -45.0f, 55.0f, 40.0f, 1.0f, 1.0f);
    const auto unchanged = paperLighting (grey, *flat, 1.0f, -45.0f, 55.0f, 40.0f, 1.0f, 1.0f);

    EXPECT_GT (lit.at (16, 16)[0], 0.55f);
    EXPECT_LT (shaded.at (16, 16)[0], 0.45f);
    EXPECT_FLOAT_EQ (unchanged.at (16, 16)[0], 0.5f);
    EXPECT_FLOAT_EQ (lit.at (16, 16)[3], 0.5f);
}

TEST (FilterReference, FaintStructureInShadowsIsFollowedAndInMidTonesIsCalm)
{
    // The same faint stripes (amplitude 0.01): in a shadow they count
    // relative to their brightness and set the direction; at mid-grey they
    // are too faint and the calm default holds.
    struct Case { float level; bool followed; };
    const Case cases[] = { { 0.04f, true }, { 0.5f, false } };
    const float angle = 0.5f;

    for (auto& c : cases)
    {
        const float cs = std::cos (angle), sn = std::sin (angle);
        auto image = patterns::grayImage (64, 64, [&] (float x, float y)
        {
            return c.level + 0.01f * std::sin ((x * cs + y * sn) * 2.0f * (float) M_PI / 9.0f);
        });
        const auto angles = strokeDirectionAngles (fromImage (*image), 1.0f, 12.0f);

        for (int y = 16; y < 48; y += 7)
            for (int x = 16; x < 48; x += 7)
                EXPECT_LT (patterns::orientationDifference (angles[(size_t) (y * 64 + x)], c.followed ? angle : flatAreaDirection ((float) x, (float) y)),
                           c.followed ? 0.15f : 0.1f)
                    << "level " << c.level << " at " << x << "," << y;
    }
}
