#include "app/pairmeter/PairMeasure.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
    // A copy of width x height pixels, every level `level`, the first pixel's red `first`.
    pairmeter::SmallCopy flatCopy (int width, int height, float level, float first = -1.0f)
    {
        pairmeter::SmallCopy copy { width, height, std::vector<float> ((size_t) (width * height * 3), level) };

        if (first >= 0.0f)
            copy.rgb[0] = first;

        return copy;
    }
}

// The copy averages the pixels that fall into each of its own, its longer
// side brought to the size asked for; a smaller image keeps its size.
TEST (PairMeasure, ReducesByAreaAverage)
{
    // 4 x 2: left half levels 0 and 40 in its two rows, right half 200.
    std::vector<float> rgb;

    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                rgb.push_back (x < 2 ? (float) (y * 40) : 200.0f);

    const auto half = pairmeter::reduce (rgb, 4, 2, 2);
    ASSERT_EQ (half.width, 2);
    ASSERT_EQ (half.height, 1);
    EXPECT_FLOAT_EQ (half.rgb[0], 20.0f);
    EXPECT_FLOAT_EQ (half.rgb[3], 200.0f);

    const auto same = pairmeter::reduce (rgb, 4, 2, 150);
    EXPECT_EQ (same.width, 4);
    EXPECT_EQ (same.height, 2);
    EXPECT_EQ (same.rgb, rgb);

    EXPECT_TRUE (pairmeter::reduce (rgb, 4, 3, 2).rgb.empty());   // fewer levels than the size holds
}

TEST (PairMeasure, RmseOverEveryLevel)
{
    const struct { pairmeter::SmallCopy a, b; double expected; } cases[] = {
        { flatCopy (3, 2, 100.0f), flatCopy (3, 2, 100.0f), 0.0 },
        { flatCopy (3, 2, 100.0f), flatCopy (3, 2, 97.0f), 3.0 },
        // One level of eighteen 36 apart: sqrt (36^2 / 18).
        { flatCopy (3, 2, 100.0f), flatCopy (3, 2, 100.0f, 136.0f), std::sqrt (36.0 * 36.0 / 18.0) },
        { flatCopy (3, 2, 100.0f), flatCopy (2, 3, 100.0f), -1.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (pairmeter::rmse (c.a, c.b), c.expected, 1.0e-9);
}

// The closest pair comes first, its distance taken over every level of
// every photo; a style whose renders differ in size is left out.
TEST (PairMeasure, PairsComeClosestFirst)
{
    const std::vector<pairmeter::Style> styles {
        { "Chalk 01",  { flatCopy (4, 2, 10.0f), flatCopy (2, 2, 10.0f) } },
        { "Chalk 02",  { flatCopy (4, 2, 90.0f), flatCopy (2, 2, 90.0f) } },
        { "Pencil 01", { flatCopy (4, 2, 14.0f), flatCopy (2, 2, 10.0f) } },
        { "Crayon 01", { flatCopy (4, 2, 12.0f), flatCopy (3, 2, 12.0f) } },
    };

    const auto pairs = pairmeter::pairsByDistance (styles);
    ASSERT_EQ (pairs.size(), 3u);

    EXPECT_EQ (pairs[0].a, 0u);
    EXPECT_EQ (pairs[0].b, 2u);
    ASSERT_EQ (pairs[0].perPhoto.size(), 2u);
    EXPECT_DOUBLE_EQ (pairs[0].perPhoto[0], 4.0);
    EXPECT_DOUBLE_EQ (pairs[0].perPhoto[1], 0.0);
    // 24 levels 4 apart and 12 alike.
    EXPECT_DOUBLE_EQ (pairs[0].distance, std::sqrt (24.0 * 16.0 / 36.0));

    EXPECT_LT (pairs[0].distance, pairs[1].distance);
    EXPECT_LE (pairs[1].distance, pairs[2].distance);

    for (const auto& pair : pairs)
        EXPECT_TRUE (pair.a != 3u && pair.b != 3u);
}
