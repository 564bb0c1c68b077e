#include "ChalkGridTestSupport.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

using namespace chalkgridtests;

// In a flat dark area an edge speck smaller than a stroke is found by the few
// line strokes of the dense grid about it; at full strength they crossed
// there as a letter. Strokes lying along a long edge keep their strength.
TEST (ChalkGrid, LineStrokesTakeTheEdgeAlongTheirLength)
{
    SxImageRgbaBytes colours (200, 100);
    colours.fill (packed::make (255, 30, 30, 30));
    SxImageAlphaByte edges (200, 100);

    for (int y = 0; y < 100; ++y)
    {
        std::memset (edges.getRow (y), 0, 200);

        // A vertical edge, along the strokes (no map: they stand upright).
        if (y >= 5 && y < 95)
            std::memset (edges.getRow (y) + 148, 255, 3);

        // A speck of five pixels.
        if (std::abs (y - 50) <= 2)
            std::memset (edges.getRow (y) + 48, 255, 5);
    }

    // Strokes 20 long, four times the speck.
    auto sheet = makeSheet ({ { 20, 4 } });
    auto settings = settingsOver (colours, 13);
    settings.spriteSize = 20.0f;
    chalkgrid::DetailSettings detail;
    detail.edges = &edges;

    setStrokeSeed (3);
    const auto grid = chalkgrid::buildDetailGrid (*sheet, settings, detail);
    int onSpeck = 0, onEdge = 0;

    for (const auto& sprite : grid.sprites)
    {
        const auto [x, y] = centreOf (*sprite);

        if (std::abs (x - 50) <= 2 && std::abs (y - 50) <= 2)
        {
            ++onSpeck;
            EXPECT_LE (sprite->opacity, 0.45f) << x << ", " << y;
        }
        else if (std::abs (x - 149) <= 1 && y > 20 && y < 80)
        {
            ++onEdge;
            EXPECT_NEAR (sprite->opacity, 1.0f, 1.0e-3f) << x << ", " << y;
        }
    }

    EXPECT_GT (onSpeck, 0);
    EXPECT_GT (onEdge, 5);
}
