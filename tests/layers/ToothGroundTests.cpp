/*
 * Checks that a ground laid under a stroke image is blended by the stroke's alpha and by the cover
 * its callback returns, comparing a small one-colour image byte by byte.
 */
#include "layers/chalk/ToothGround.h"
#include "foundation/SxImageRgbaBytes.h"
#include <gtest/gtest.h>

// The ground goes under the strokes where they are: a stroke keeps its own
// colour as far as it covers, and the ground shows through the rest.
TEST (ToothGround, LiesUnderTheStrokesAsTheyCover)
{
    const PackedColor ground = packed::make (255, 200, 100, 0);

    // Colours are not premultiplied. In the third case alpha 128 leaves 127 / 255 for the ground:
    // red is 200 * 0.498 = 99.6 and blue is 200 * 0.502 = 100.4, so both come to 100.
    const struct { const char* name; PackedColor stroke; float cover; PackedColor expected; } cases[] = {
        { "an opaque stroke hides it", packed::make (255, 10, 20, 30), 1.0f, packed::make (255, 10, 20, 30) },
        { "bare paper takes it as far as it covers", 0, 0.5f, packed::make (128, 200, 100, 0) },
        { "a half stroke lies over it", packed::make (128, 0, 0, 200), 1.0f, packed::make (255, 100, 50, 100) },
        { "no cover leaves the stroke", packed::make (128, 0, 0, 200), 0.0f, packed::make (128, 0, 0, 200) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxImageRgbaBytes strokes (3, 2);
        strokes.fill (c.stroke);
        const float offset[2] = { 0.0f, 0.0f };

        chalkgrid::layToothGround (strokes, nullptr, 1.0f, offset, [&] (int, int, float tooth, PackedColor& colour)
        {
            EXPECT_EQ (tooth, 1.0f);
            colour = ground;
            return c.cover;
        });

        for (int y = 0; y < strokes.height; ++y)
            for (int x = 0; x < strokes.width; ++x)
            {
                const PackedColor p = strokes.getPixel (x, y);

                // Walks alpha, red, green and blue; the tolerance of one step allows for rounding
                // in the blend.
                for (int shift : { 24, 16, 8, 0 })
                    EXPECT_NEAR ((int) ((p >> shift) & 0xff), (int) ((c.expected >> shift) & 0xff), 1) << x << ", " << y << " byte " << shift;
            }
    }
}
