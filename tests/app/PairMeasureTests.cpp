#include "app/pairmeter/PairMeasure.h"
#include <algorithm>
#include <cmath>
#include <numeric>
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

// Taken over some of the photos, a pair's distance is that over the photos
// on which it lies closest, so that a pair alike on a few photos is found.
TEST (PairMeasure, AnyOfThePhotosTakesThoseOnWhichAPairLiesClosest)
{
    const auto choices = pairmeter::choicesOf (4, 2);
    ASSERT_EQ (choices.size(), 6u);

    for (const auto& choice : choices)
        EXPECT_EQ (std::count (choice.begin(), choice.end(), true), 2);

    const std::vector<std::vector<bool>> all { { true, true, true } };
    EXPECT_EQ (pairmeter::choicesOf (3, 0), all);
    EXPECT_EQ (pairmeter::choicesOf (3, 5), all);

    // Alike on the second photo, 30 levels apart on the first and 60 on the third.
    const std::vector<pairmeter::Style> styles {
        { "Chalk 01", { flatCopy (2, 2, 10.0f), flatCopy (2, 2, 50.0f), flatCopy (2, 2, 100.0f) } },
        { "Chalk 02", { flatCopy (2, 2, 40.0f), flatCopy (2, 2, 50.0f), flatCopy (2, 2, 160.0f) } },
    };

    const struct { size_t atOnce; double distance; std::vector<bool> chosen; } cases[] = {
        { 0, std::sqrt ((900.0 + 3600.0) / 3.0), { true, true, true } },
        { 1, 0.0, { false, true, false } },
        { 2, std::sqrt (900.0 / 2.0), { true, true, false } },
    };

    for (const auto& c : cases)
    {
        const auto pairs = pairmeter::pairsByDistance (styles, c.atOnce);
        ASSERT_EQ (pairs.size(), 1u);
        EXPECT_NEAR (pairs[0].distance, c.distance, 1.0e-9) << c.atOnce;
        EXPECT_EQ (pairs[0].chosen, c.chosen) << c.atOnce;
    }
}

namespace
{
    // A picture of `ink` marks (3 x 2 pixels) on `paper`, at places drawn
    // from `seed`, as red, green and blue levels.
    std::vector<float> marks (int width, int height, unsigned seed, float paper, float ink)
    {
        std::vector<float> grey ((size_t) (width * height), paper);
        unsigned state = seed;

        for (int m = 0; m < width * height / 40; ++m)
        {
            state = state * 1664525u + 1013904223u;
            const int x = (int) ((state >> 8) % (unsigned) (width - 3));
            state = state * 1664525u + 1013904223u;
            const int y = (int) ((state >> 8) % (unsigned) (height - 2));

            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    grey[(size_t) ((y + dy) * width + x + dx)] = ink;
        }

        std::vector<float> rgb;

        for (const auto level : grey)
            rgb.insert (rgb.end(), { level, level * 0.9f, level * 0.8f });

        return rgb;
    }

    pairmeter::Band bandOf (const std::vector<float>& rgb, int width, int height)
    {
        return pairmeter::strokeBand (pairmeter::toGrey (rgb, width, height), width, height, 1);
    }
}

// The blur keeps a flat picture flat and its levels' sum, so that a flat
// render has no stroke band and a mark's band sums to nothing.
TEST (PairMeasure, StrokeBandHoldsMarksOnly)
{
    std::vector<float> dot (31 * 31, 0.0f);
    dot[15 * 31 + 15] = 100.0f;
    const auto blurred = pairmeter::blur (dot, 31, 31, 2.5);
    ASSERT_EQ (blurred.size(), dot.size());
    EXPECT_NEAR (std::accumulate (blurred.begin(), blurred.end(), 0.0), 100.0, 1.0e-3);
    EXPECT_GT (blurred[15 * 31 + 15], blurred[15 * 31 + 17]);

    const auto flat = bandOf (std::vector<float> (20 * 10 * 3, 180.0f), 20, 10);
    ASSERT_EQ (flat.values.size(), 200u);

    for (const auto v : flat.values)
        EXPECT_NEAR (v, 0.0f, 1.0e-3f);

    const auto sampled = pairmeter::strokeBand (std::vector<float> (21 * 10, 50.0f), 21, 10, 2);
    EXPECT_EQ (sampled.values.size(), 11u * 5u);
    EXPECT_TRUE (pairmeter::strokeBand (std::vector<float> (20, 0.0f), 21, 10, 1).values.empty());
}

// Styles that lay the same marks at the same places correlate whatever their
// ink and paper; marks at other places do not; a style whose render differs
// in size is not measured on that photo, and leaves every list.
TEST (PairMeasure, StrokeBandsFindColourTwins)
{
    const int w = 60, h = 40;
    pairmeter::BandTable table (4);

    for (unsigned photo = 0; photo < 2; ++photo)
        table.addPhoto ({ bandOf (marks (w, h, 11 + photo, 230.0f, 40.0f), w, h),        // dark ink on white
                          bandOf (marks (w, h, 11 + photo, 120.0f, 20.0f), w, h),        // the same marks on a toned paper
                          bandOf (marks (w, h, 97 + photo, 230.0f, 40.0f), w, h),        // other places
                          photo == 0 ? bandOf (marks (w, h, 11, 230.0f, 40.0f), w, h)
                                     : bandOf (marks (w + 1, h, 12, 230.0f, 40.0f), w + 1, h) });

    EXPECT_EQ (table.getPhotoCount(), 2u);
    const std::vector<bool> both { true, true };
    EXPECT_NEAR (table.correlation (0, 1, both), 1.0, 1.0e-4);
    EXPECT_LT (std::abs (table.correlation (0, 2, both)), 0.3);
    EXPECT_TRUE (std::isnan (table.correlation (0, 3, both)));
    EXPECT_NEAR (table.correlation (0, 3, { true, false }), 1.0, 1.0e-4);

    const auto twins = pairmeter::pairsByStrokes (table);
    ASSERT_EQ (twins.size(), 3u);
    EXPECT_EQ (twins[0].a, 0u);
    EXPECT_EQ (twins[0].b, 1u);
    ASSERT_EQ (twins[0].perPhoto.size(), 2u);
    EXPECT_GT (twins[0].distance, twins[1].distance);

    for (const auto& twin : twins)
        EXPECT_TRUE (twin.a != 3u && twin.b != 3u);
}
