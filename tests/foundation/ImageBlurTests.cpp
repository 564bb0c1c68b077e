/*
 * Pins down the exact bytes produced by the box, alpha-weighted, fractional and Gaussian blurs and
 * by the unsharp mask. Small rows and squares are compared with results worked out by hand, larger
 * noise pictures with a slow reference computed in the test, from summed-area tables or from box
 * blurs of single lines. The box blurs truncate their means while the Gaussian rounds to nearest,
 * so a change in arithmetic or in the order of passes shows up as a failure.
 */
#include <gtest/gtest.h>
#include "ImageTestHelpers.h"
#include "foundation/ImageBlurs.h"
#include <cstring>

using namespace lumivale::test;

namespace
{
    // A grey four-channel row: every byte of pixel i is values[i].
    SxImageRgbaBytes greyRow (const std::vector<int>& values, bool vertical = false)
    {
        const int n = (int) values.size();
        SxImageRgbaBytes image (vertical ? 1 : n, vertical ? n : 1);
        for (int i = 0; i < n; ++i)
        {
            const auto v = (uint8_t) values[(size_t) i];
            image.setPixel (packed::make (v, v, v, v), vertical ? 0 : i, vertical ? i : 0);
        }
        return image;
    }

    std::vector<int> greyValues (const SxImageRgbaBytes& image)
    {
        std::vector<int> values;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const auto p = pixelAt (image, x, y);
                // The channels were filled alike, so a blur that treats one differently is caught
                // here and red can stand for the pixel. This has to be EXPECT: ASSERT returns
                // without a value, which a function with a result does not allow.
                EXPECT_TRUE (p.a == p.r && p.r == p.g && p.g == p.b) << p;
                values.push_back (p.r);
            }
        return values;
    }

    // 255 divides evenly by 3 and 5, so a window of three pixels gives 85 and one of five gives 51
    // with nothing lost to rounding.
    const std::vector<int> impulse { 0, 0, 255, 0, 0 };
}

TEST (ImageBlurs, BoxBlurRadiusRoundingAndEdgeWindows)
{
    struct Case { float radius; std::vector<int> expected; };
    // The radius is rounded half up to r, and the window of 2r + 1 pixels is cut at the ends and
    // divided by the pixels left. For r = 2, pixel 0 averages three pixels (255 / 3 = 85), pixel 1
    // four (63.75, truncated to 63) and pixel 2 all five (51). 0.9 would round to 1, so the copy
    // has to be decided on the unrounded radius.
    const Case cases[] = {
        { 0.9f, { 0, 0, 255, 0, 0 } },          // below 1 copies
        { 1.0f, { 0, 85, 85, 85, 0 } },         // r = 1: edges average 2 pixels
        { 1.5f, { 85, 63, 51, 63, 85 } },       // r = 2
        { 7.0f, { 51, 51, 51, 51, 51 } },       // window wider than the image
        { 1e9f, { 51, 51, 51, 51, 51 } },
    };

    for (const auto& c : cases)
    {
        SxImageAlphaByte alpha (5, 1);
        boxBlurAlpha (alphaImage (5, 1, { 0, 0, 255, 0, 0 }), alpha, c.radius);
        EXPECT_EQ (bytesOf (alpha), c.expected) << c.radius;

        SxImageRgbaBytes rgba (5, 1);
        boxBlurRgba (greyRow (impulse), rgba, c.radius);
        EXPECT_EQ (greyValues (rgba), c.expected) << c.radius;

        // A one-pixel-wide image blurs along its column only.
        SxImageRgbaBytes column (1, 5);
        boxBlurRgba (greyRow (impulse, true), column, c.radius);
        EXPECT_EQ (greyValues (column), c.expected) << c.radius << " (column)";

        // In place reads the picture as it was.
        auto inPlace = alphaImage (5, 1, { 0, 0, 255, 0, 0 });
        boxBlurAlpha (inPlace, inPlace, c.radius);
        EXPECT_EQ (bytesOf (inPlace), c.expected) << c.radius << " (in place)";
    }

    // Two dimensions: a 3 x 3 window of nine at the centre, four at a corner.
    auto square = alphaImage (3, 3, { 0, 0, 0,   0, 180, 0,   0, 0, 0 });
    // The divisor follows the clipped window in both directions: 180 / 4 = 45 in a corner, 180 / 6
    // = 30 at the middle of a side and 180 / 9 = 20 at the centre.
    boxBlurAlpha (square, square, 1.0f);
    EXPECT_EQ (bytesOf (square), (std::vector<int> { 45, 30, 45,   30, 20, 30,   45, 30, 45 }));
}

