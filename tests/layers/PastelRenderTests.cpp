#include "StrokeMediaTestSupport.h"
#include "layers/pastel/PastelEffect.h"
#include "layers/pastel/PastelEffectUnderpainting.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "gpu/GLLock.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/TiledImageJobs.h"
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// Renders of the pastel layer on the GPU, on a small photo with small working
// bounds so that every render stays quick.
namespace
{
    // A light gradient with a dark disc; the last four columns are transparent.
    SxImageRgbaBytes* makePhoto (int width = 144, int height = 96)
    {
        auto* photo = new SxImageRgbaBytes (width, height);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const float dx = (float) x - 50.0f, dy = (float) y - 48.0f;
                PackedColor c = packed::make (255, (uint8_t) (120 + x / 2), (uint8_t) (150 + y / 2), 90);

                if (dx * dx + dy * dy < 30.0f * 30.0f)
                    c = packed::make (255, 40, 30, 60);

                if (x >= width - 4)
                    c = packed::make (0, 0, 0, 0);

                photo->setPixel (c, x, y);
            }

        return photo;
    }

    // Records what the render asked the atlas hook for.
    class RecordingPastel : public PastelEffect
    {
    public:
        SxImageRgbaBytes* createStrokeAtlas (float& density, float& sizeFactor, float& opacityFactor,
                                             juce::String& description, const LayerRenderContext& context,
                                             float& atlasScale) override
        {
            auto* atlas = PastelEffect::createStrokeAtlas (density, sizeFactor, opacityFactor, description, context, atlasScale);
            lastAtlasScale = atlasScale;
            lastAtlasWidth = atlas != nullptr ? atlas->width : 0;
            return atlas;
        }

        float lastAtlasScale = 0.0f;
        int lastAtlasWidth = 0;
    };

    struct PastelRenderTest : public StrokeRenderTest
    {
        PastelRenderTest() : StrokeRenderTest (makePhoto(), 120)
        {
            pastel = addMedium<RecordingPastel>();
        }

        // Renders the stack from a fixed generator state and answers the stroke image's bytes.
        std::vector<uint8_t> strokes (bool preview = false)
        {
            setStrokeSeed (99);
            return renderStrokes (*pastel, preview);
        }

        RecordingPastel* pastel = nullptr;
    };
}

TEST_F (PastelRenderTest, TheSeedFixesThePictureAndLeavesTheGeneratorAtSeedPlusAThousand)
{
    pastel->seed = 12.4f;
    const auto first = strokes();
    ASSERT_EQ (first.size(), (size_t) photo->width * photo->height * 4);

    const float after = nextStrokeRandom();
    setStrokeSeed (1012);
    EXPECT_EQ (after, nextStrokeRandom());

    EXPECT_EQ (strokes(), first);

    pastel->seed = 12.0f;
    EXPECT_EQ (strokes(), first);

    pastel->seed = 12.6f;
    const auto thirteen = strokes();
    EXPECT_NE (thirteen, first);
    pastel->seed = 13.0f;
    EXPECT_EQ (strokes(), thirteen);
}

TEST_F (PastelRenderTest, ThePictureCoversThePhotoAndKeepsItsTransparency)
{
    for (int style : { 1, 7 })   // with stamps; without an atlas (the underpainting alone)
    {
        pastel->brushStyle = style;
        const auto bytes = strokes();
        ASSERT_FALSE (bytes.empty()) << style;

        for (int y = 0; y < photo->height; y += 5)
        {
            EXPECT_EQ (alphaAt (bytes, 10, y), 255) << style << " at row " << y;
            EXPECT_EQ (alphaAt (bytes, photo->width - 1, y), 0) << style << " at row " << y;
        }
    }

    pastel->brushStyle = 1;
    const auto withStamps = strokes();
    pastel->brushStyle = 7;
    EXPECT_NE (strokes(), withStamps);
}

TEST_F (PastelRenderTest, PreviewTakesTheSmallAtlas)
{
    strokes (false);
    EXPECT_FLOAT_EQ (pastel->lastAtlasScale, 1.0f);
    const int fullWidth = pastel->lastAtlasWidth;

    EXPECT_FALSE (strokes (true).empty());
    EXPECT_FLOAT_EQ (pastel->lastAtlasScale, 0.25f);
    EXPECT_GT (pastel->lastAtlasWidth, 0);
    EXPECT_LT (pastel->lastAtlasWidth, fullWidth);
}

