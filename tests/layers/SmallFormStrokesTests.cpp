#include "ChalkGridTestSupport.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

using namespace chalkgridtests;

namespace
{
    // The distance from (px, py) to a sprite's line, end to end.
    double distanceToLine (const Sprite& sprite, double px, double py)
    {
        const auto [cx, cy] = centreOf (sprite);
        const double ux = std::cos (sprite.rotation), uy = std::sin (sprite.rotation);
        const double half = 0.5 * sprite.size[0];
        const double t = std::clamp ((px - cx) * ux + (py - cy) * uy, -half, half);
        return std::hypot (px - (cx + t * ux), py - (cy + t * uy));
    }
}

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

// A dark dot smaller than the strokes over light skin: laid whole, a stroke
// centred on it is a dark bar across it; fitted, every stroke whose line runs
// over it is laid in pieces of its own size, each coloured where it lies.
TEST (ChalkGrid, StrokesOverASmallFormAreLaidInPiecesOfItsSize)
{
    SxImageRgbaBytes colours (200, 120);

    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const bool dot = std::hypot (x - 100, y - 60) < 6.0;
            const uint8_t v = dot ? 40 : 210;
            colours.setPixel (packed::make (255, v, v, v), x, y);
        }

    // Frames 30 long and 6 wide: strokes 30 pixels long, five times the dot.
    auto sheet = makeSheet ({ { 30, 6 } });
    auto settings = settingsOver (colours, 17);
    settings.spriteSize = 30.0f;

    for (const bool fits : { false, true })
    {
        SCOPED_TRACE (fits ? "fitted" : "whole");
        settings.fitsFeatures = fits;
        setStrokeSeed (4);
        const auto grid = chalkgrid::buildFillGrid (*sheet, settings);
        int longOverDot = 0, darkPieces = 0, lightPieces = 0, whole = 0;

        for (const auto& sprite : grid.sprites)
        {
            const bool isLong = sprite->size[0] > 0.7f * 30.0f;
            const auto [x, y] = centreOf (*sprite);
            const bool dark = packed::red (sprite->color) < 100;

            if (isLong)
            {
                ++whole;
                longOverDot += distanceToLine (*sprite, 100.0, 60.0) < 3.0 ? 1 : 0;
            }
            else if (dark)
            {
                ++darkPieces;
                EXPECT_LT (std::hypot (x - 100, y - 60), 7.0) << x << ", " << y;
            }
            else
            {
                ++lightPieces;
            }
        }

        // Away from the dot the strokes stay whole either way.
        EXPECT_GT (whole, 100);

        if (fits)
        {
            EXPECT_EQ (longOverDot, 0);
            EXPECT_GT (darkPieces, 0);
            EXPECT_GT (lightPieces, darkPieces);
        }
        else
        {
            EXPECT_GT (longOverDot, 0);
            EXPECT_EQ (darkPieces + lightPieces, 0);
        }
    }
}
