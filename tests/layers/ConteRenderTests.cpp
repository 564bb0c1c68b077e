#include "StrokeMediaTestSupport.h"
#include "layers/conte/ConteEffect.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageRgbaBytes.h"
#include <cmath>
#include <vector>

// Renders of the conte layer on the GPU, on a small photo with small working
// bounds so that every render stays quick.
namespace
{
    // Pure white on the left half, a light grey (inside the Highlights band)
    // with a dark disc on the right.
    SxImageRgbaBytes* makePhoto()
    {
        auto* photo = new SxImageRgbaBytes (144, 96);

        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const float dx = (float) x - 110.0f, dy = (float) y - 48.0f;
                uint8_t g = x < 72 ? 255 : 200;

                if (dx * dx + dy * dy < 20.0f * 20.0f)
                    g = 30;

                photo->setPixel (packed::make (255, g, g, g), x, y);
            }

        return photo;
    }

    // Counts the renderers run and records the atlas the render asked for.
    class CountingConte : public ConteEffect
    {
    public:
        void renderFillStrokes (const LayerRenderContext& context) override
        {
            ++fills;
            ConteEffect::renderFillStrokes (context);
        }

        void renderHatchStrokes (const LayerRenderContext& context) override
        {
            ++hatches;
            ConteEffect::renderHatchStrokes (context);
        }

        SxImageRgbaBytes* createStrokeAtlas (float& density, float& sizeFactor, float& pressureFactor,
                                             juce::String& description, const LayerRenderContext& context,
                                             float& atlasScale) override
        {
            auto* atlas = ConteEffect::createStrokeAtlas (density, sizeFactor, pressureFactor, description, context, atlasScale);
            lastAtlasScale = atlasScale;
            return atlas;
        }

        int fills = 0, hatches = 0;
        float lastAtlasScale = 0.0f;
    };

    struct ConteRenderTest : public StrokeRenderTest
    {
        ConteRenderTest() : StrokeRenderTest (makePhoto(), 120)
        {
            conte = addMedium<CountingConte>();
        }

        std::vector<uint8_t> strokes (bool preview = false)
        {
            return renderStrokes (*conte, preview);
        }

        CountingConte* conte = nullptr;
    };
}

TEST_F (ConteRenderTest, ShadeStylePicksTheRendererTextureSizeNever)
{
    for (int drawType : { 0, 1 })
        for (int style = 0; style <= 4; ++style)
        {
            conte->drawType = drawType;
            conte->shadeStyle = style;
            conte->fills = conte->hatches = 0;
            EXPECT_FALSE (strokes().empty());
            EXPECT_EQ (conte->fills, style == 0 ? 1 : 0) << style;
            EXPECT_EQ (conte->hatches, style == 0 ? 0 : 1) << style;
        }
}

TEST_F (ConteRenderTest, HighlightsLeavePureWhiteBareAndTheSeedFixesThePicture)
{
    // White strokes in the Highlights band: the light grey gets strokes, the
    // pure white and the dark disc get none beyond the band's blurred edge.
    for (int style : { 0, 2 })
    {
        conte->shadeStyle = style;
        conte->seed = 12.4f;
        const auto first = strokes();
        ASSERT_FALSE (first.empty());

        const float after = nextStrokeRandom();
        setStrokeSeed (1012);
        EXPECT_EQ (after, nextStrokeRandom()) << style;

        int rightCovered = 0;

        for (int y = 0; y < photo->height; ++y)
        {
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ (alphaAt (first, x, y), 0) << style << " at " << x << ", " << y;

            for (int x = 76; x < photo->width; ++x)
                rightCovered += alphaAt (first, x, y) > 0 ? 1 : 0;
        }

        EXPECT_GT (rightCovered, 500) << style;
        EXPECT_EQ (alphaAt (first, 110, 48), 0) << style;

        setStrokeSeed (31337);
        EXPECT_EQ (strokes(), first) << style;
        conte->seed = 12.6f;
        EXPECT_NE (strokes(), first) << style;
    }
}

TEST_F (ConteRenderTest, ScumbleWorksItsBandIntoToneNotLoopsOnBarePaper)
{
    // The light grey of the Highlights band, away from its blurred edges:
    // scumbled, every pixel of it takes some of the stick; its turns alone
    // left bare paper between them.
    conte->shadeStyle = ConteEffect::scumble;
    const auto scumbled = strokes();
    ASSERT_FALSE (scumbled.empty());
    int inBand = 0, covered = 0;

    for (int y = 10; y < photo->height - 10; ++y)
        for (int x = 80; x < photo->width - 4; ++x)
        {
            if (std::hypot (x - 110, y - 48) < 32.0)
                continue;

            ++inBand;
            covered += alphaAt (scumbled, x, y) > 0 ? 1 : 0;
        }

    ASSERT_GT (inBand, 300);
    EXPECT_GE (covered, inBand * 95 / 100);

    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (alphaAt (scumbled, x, y), 0) << x << ", " << y;
}