TEST_F (PastelRenderTest, PublishedPaperValuesOfAnySortRender)
{
    auto& settings = manager.getSettingsDictionary();
    std::vector<std::vector<uint8_t>> pictures;

    const struct { const char* style; const char* depth; const char* scale; } cases[] = {
        { "0", "0.35", "0.75" },
        { "4", "0.35", "0.75" },
        { "2", "nan", "-inf" },
        { "9", "0.5", "0.5" },   // a style without relief
    };

    for (const auto& c : cases)
    {
        settings.setString ("canvasStyle", c.style);
        settings.setString ("canvasDepth", c.depth);
        settings.setString ("canvasScale", c.scale);
        pictures.push_back (strokes());
        EXPECT_FALSE (pictures.back().empty()) << c.style;
    }

    EXPECT_NE (pictures[0], pictures[1]);
}

TEST_F (PastelRenderTest, KeptColoursFollowEverySettingTheyAreMadeFrom)
{
    // Renders keep their colour source between them: after a render with
    // another value, going back to the first must draw the first picture again,
    // never the colours of the render between.
    struct Case { const char* name; float* setting; float first, second; };

    const Case cases[] = {
        { "colour enhance",   &pastel->colorEnhance,     0.0f, 0.8f },
        { "colour shift",     &pastel->strokeColorShift, 0.0f, 0.6f },
        { "finish strength",  &pastel->overlayStrength,  0.0f, 0.7f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        *c.setting = c.first;
        const auto first = strokes();
        *c.setting = c.second;
        const auto second = strokes();
        *c.setting = c.first;

        EXPECT_NE (first, second);
        EXPECT_EQ (strokes(), first);
    }

    // A stroke setting keeps the colours: the picture matches one drawn
    // after colours made afresh.
    pastel->mBrushSize = 0.7f;
    const auto kept = strokes();
    pastel->colorEnhance = 0.5f;
    strokes();
    pastel->colorEnhance = 0.0f;
    EXPECT_EQ (strokes(), kept);
}

TEST (PastelRender, TinyPicturesAndNoManager)
{
    SmallAppComponent app (120);

    for (auto size : { juce::Point<int> (1, 1), juce::Point<int> (1, 9), juce::Point<int> (9, 1), juce::Point<int> (2, 2) })
    {
        RgbaPtr photo (makePhoto (size.x, size.y));
        PastelEffect layer;
        layer.overlayStrength = 0.0f;

        LayerRenderContext context;
        context.renderScale = 0.5f;
        context.inputImage = photo.get();
        context.baseImage = photo.get();

        const auto* output = layer.getRenderedImage (context);
        ASSERT_NE (output, nullptr) << size.x << " x " << size.y;
        EXPECT_EQ (output->width, size.x);
        EXPECT_EQ (output->height, size.y);
        ASSERT_NE (layer.getStrokeImage(), nullptr);
        EXPECT_EQ (layer.getStrokeImage()->width, size.x);
    }
}

TEST (PastelUnderpainting, TheReducedFormKeepsEdgesWhereTheyAre)
{
    // Two noisy colours meeting at column 37, which no third of the width
    // lands on: smoothed at a third of the size and brought back, the edge
    // must still fall between columns 36 and 37, as in the exact form.
    constexpr int width = 90, height = 60, edge = 37;
    RgbaPtr picture (new SxImageRgbaBytes (width, height));
    std::srand (5);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int noise = std::rand() % 13 - 6;
            const int r = (x < edge ? 200 : 40) + noise, g = (x < edge ? 60 : 90) + noise, b = (x < edge ? 50 : 180) + noise;
            picture->setPixel (packed::make (255, (uint8_t) r, (uint8_t) g, (uint8_t) b), x, y);
        }

    RgbaPtr exact (picture->clone()), reduced (picture->clone());

    {
        const GLLock::ScopedLockType lock (glLock);
        smoothUnderpainting (*exact, false);
        smoothUnderpainting (*reduced, true);
    }

    ASSERT_EQ (reduced->width, width);
    ASSERT_EQ (reduced->height, height);

    int largest = 0;

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto a = exact->getPixel (x, y), b = reduced->getPixel (x, y);
            largest = juce::jmax (largest, std::abs (packed::red (a) - packed::red (b)),
                                  std::abs (packed::green (a) - packed::green (b)), std::abs (packed::blue (a) - packed::blue (b)));
        }

    EXPECT_LE (largest, 12);

    for (int y = 0; y < height; y += 7)
    {
        EXPECT_GT (packed::red (reduced->getPixel (edge - 1, y)), 170) << y;
        EXPECT_LT (packed::red (reduced->getPixel (edge, y)), 70) << y;
    }
}

