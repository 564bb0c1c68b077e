#include "StrokeMediaTestSupport.h"
#include "layers/chalk/GraphitePencilEffect.h"
#include "foundation/SxImageRgbaBytes.h"
#include <vector>

// Renders of graphite pencil on the GPU, on a small photo with small working
// bounds so that every render stays quick.
namespace
{
    // Dark specks smaller than a stroke (a spire's finials, lettering) over a
    // pale sky on the left and over a mid-grey wall on the right.
    SxImageRgbaBytes* makeSpecksOnLightAndMid()
    {
        auto* photo = new SxImageRgbaBytes (192, 128);

        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const bool speck = x % 8 < 3 && y % 8 < 3;
                const uint8_t ground = x < 96 ? 236 : 120;
                photo->setPixel (speck ? packed::make (255, 40, 40, 45) : packed::make (255, ground, ground, (uint8_t) (ground + 4)), x, y);
            }

        return photo;
    }

    struct PencilRenderTest : public StrokeRenderTest
    {
        PencilRenderTest() : StrokeRenderTest (makeSpecksOnLightAndMid(), 160) {}

        struct Cover { float pale, bare; };

        // Over columns [x0, x1): the share of pixels the layer covers at half
        // alpha or more in a colour as light as a pale sheet, and the share
        // it leaves bare.
        static Cover coverOf (const std::vector<uint8_t>& strokes, int x0, int x1)
        {
            int pale = 0, bare = 0, all = 0;

            for (int y = 8; y < 120; ++y)
                for (int x = x0; x < x1; ++x, ++all)
                {
                    const auto* p = &strokes[((size_t) y * 192 + (size_t) x) * 4];
                    const int light = (p[1] * 299 + p[2] * 587 + p[3] * 114) / 1000;
                    pale += p[0] >= 128 && light >= 200 ? 1 : 0;
                    bare += p[0] == 0 ? 1 : 0;
                }

            return { (float) pale / (float) all, (float) bare / (float) all };
        }
    };
}

// Graphite cannot lay a colour paler than its sheet: over small forms in a
// light area (the finials of a spire against the sky) its hatching works no
// tone into the tooth, or that tone, paler than a toned sheet, rings the
// forms with a white glow. In the half-tones the tone is still worked in
// under the strokes.
TEST_F (PencilRenderTest, HatchingLeavesTheLightsAroundSmallFormsToThePaper)
{
    auto* pencil = addMedium<GraphitePencilEffect>();
    pencil->drawType = 2;
    pencil->brushThickness = 0.6f;
    pencil->bristleStrength = 0.5f;

    const auto strokes = renderStrokes (*pencil);
    ASSERT_EQ (strokes.size(), (size_t) 192 * 128 * 4);

    const auto light = coverOf (strokes, 8, 88), mid = coverOf (strokes, 104, 184);
    EXPECT_LT (light.pale, 0.05f);
    EXPECT_GT (light.bare, 0.3f);
    EXPECT_LT (mid.bare, 0.1f);
}