namespace
{
    // Two dark tones, both inside the Shadows band: black on the left, a
    // dark grey near the band's top on the right.
    SxImageRgbaBytes* makeShadowsPhoto()
    {
        auto* photo = new SxImageRgbaBytes (144, 96);

        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const uint8_t g = x < 72 ? 8 : 45;
                photo->setPixel (packed::make (255, g, g, g), x, y);
            }

        return photo;
    }

    struct ConteShadowsRenderTest : public StrokeRenderTest
    {
        ConteShadowsRenderTest() : StrokeRenderTest (makeShadowsPhoto(), 120)
        {
            conte = addMedium<ConteEffect>();
        }

        ConteEffect* conte = nullptr;
    };
}

// A scumble laid as evenly over a night sky as over the band's lightest
// shadows drew a black sky as light tan: it is worked the harder the deeper
// the photo lies in its band.
TEST_F (ConteShadowsRenderTest, ScumbleWorksTheDeepestShadowsDarkest)
{
    conte->currentSegmentColor = 1;
    conte->applyColourSegment();
    conte->shadeStyle = ConteEffect::scumble;
    conte->blendArea = 0.0f;
    const auto scumbled = renderStrokes (*conte);
    ASSERT_FALSE (scumbled.empty());

    // The mean cover of each half, away from the blurred edge between them.
    auto meanCover = [&] (int x0, int x1)
    {
        double sum = 0.0;
        int count = 0;

        for (int y = 8; y < photo->height - 8; ++y)
            for (int x = x0; x < x1; ++x, ++count)
                sum += alphaAt (scumbled, x, y);

        return sum / count;
    };

    const double black = meanCover (8, 52), grey = meanCover (92, 136);
    EXPECT_GT (grey, 40.0) << "the dark grey lies in the band and is scumbled";
    EXPECT_GT (black, grey * 1.15);
}

TEST_F (ConteRenderTest, FillStoresThePaletteColourPreviewTakesTheSmallAtlas)
{
    conte->currentSegmentColor = 2;
    conte->color = packed::make (255, 1, 2, 3);
    strokes();
    EXPECT_EQ (conte->color, ConteEffect::getPaletteColour (2));
    EXPECT_FLOAT_EQ (conte->lastAtlasScale, 1.0f);

    // The hatch renderer leaves the custom colour alone.
    conte->shadeStyle = 1;
    conte->color = packed::make (255, 1, 2, 3);
    strokes();
    EXPECT_EQ (conte->color, packed::make (255, 1, 2, 3));

    EXPECT_FALSE (strokes (true).empty());
    EXPECT_FLOAT_EQ (conte->lastAtlasScale, 0.25f);
}

TEST_F (ConteRenderTest, WithoutAGpuTheLayerPassesThePictureOn)
{
    expectTransparencyWithoutGpu (*conte);
}

namespace
{
    // Small faces over the left half: on light skin, in cells of 24 pixels,
    // two dark eyes and a dark mouth a few pixels across, smaller than a
    // stroke; flat skin on the right.
    bool onFeature (int x, int y)
    {
        if (x >= 96)
            return false;

        const int cx = x % 24, cy = y % 24;
        const bool eye = cy >= 7 && cy < 10 && ((cx >= 5 && cx < 10) || (cx >= 14 && cx < 19));
        const bool mouth = cy >= 15 && cy < 18 && cx >= 7 && cx < 17;
        return eye || mouth;
    }

    SxImageRgbaBytes* makeSmallFacesPhoto()
    {
        auto* photo = new SxImageRgbaBytes (192, 128);

        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const uint8_t g = onFeature (x, y) ? 30 : 185;
                photo->setPixel (packed::make (255, g, g, g), x, y);
            }

        return photo;
    }

    struct ConteSmallFacesRenderTest : public StrokeRenderTest
    {
        ConteSmallFacesRenderTest() : StrokeRenderTest (makeSmallFacesPhoto(), 192)
        {
            conte = addMedium<ConteEffect>();
        }

        ConteEffect* conte = nullptr;
    };
}

