#include <gtest/gtest.h>
#include "layers/paper/EdgeStrokeCells.h"
#include "foundation/SxImageAlphaByte.h"
#include <cmath>
#include <limits>

namespace
{
    struct Stroke
    {
        uint8_t grey;
        float x, y, width, height, rotation;
    };

    SpriteList spritesOf (const std::vector<Stroke>& strokes)
    {
        SpriteList sprites;

        for (const auto& s : strokes)
        {
            auto sprite = std::make_unique<Sprite>();
            sprite->setSize (s.width, s.height);
            sprite->setPosition (s.x - s.width * 0.5f, s.y - s.height * 0.5f);
            sprite->setRotation (s.rotation);
            sprite->setColor (packed::make (255, s.grey, s.grey, s.grey));
            sprites.push_back (std::move (sprite));
        }

        return sprites;
    }

    int countWhite (const SxImageAlphaByte& mask)
    {
        int n = 0;

        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                n += mask.getRow (y)[x] == 255;

        return n;
    }
}

// A stroke is kept when it reaches a cell that both a stroke not black and a
// stroke not white reach; the cells only white strokes reach are whitened.
TEST (EdgeStrokeCells, KeepsTheStrokesWhereWhiteAndBlackMeetAndWhitensTheRest)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const float turn = juce::MathConstants<float>::pi / 4.0f;

    struct Case
    {
        const char* name;
        std::vector<Stroke> strokes;
        std::vector<int> shown;
        int white;
    };

    const Case cases[] =
    {
        // Each reaches 2 x 2 cells of its own.
        { "white and black apart", { { 255, 12, 12, 4, 4, 0 }, { 0, 52, 52, 4, 4, 0 } }, {}, 4 * 64 },
        { "white over grey", { { 255, 20, 20, 4, 4, 0 }, { 128, 24, 20, 4, 4, 0 } }, { 0, 1 }, 0 },
        { "grey alone", { { 128, 40, 40, 4, 4, 0 } }, { 0 }, 0 },
        { "black after white", { { 255, 20, 20, 4, 4, 0 }, { 0, 40, 40, 4, 4, 0 }, { 0, 22, 20, 4, 4, 0 } }, { 0, 2 }, 0 },
        // A long thin stroke turned along the diagonal reaches the white one
        // by its end; lying flat it would not.
        { "turned stroke reaches", { { 0, 20, 20, 40, 2, turn }, { 255, 34, 34, 2, 2, 0 } }, { 0, 1 }, 0 },
        { "flat stroke does not", { { 0, 20, 20, 40, 2, 0 }, { 255, 34, 34, 2, 2, 0 } }, {}, 4 * 64 },
        // A stroke of no measurable place may reach anywhere.
        { "unmeasurable white", { { 255, nan, 10, 4, 4, 0 }, { 0, 52, 52, 4, 4, 0 } }, { 0, 1 }, 64 * 64 - 4 * 64 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto sprites = spritesOf (c.strokes);
        std::vector<const Sprite*> original;

        for (const auto& s : sprites)
            original.push_back (s.get());

        EdgeStrokeCells cells (64, 64);
        const auto shown = cells.strokesThatShow (sprites);

        ASSERT_EQ (shown.size(), c.shown.size());

        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ (shown[i].get(), original[(size_t) c.shown[i]]);

        SxImageAlphaByte mask (64, 64);
        cells.fillWhiteCells (mask);
        EXPECT_EQ (countWhite (mask), c.white);
    }
}
