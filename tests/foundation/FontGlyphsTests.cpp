/*
 * Tests telling Latin letters from symbols, Greek, capitals or empty glyphs by how far ten sample
 * glyphs reach above and below the line. reachOf pairs the measurements with their letters and
 * lettersLookLatin judges the resulting map. The first entry of the table is then reused with one
 * letter taken out.
 */
#include <gtest/gtest.h>
#include "foundation/FontGlyphs.h"

namespace
{
    // Reach of "nouaeHdlgp" in that order, as fonts of each kind measure.
    std::map<char, GlyphReach> reachOf (std::initializer_list<GlyphReach> reaches)
    {
        std::map<char, GlyphReach> reach;
        // The pointer moves on one letter per entry, so a list needs ten entries in this order: a
        // shorter one leaves letters out of the map, a longer one runs past the string.
        const char* letter = "nouaeHdlgp";

        for (const auto& r : reaches)
            reach[*letter++] = r;

        return reach;
    }
}

TEST (FontGlyphs, OnlyLettersShapedAsLatinTypeLookLatin)
{
    // The Greek row has Latin proportions but for p, which stops at -0.01 where the sans p goes
    // down to -0.21.
    const struct { const char* kind; std::map<char, GlyphReach> reach; bool latin; } cases[] = {
        { "a sans text face",
          reachOf ({ { 0.56f, 0 }, { 0.56f, -0.01f }, { 0.55f, -0.01f }, { 0.56f, -0.01f }, { 0.56f, -0.01f },
                     { 0.73f, 0 }, { 0.76f, -0.01f }, { 0.76f, 0 }, { 0.56f, -0.22f }, { 0.56f, -0.21f } }), true },
        { "a script face",
          reachOf ({ { 0.29f, -0.02f }, { 0.35f, -0.03f }, { 0.30f, -0.03f }, { 0.34f, -0.05f }, { 0.36f, -0.04f },
                     { 0.72f, -0.09f }, { 0.72f, -0.03f }, { 0.72f, -0.03f }, { 0.35f, -0.28f }, { 0.37f, -0.28f } }), true },
        { "maths signs where the letters are",
          reachOf ({ { 0.75f, -0.25f }, { 0.58f, -0.08f }, { 0.60f, 0 }, { 0.69f, 0 }, { 0.75f, -0.25f },
                     { 0.68f, -0.05f }, { 0.75f, -0.25f }, { 0.77f, -0.27f }, { 0.75f, -0.25f }, { 0.04f, -0.96f } }), false },
        { "dingbats of one size",
          reachOf ({ { 0.69f, 0 }, { 0.69f, 0 }, { 0.70f, -0.01f }, { 0.70f, -0.01f }, { 0.69f, 0 },
                     { 0.71f, -0.01f }, { 0.69f, 0 }, { 0.71f, -0.01f }, { 0.70f, -0.01f }, { 0.69f, 0 } }), false },
        { "Greek where the letters are (pi for p)",
          reachOf ({ { 0.51f, -0.01f }, { 0.51f, -0.01f }, { 0.51f, -0.01f }, { 0.51f, -0.01f }, { 0.51f, -0.01f },
                     { 0.67f, 0 }, { 0.74f, -0.01f }, { 0.74f, -0.01f }, { 0.51f, -0.22f }, { 0.50f, -0.01f } }), false },
        { "capitals only",
          reachOf ({ { 0.72f, 0 }, { 0.72f, 0 }, { 0.72f, 0 }, { 0.72f, 0 }, { 0.72f, 0 },
                     { 0.72f, 0 }, { 0.72f, 0 }, { 0.72f, 0 }, { 0.72f, 0 }, { 0.72f, 0 } }), false },
        { "empty glyphs", reachOf ({ {}, {}, {}, {}, {}, {}, {}, {}, {}, {} }), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lettersLookLatin (c.reach), c.latin) << c.kind;

    // Starting from the accepted sans row makes the absent g the only cause of refusal. The empty
    // glyphs above differ: there all ten keys exist.
    auto missing = cases[0].reach;
    missing.erase ('g');
    EXPECT_FALSE (lettersLookLatin (missing)) << "a letter the font lacks";
}