TEST (PastelUnderpainting, ALonePixelTakesItsNeighboursPlainAverage)
{
    // A bright red pixel on grey: no low-resolution neighbour comes near its
    // red, so that channel takes their plain average, near the grey; green
    // and blue match their neighbours and keep the grey.
    constexpr int size = 24, lone = 10, grey = 100;
    RgbaPtr picture (new SxImageRgbaBytes (size, size));

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture->setPixel (packed::make (255, grey, grey, grey), x, y);

    picture->setPixel (packed::make (255, 255, grey, grey), lone, lone);

    {
        const GLLock::ScopedLockType lock (glLock);
        smoothUnderpainting (*picture, true);
    }

    const auto c = picture->getPixel (lone, lone);
    EXPECT_EQ (packed::alpha (c), 255);
    EXPECT_GE (packed::red (c), grey);
    EXPECT_LT (packed::red (c), grey + 20);
    EXPECT_EQ (packed::green (c), grey);
    EXPECT_EQ (packed::blue (c), grey);
}

TEST (PastelUnderpainting, TheCpuPassesMatchTheGpuFilter)
{
    // Noisy blocks of three colours with edges near the border and inside, on
    // an odd size: the CPU passes must give the GPU filter's bytes (a level
    // apart at most, where the two round a sum differently), borders included.
    constexpr int width = 45, height = 31;
    RgbaPtr picture (new SxImageRgbaBytes (width, height));
    std::srand (11);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int noise = std::rand() % 31 - 15;
            const int block = (x < 3 ? 0 : x < 26 ? 1 : 2) + (y > 20 ? 1 : 0);
            const int base[4][3] = { { 220, 40, 40 }, { 60, 160, 90 }, { 30, 50, 200 }, { 240, 230, 120 } };
            const auto channel = [&] (int c) { return (uint8_t) juce::jlimit (0, 255, base[block][c] + noise); };
            picture->setPixel (packed::make (255, channel (0), channel (1), channel (2)), x, y);
        }

    struct Case { int passes, taps; };

    for (const auto& c : { Case { 1, 3 }, Case { 4, 9 }, Case { 2, 9 } })
    {
        RgbaPtr gpu (picture->clone()), cpu (picture->clone());

        {
            const GLLock::ScopedLockType lock (glLock);

            if (! GPUImageOpenGLESContext::useContext())
                GTEST_SKIP() << "no GPU context";

            smoothBilateralTiled (*gpu, c.passes, 20.0f, 1.0f, 1.0f, c.taps);
        }

        smoothBilateralOnCpu (*cpu, c.passes, c.taps);

        int largest = 0, differing = 0;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto a = gpu->getPixel (x, y), b = cpu->getPixel (x, y);
                const int d = juce::jmax (std::abs (packed::red (a) - packed::red (b)),
                                          std::abs (packed::green (a) - packed::green (b)),
                                          std::abs (packed::blue (a) - packed::blue (b)));
                largest = juce::jmax (largest, d);
                differing += d > 0 ? 1 : 0;
                EXPECT_EQ (packed::alpha (b), 255);
            }

        EXPECT_LE (largest, 1) << c.passes << " passes of " << c.taps;
        EXPECT_LE (differing, width * height / 50) << c.passes << " passes of " << c.taps;
    }
}

TEST (PastelUnderpainting, AKeptUnderpaintingServesOnlyTheSameColours)
{
    // A kept underpainting must come back for the same colours only: one
    // changed pixel, or another size, smooths afresh.
    RgbaPtr colours (makePhoto (60, 45));
    const auto bytesOf = [] (const SxImageRgbaBytes& image)
    {
        return std::vector<uint8_t> (image.pixels, image.pixels + image.getNumBytes());
    };
    const auto smoothed = [&] (const SxImageRgbaBytes& source, bool keep)
    {
        RgbaPtr made (makeUnderpainting (source, keep));
        EXPECT_NE (made, nullptr);
        return made != nullptr ? bytesOf (*made) : std::vector<uint8_t>();
    };

    const auto fresh = smoothed (*colours, false);
    EXPECT_EQ (smoothed (*colours, true), fresh);
    EXPECT_EQ (smoothed (*colours, true), fresh);

    colours->setPixel (packed::make (255, 250, 10, 10), 20, 20);
    const auto changed = smoothed (*colours, false);
    EXPECT_NE (changed, fresh);
    EXPECT_EQ (smoothed (*colours, true), changed);

    RgbaPtr wider (makePhoto (61, 45));
    EXPECT_EQ (smoothed (*wider, true), smoothed (*wider, false));
}

TEST_F (PastelRenderTest, WithoutAGpuTheLayerPassesThePictureOn)
{
    expectTransparencyWithoutGpu (*pastel);
}

