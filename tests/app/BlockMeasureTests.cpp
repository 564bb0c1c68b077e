// The ratio lumivale-blockmeter gives: squares of working pixels against a
// picture that changes as smoothly at their edges as between them.
#include <gtest/gtest.h>
#include "app/blockmeter/BlockMeasure.h"
#include <cmath>
#include <vector>

using namespace blockmeter;

namespace
{
    constexpr int width = 400, height = 300, workingWidth = 100, workingHeight = 75;

    // A working-size field of its own value per pixel (a fixed hash), read
    // at four times its size nearest or blended, over a fine texture of
    // the full size (the paper's grain) of `grain` levels.
    std::vector<float> enlargedField (bool blended, float grain)
    {
        const auto field = [] (int u, int v)
        {
            const int cu = std::min (std::max (u, 0), workingWidth - 1), cv = std::min (std::max (v, 0), workingHeight - 1);
            return 100.0f + (float) ((cu * 37 + cv * 91) % 23);
        };

        std::vector<float> grey ((size_t) width * height);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                float value;

                if (blended)
                {
                    const float fu = ((float) x + 0.5f) / 4.0f - 0.5f, fv = ((float) y + 0.5f) / 4.0f - 0.5f;
                    const int u = (int) std::floor (fu), v = (int) std::floor (fv);
                    const float tu = fu - (float) u, tv = fv - (float) v;
                    const float top = field (u, v) + (field (u + 1, v) - field (u, v)) * tu;
                    const float bottom = field (u, v + 1) + (field (u + 1, v + 1) - field (u, v + 1)) * tu;
                    value = top + (bottom - top) * tv;
                }
                else
                {
                    value = field (x / 4, y / 4);
                }

                grey[(size_t) y * width + (size_t) x] = value + grain * (float) ((x * 7 + y * 13) % 5);
            }

        return grey;
    }
}

TEST (BlockMeasure, WorkingSizeIsTheLayersFit)
{
    int w = 0, h = 0;
    workingSizeOf (5333, 3000, 1501, w, h);
    EXPECT_EQ (w, 1501);
    EXPECT_EQ (h, 844);

    workingSizeOf (3000, 5333, 1501, w, h);
    EXPECT_EQ (w, 844);
    EXPECT_EQ (h, 1501);
}

TEST (BlockMeasure, SquaresStandOutAndABlendedFieldDoesNot)
{
    const struct { const char* what; bool blended; float grain; double least, most; } cases[] = {
        { "read nearest", false, 1.0f, 2.0, 1000.0 },
        { "blended", true, 1.0f, 0.8, 1.2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto worst = worstWindow (enlargedField (c.blended, c.grain), width, height, workingWidth, workingHeight,
                                        200, 150, 10, 1.0);
        EXPECT_GT (worst.ratio, c.least);
        EXPECT_LT (worst.ratio, c.most);
        EXPECT_LE (worst.x + 200, width);
        EXPECT_LE (worst.y + 150, height);
    }
}

TEST (BlockMeasure, ABlankSheetHasNoWindowToMeasure)
{
    const std::vector<float> blank ((size_t) width * height, 200.0f);
    EXPECT_EQ (worstWindow (blank, width, height, workingWidth, workingHeight, 200, 150, 10, 1.0).ratio, 0.0);
}
