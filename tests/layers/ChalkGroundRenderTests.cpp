#include "StrokeMediaTestSupport.h"
#include "layers/chalk/ChalkEffect.h"
#include "layers/paper/CanvasEffectV2.h"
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

    // Chalk that rubs in only its lights: the ground a lit face takes where
    // it is not flat.
    class LightsOnlyChalk : public ChalkEffect
    {
    public:
        StickHandling getStickHandling() override
        {
            auto handling = ChalkEffect::getStickHandling();
            handling.evensFlatAreas = false;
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
// at the strokes' angle. A dark stick drawing paler than its paper does
// the same; its paper, laid under the picture afterwards, is known only by
// its colour.
TEST_F (ChalkGroundRenderTest, TheBoardShowsBetweenTheStrokesNoMoreThanInsideThem)
{
    auto* paper = addPlainPaper();

    auto* unrubbed = addMedium<UnrubbedChalk>();
    auto* chalk = addMedium<ChalkEffect>();
    auto* lightsOnly = addMedium<LightsOnlyChalk>();
    const auto brown = packed::make (255, 138, 108, 82);

    const struct { const char* name; int style; PackedColor stick; PackedColor paper; ChalkEffect* rubbed; } cases[] = {
        { "a light stick", 1, packed::make (255, 242, 240, 234), packed::make (255, 46, 52, 56), chalk },
        { "chalk in colours", 0, 0, packed::make (255, 37, 54, 44), chalk },
        { "a dark stick on a darker paper", 1, packed::make (255, 120, 90, 80), brown, lightsOnly },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        paper->canvasColor = c.paper;

        for (auto* medium : { (ChalkEffect*) unrubbed, c.rubbed })
        {
            medium->effectStyleType = c.style;
            medium->charcoalColor = c.stick;
            medium->bristleStrength = 0.2f;
            medium->brushThickness = 0.0f;
        }

        // Each drawn straight over the paper.
        const auto strokesOf = [&] (ChalkEffect& medium)
        {
            for (auto* other : { (ChalkEffect*) unrubbed, chalk, (ChalkEffect*) lightsOnly })
                other->setVisible (other == &medium);

            paper->setDirty (true);
            return renderStrokes (medium);
        };

        const float alone = paperShowing (strokesOf (*unrubbed));
        const float apart = paperShowing (strokesOf (*c.rubbed));
        c.rubbed->brushThickness = 1.0f;
        const float close = paperShowing (strokesOf (*c.rubbed));

        // Laid apart, the strokes alone leave most of the board between them.
        EXPECT_GT (alone, 0.5f);
        // No more than one pixel in two hundred shows more board than a
        // close layer of strokes shows.
        EXPECT_LT (apart, close + 0.005f);
    }
}