// A dark stick filling the shadows over a small face: its strokes, longer
// than the features and laid wherever the band's blur reached, drew the eyes,
// the mouth and the skin between them as one dark patch. They keep to the
// band's own shape there: the features dark, the skin about them nearly bare.
TEST_F (ConteSmallFacesRenderTest, FillKeepsASmallFacesFeaturesApartFromTheSkin)
{
    conte->currentSegmentColor = 1;
    conte->applyColourSegment();
    ASSERT_EQ (conte->shadeArea, (int) ConteEffect::shadows);
    conte->shadeStyle = ConteEffect::fill;
    const auto strokes = renderStrokes (*conte);
    ASSERT_FALSE (strokes.empty());

    double onFeatures = 0.0, onSkin = 0.0;
    int features = 0, skin = 0;

    for (int y = 12; y < photo->height - 12; ++y)
        for (int x = 12; x < 84; ++x)
        {
            bool nearFeature = false;

            for (int dy = -3; dy <= 3 && ! nearFeature; ++dy)
                for (int dx = -3; dx <= 3 && ! nearFeature; ++dx)
                    nearFeature = onFeature (x + dx, y + dy);

            if (onFeature (x, y))
            {
                onFeatures += alphaAt (strokes, x, y);
                ++features;
            }
            else if (! nearFeature)
            {
                onSkin += alphaAt (strokes, x, y);
                ++skin;
            }
        }

    onFeatures /= features;
    onSkin /= skin;
    EXPECT_GT (onFeatures, 90.0) << "the features are drawn";
    EXPECT_LT (onSkin, onFeatures * 0.1) << "the skin between them is not";

    // The flat skin beside them lies outside the band.
    for (int y = 0; y < photo->height; ++y)
        for (int x = 150; x < photo->width; ++x)
            ASSERT_EQ (alphaAt (strokes, x, y), 0) << x << ", " << y;
}

namespace
{
    // The shadows of a larger face: a dark field crossed by a light line a
    // few pixels wide (the frame of a pair of glasses), and a block of the
    // shaded skin's grey, at the band's soft edge, set into it.
    constexpr int frameTop = 40, frameBottom = 43;

    bool inShadedSkin (int x, int y) { return x >= 142 && x < 150 && y >= 30 && y < 98; }

    SxImageRgbaBytes* makeFaceShadowsPhoto()
    {
        auto* photo = new SxImageRgbaBytes (192, 128);

        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                uint8_t g = 30;

                if (x < 110 && y >= frameTop && y < frameBottom)
                    g = 185;
                else if (inShadedSkin (x, y))
                    g = 92;

                photo->setPixel (packed::make (255, g, g, g), x, y);
            }

        return photo;
    }

    struct ConteFaceShadowsRenderTest : public StrokeRenderTest
    {
        ConteFaceShadowsRenderTest() : StrokeRenderTest (makeFaceShadowsPhoto(), 192)
        {
            conte = addMedium<ConteEffect>();
        }

        ConteEffect* conte = nullptr;
    };
}

// A dark stick filling the shadows of a larger face: the band's blur reached
// over every light form narrower than itself and the strokes, laid over and
// over, built up to the stick's full dark there, so the frame of the glasses
// vanished and the shaded skin was as dark as the deepest shadow. The frame
// stays nearly bare, and the skin takes a lighter tone than the dark about it.
TEST_F (ConteFaceShadowsRenderTest, FillKeepsLightFormsAndTonesInsideTheShadows)
{
    conte->currentSegmentColor = 1;
    conte->applyColourSegment();
    ASSERT_EQ (conte->shadeArea, (int) ConteEffect::shadows);
    conte->shadeStyle = ConteEffect::fill;
    const auto strokes = renderStrokes (*conte);
    ASSERT_FALSE (strokes.empty());

    const auto meanAlpha = [&] (int x0, int y0, int x1, int y1)
    {
        double sum = 0.0;

        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                sum += alphaAt (strokes, x, y);

        return sum / ((x1 - x0) * (y1 - y0));
    };

    const double dark = meanAlpha (20, 12, 90, 30);
    const double frame = meanAlpha (20, frameTop, 90, frameBottom);
    const double skin = meanAlpha (144, 40, 148, 88);
    EXPECT_GT (dark, 200.0) << "the deep shadow is drawn";
    EXPECT_LT (frame, dark * 0.45) << "the frame stays light";
    EXPECT_LT (skin, dark * 0.6) << "the shaded skin keeps a lighter tone (dark " << dark << ", frame " << frame << ")";
}