TEST (ImageBlurs, BoxBlurOfATallPictureIsTheWindowMeanEverywhere)
{
    // Tall enough for the running sums to start afresh partway down; every
    // pixel checked against its window's sum read from summed-area tables.
    constexpr int w = 61, h = 301;
    SxImageRgbaBytes picture (w, h);
    SxImageAlphaByte mask (w, h);
    uint32_t seed = 7;
    for (size_t i = 0; i < picture.getNumBytes(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        picture.pixels[i] = (uint8_t) (seed >> 24);
        // The mask is a copy of the picture's alpha, the first byte of each pixel, which lets the
        // alpha blur be checked against expectedPlain.a below.
        if (i % 4 == 0)
            mask.pixels[i / 4] = picture.pixels[i];
    }

    // table[k][(y + 1) * (w + 1) + x + 1]: sums of channel k (k 4..6: colour x alpha) above and left.
    std::vector<std::vector<int64_t>> table (7, std::vector<int64_t> ((size_t) (w + 1) * (h + 1)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = picture.getRow (y) + x * 4;
            const int64_t values[7] = { p[0], p[1], p[2], p[3], p[1] * p[0], p[2] * p[0], p[3] * p[0] };
            for (int k = 0; k < 7; ++k)
            {
                auto& t = table[(size_t) k];
                // The value plus the sums above and to the left, minus the part both contain. Row
                // 0 and column 0 of the table stay zero, so a window at the picture's edge needs
                // no special case.
                t[(size_t) ((y + 1) * (w + 1) + x + 1)] = values[k] + t[(size_t) (y * (w + 1) + x + 1)]
                                                          + t[(size_t) ((y + 1) * (w + 1) + x)] - t[(size_t) (y * (w + 1) + x)];
            }
        }

    auto boxSum = [&] (int k, int x0, int y0, int x1, int y1)
    {
        const auto& t = table[(size_t) k];
        return t[(size_t) ((y1 + 1) * (w + 1) + x1 + 1)] - t[(size_t) (y0 * (w + 1) + x1 + 1)]
               - t[(size_t) ((y1 + 1) * (w + 1) + x0)] + t[(size_t) (y0 * (w + 1) + x0)];
    };

    for (float radius : { 1.0f, 3.0f, 17.0f, 70.0f, 150.0f })   // 150: windows beyond 255 x 255
    {
        const int r = (int) (radius + 0.5f);
        SxImageRgbaBytes plain (w, h), weighted (w, h);
        SxImageAlphaByte alpha (w, h);
        boxBlurRgba (picture, plain, radius);
        boxBlurRgbaAlphaWeighted (picture, weighted, radius);
        boxBlurAlpha (mask, alpha, radius);

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const int x0 = std::max (0, x - r), x1 = std::min (w - 1, x + r);
                const int y0 = std::max (0, y - r), y1 = std::min (h - 1, y + r);
                const int64_t count = (int64_t) (x1 - x0 + 1) * (y1 - y0 + 1);
                int64_t sum[7];
                for (int k = 0; k < 7; ++k)
                    sum[k] = boxSum (k, x0, y0, x1, y1);

                const Argb expectedPlain { (int) (sum[0] / count), (int) (sum[1] / count), (int) (sum[2] / count), (int) (sum[3] / count) };
                // Colour is divided by the alpha sum, not by the pixel count. The noise has to
                // leave some alpha in each window, or this would divide by zero.
                const Argb expectedWeighted { (int) (sum[0] / count), (int) (sum[4] / sum[0]), (int) (sum[5] / sum[0]), (int) (sum[6] / sum[0]) };
                ASSERT_EQ (pixelAt (plain, x, y), expectedPlain) << radius << " at " << x << ", " << y;
                ASSERT_EQ (pixelAt (weighted, x, y), expectedWeighted) << radius << " at " << x << ", " << y;
                ASSERT_EQ (alpha.getRow (y)[x], expectedPlain.a) << radius << " at " << x << ", " << y;
            }
        }
    }
}