TEST (PastelUnderpainting, BlockedColoursDropFaintDetailAndKeepMarkedForms)
{
    // A flat underpainting, and colours that stray from it by a little and by a lot.
    SxImageRgbaBytes underpainting (4, 1), colours (4, 1);
    underpainting.fill (packed::make (255, 100, 100, 100));
    colours.setPixel (packed::make (200, 108, 92, 100), 0, 0);   // faint: dropped
    colours.setPixel (packed::make (255, 160, 40, 100), 1, 0);   // marked: kept less the faint part
    colours.setPixel (packed::make (255, 116, 84, 117), 2, 0);   // at the limit either way, and one past it
    colours.setPixel (packed::make (0, 255, 0, 100), 3, 0);

    keepMarkedDetail (underpainting, colours);

    EXPECT_EQ (underpainting.getPixel (0, 0), packed::make (200, 100, 100, 100));
    EXPECT_EQ (underpainting.getPixel (1, 0), packed::make (255, 144, 56, 100));
    EXPECT_EQ (underpainting.getPixel (2, 0), packed::make (255, 100, 100, 101));
    EXPECT_EQ (underpainting.getPixel (3, 0), packed::make (0, 239, 16, 100)) << "the colours' alpha";

    // A broader stick drops more: what stays is what exceeds its wider limit.
    underpainting.fill (packed::make (255, 100, 100, 100));
    keepMarkedDetail (underpainting, colours, 48);

    EXPECT_EQ (underpainting.getPixel (1, 0), packed::make (255, 112, 88, 100));
    EXPECT_EQ (underpainting.getPixel (2, 0), packed::make (255, 100, 100, 100));
}

namespace
{
    // Small faces over the left half: on light skin, in cells of 24 pixels,
    // two dark eyes and a dark mouth a few pixels across, much smaller than
    // a broad stamp; plain skin on the right.
    bool onFeature (int x, int y)
    {
        if (x >= 96)
            return false;

        const int cx = x % 24, cy = y % 24;
        const bool eye = cy >= 7 && cy < 10 && ((cx >= 5 && cx < 10) || (cx >= 14 && cx < 19));
        const bool mouth = cy >= 15 && cy < 18 && cx >= 7 && cx < 17;
        return eye || mouth;
    }

    bool nearFeature (int x, int y)
    {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (onFeature (x + dx, y + dy))
                    return true;

        return false;
    }

    SxImageRgbaBytes* makeSmallFacesPhoto()
    {
        auto* photo = new SxImageRgbaBytes (192, 128);

        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
                photo->setPixel (onFeature (x, y) ? packed::make (255, 50, 35, 30) : packed::make (255, 215, 170, 140), x, y);

        return photo;
    }

    struct PastelSmallFacesRenderTest : public StrokeRenderTest
    {
        PastelSmallFacesRenderTest() : StrokeRenderTest (makeSmallFacesPhoto(), 192)
        {
            pastel = addMedium<PastelEffect>();
        }

        PastelEffect* pastel = nullptr;
    };
}

// Broad stamps in broken colour over a small face: each as large as its
// features and laid in one colour far off the photo's, they blotted the eyes
// and mouth out. There they are laid finer and nearer the photo's colour:
// the features stay darker than the skin about them, for every stamp shape.
TEST_F (PastelSmallFacesRenderTest, BroadBrokenColourKeepsASmallFacesFeatures)
{
    pastel->mBrushSize = 0.75f;
    pastel->strokeColorShift = 0.8f;

    for (int shape : { 0, 1 })
    {
        pastel->brushStyle = shape;
        setStrokeSeed (99);
        const auto strokes = renderStrokes (*pastel);
        ASSERT_FALSE (strokes.empty());

        const auto levelAt = [&] (int x, int y)
        {
            const size_t i = 4 * ((size_t) y * (size_t) photo->width + (size_t) x);
            return ((double) strokes[i + 1] + strokes[i + 2] + strokes[i + 3]) / 3.0;
        };

        double features = 0.0, skin = 0.0;
        int featureCount = 0, skinCount = 0;

        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < 90; ++x)
            {
                if (onFeature (x, y))
                {
                    features += levelAt (x, y);
                    ++featureCount;
                }
                else if (! nearFeature (x, y))
                {
                    skin += levelAt (x, y);
                    ++skinCount;
                }
            }

        features /= featureCount;
        skin /= skinCount;
        // The photo's features lie about 140 levels below its skin.
        EXPECT_GT (skin - features, 52.0) << "shape " << shape << ": skin " << skin << ", features " << features;
    }
}
