/*
 * Decides which strokes matter to a grey mask, with one byte of marks per cell of 8 by 8 pixels.
 * strokesThatShow gathers in the marks which greys reach each cell, then takes out the strokes
 * that touch a mixed one; fillWhiteCells reads the same marks afterwards. Marks are only added to,
 * so an object serves one set of strokes.
 */
#include "layers/paper/EdgeStrokeCells.h"
#include "foundation/PackedColor.h"
#include "foundation/SxImageAlphaByte.h"
#include <juce_core/juce_core.h>
#include <cmath>
#include <cstring>

EdgeStrokeCells::EdgeStrokeCells (int w, int h)
    : width (juce::jmax (0, w)), height (juce::jmax (0, h)),
      columns ((width + side - 1) / side), rows ((height + side - 1) / side),
      marks ((size_t) columns * (size_t) rows, 0)
{
}

// Every cell the stroke's turned quad may cover, with the renderer's margin
// for rounding; a stroke of no measurable place reaches every cell.
template <typename Visit>
void EdgeStrokeCells::forReach (const Sprite& s, Visit&& visit)
{
    if (columns == 0 || rows == 0)
        return;

    const float w = s.size[0], h = s.size[1];
    const float cx = s.position[0] + w * 0.5f, cy = s.position[1] + h * 0.5f;
    const float c = std::abs (std::cos (s.rotation)), n = std::abs (std::sin (s.rotation));
    // Half the upright box around the turned quad: 40 by 10 turned a quarter gives 5 + 2 = 7
    // across and 20 + 2 = 22 down.
    const float ex = 0.5f * (std::abs (w) * c + std::abs (h) * n) + 2.0f;
    const float ey = 0.5f * (std::abs (w) * n + std::abs (h) * c) + 2.0f;
    const bool measurable = std::isfinite (cx - ex) && std::isfinite (cx + ex) && std::isfinite (cy - ey) && std::isfinite (cy + ey);

    // Held in range while still a float, so a far-off place converts to int; a stroke outside the
    // mask counts for the border cells.
    auto cell = [] (float p, int count) { return (int) juce::jlimit (0.0f, (float) (count - 1), std::floor (p / (float) side)); };
    const int c0 = measurable ? cell (cx - ex, columns) : 0, c1 = measurable ? cell (cx + ex, columns) : columns - 1;
    const int r0 = measurable ? cell (cy - ey, rows) : 0, r1 = measurable ? cell (cy + ey, rows) : rows - 1;

    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x)
            if (! visit (marks[(size_t) y * (size_t) columns + (size_t) x]))
                return;
}

SpriteList EdgeStrokeCells::strokesThatShow (SpriteList& sprites)
{
    // Marking must finish before any stroke is judged, since a later stroke can turn an earlier
    // one's cell mixed.
    for (const auto& s : sprites)
    {
        if (s == nullptr)
            continue;

        const auto grey = packed::red (s->color);
        // Black gives 2, white 1, and any grey between gives 3, which makes its cells mixed by
        // itself.
        const auto mark = (uint8_t) ((grey != 0 ? notBlack : 0) | (grey != 255 ? notWhite : 0));
        forReach (*s, [mark] (uint8_t& m) { m |= mark; return true; });
    }

    SpriteList shown;
    shown.reserve (sprites.size());

    for (auto& s : sprites)
    {
        if (s == nullptr)
            continue;

        bool reachesMixed = false;
        forReach (*s, [&reachesMixed] (const uint8_t& m) { reachesMixed = m == mixed; return ! reachesMixed; });

        if (reachesMixed)
            shown.push_back (std::move (s));
    }

    return shown;
}

void EdgeStrokeCells::fillWhiteCells (SxImageAlphaByte& mask) const
{
    if (mask.width != width || mask.height != height || ! mask.hasPixels())
        return;

    // Border cells are cut to the mask: at width 20 the third cell fills 4 bytes, not 8.
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < columns; ++cx)
            if (marks[(size_t) cy * (size_t) columns + (size_t) cx] == notBlack)
                for (int y = cy * side; y < juce::jmin (height, (cy + 1) * side); ++y)
                    std::memset (mask.getRow (y) + cx * side, 255, (size_t) (juce::jmin (width, (cx + 1) * side) - cx * side));
}
