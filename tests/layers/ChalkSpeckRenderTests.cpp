#include "StrokeMediaTestSupport.h"
#include "app/lookmeter/LookMeasure.h"
#include "layers/chalk/ChalkEffect.h"
#include "layers/paper/CanvasEffectV2.h"
#include "foundation/SxImageRgbaBytes.h"

// Light chalk over a dark board, rendered on the GPU over a small flat light
// photo and laid on its paper.
namespace
{
    // A soft light gradient about grey 190 with fine noise, as a pale sky.
    SxImageRgbaBytes* makeFlatLightPhoto()
    {
        auto* photo = new SxImageRgbaBytes (240, 160);
        uint32_t state = 7;

        for (int y = 0; y < photo->height; ++y)
        {
            uint8_t* row = photo->getRow (y);

            for (int x = 0; x < photo->width; ++x, row += 4)
            {
                state = state * 1664525u + 1013904223u;
                const int noise = (int) (state >> 29) - 4;
                const auto v = (uint8_t) (182 + (16 * x) / photo->width + noise);
                row[0] = 255;
                row[1] = row[2] = row[3] = v;
            }
        }

        return photo;
    }

    struct ChalkSpeckRenderTest : public StrokeRenderTest
    {
        ChalkSpeckRenderTest() : StrokeRenderTest (makeFlatLightPhoto(), 240) {}
    };
}

// Chalk drags over the tooth and leaves the board in its pits; rubbed in
// under the strokes it reaches them too. Worked into them only as deep as a
// stick reaches, the board showed through the rubbed chalk between the
// strokes, which over a flat area all lie one way: pepper far darker than
// the chalk about it, in streaks along them. The styles' boards, sticks and
// strokes; a speck is a pixel 30 levels under the median of its 15-pixel
// neighbourhood.
TEST_F (ChalkSpeckRenderTest, LightChalkOnADarkBoardLeavesNoPepperOverAFlatLightArea)
{
    auto* paper = addPlainPaper();

    auto* chalk = addMedium<ChalkEffect>();

    constexpr PackedColor board = 0xff25362c, slate = 0xff2e3438, black = 0xff17171a, aubergine = 0xff3b2f4a;
    const struct { const char* name; PackedColor paper; PackedColor stick; float size, density, pressure, direction; } cases[] = {
        { "colour chalk on a board", board, 0, 0.55f, 0.40f, 0.15f, 0.7854f },
        { "white chalk on slate", slate, 0xfff2f0ea, 0.40f, 0.50f, 0.20f, 0.7854f },
        { "broad colour blocks on black", black, 0, 0.95f, 0.20f, 0.60f, 0.7854f },
        { "cream chalk on a board", board, 0xfff5e9b8, 0.45f, 0.40f, 0.30f, 1.25f },
        { "rose chalk on aubergine", aubergine, 0xfff0a0be, 0.65f, 0.40f, 0.15f, 0.7854f },
        { "yellow chalk on slate", slate, 0xffecce5c, 0.80f, 0.35f, 0.10f, 0.7854f },
        { "broad white lights on a board", board, 0xfff2f0ea, 0.80f, 0.20f, 0.20f, 0.7854f },
        { "pale blue chalk on black", black, 0xffbfe3ff, 0.50f, 0.55f, 0.25f, 5.1f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        paper->canvasColor = c.paper;
        paper->setDirty (true);
        chalk->effectStyleType = c.stick != 0 ? 1 : 0;
        chalk->charcoalColor = c.stick != 0 ? c.stick : 0xff222222;
        chalk->strokeColorShift = c.stick != 0 ? 0.0f : 0.25f;
        chalk->mBrushSize = c.size;
        chalk->brushThickness = c.density;
        chalk->bristleStrength = c.pressure;
        chalk->shadeDirection = c.direction;
        chalk->setDirty (true);

        const auto* composed = manager.composeLayers (nullptr, false, false);
        ASSERT_NE (composed, nullptr);
        ASSERT_EQ (composed->width, photo->width);

        lookmeter::GreyPlane grey (composed->width, composed->height);
        double sum = 0;

        for (int y = 0; y < composed->height; ++y)
        {
            const uint8_t* p = composed->getRow (y);

            for (int x = 0; x < composed->width; ++x, p += 4)
            {
                grey.at (x, y) = 0.299f * p[1] + 0.587f * p[2] + 0.114f * p[3];
                sum += grey.at (x, y);
            }
        }

        // The chalk covers the board: the picture is light.
        EXPECT_GT (sum / (double) grey.v.size(), 120.0);
        EXPECT_LE (lookmeter::darkSpeckPercent (grey), 0.15f);
    }
}
