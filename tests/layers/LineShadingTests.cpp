#include "layers/chalk/LineShading.h"
#include "foundation/PackedColor.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include <gtest/gtest.h>

namespace
{
    // 96 x 64: a dark navy left half (a flat sky), a white right half, and a
    // one-pixel black line down the white half (a wire).
    SxImageRgbaBytes* makeSky()
    {
        auto* photo = new SxImageRgbaBytes (96, 64);

        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
                photo->setPixel (x < 48 ? packed::make (255, 20, 40, 110)
                                        : x == 72 ? packed::make (255, 0, 0, 0) : packed::make (255, 255, 255, 255), x, y);

        return photo;
    }

    int alphaAt (const SxImageRgbaBytes& image, int x, int y) { return image.getRow (y)[x * 4]; }

    struct Shaded
    {
        std::unique_ptr<SxImageRgbaBytes, void (*) (SxImageRgbaBytes*)> image { nullptr, [] (SxImageRgbaBytes* i) { i->release(); } };
    };

    Shaded shade (const SxImageRgbaBytes& photo, float strength, const SxImageAlphaByte* grain = nullptr)
    {
        Shaded s;
        s.image.reset (new SxImageRgbaBytes (photo.width, photo.height));
        LineShading shading;
        shading.strength = strength;
        shading.scale = 0.25f;
        shading.grain = grain;
        layLineShading (photo, shading, *s.image);
        return s;
    }
}

// The tone lies in the dark area, deeper than the area's own colour, and
// leaves the lights and a thin dark line in them bare (the lines draw those).
TEST (LineShadingTest, ShadesDarkAreasOnlyInTheirDeepenedColour)
{
    auto* photo = makeSky();
    const auto shaded = shade (*photo, 1.0f);
    const auto& s = *shaded.image;

    EXPECT_GT (alphaAt (s, 20, 30), 128);
    EXPECT_LT (packed::blue (s.getPixel (20, 30)), 110);
    EXPECT_EQ (alphaAt (s, 90, 30), 0);
    EXPECT_EQ (alphaAt (s, 72, 30), 0);
    photo->release();
}

// The strength sets the tone: none at 0, deeper as it grows.
TEST (LineShadingTest, StrengthSetsTheTone)
{
    auto* photo = makeSky();
    int last = -1;

    for (float strength : { 0.0f, 0.3f, 0.6f, 1.0f })
    {
        const auto shaded = shade (*photo, strength);
        const int a = alphaAt (*shaded.image, 20, 30);

        if (strength == 0.0f)
            EXPECT_EQ (a, 0);
        else
            EXPECT_GT (a, last) << strength;

        last = a;
    }

    photo->release();
}

// The grain's offset moves the tooth, not the tone: over a flat dark area
// the shading at (x, y) is the unmoved shading at (x + dx, y + dy). A result
// larger than the colours (a full-size picture) is shaded all over.
TEST (LineShadingTest, GrainOffsetMovesTheToothAndLargerPicturesAreShadedWhole)
{
    SxOwned<SxImageRgbaBytes> photo (new SxImageRgbaBytes (64, 48));
    photo->fill (packed::make (255, 30, 30, 40));
    SxImageAlphaByte grain (7, 5);

    for (int y = 0; y < grain.height; ++y)
        for (int x = 0; x < grain.width; ++x)
            grain.getRow (y)[x] = (uint8_t) ((x * 37 + y * 91) % 256);

    auto shadeAt = [&] (int dx, int dy, int width, int height)
    {
        SxOwned<SxImageRgbaBytes> result (new SxImageRgbaBytes (width, height));
        LineShading shading;
        shading.strength = 1.0f;
        shading.scale = 0.25f;
        shading.grain = &grain;
        shading.grainOffset[0] = dx;
        shading.grainOffset[1] = dy;
        layLineShading (*photo, shading, *result);
        return result;
    };

    const auto still = shadeAt (0, 0, 64, 48);
    const auto moved = shadeAt (3, 9, 64, 48);
    int differing = 0;

    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 40; ++x)
        {
            EXPECT_EQ (alphaAt (*moved, x, y), alphaAt (*still, x + 3, y + 9)) << x << ", " << y;
            differing += alphaAt (*moved, x, y) != alphaAt (*still, x, y) ? 1 : 0;
        }

    EXPECT_GT (differing, 100);

    const auto large = shadeAt (0, 0, 128, 96);
    EXPECT_GT (alphaAt (*large, 120, 90), 30);
    EXPECT_EQ (alphaAt (*large, 120, 90), alphaAt (*large, 120 - 7 * 16, 90 - 5 * 16));
}

// The paper's pits hold less of the tone than its tops, and none is left bare.
TEST (LineShadingTest, GrainBreaksTheToneWithoutClearingIt)
{
    auto* photo = makeSky();
    SxImageAlphaByte grain (4, 4);

    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            grain.getRow (y)[x] = (uint8_t) ((x + y) % 2 == 0 ? 255 : 0);

    const auto shaded = shade (*photo, 1.0f, &grain);
    const int top = alphaAt (*shaded.image, 20, 30), pit = alphaAt (*shaded.image, 21, 30);

    EXPECT_GT (top, pit + 30);
    EXPECT_GT (pit, 30);
    photo->release();
}

// Laid under strokes in place, the shading gives the bytes of the shading
// laid out alone with the strokes composited over it: clear, opaque and
// partly covering strokes, over the tone and over bare paper.
TEST (LineShadingTest, UnderTheStrokesItIsTheShadingWithTheStrokesOverIt)
{
    auto* photo = makeSky();
    SxImageAlphaByte grain (7, 5);

    for (int y = 0; y < grain.height; ++y)
        for (int x = 0; x < grain.width; ++x)
            grain.getRow (y)[x] = (uint8_t) ((x * 53 + y * 97) % 256);

    SxImageRgbaBytes strokes (photo->width, photo->height);

    for (int y = 0; y < strokes.height; ++y)
        for (int x = 0; x < strokes.width; ++x)
            strokes.setPixel (packed::make ((uint8_t) ((x * 29 + y * 13) % 4 == 0 ? 0 : (x * 31 + y * 7) % 256),
                                            (uint8_t) (x * 2), 90, (uint8_t) (y * 3)), x, y);

    LineShading shading;
    shading.strength = 0.8f;
    shading.scale = 0.25f;
    shading.grain = &grain;
    shading.grainOffset[0] = 3;
    shading.colourKept = 0.85f;

    SxImageRgbaBytes apart (strokes.width, strokes.height);
    layLineShading (*photo, shading, apart);
    apart.compositeOver (strokes);

    SxImageRgbaBytes inPlace (strokes.width, strokes.height);
    inPlace.copyPixelsFrom (strokes);
    layLineShadingUnder (*photo, shading, inPlace);

    int differing = 0;

    for (int y = 0; y < strokes.height; ++y)
        for (int x = 0; x < strokes.width; ++x)
            differing += apart.getPixel (x, y) != inPlace.getPixel (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
    EXPECT_GT (alphaAt (inPlace, 20, 31), alphaAt (strokes, 20, 31)); // toned under a part-covering stroke
    photo->release();
}
