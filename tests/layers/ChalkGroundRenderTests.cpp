#include "StrokeMediaTestSupport.h"
#include "layers/chalk/ChalkEffect.h"
#include "foundation/SxImageRgbaBytes.h"

// The chalk rubbed into the tooth under a chalk layer's strokes, rendered on
// the GPU over a small flat photo.
namespace
{
    // A lit, flat area: a pale wall, or a cheek in the light.
    SxImageRgbaBytes* makeLitFlatPhoto()
    {
        auto* photo = new SxImageRgbaBytes (192, 128);
        photo->fill (packed::make (255, 214, 208, 200));
        return photo;
    }

    // Chalk that rubs nothing in: its strokes alone.
    class UnrubbedChalk : public ChalkEffect
    {
    public:
        StickHandling getStickHandling() override
        {
            auto handling = ChalkEffect::getStickHandling();
            handling.evensFlatAreas = false;
            handling.coversLights = false;
            return handling;
        }
    };

    struct ChalkGroundRenderTest : public StrokeRenderTest
    {
        ChalkGroundRenderTest() : StrokeRenderTest (makeLitFlatPhoto(), 160) {}

        // The share of the pixels inside a margin (the strokes thin out at
        // the border) where the paper shows through more than the chalk covers it.
        float paperShowing (const std::vector<uint8_t>& strokes) const
        {
            int bare = 0, all = 0;

            for (int y = 16; y < photo->height - 16; ++y)
                for (int x = 16; x < photo->width - 16; ++x, ++all)
                    bare += alphaAt (strokes, x, y) < 128 ? 1 : 0;

            return (float) bare / (float) all;
        }
    };
}

// Lightly pressed strokes laid apart leave gaps of board between them. The
// chalk rubbed in under them goes as deep into the tooth as the strokes
// themselves build up, so the board shows through as the same fine speckle
// inside the strokes and between them: rubbed in as deep as one stroke only,
// the gaps between parallel strokes filled with specks of board, in streaks
// at the strokes' angle.
TEST_F (ChalkGroundRenderTest, TheBoardShowsBetweenTheStrokesNoMoreThanInsideThem)
{
    auto* unrubbed = addMedium<UnrubbedChalk>();
    auto* chalk = addMedium<ChalkEffect>();

    const struct { const char* name; int style; PackedColor stick; } cases[] = {
        { "a light stick", 1, packed::make (255, 242, 240, 234) },
        { "chalk in colours", 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (auto* medium : { (ChalkEffect*) unrubbed, chalk })
        {
            medium->effectStyleType = c.style;
            medium->charcoalColor = c.stick;
            medium->bristleStrength = 0.2f;
            medium->brushThickness = 0.0f;
        }

        const float alone = paperShowing (renderStrokes (*unrubbed));
        const float apart = paperShowing (renderStrokes (*chalk));
        chalk->brushThickness = 1.0f;
        const float close = paperShowing (renderStrokes (*chalk));

        // Laid apart, the strokes alone leave most of the board between them.
        EXPECT_GT (alone, 0.5f);
        // No more than one pixel in two hundred shows more board than a
        // close layer of strokes shows.
        EXPECT_LT (apart, close + 0.005f);
    }
}