TEST (ImageBlurs, BoxBlurWorksOnTheCommonArea)
{
    auto target = alphaImage (3, 2, { 9, 9, 9,   9, 9, 9 });
    // Only the 2 x 1 area both images share is written. Both of its pixels average 0 and 100 to
    // 50, and the target's third column and second row keep their 9.
    boxBlurAlpha (alphaImage (2, 1, { 0, 100 }), target, 1.0f);
    EXPECT_EQ (bytesOf (target), (std::vector<int> { 50, 50, 9,   9, 9, 9 }));
}

TEST (ImageBlurs, EveryBlurKeepsAUniformImage)
{
    const Argb colour { 200, 10, 100, 250 };
    const auto uniform = filledImage (7, 5, colour);

    // ASSERT inside a lambda leaves only the lambda, so the remaining blurs are still checked
    // after a failure. It also requires the lambda to return void.
    auto check = [&] (const SxImageRgbaBytes& image, const char* what)
    {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                ASSERT_EQ (pixelAt (image, x, y), colour) << what << " at " << x << ", " << y;
    };

    for (float radius : { 1.0f, 2.0f, 9.0f, 300.0f })
    {
        SxImageRgbaBytes a (7, 5), b (7, 5), c (7, 5);
        boxBlurRgba (uniform, a, radius);
        check (a, "box");
        boxBlurRgbaAlphaWeighted (uniform, b, radius);
        check (b, "alpha weighted");
        fractionalBoxBlur (uniform, c, radius + 0.4f);
        check (c, "fractional");
    }

    for (double sigma : { 0.0, 2.5, 12.0 })
    {
        SxImageRgbaBytes sharpened (7, 5);
        // Amount 1 adds source minus blur, which is zero only where the blur gives back the very
        // same byte, so kernel weights that do not sum to one would show.
        gaussianBlurRgba (sharpened, uniform, sigma, 1.0);
        check (sharpened, "gaussian");
    }

    auto mask = alphaImage (3, 2, { 77, 77, 77, 77, 77, 77 });
    unsharpMaskAlpha (mask, mask, 2.0, 3.0);
    EXPECT_EQ (bytesOf (mask), std::vector<int> (6, 77));
}

TEST (ImageBlurs, AlphaWeightedBoxBlurTakesColourFromVisiblePixels)
{
    const auto pair = rgbaImage (4, 1, { { 255, 255, 0, 0 }, { 0, 0, 0, 0 }, { 0, 9, 9, 9 }, { 0, 0, 0, 0 } });
    SxImageRgbaBytes out (4, 1);
    boxBlurRgbaAlphaWeighted (pair, out, 1.0f);

    EXPECT_EQ (pixelAt (out, 0, 0), (Argb { 127, 255, 0, 0 }));    // 255 / 2; colour from the red pixel only
    EXPECT_EQ (pixelAt (out, 1, 0), (Argb { 85, 255, 0, 0 }));
    EXPECT_EQ (pixelAt (out, 2, 0), (Argb { 0, 0, 0, 0 }));        // no visible pixel: colour 0, not 9
    EXPECT_EQ (pixelAt (out, 3, 0), (Argb { 0, 0, 0, 0 }));

    // Two visible pixels of different alpha: colour weighted by alpha.
    const auto mixed = rgbaImage (2, 1, { { 255, 200, 0, 0 }, { 51, 0, 0, 100 } });
    SxImageRgbaBytes weighted (2, 1);
    // Red at pixel 0 is (200 x 255 + 0 x 51) / 306, truncated to 166; a plain mean would give 100.
    boxBlurRgbaAlphaWeighted (mixed, weighted, 1.0f);
    // alpha (255 + 51) / 2 = 153; red 200 / 1.2 = 166.67; blue 20 / 1.2 = 16.67
    EXPECT_EQ (pixelAt (weighted, 0, 0), (Argb { 153, 166, 0, 16 }));
}

