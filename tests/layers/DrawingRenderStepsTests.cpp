#include <gtest/gtest.h>
#include "StrokeMediaTestSupport.h"
#include "layers/drawing/DrawingRenderSteps.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/ImageBlurs.h"
#include "foundation/SxImageRgbaBytes.h"
#include "platform/SxResourcePack.h"
#include <cstring>

TEST (DrawingRenderSteps, FittedWorkingSize)
{
    const struct { int w, h, bw, bh, fw, fh; } cases[] = {
        { 4224, 3168, 1500, 1500, 1501, 1125 },   // landscape: full width
        { 3000, 4000, 1500, 1500, 1125, 1501 },   // portrait: full height
        { 101, 101, 1500, 1500, 1501, 1501 },     // small pictures are enlarged
        { 1, 500, 1500, 1500, 1, 500 },           // one pixel wide: kept
        { 500, 1, 1500, 1500, 500, 1 },
        { 400, 300, 0, 0, 1, 1 },                 // bounds without room
    };

    for (const auto& c : cases)
    {
        const auto size = drawingsteps::fittedWorkingSize (c.w, c.h, c.bw, c.bh);
        EXPECT_EQ (size, juce::Point<int> (c.fw, c.fh)) << c.w << " x " << c.h;
    }
}

// A full-size render takes its colours at the working size straight away; on
// a plain photo that gives the pixels of colouring at the full size and
// averaging down (alpha multiplied by the base's once). An input no larger
// than the working size keeps the exact steps: none is made.
TEST (DrawingRenderSteps, WorkingSizeColourSourceOnlyForInputsLargerThanTheWorkingSize)
{
    SmallAppComponent app (16);
    const auto colour = packed::make (128, 200, 90, 40);

    for (const auto& size : { juce::Point<int> (64, 48), juce::Point<int> (17, 13), juce::Point<int> (12, 9) })
    {
        RgbaPtr photo (new SxImageRgbaBytes (size.x, size.y));
        photo->fill (colour);

        LayerRenderContext context;
        context.inputImage = photo.get();
        context.baseImage = photo.get();

        RgbaPtr made (drawingsteps::makeWorkingSizeColourSource (context, 0.6f));
        const auto working = drawingsteps::fittedWorkingSize (size.x, size.y, 16, 16);

        if (working.x >= size.x)
        {
            EXPECT_EQ (made, nullptr) << size.x << " x " << size.y;
            continue;
        }

        drawingsteps::OwnedRgba full (drawingsteps::makeColourSource (context, 0.6f));
        full->multiplyAlphaByImageAlpha (*photo);
        drawingsteps::fitToWorkingSize (full, *photo);

        ASSERT_NE (made, nullptr);
        ASSERT_EQ (made->width, working.x);
        ASSERT_EQ (made->height, working.y);
        ASSERT_EQ (full->width, working.x);
        EXPECT_EQ (std::memcmp (made->pixels, full->pixels, made->getNumBytes()), 0);
        EXPECT_NE (made->getPixel (3, 3), colour); // the saturation did change it
    }
}

// The kept colour sources are what colouring the base afresh gives, for
// whatever base (its pixels changed in place included) and saturation asked;
// each caller gets a copy of its own to change.
TEST (DrawingRenderSteps, ColourSourcesMatchAFreshColouringWhateverWasKept)
{
    RgbaPtr photo (new SxImageRgbaBytes (40, 30)), other (new SxImageRgbaBytes (30, 40));

    for (int i = 0; i < 40 * 30; ++i)
    {
        photo->setPixel (packed::make (255, (uint8_t) (i * 7), (uint8_t) (i * 3), (uint8_t) (i * 11)), i % 40, i / 40);
        other->setPixel (packed::make (200, (uint8_t) (i * 5), (uint8_t) (i * 13), (uint8_t) i), i % 30, i / 30);
    }

    enum Change { none, scribble, repaint, forget };
    const struct { SxImageRgbaBytes* base; float saturation; Change change; } asks[] = {
        { photo.get(), 0.6f, none }, { photo.get(), 0.6f, scribble }, { photo.get(), 0.6f, none },
        { photo.get(), 0.2f, none }, { other.get(), 0.6f, none }, { photo.get(), 0.6f, none },
        { photo.get(), 0.6f, repaint }, { photo.get(), 0.2f, none }, { photo.get(), 0.2f, forget },
        { photo.get(), 0.2f, none },
    };

    for (const auto& ask : asks)
    {
        if (ask.change == repaint)
            ask.base->setPixel (packed::make (255, 1, 250, 3), 5, 5);

        if (ask.change == forget)
            drawingsteps::forgetKeptResults();

        LayerRenderContext context;
        context.inputImage = context.baseImage = ask.base;

        drawingsteps::OwnedRgba got (drawingsteps::makeColourSource (context, ask.saturation));
        SxImageRgbaBytes fresh (ask.base->width, ask.base->height);
        adjustSaturation (*ask.base, fresh, ask.saturation);

        ASSERT_TRUE (got);
        ASSERT_EQ (got->width, fresh.width);
        ASSERT_EQ (got->height, fresh.height);
        EXPECT_EQ (std::memcmp (got->pixels, fresh.pixels, fresh.getNumBytes()), 0)
            << ask.base->width << " x " << ask.base->height << " at " << ask.saturation;

        if (ask.change == scribble)
            got->fill (0);
    }
}

// The kept textures are the ones a fresh load and blur gives for the kind,
// name and radius asked, whatever was asked before.
TEST (DrawingRenderSteps, FinishTexturesMatchAFreshLoadWhateverWasKept)
{
    const auto names = resourceEntryNames ("Artistic_Overlay", false);
    ASSERT_GE (names.size(), 2);

    const struct { bool preview; int name; float radius; } asks[] = {
        { true, 0, 6.0f }, { true, 0, 6.0f }, { true, 1, 6.0f }, { true, 0, 3.0f },
        { true, 0, 6.0f }, { true, 1, 6.0f }, { false, 0, 6.0f }, { true, 0, 6.0f }, { false, 0, 6.0f },
    };

    for (const auto& ask : asks)
    {
        const auto& name = names[ask.name];
        RgbaPtr got (drawingsteps::loadBlurredFinishTexture (ask.preview, name, ask.radius));
        RgbaPtr fresh (loadResourceRgba (ask.preview ? "Thumbnail_Artistic_Overlay" : "Artistic_Overlay", name));
        ASSERT_NE (got, nullptr) << name;
        ASSERT_NE (fresh, nullptr) << name;
        fractionalBoxBlur (*fresh, *fresh, ask.radius);

        ASSERT_EQ (got->width, fresh->width) << name;
        ASSERT_EQ (got->height, fresh->height) << name;
        EXPECT_EQ (std::memcmp (got->pixels, fresh->pixels, got->getNumBytes()), 0)
            << name << (ask.preview ? " preview" : " full size") << " radius " << ask.radius;
    }
}
