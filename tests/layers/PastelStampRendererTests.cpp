/*
 * Draws one list of random sprites with both SpriteRendererCharcoal and PastelStampRenderer and
 * requires the two pictures to match byte for byte. The helpers make the atlas, sprites and images
 * from fixed formulas or a fixed seed, so a failing case can be repeated. The test walks a table
 * of cases that turn paper, colour source, background, splitting and a second pass on or off. For
 * each case it builds both renderers from the same arguments and sends them through render(), so
 * the renderer's type is all that differs.
 */
#include "layers/pastel/PastelStampRenderer.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "gpu/GLLock.h"
#include "gpu/SpriteSheet.h"
#include <gtest/gtest.h>
#include <cstring>
#include <memory>

// The pastel stamps read the paper and brightness factors from a texture
// made once per pixel; the pictures must be those of the charcoal renderer
// that works them out at every fragment.
namespace
{
    // Four 16 x 16 stamps whose alpha varies across each, so that the
    // filtering of the atlas shows in the result.
    std::unique_ptr<SpriteSheet> makeSheet()
    {
        auto* atlas = new SxImageRgbaBytes (32, 32);

        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                atlas->setPixel (packed::make ((uint8_t) ((x * 37 + y * 53) % 256), 200, 30, 60), x, y);

        SxPropertySet description;
        description.setValue ("count", "4");

        // Keys count from 1 but columns and rows from 0, hence k - 1: stamp 3 lies at x = 2 % 2 *
        // 16 = 0 and y = 2 / 2 * 16 = 16.
        for (int k = 1; k <= 4; ++k)
        {
            const juce::String p (k);
            description.setValue (p + "_name", "stamp" + p);
            description.setValue (p + "_x", (k - 1) % 2 * 16);
            description.setValue (p + "_y", (k - 1) / 2 * 16);
            description.setValue (p + "_width", 16);
            description.setValue (p + "_height", 16);
        }

        auto sheet = std::make_unique<SpriteSheet>();
        sheet->loadSpriteSheet (atlas, description, 1.0f);
        return sheet;
    }

    SpriteList makeSprites (const SpriteSheet& sheet, int width, int height)
    {
        juce::Random random (7);
        SpriteList sprites;

        for (int i = 0; i < 300; ++i)
        {
            auto s = std::make_unique<Sprite>();
            s->setFrame (sheet, random.nextInt (4));
            // For the 70 x 50 target, x runs from -8 to 62 and y from -4 to 46, so some positions
            // lie beyond the left and top edges.
            s->setPosition (random.nextFloat() * (float) width - 8.0f, random.nextFloat() * (float) height - 4.0f);
            s->setSize (4.0f + random.nextFloat() * 20.0f, 2.0f + random.nextFloat() * 6.0f);
            s->setRotation (random.nextFloat() * 6.3f);
            s->setColor (packed::make ((uint8_t) random.nextInt (256), (uint8_t) random.nextInt (256),
                                       (uint8_t) random.nextInt (256), (uint8_t) random.nextInt (256)));
            s->setOpacity (1.0f);
            s->setTextureStrength (random.nextFloat());
            s->setOptions (random.nextFloat(), 0.0f, 0.0f);
            sprites.push_back (std::move (s));
        }

        return sprites;
    }

    // Alpha stays between 192 and 255, while the colour bytes wrap in the cast: with salt 5, red
    // at x = 69 is 488 - 256 = 232. A different salt gives a different picture.
    SxImageRgbaBytes makeImage (int width, int height, int salt)
    {
        SxImageRgbaBytes image (width, height);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel (packed::make ((uint8_t) (255 - (x + y * salt) % 64), (uint8_t) (x * 7 + salt),
                                             (uint8_t) (y * 11), (uint8_t) ((x * y + salt) % 256)), x, y);

        return image;
    }

    struct Case
    {
        const char* name;
        bool paper, source, split, background, twoPasses;
    };

    // Takes the base type, so whatever the pastel renderer does differently has to be reached
    // through these same calls.
    SxImageRgbaBytes render (SpriteRendererCharcoal& renderer, const Case& c, const SpriteList& sprites,
                             const SxImageRgbaBytes& background, int width, int height)
    {
        SxImageRgbaBytes target (width, height);

        // For the 70 x 50 target the limit is 36, less than either side but more than half of
        // each, so two pieces are needed both across and down. The limit stays with the renderer,
        // which is why the test builds new ones for each case.
        if (c.split)
            renderer.setMaximumTextureSize (width / 2 + 1);

        const auto* behind = c.background ? &background : nullptr;
        const GLLock::ScopedLockType lock (glLock);

        if (c.twoPasses)
        {
            // The two calls share one target and meet at 0.5. Only the first is given the
            // background; the second has to carry on from what the first left in the target.
            renderer.renderSprites (target, sprites, true, behind, true, 0.0f, 0.5f, false);
            renderer.renderSprites (target, sprites, true, nullptr, false, 0.5f, 1.0f, true);
        }
        else
        {
            renderer.renderSprites (target, sprites, true, behind, true, 0.0f, 1.0f, true);
        }

        return target;
    }
}

TEST (PastelStampRenderer, DrawsTheCharcoalRenderersPixels)
{
    const int W = 70, H = 50;
    auto sheet = makeSheet();
    const auto sprites = makeSprites (*sheet, W, H);

    // Neither 13 nor 11 divides the target's sides, and the offset below is fractional, so paper
    // pixels and target pixels do not line up.
    SxImageAlphaByte paper (13, 11);
    for (size_t i = 0; i < paper.getNumBytes(); ++i)
        paper.pixels[i] = (uint8_t) ((i * 97 + 31) % 256);

    // A colour source smaller than the target, as in a full-size render.
    const auto source = makeImage (35, 27, 3);
    const auto background = makeImage (W, H, 5);
    const float offset[2] = { 3.7f, 5.2f };

    const Case cases[] = {
        { "paper and source",                 true,  true,  false, true,  false },
        { "paper and source on transparent",  true,  true,  false, false, false },
        { "paper only",                       true,  false, false, true,  false },
        { "source only",                      false, true,  false, true,  false },
        { "neither",                          false, false, false, true,  false },
        { "quartered",                        true,  true,  true,  true,  false },
        { "quartered, source only",           false, true,  true,  false, false },
        { "two passes",                       true,  true,  false, true,  true },
        { "two passes, quartered",            true,  true,  true,  true,  true },
    };

    for (const auto& c : cases)
    {
        const auto* grain = c.paper ? &paper : nullptr;
        const auto* colours = c.source ? &source : nullptr;

        SpriteRendererCharcoal charcoal (sheet.get(), grain, offset, colours, 0.75f, 1.0f);
        PastelStampRenderer pastel (sheet.get(), grain, offset, colours, 0.75f, 1.0f);

        const auto expected = render (charcoal, c, sprites, background, W, H);
        const auto actual = render (pastel, c, sprites, background, W, H);

        // The sizes must agree before memcmp runs, as it reads the expected number of bytes from
        // both images.
        ASSERT_EQ (expected.getNumBytes(), actual.getNumBytes()) << c.name;
        EXPECT_EQ (std::memcmp (expected.pixels, actual.pixels, expected.getNumBytes()), 0) << c.name;
    }
}