TEST (ImageBlurs, FractionalBoxBlurMixesNeighbouringRadii)
{
    struct Case { float radius; std::vector<int> expected; };
    // Radius 1.5 averages the two blurs pixel by pixel and truncates: (0 + 85) / 2 = 42, (85 + 63)
    // / 2 = 74, (85 + 51) / 2 = 68. Radius 3 blurs twice with r = 2, so pixel 0 ends as the mean
    // of 85, 63 and 51 from the first pass, 199 / 3 = 66.
    const Case cases[] = {
        { 0.0f, { 0, 0, 255, 0, 0 } },
        { 1.0f, { 0, 85, 85, 85, 0 } },              // whole radius: one blur
        { 1.5f, { 42, 74, 68, 74, 42 } },            // r = 1 and r = 2 mixed half and half
        { 3.0f, { 66, 65, 69, 65, 66 } },            // two passes of 1.5, each r = 2
    };

    for (const auto& c : cases)
    {
        SxImageAlphaByte alpha (5, 1);
        fractionalBoxBlurAlpha (alphaImage (5, 1, { 0, 0, 255, 0, 0 }), alpha, c.radius);
        EXPECT_EQ (bytesOf (alpha), c.expected) << c.radius;

        auto rgba = greyRow (impulse);
        fractionalBoxBlur (rgba, rgba, c.radius);
        EXPECT_EQ (greyValues (rgba), c.expected) << c.radius;
    }

    // Radius 0.5: the copy (r = 0) and r = 1 mixed half and half, in 1/256 steps.
    SxImageAlphaByte half (5, 1);
    fractionalBoxBlurAlpha (alphaImage (5, 1, { 0, 0, 255, 0, 0 }), half, 0.5f);
    EXPECT_EQ (bytesOf (half), (std::vector<int> { 0, 42, 170, 42, 0 }));
}

TEST (ImageBlurs, GaussianKernelWithRenormalisedEdges)
{
    // Amount -1 leaves the blur itself: source + (source - blur) x -1.
    // Sigma 0: s = 1, five taps 0.04568, 0.25266, 0.40331, 0.25266, 0.04568.
    struct Case { std::vector<int> row; std::vector<int> expected; };
    // Taps outside the row are dropped and the sum is divided by the weights left. In the first
    // row pixel 1 loses one tap: 255 x 0.25266 / 0.95432 = 67.5, rounded to 68. Pixel 0 loses two:
    // 255 x 0.04568 / 0.70166 = 16.6, rounded to 17.
    const Case cases[] = {
        { { 0, 0, 255, 0, 0 }, { 17, 68, 103, 68, 17 } },
        { { 0, 255, 0, 0, 0, 0 }, { 92, 108, 64, 12, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SxImageRgbaBytes blurred (greyRow (c.row).width, 1);
        gaussianBlurRgba (blurred, greyRow (c.row), 0.0, -1.0);
        EXPECT_EQ (greyValues (blurred), c.expected);

        // Along a column the same.
        SxImageRgbaBytes column (1, (int) c.row.size());
        gaussianBlurRgba (column, greyRow (c.row, true), 0.0, -1.0);
        EXPECT_EQ (greyValues (column), c.expected);
    }

    // Amount 0 returns the source; amount 1 sharpens (clamped).
    auto image = greyRow ({ 0, 0, 255, 0, 0 });
    SxImageRgbaBytes same (5, 1);
    gaussianBlurRgba (same, image, 1.5, 0.0);
    EXPECT_EQ (greyValues (same), impulse);

    gaussianBlurRgba (image, image, 0.0, 1.0);
    EXPECT_EQ (greyValues (image), (std::vector<int> { 0, 0, 255, 0, 0 }));   // 255 + 152 limited, 0 - 68 limited
}

TEST (ImageBlurs, GaussianRowsThenColumnsOverAPicture)
{
    // Impulses of 255 at (6, 6) and 200 at (1, 1), sigma 0, the blur alone
    // (amount -1): each row rounded to bytes, then each column. The (1, 1)
    // corner shows the renormalised edges, the centre the inner taps.
    SxImageRgbaBytes picture (12, 12);
    picture.setPixel (packed::make (255, 255, 255, 255), 6, 6);
    picture.setPixel (packed::make (200, 200, 200, 200), 1, 1);

    // The table is not symmetric, which fixes the order of the passes: x = 2, y = 1 holds 22 but x
    // = 1, y = 2 holds 21. The row pass turns row 1 into 72, 85, 51; the column pass then gives 51
    // x 0.40331 / 0.95432 = 21.55 for the first and 85 x 0.25266 = 21.48 for the second.
    const std::vector<std::vector<int>> expected {
        { 26, 31, 18, 3, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 30, 36, 22, 4, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 18, 21, 13, 2, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 3, 4, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 1, 3, 5, 3, 1, 0, 0, 0 },
        { 0, 0, 0, 0, 3, 16, 26, 16, 3, 0, 0, 0 },
        { 0, 0, 0, 0, 5, 26, 42, 26, 5, 0, 0, 0 },
        { 0, 0, 0, 0, 3, 16, 26, 16, 3, 0, 0, 0 },
        { 0, 0, 0, 0, 1, 3, 5, 3, 1, 0, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    };

    gaussianBlurRgba (picture, picture, 0.0, -1.0);
    const auto values = greyValues (picture);

    for (int y = 0; y < 12; ++y)
        EXPECT_EQ (std::vector<int> (values.begin() + y * 12, values.begin() + y * 12 + 12), expected[(size_t) y]) << y;
}

TEST (ImageBlurs, LargeSigmaUsesThreeBoxPasses)
{
    // Sigma 10: d = 19, odd, three 19-wide boxes: on five pixels each is the rounded row mean.
    SxImageRgbaBytes blurred (5, 1);
    // A 19-wide box reaches nine pixels each way and so covers all five from any position: 255 / 5
    // = 51, which the two further passes leave as it is.
    gaussianBlurRgba (blurred, greyRow (impulse), 10.0, -1.0);
    EXPECT_EQ (greyValues (blurred), std::vector<int> (5, 51));

    struct Case { int size, offset; std::vector<int> expected; };
    // An even box has no centre pixel, so the offset decides where the extra one lies: -1 to the
    // right, 1 to the left. n counts only pixels inside the row: size 4 at pixel 0 covers 10, 20
    // and 30, giving (60 + 1) / 3 = 20.
    const Case cases[] = {
        { 3, 0, { 15, 20, 30, 40, 50, 55 } },       // p - 1 .. p + 1, (sum + n / 2) / n
        { 2, -1, { 15, 25, 35, 45, 55, 60 } },      // p .. p + 1
        { 2, 1, { 10, 15, 25, 35, 45, 55 } },       // p - 1 .. p
        { 4, -1, { 20, 25, 35, 45, 50, 55 } },      // p - 1 .. p + 2
        { 1, 0, { 10, 20, 30, 40, 50, 60 } },
        { 99, 0, { 35, 35, 35, 35, 35, 35 } },      // (210 + 3) / 6
    };

    for (const auto& c : cases)
    {
        uint8_t in[24], out[24] = {};
        for (int i = 0; i < 24; ++i)
            in[i] = (uint8_t) (10 * (i / 4 + 1));

        boxBlurRowRgba (c.size, c.offset, in, out, 6);
        std::vector<int> firstChannel, lastChannel;
        for (int p = 0; p < 6; ++p)
        {
            firstChannel.push_back (out[p * 4]);
            lastChannel.push_back (out[p * 4 + 3]);
        }
        EXPECT_EQ (firstChannel, c.expected) << c.size << " " << c.offset;
        EXPECT_EQ (lastChannel, c.expected) << c.size << " " << c.offset;
    }
}

// The three boxes go along every row, then down every column, each line
// alone, into another image or in place: columns in whole strips and in a narrower last strip, odd and even
// box widths (sigma 10: 19; sigma 10.5: 20, offset boxes then a 21 wide one).
TEST (ImageBlurs, LargeSigmaBlursEveryRowThenEveryColumn)
{
    struct Case { int width, height; double sigma; int size; };
    const Case cases[] = { { 37, 29, 10.0, 19 }, { 37, 29, 10.5, 20 }, { 32, 7, 10.5, 20 }, { 5, 40, 10.0, 19 } };

    for (const auto& c : cases)
    {
        SxImageRgbaBytes picture (c.width, c.height);
        uint32_t noise = 7;
        for (size_t i = 0; i < picture.getNumBytes(); ++i)
            picture.pixels[i] = (uint8_t) ((noise = noise * 1664525u + 1013904223u) >> 24);

        // Two even boxes leaning opposite ways cancel each other's shift, and the third, one pixel
        // wider, is centred. For 20 the windows are p - 9 .. p + 10, p - 10 .. p + 9 and p - 10 ..
        // p + 10; for 19, b = 0 makes all three p - 9 .. p + 9.
        const int b = c.size % 2 == 0 ? 1 : 0;
        auto threeBoxes = [&] (std::vector<uint8_t>& line)
        {
            // The reference rests on boxBlurRowRgba, whose own results the previous test checks.
            // Input and output alternate between line and spare, so no pass overwrites what it
            // still has to read; the third ends in spare, hence the copy back.
            std::vector<uint8_t> spare (line.size());
            const int count = (int) line.size() / 4;
            boxBlurRowRgba (c.size, -b, line.data(), spare.data(), count);
            boxBlurRowRgba (c.size, b, spare.data(), line.data(), count);
            boxBlurRowRgba (c.size + b, 0, line.data(), spare.data(), count);
            line = spare;
        };

        SxImageRgbaBytes expected (c.width, c.height);
        // The reference works on a copy because picture is still needed as the source of both
        // blurs below.
        expected.copyPixelsFrom (picture);

        for (int y = 0; y < c.height; ++y)
        {
            std::vector<uint8_t> row (expected.getRow (y), expected.getRow (y) + c.width * 4);
            threeBoxes (row);
            std::memcpy (expected.getRow (y), row.data(), row.size());
        }

        for (int x = 0; x < c.width; ++x)
        {
            std::vector<uint8_t> column ((size_t) c.height * 4);
            for (int y = 0; y < c.height; ++y)
                std::memcpy (&column[(size_t) y * 4], expected.getRow (y) + x * 4, 4);

            threeBoxes (column);

            for (int y = 0; y < c.height; ++y)
                std::memcpy (expected.getRow (y) + x * 4, &column[(size_t) y * 4], 4);
        }

        SxImageRgbaBytes blurred (c.width, c.height);
        gaussianBlurRgba (blurred, picture, c.sigma, -1.0);
        EXPECT_EQ (std::memcmp (blurred.pixels, expected.pixels, expected.getNumBytes()), 0)
            << c.width << " x " << c.height << " sigma " << c.sigma;

        // In place each column is read before it is written.
        gaussianBlurRgba (picture, picture, c.sigma, -1.0);
        EXPECT_EQ (std::memcmp (picture.pixels, expected.pixels, expected.getNumBytes()), 0)
            << c.width << " x " << c.height << " sigma " << c.sigma << " in place";
    }
}

TEST (ImageBlurs, UnsharpMaskAlphaClampsBothWays)
{
    // Radius 1: box radius 1.75 (r = 2). Centre blur 100 / 25 = 4; (1, 1) sees 16 pixels: 6.
    SxImageAlphaByte dot (5, 5);
    // Index 12 is x = 2, y = 2, the centre of the 5 x 5 image. The test relies on the other bytes
    // starting at zero.
    dot.pixels[12] = 100;

    SxImageAlphaByte once (5, 5);
    unsharpMaskAlpha (once, dot, 1.0, 1.0);
    EXPECT_EQ (once.pixels[12], 196);
    // Elsewhere the source is 0 and the blur is not, so the formula goes negative, 0 - 6 at (1,
    // 1), and has to stop at 0 instead of wrapping round to 250.
    for (int i = 0; i < 25; ++i)
    {
        if (i == 12)
            continue;

        EXPECT_EQ (once.pixels[i], 0) << i;
    }

    // This run works in place and comes last, since it overwrites the dot that the first run
    // reads.
    unsharpMaskAlpha (dot, dot, 1.0, 2.0);
    EXPECT_EQ (dot.pixels[12], 255);      // 100 + 192 limited
}
