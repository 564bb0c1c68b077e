/*
 * Draws sprite lists through the batched and the charcoal renderer and checks the pixels, either
 * against a floating-point model of the blending on the CPU or against a second render that
 * reaches the same picture another way. Small helpers build the atlases, sprites, papers and
 * sources, and render makes one complete draw under the GL lock. Tests that need two passes, part
 * of a list or a failing draw take the lock and call renderSprites themselves. The later tests
 * subclass the renderers to fail half-way, then query the GL context and the object names to see
 * what the draw left behind.
 */
#include "GpuTestSupport.h"
#include "FilterTestSupport.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxPropertySet.h"
#include "foundation/WorkStop.h"
#include "gpu/SpriteRendererCharcoal.h"
#include "gpu/SpriteSheet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

namespace
{
    // A 32 x 32 atlas of four 16 x 16 stamps: solid, half alpha, four alpha
    // levels by quarter (to see rows and turns), and a soft disc. Atlas red is
    // 200 throughout (the colour the non-grey-scale stage draws with).
    std::unique_ptr<SpriteSheet> makeSheet()
    {
        auto* atlas = new SxImageRgbaBytes (32, 32);

        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                // Position inside the 16 x 16 stamp, whichever of the four it is.
                const int fx = x % 16, fy = y % 16;
                uint8_t a = 255;

                // In the third stamp the quarters are 255 and 160 on top, 96 and 32 below. No two
                // are equal, so a flipped row, a mirrored column or a wrong turn each changes the
                // picture.
                if (x >= 16 && y < 16)
                    a = 128;
                else if (x < 16 && y >= 16)
                    a = fy < 8 ? (fx < 8 ? 255 : 160) : (fx < 8 ? 96 : 32);
                else if (x >= 16 && y >= 16)
                {
                    // Distance from the stamp's centre, which lies between texels 7 and 8, in
                    // units of 8 texels. A centre texel has d = 0.707 / 8 = 0.088 and alpha 232; a
                    // corner has d = 1.33, whose negative alpha is clamped to 0.
                    const float d = std::hypot (fx - 7.5f, fy - 7.5f) / 8.0f;
                    a = (uint8_t) juce::jlimit (0, 255, (int) std::lround (255.0f * (1.0f - d)));
                }

                atlas->setPixel (packed::make (a, 200, 30, 60), x, y);
            }

        SxPropertySet description;
        description.setValue ("count", "4");
        for (int k = 1; k <= 4; ++k)
        {
            // Description keys count from 1 while sprites ask for frames from 0. Key 3 gives x = 2
            // % 2 * 16 = 0 and y = 2 / 2 * 16 = 16, the stamp with four levels, which the tests
            // draw as frame 2.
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

    // The position is the top left corner of the unturned quad, and the rotation is about the
    // quad's centre, as referenceRender reads them. Strength and option0 matter only to stages
    // that read the paper or the source; plain draws leave both at 0.
    std::unique_ptr<Sprite> makeSprite (const SpriteSheet& sheet, int frame, float x, float y, float w, float h,
                                        float rotation, PackedColor colour, float opacity, float strength = 0.0f,
                                        float option0 = 0.0f)
    {
        auto s = std::make_unique<Sprite>();
        s->setFrame (sheet, frame);
        s->setPosition (x, y);
        s->setSize (w, h);
        s->setRotation (rotation);
        s->setColor (colour);
        s->setOpacity (opacity);
        s->setTextureStrength (strength);
        s->setOptions (option0, 0.0f, 0.0f);
        return s;
    }

    // Channels run from 0 to 1. In referenceRender the destination holds colour already multiplied
    // by alpha, while a stamp's colour is multiplied by its alpha only when it is blended.
    struct Rgba { float r = 0, g = 0, b = 0, a = 0; };

    // Linear filtering with clamping, as GL samples the atlas (R, G, B, A bytes).
    Rgba sampleAtlas (const SxImageRgbaBytes& atlas, float u, float v)
    {
        auto texel = [&atlas] (int x, int y, int c)
        {
            // Clamping the indices repeats the border texel for lookups that fall outside the
            // atlas.
            x = juce::jlimit (0, atlas.width - 1, x);
            y = juce::jlimit (0, atlas.height - 1, y);
            return atlas.pixels[((size_t) y * (size_t) atlas.width + (size_t) x) * 4 + (size_t) c] / 255.0f;
        };

        // Texel centres lie at half positions, hence the 0.5. On a 32-texel atlas u = 0.25 gives
        // sx = 7.5, an even mix of texels 7 and 8. At u = 0 it gives -0.5, and floor makes that
        // texel -1 with a weight of 0.5; a plain cast would give texel 0 and a negative weight.
        const float sx = u * (float) atlas.width - 0.5f, sy = v * (float) atlas.height - 0.5f;
        const int x0 = (int) std::floor (sx), y0 = (int) std::floor (sy);
        const float fx = sx - (float) x0, fy = sy - (float) y0;
        float out[4];

        for (int c = 0; c < 4; ++c)
            out[c] = (texel (x0, y0, c) * (1 - fx) + texel (x0 + 1, y0, c) * fx) * (1 - fy)
                   + (texel (x0, y0 + 1, c) * (1 - fx) + texel (x0 + 1, y0 + 1, c) * fx) * fy;

        return { out[0], out[1], out[2], out[3] };
    }

    // Extra alpha factor of a stage at a pixel for a sprite (paper, spill).
    using AlphaFactor = std::function<float (int x, int y, const Sprite&, float stampAlpha)>;

    // Result of the CPU model: straight-alpha pixels, and one flag a pixel at index y * width + x.
    // expectMatches skips the flagged pixels, so anything combining two references has to combine
    // their flags as well.
    struct Reference
    {
        SxImageRgbaBytes image;
        std::vector<bool> nearEdge; // pixels whose centre is too near a quad edge to compare
    };

    // Draws the sprites on the CPU the way the GPU stages are specified to:
    // premultiplied "over" blending in float, straight alpha at the end.
    Reference referenceRender (int width, int height, const SpriteList& sprites, const SpriteSheet& sheet,
                               bool greyScale, const SxImageRgbaBytes* background, AlphaFactor factor = {})
    {
        // Works pixel by pixel and runs through the whole sprite list at each one, in list order,
        // so a later sprite lands on top. The colour stays in float until the last sprite is
        // blended and is rounded to bytes once.
        Reference ref { SxImageRgbaBytes (width, height), std::vector<bool> ((size_t) (width * height), false) };

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                Rgba dst;

                // A background smaller than the target leaves the pixels beyond it transparent.
                if (background != nullptr && x < background->width && y < background->height)
                {
                    const auto c = background->getPixel (x, y);
                    // Multiplying by alpha drops any colour left in a fully transparent background
                    // pixel, so such a pixel starts as plain zero.
                    dst.a = packed::alpha (c) / 255.0f;
                    dst.r = packed::red (c) / 255.0f * dst.a;
                    dst.g = packed::green (c) / 255.0f * dst.a;
                    dst.b = packed::blue (c) / 255.0f * dst.a;
                }

                for (const auto& s : sprites)
                {
                    if (s == nullptr)
                        continue;

                    // Takes the pixel's centre relative to the quad's centre and turns it back by
                    // the sprite's rotation, so the quad becomes an upright box from 0 to w and 0
                    // to h.
                    const float w = s->size[0], h = s->size[1];
                    const float dx = (float) x + 0.5f - (s->position[0] + w / 2);
                    const float dy = (float) y + 0.5f - (s->position[1] + h / 2);
                    const float c = std::cos (s->rotation), sn = std::sin (s->rotation);
                    const float lx = c * dx + sn * dy + w / 2;
                    const float ly = -sn * dx + c * dy + h / 2;
                    // Distance to the nearest side, negative outside the quad. For the 16 x 16
                    // stamp at 5, 6, pixel 12, 12 has lx = 7.5 and ly = 6.5, so the edge is 6.5
                    // away.
                    const float edge = std::min ({ lx, w - lx, ly, h - ly });

                    // Flagged before the outside test below, so pixels just beyond the edge are
                    // left out of the comparison too. Within this band rasteriser and model may
                    // disagree on whether the pixel is covered.
                    if (std::abs (edge) < 0.75f)
                        ref.nearEdge[(size_t) (y * width + x)] = true;
                    if (edge < 0.0f)
                        continue;

                    // The texture coordinates are pairs, one for each corner. Here u runs from
                    // t[0] to t[2] across the quad and v from t[1] to t[7] down it.
                    const float* t = s->texCoords;
                    const Rgba A = sampleAtlas (*sheet.atlas, t[0] + (t[2] - t[0]) * lx / w, t[1] + (t[7] - t[1]) * ly / h);

                    Rgba src;
                    // The grey-scale stage takes its colour from the sprite and only the alpha
                    // from the atlas. The other stage ignores the sprite's colour and puts the
                    // atlas red, times the atlas alpha, in all three channels: a texel of red 200
                    // and alpha 128 gives 0.784 * 0.502 = 0.394.
                    if (greyScale)
                        src = { packed::red (s->color) / 255.0f, packed::green (s->color) / 255.0f,
                                packed::blue (s->color) / 255.0f, packed::alpha (s->color) / 255.0f * s->opacity * A.a };
                    else
                        src = { A.r * A.a, A.r * A.a, A.r * A.a, A.a * s->opacity };

                    // The stage's own factor scales alpha alone; the colour follows when it is
                    // multiplied by that alpha in the blend.
                    if (factor)
                        src.a *= factor (x, y, *s, A.a);

                    // The alpha line is the usual "over" sum written another way: 0.5 over 0.5
                    // gives 0.5 * 0.5 + 0.5 = 0.75. Colour needs no such form, because the
                    // destination is already premultiplied.
                    dst.r = src.r * src.a + dst.r * (1 - src.a);
                    dst.g = src.g * src.a + dst.g * (1 - src.a);
                    dst.b = src.b * src.a + dst.b * (1 - src.a);
                    dst.a = src.a * (1 - dst.a) + dst.a;
                }

                auto byte = [] (float v) { return (uint8_t) juce::jlimit (0, 255, (int) std::lround (v * 255.0f)); };
                // Testing the rounded alpha first avoids dividing by zero where nothing was drawn,
                // and gives the zero word that the renderers are expected to read back for such
                // pixels.
                const uint8_t a = byte (dst.a);
                ref.image.setPixel (a == 0 ? 0u : packed::make (a, byte (dst.r / dst.a), byte (dst.g / dst.a), byte (dst.b / dst.a)),
                                    x, y);
            }

        return ref;
    }

    // Alpha within 2 levels; colour compared premultiplied (a straight colour
    // at low alpha is only as exact as the 8-bit premultiplied framebuffer).
    void expectMatches (const SxImageRgbaBytes& gpu, const Reference& ref, const std::string& what)
    {
        int mismatches = 0;

        for (int y = 0; y < gpu.height; ++y)
            for (int x = 0; x < gpu.width; ++x)
            {
                // The flags use the GPU image's width as their stride, so both images must have
                // the same size.
                if (ref.nearEdge[(size_t) (y * gpu.width + x)])
                    continue;

                const auto g = gpu.getPixel (x, y), r = ref.image.getPixel (x, y);
                const float a = packed::alpha (r) / 255.0f;
                bool ok = std::abs (packed::alpha (g) - packed::alpha (r)) <= 2;

                // Weighting a colour difference by alpha compares the premultiplied values. At
                // alpha 51 a difference of 12 counts as 2.4 and passes; at alpha 255 a difference
                // of 3 already fails.
                for (auto channel : { packed::red, packed::green, packed::blue })
                    ok = ok && std::abs (channel (g) - channel (r)) * a <= 2.5f;

                // Every mismatch is counted, but only the first five are printed, so a wholly
                // wrong picture does not flood the log.
                if (! ok && ++mismatches <= 5)
                    ADD_FAILURE() << what << ": pixel " << x << ", " << y << " is " << juce::String::toHexString ((int) g)
                                  << ", expected " << juce::String::toHexString ((int) r) << " (bytes b g r a)";
            }

        EXPECT_EQ (mismatches, 0) << what;
    }

    // Outside the clear columns alpha runs from 60 to 255, because the remainder by 196 is at most
    // 195. The casts let red wrap after x = 51: column 52 has 260 - 256 = 4.
    SxImageRgbaBytes makeBackground (int width, int height)
    {
        SxImageRgbaBytes image (width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Every fifth column is fully transparent with a colour left in it.
                const uint8_t a = x % 5 == 0 ? 0 : (uint8_t) (60 + (x * 7 + y * 3) % 196);
                image.setPixel (packed::make (a, (uint8_t) (x * 5), (uint8_t) (y * 6), 90), x, y);
            }
        return image;
    }

    // Draws a list in one call: the first flag starts a new picture, the fractions 0 and 1 take
    // the entire list, and the last flag reads the result back into the target. The lock is
    // released on return, so a test that needs several calls without interruption calls
    // renderSprites directly.
    SxImageRgbaBytes render (SpriteRendererVBOTextured& renderer, int width, int height, const SpriteList& sprites,
                             bool greyScale = true, const SxImageRgbaBytes* background = nullptr)
    {
        SxImageRgbaBytes target (width, height);
        const GLLock::ScopedLockType lock (glLock);
        renderer.renderSprites (target, sprites, greyScale, background, true, 0.0f, 1.0f, true);
        return target;
    }

    // Three stamps of a 64 x 48 target: two across its middle, one over its corner.
    SpriteList makeStampsAcrossTheMiddle (const SpriteSheet& sheet)
    {
        // The middle of the target is 32, 24. The first stamp spans 20 to 48 by 14 to 38 before
        // its turn, so a cut in four passes through it both ways; the second does the same. Their
        // strengths and options differ, so paper and spill act on each one differently.
        SpriteList sprites;
        sprites.push_back (makeSprite (sheet, 2, 20, 14, 28, 24, 0.7f, packed::make (255, 230, 20, 10), 0.9f, 0.3f, 0.9f));
        sprites.push_back (makeSprite (sheet, 3, 28, 18, 16, 16, 0, packed::make (255, 0, 200, 0), 1, 0.5f, 0.1f));
        sprites.push_back (makeSprite (sheet, 0, -6, -4, 20, 12, 0.2f, packed::make (255, 50, 60, 70), 1, 0.2f, 0.5f));
        return sprites;
    }

    // Those, and one more across the right and bottom edges.
    SpriteList makeStampsAcrossTheQuarters (const SpriteSheet& sheet)
    {
        auto sprites = makeStampsAcrossTheMiddle (sheet);
        // Spans 50 to 72 by 36 to 54 before its turn, which puts it in the last quarter and partly
        // off the target.
        sprites.push_back (makeSprite (sheet, 1, 50, 36, 22, 18, 2.1f, packed::make (255, 90, 40, 200), 0.8f, 0.7f, 0.6f));
        return sprites;
    }

    // An 8 x 8 grain whose every texel differs from its neighbours.
    SxImageAlphaByte makeChangingGrain()
    {
        SxImageAlphaByte paper (8, 8);
        // Neighbours in a row differ by 37 and neighbours in a column by 8 * 37 = 296, which is 40
        // after wrapping. Since 37 is odd, no value occurs twice among the 64 texels.
        for (int i = 0; i < 64; ++i)
            paper.pixels[i] = (uint8_t) (i * 37 % 256);
        return paper;
    }

    // A colour source black where isBlack holds and mid grey elsewhere.
    SxImageRgbaBytes makeBlackAndGreySource (int width, int height, const std::function<bool (int, int)>& isBlack)
    {
        SxImageRgbaBytes source (width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                source.setPixel (isBlack (x, y) ? packed::make (255, 0, 0, 0) : packed::make (255, 128, 128, 128), x, y);
        return source;
    }

    // The sizes are compared first, so memcmp reads equal lengths. It compares all four bytes,
    // including colour under zero alpha, and allows no rounding.
    bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        return a.width == b.width && a.height == b.height && std::memcmp (a.pixels, b.pixels, a.getNumBytes()) == 0;
    }
}

TEST (SpriteRenderer, PlainStampsMatchTheCpuReference)
{
    auto sheet = makeSheet();
    const int W = 64, H = 48;
    const auto background = makeBackground (W, H);

    // A scene fills its own list and may replace the stage or the background. The same turned
    // stamps go through three scenes, so a failure in only one of them points to the stage or the
    // background and not to the geometry.
    struct Scene
    {
        const char* what;
        std::function<void (SpriteList&)> fill;
        bool greyScale = true;
        const SxImageRgbaBytes* background = nullptr;
    };

    auto turned = [&sheet] (SpriteList& list)
    {
        list.push_back (makeSprite (*sheet, 2, 10, 8, 24, 20, 0.5f, packed::make (255, 230, 20, 10), 0.8f));
        list.push_back (makeSprite (*sheet, 0, 30, 12, 12, 30, -1.1f, packed::make (200, 10, 40, 240), 0.6f));
        list.push_back (makeSprite (*sheet, 3, 38, 20, 20, 20, 2.0f, packed::make (255, 250, 250, 0), 1.0f));
    };

    const Scene scenes[] = {
        { "opaque stamp", [&] (SpriteList& l) { l.push_back (makeSprite (*sheet, 0, 5, 6, 16, 16, 0, packed::make (255, 250, 100, 20), 1)); } },
        { "half-alpha atlas", [&] (SpriteList& l) { l.push_back (makeSprite (*sheet, 1, 5, 6, 16, 16, 0, packed::make (255, 250, 100, 20), 1)); } },
        { "four alpha quarters, upright", [&] (SpriteList& l) { l.push_back (makeSprite (*sheet, 2, 20, 10, 32, 32, 0, packed::make (255, 0, 0, 255), 1)); } },
        { "turned, scaled and overlapping", turned },
        { "not grey-scale", turned, false },
        { "over a background", turned, true, &background },
    };

    for (const auto& scene : scenes)
    {
        SpriteList sprites;
        scene.fill (sprites);
        // A fresh renderer for each scene, so nothing an earlier scene loaded can carry over.
        SpriteRendererVBOTextured renderer (sheet.get(), nullptr, 1.0f);
        const auto gpu = render (renderer, W, H, sprites, scene.greyScale, scene.background);
        expectMatches (gpu, referenceRender (W, H, sprites, *sheet, scene.greyScale, scene.background), scene.what);
    }

    // Hand-checked values of the first two scenes.
    SpriteList one;
    one.push_back (makeSprite (*sheet, 0, 5, 6, 16, 16, 0, packed::make (255, 250, 100, 20), 1));
    SpriteRendererVBOTextured renderer (sheet.get(), nullptr, 1.0f);
    const auto gpu = render (renderer, W, H, one);
    // Exact equality holds here because alpha is 255, and multiplying by it and dividing again
    // loses nothing.
    EXPECT_EQ (gpu.getPixel (12, 12), packed::make (255, 250, 100, 20));
    EXPECT_EQ (gpu.getPixel (30, 30), 0u); // untouched transparent reads back as zero bytes

    // The frame changes on the existing sprite while its place, colour and opacity stay, so the
    // difference in alpha comes from the atlas alone.
    one[0]->setFrame (*sheet, 1);
    SpriteRendererVBOTextured half (sheet.get(), nullptr, 1.0f);
    const auto halfGpu = render (half, W, H, one);
    EXPECT_NEAR (packed::alpha (halfGpu.getPixel (12, 12)), 128, 1);
    // Red 250 at alpha 128 is stored as 125 or 126, which divides back to 249 or 251, hence the
    // tolerance of 2.
    EXPECT_NEAR (packed::red (halfGpu.getPixel (12, 12)), 250, 2);
}

TEST (SpriteRenderer, UncoveredBackgroundReadsBackUnchangedAndTransparentAsZero)
{
    auto sheet = makeSheet();
    auto target = makeBackground (40, 30);
    // The target is also its own background and is overwritten by the read-back, so the expected
    // pixels have to be copied beforehand.
    const std::unique_ptr<SxImageRgbaBytes> before (target.clone());

    SpriteList sprites;
    sprites.push_back (makeSprite (*sheet, 0, 2, 2, 8, 8, 0, packed::make (255, 1, 2, 3), 1));

    SpriteRendererVBOTextured renderer (sheet.get(), nullptr, 1.0f);
    {
        const GLLock::ScopedLockType lock (glLock);
        renderer.renderSprites (target, sprites, true, &target, true, 0.0f, 1.0f, true);
    }

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const auto got = target.getPixel (x, y), was = before->getPixel (x, y);

            // The stamp is solid, upright and on whole pixels: it covers exactly 2 to 9 in both
            // directions and hides the background there completely.
            if (x >= 2 && x < 10 && y >= 2 && y < 10)
                EXPECT_EQ (got, packed::make (255, 1, 2, 3));
            else if (packed::alpha (was) == 0)
                EXPECT_EQ (got, 0u) << x << ", " << y;
            else
            {
                // Premultiplied and divided back: exact to the 8-bit step of alpha.
                const float tolerance = 0.5f + 255.0f / (2.0f * packed::alpha (was));
                // Alpha itself is not divided and must come back exactly. For colour, a rounding
                // error of half a step grows by 255 / alpha, and the final rounding adds another
                // half: at alpha 60 the tolerance is 0.5 + 255 / 120 = 2.6.
                EXPECT_EQ (packed::alpha (got), packed::alpha (was));
                EXPECT_NEAR (packed::red (got), packed::red (was), tolerance) << x << ", " << y;
                EXPECT_NEAR (packed::green (got), packed::green (was), tolerance) << x << ", " << y;
                EXPECT_NEAR (packed::blue (got), packed::blue (was), tolerance) << x << ", " << y;
            }
        }
}

TEST (SpriteRenderer, QuadrantsOfATarget)
{
    // The cases set these rules: a target within the limit is one piece; otherwise every side
    // longer than one pixel is halved, even a side that would have fitted. An odd side gives its
    // spare pixel to the second half, so 17 becomes 8 and 9. Pieces come row by row, and if a half
    // is still beyond the limit, or a side is 0, there are none.
    struct Case { int w, h, max; std::vector<SpriteRenderer::Quadrant> expected; };
    const Case cases[] = {
        { 16, 16, 16, { { 0, 0, 16, 16 } } },
        { 17, 16, 16, { { 0, 0, 8, 8 }, { 8, 0, 9, 8 }, { 0, 8, 8, 8 }, { 8, 8, 9, 8 } } },
        { 9, 9, 5, { { 0, 0, 4, 4 }, { 4, 0, 5, 4 }, { 0, 4, 4, 5 }, { 4, 4, 5, 5 } } },
        { 32, 10, 16, { { 0, 0, 16, 5 }, { 16, 0, 16, 5 }, { 0, 5, 16, 5 }, { 16, 5, 16, 5 } } },
        { 33, 10, 16, {} }, // a quarter would still be 17 wide: refused
        // A side one pixel long is not cut: two pieces, none empty.
        { 3000, 1, 2048, { { 0, 0, 1500, 1 }, { 1500, 0, 1500, 1 } } },
        { 1, 31, 16, { { 0, 0, 1, 15 }, { 0, 15, 1, 16 } } },
        { 0, 10, 16, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + " at most " + juce::String (c.max));
        const auto got = SpriteRenderer::getQuadrants (c.w, c.h, c.max);
        EXPECT_EQ (got.size(), c.expected.size());

        // The loop below indexes the expected list by the result's size, so unequal lengths must
        // stop here.
        if (got.size() != c.expected.size())
            continue;

        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ (got[i].x, c.expected[i].x) << "piece " << i;
            EXPECT_EQ (got[i].y, c.expected[i].y) << "piece " << i;
            EXPECT_EQ (got[i].width, c.expected[i].width) << "piece " << i;
            EXPECT_EQ (got[i].height, c.expected[i].height) << "piece " << i;
        }
    }
}

TEST (SpriteRenderer, SplitTargetsGiveTheSamePixels)
{
    auto sheet = makeSheet();

    // Across the middle; the last two also cross the first row and column,
    // all a target one pixel across holds.
    auto sprites = makeStampsAcrossTheMiddle (*sheet);
    // Starts above the target and reaches down over row 0, so the 64 x 1 target has something to
    // draw; the next one does the same for column 0 of the 1 x 48 target.
    sprites.push_back (makeSprite (*sheet, 2, 20, -10, 28, 24, 0.3f, packed::make (255, 200, 120, 10), 1, 0.4f, 0.8f));
    sprites.push_back (makeSprite (*sheet, 3, -8, 14, 16, 16, 1.1f, packed::make (255, 10, 90, 220), 1, 0.6f, 0.2f));

    // A target cut in four, and targets one pixel across, cut in two.
    const struct { int w, h; } sizes[] = { { 64, 48 }, { 64, 1 }, { 1, 48 } };

    for (const auto& size : sizes)
    {
        const int W = size.w, H = size.h;

        // Uniform paper, so its lookup does not depend on the piece; a source
        // dark towards the top left and bright beyond, so the spill does.
        SxImageAlphaByte paper (8, 8);
        // A grain of 40 in every texel gives the same depth wherever it is looked up, which leaves
        // the source as the only input that varies with position.
        std::memset (paper.pixels, 40, paper.getNumBytes());
        SxImageRgbaBytes source (W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                source.setPixel (x + y < (W + H) / 2 + 3 ? packed::make (255, 20, 20, 20) : packed::make (255, 240, 240, 240), x, y);

        const float offset[2] = { 3.0f, 5.0f };
        const auto background = makeBackground (W, H);

        // The background is loaded piece by piece as well, so both starts are compared.
        for (const SxImageRgbaBytes* bg : { (const SxImageRgbaBytes*) nullptr, &background })
        {
            SCOPED_TRACE (juce::String (W) + " x " + juce::String (H) + (bg != nullptr ? ", over a background" : ", on transparent"));
            SpriteRendererCharcoal whole (sheet.get(), &paper, offset, &source, 2.0f, 0.8f);
            SpriteRendererCharcoal split (sheet.get(), &paper, offset, &source, 2.0f, 0.8f);
            // Just enough for one cut: 64 x 48 gets a limit of 33, which the whole target exceeds
            // and its 32-pixel halves respect. The 1 x 48 target gets 25 for halves of 24. The
            // assertion after it makes sure that the split really takes place.
            const int limit = juce::jmax (W, H) / 2 + 1;
            split.setMaximumTextureSize (limit);
            ASSERT_GT (SpriteRenderer::getQuadrants (W, H, limit).size(), 1u);

            const auto a = render (whole, W, H, sprites, true, bg);
            const auto b = render (split, W, H, sprites, true, bg);

            // Counts bytes that are more than one level apart, since two rasterisations of the
            // same edge may round differently.
            int differing = 0, inked = 0;
            for (size_t i = 0; i < a.getNumBytes(); ++i)
                differing += std::abs (a.pixels[i] - b.pixels[i]) > 1;
            for (int i = 0; i < W * H; ++i)
                inked += packed::alpha (a.getPixel (i % W, i / W)) > 0;

            EXPECT_EQ (differing, 0);
            EXPECT_GT (inked, 0) << "nothing drawn to compare";
        }
    }
}

TEST (SpriteRenderer, ALargeTargetDrawnInQuartersKeepsItsPixels)
{
    auto sheet = makeSheet();
    const int W = 64, H = 48;

    auto sprites = makeStampsAcrossTheQuarters (*sheet);

    // A grain and a source that change from pixel to pixel, so a quarter
    // reading either at the wrong place changes its stamps.
    const auto paper = makeChangingGrain();
    // Half the target's size each way, so the source is stretched and a quarter must scale its
    // lookup as well as shift it. The largest values are 248, 230 and 216, so no channel wraps and
    // the ramps stay steady.
    SxImageRgbaBytes source (W / 2, H / 2);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            source.setPixel (packed::make (255, (uint8_t) (x * 8), (uint8_t) (y * 10), (uint8_t) ((x + y) * 4)), x, y);

    const float offset[2] = { 3.0f, 5.0f };
    const auto background = makeBackground (W, H);

    for (const SxImageRgbaBytes* bg : { (const SxImageRgbaBytes*) nullptr, &background })
    {
        SpriteRendererCharcoal whole (sheet.get(), &paper, offset, &source, 2.0f, 0.8f);
        SpriteRendererCharcoal quartered (sheet.get(), &paper, offset, &source, 2.0f, 0.8f);
        // Half the target's width, so the 64-pixel target counts as large for this renderer while
        // the other draws it in one piece.
        quartered.setQuarterDrawingSide (W / 2);

        const auto a = render (whole, W, H, sprites, true, bg);
        const auto b = render (quartered, W, H, sprites, true, bg);

        // The rasteriser may round a stamp's edge a little otherwise in a
        // quarter; a misplaced grain or source would change whole stamps.
        int differing = 0, largest = 0;
        // Two limits together: no byte may be more than 3 levels off, and at most one byte in a
        // hundred may be off at all, which is 122 of the 12,288 here. A grain read one texel aside
        // would break both.
        for (size_t i = 0; i < a.getNumBytes(); ++i)
        {
            const int d = std::abs (a.pixels[i] - b.pixels[i]);
            differing += d > 0;
            largest = std::max (largest, d);
        }

        EXPECT_LE (largest, 3) << (bg != nullptr ? "over a background" : "on transparent");
        EXPECT_LE (differing, (int) a.getNumBytes() / 100) << (bg != nullptr ? "over a background" : "on transparent");
    }
}

// The quarters of one render share a framebuffer: nothing a quarter drew may
// show in the next one.
TEST (SpriteRenderer, AQuarterShowsNothingOfTheQuarterBefore)
{
    auto sheet = makeSheet();
    const int W = 64, H = 48;

    // Solid stamps well inside the first (top left) quarter only.
    SpriteList sprites;
    // Both stamps stay inside the first 32 x 24 pixels, the turned one included: its corners reach
    // about 6.5 pixels from its centre at 21, 17, which is 23.5 downwards.
    sprites.push_back (makeSprite (*sheet, 0, 8, 6, 12, 10, 0.0f, packed::make (255, 200, 30, 60), 1.0f, 0.5f));
    sprites.push_back (makeSprite (*sheet, 3, 16, 12, 10, 10, 0.4f, packed::make (255, 20, 90, 160), 1.0f, 0.5f));

    const auto paper = makeChangingGrain();
    const float offset[2] = { 0.0f, 0.0f };
    const auto background = makeBackground (W, H);

    for (const SxImageRgbaBytes* bg : { (const SxImageRgbaBytes*) nullptr, &background })
    {
        // Without a source and with a spill of 0, the paper is the only constant that shapes the
        // stamps.
        SpriteRendererCharcoal whole (sheet.get(), &paper, offset, nullptr, 2.0f, 0.0f);
        SpriteRendererCharcoal quartered (sheet.get(), &paper, offset, nullptr, 2.0f, 0.0f);
        quartered.setQuarterDrawingSide (W / 2);

        const auto a = render (whole, W, H, sprites, true, bg);
        const auto b = render (quartered, W, H, sprites, true, bg);

        int differing = 0, drawnInFirst = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                // The bottom right pixel of the whole render lies under no stamp and stands for an
                // untouched pixel. On the transparent start it is zero, so this counts what the
                // first quarter really drew; in the other three quarters the two renders must
                // agree exactly.
                if (x < W / 2 && y < H / 2)
                    drawnInFirst += b.getPixel (x, y) != a.getPixel (W - 1, H - 1) ? 1 : 0;
                else
                    differing += a.getPixel (x, y) != b.getPixel (x, y) ? 1 : 0;
            }

        EXPECT_GT (drawnInFirst, 0) << (bg != nullptr ? "over a background" : "on transparent");
        EXPECT_EQ (differing, 0) << (bg != nullptr ? "over a background" : "on transparent");
    }
}

// Reading the pixel constants from a second framebuffer attachment must give
// the bytes the texture lookup gave, however the target is cut up or drawn.
TEST (SpriteRenderer, ConstantsReadFromTheFramebufferGiveTheTextureReadsBytes)
{
    // Without framebuffer fetch there is no second way to read the constants, and so nothing to
    // compare.
    if (! SpriteRendererCharcoal::framebufferFetchAvailable())
        GTEST_SKIP() << "this GPU context cannot read its framebuffer in a shader";

    auto sheet = makeSheet();
    const int W = 64, H = 48;

    auto sprites = makeStampsAcrossTheQuarters (*sheet);
    const auto paper = makeChangingGrain();
    SxImageRgbaBytes source (W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            source.setPixel (packed::make (255, (uint8_t) (x * 4), (uint8_t) (y * 5), (uint8_t) ((x + y) * 2)), x, y);

    const float offset[2] = { 3.0f, 5.0f };
    const auto background = makeBackground (W, H);

    // The ways to cut up one picture: in one piece, by the texture limit, by the quarter side, or
    // as two calls on one renderer.
    enum class Cut { whole, split, quarters, twoPasses };
    // Paper and source may each be null, which leaves one of the two lookups out.
    struct Case { const char* name; Cut cut; const SxImageAlphaByte* paper; const SxImageRgbaBytes* source; bool onBackground; };
    const Case cases[] = {
        { "whole target", Cut::whole, &paper, &source, false },
        { "over a background", Cut::whole, &paper, &source, true },
        { "paper only", Cut::whole, &paper, nullptr, false },
        { "source only", Cut::whole, nullptr, &source, false },
        { "split at the texture limit", Cut::split, &paper, &source, true },
        { "drawn in quarters", Cut::quarters, &paper, &source, false },
        { "two passes", Cut::twoPasses, &paper, &source, false },
    };

    for (const auto& c : cases)
    {
        // Everything but the way of reading the constants is the same for both calls. A new
        // renderer is built each time, so neither way can use textures left by the other.
        auto draw = [&] (bool throughTexture)
        {
            SpriteRendererCharcoal renderer (sheet.get(), c.paper, offset, c.source, 2.0f, 0.8f);
            renderer.setReadsConstantsThroughTexture (throughTexture);

            if (c.cut == Cut::split)
                renderer.setMaximumTextureSize (W / 2 + 1);
            if (c.cut == Cut::quarters)
                renderer.setQuarterDrawingSide (W / 2);

            if (c.cut != Cut::twoPasses)
                return render (renderer, W, H, sprites, true, c.onBackground ? &background : nullptr);

            // The list owns its sprites through unique pointers, so dividing it in two takes
            // copies. The first stamp goes in one pass and the rest in the other, which keeps the
            // drawing order.
            SpriteList first, second;
            first.push_back (std::make_unique<Sprite> (*sprites[0]));
            for (size_t i = 1; i < sprites.size(); ++i)
                second.push_back (std::make_unique<Sprite> (*sprites[i]));

            SxImageRgbaBytes target (W, H);
            // Held over both calls, because the picture exists only in the renderer's framebuffer
            // until the second call reads it back.
            const GLLock::ScopedLockType lock (glLock);
            renderer.renderSprites (target, first, true, nullptr, true, 0.0f, 1.0f, false);
            renderer.renderSprites (target, second, true, nullptr, false, 0.0f, 1.0f, true);
            return target;
        };

        // Exact equality, with no rounding allowed: both ways hand the same bytes to the same
        // stamp arithmetic.
        const auto fetched = draw (false), looked = draw (true);
        EXPECT_TRUE (samePixels (fetched, looked)) << c.name;

        int drawn = 0;
        // Alpha is every fourth byte, starting at 3. Two blank pictures would also be equal, so
        // some pixel has to be covered.
        for (size_t i = 3; i < looked.getNumBytes(); i += 4)
            drawn += looked.pixels[i] != 0;
        EXPECT_GT (drawn, 0) << c.name;
    }
}

TEST (SpriteRenderer, ATargetBeyondTwiceTheLimitIsRefused)
{
    auto sheet = makeSheet();
    SpriteList sprites;
    sprites.push_back (makeSprite (*sheet, 0, 0, 0, 40, 10, 0, packed::make (255, 255, 0, 0), 1));

    auto target = makeBackground (40, 10);
    const std::unique_ptr<SxImageRgbaBytes> before (target.clone());

    // Halving 40 leaves 20, still beyond 16, so no division into quarters fits. With no background
    // given, a draw would have cleared the pixels beside the stamp, so finding all of them
    // unchanged shows that nothing was read back.
    SpriteRendererVBOTextured renderer (sheet.get(), nullptr, 1.0f);
    renderer.setMaximumTextureSize (16);
    {
        const GLLock::ScopedLockType lock (glLock);
        renderer.renderSprites (target, sprites, true, nullptr, true, 0.0f, 1.0f, true);
    }

    EXPECT_TRUE (samePixels (target, *before));
}

TEST (SpriteRenderer, BatchesDrawEverySpriteInOrderAndSkipNulls)
{
    // 25,000 one-pixel stamps, each on a pixel of its own and coloured by its
    // index, cross two batch boundaries; a few entries are null.
    auto sheet = makeSheet();
    const int W = 160, H = 160, n = 25000;
    SpriteList sprites;

    // Red holds the low byte of the index and green the high byte: sprite 300 is 44 and 1. Indices
    // up to 65,535 stay distinct, so a stamp drawn at the wrong place or left out shows as a wrong
    // colour. Two of the null entries stand side by side at 9999 and 10000.
    for (int i = 0; i < n; ++i)
    {
        if (i == 3 || i == 9999 || i == 10000 || i == 24999)
            sprites.push_back (nullptr);
        else
            sprites.push_back (makeSprite (*sheet, 0, (float) (i % W), (float) (i / W), 1, 1, 0,
                                           packed::make (255, (uint8_t) (i & 255), (uint8_t) (i >> 8), 77), 1));
    }

    // The last sprite overlaps the first: it is drawn after it.
    sprites.push_back (makeSprite (*sheet, 0, 0, 0, 1, 1, 0, packed::make (255, 1, 2, 3), 1));

    SpriteRendererVBOTextured renderer (sheet.get(), nullptr, 1.0f);
    const auto gpu = render (renderer, W, H, sprites);

    int wrong = 0;
    // Pixel 0 is left out because the overlapping last sprite covers it; it is checked separately
    // below. Pixels of null entries, and the 600 pixels from 25,000 up that have no sprite, must
    // still be zero.
    for (int i = 1; i < W * H; ++i)
    {
        const bool drawn = i < n && sprites[(size_t) i] != nullptr;
        const auto expected = drawn ? packed::make (255, (uint8_t) (i & 255), (uint8_t) (i >> 8), 77) : 0u;
        if (gpu.getPixel (i % W, i / W) != expected && ++wrong <= 5)
            ADD_FAILURE() << "sprite " << i;
    }

    EXPECT_EQ (wrong, 0);
    // The first sprite would have left 0, 0, 77 here. A renderer that reordered sprites across
    // batches could show that instead.
    EXPECT_EQ (gpu.getPixel (0, 0), packed::make (255, 1, 2, 3));
}

TEST (SpriteRenderer, FractionsAndTwoPassesDrawTheirPartsOfTheList)
{
    auto sheet = makeSheet();
    const int W = 48, H = 32;

    SpriteList all;
    for (int i = 0; i < 7; ++i)
        all.push_back (makeSprite (*sheet, i % 4, (float) (i * 6), (float) (i * 3), 14, 12, 0.3f * (float) i,
                                   packed::make (255, (uint8_t) (i * 35), 90, (uint8_t) (250 - i * 30)), 0.9f));

    // Copies the half-open range from begin to end, so firstOf (0, 4) and firstOf (4, 7) share no
    // sprite and together give the whole list.
    auto firstOf = [&all] (int begin, int end)
    {
        SpriteList part;
        for (int i = begin; i < end; ++i)
            part.push_back (std::make_unique<Sprite> (*all[(size_t) i]));
        return part;
    };

    // An end fraction of 0.5 of 7 sprites draws the first 3; a start of 0.5 the rest.
    struct Case { float start, end; int from, to; };
    // 7 * 0.5 = 3.5 is cut down to 3 at both ends of the range, so the two halves meet without a
    // gap or a repeat. The last case draws no sprite and must give a transparent picture.
    for (auto c : { Case { 0.0f, 0.5f, 0, 3 }, Case { 0.5f, 1.0f, 3, 7 }, Case { 0.0f, 0.0f, 0, 0 } })
    {
        SxImageRgbaBytes target (W, H);
        SpriteRendererVBOTextured renderer (sheet.get(), nullptr, 1.0f);
        {
            const GLLock::ScopedLockType lock (glLock);
            renderer.renderSprites (target, all, true, nullptr, true, c.start, c.end, true);
        }
        expectMatches (target, referenceRender (W, H, firstOf (c.from, c.to), *sheet, true, nullptr),
                       "fractions " + std::to_string (c.start) + " to " + std::to_string (c.end));
    }

    // A first pass with A and a final pass with B equal one call with A then B.
    const auto listA = firstOf (0, 4), listB = firstOf (4, 7);
    // The first call clears and draws but does not read back; the second neither clears nor starts
    // over, and reads the sum of both.
    SxImageRgbaBytes twoCalls (W, H);
    SpriteRendererVBOTextured renderer (sheet.get(), nullptr, 1.0f);
    {
        const GLLock::ScopedLockType lock (glLock);
        renderer.renderSprites (twoCalls, listA, true, nullptr, true, 0.0f, 1.0f, false);
        // Pixel 10, 10 lies well inside the second stamp of listA, so it would have changed if the
        // first call had read back.
        EXPECT_EQ (twoCalls.getPixel (10, 10), 0u); // nothing read back before the final pass
        renderer.renderSprites (twoCalls, listB, true, nullptr, false, 0.0f, 1.0f, true);
    }

    SpriteRendererVBOTextured once (sheet.get(), nullptr, 1.0f);
    EXPECT_TRUE (samePixels (twoCalls, render (once, W, H, all)));

    // Each pass reads the atlas its own grey-scale choice needs.
    for (const bool firstGrey : { true, false })
    {
        SxImageRgbaBytes mixed (W, H);
        SpriteRendererVBOTextured switching (sheet.get(), nullptr, 1.0f);
        {
            const GLLock::ScopedLockType lock (glLock);
            switching.renderSprites (mixed, listA, firstGrey, nullptr, true, 0.0f, 1.0f, false);
            switching.renderSprites (mixed, listB, ! firstGrey, nullptr, false, 0.0f, 1.0f, true);
        }

        // The second reference takes the first one's picture as its background, which stands in
        // for the framebuffer carried from pass to pass.
        const auto first = referenceRender (W, H, listA, *sheet, firstGrey, nullptr);
        auto both = referenceRender (W, H, listB, *sheet, ! firstGrey, &first.image);
        // The second reference flags only the edges of listB. Without the first one's flags,
        // pixels on the edges of listA would be compared and could fail through rasterisation
        // alone.
        for (size_t i = 0; i < both.nearEdge.size(); ++i)
            both.nearEdge[i] = both.nearEdge[i] || first.nearEdge[i];

        expectMatches (mixed, both, firstGrey ? "grey-scale pass, then colour" : "colour pass, then grey-scale");
    }
}

TEST (SpriteRenderer, PaperAndSpillScaleTheStampAlpha)
{
    auto sheet = makeSheet();
    const int W = 48, H = 32;

    SxImageAlphaByte paper (16, 16);
    // The whole paper has grain 64, so p is 1 - 64 / 255 = 0.749 at every pixel, whatever the
    // scale or offset of the lookup.
    std::memset (paper.pixels, 64, paper.getNumBytes());
    const float p = 1.0f - 64.0f / 255.0f; // paper depth everywhere

    const auto source = makeBlackAndGreySource (W, H, [] (int x, int) { return x < 20; });

    SpriteList sprites;
    sprites.push_back (makeSprite (*sheet, 0, 4, 4, 40, 24, 0, packed::make (255, 40, 80, 120), 1, 0.2f, 0.3f));

    // Canvas stage of the batched renderer.
    {
        // The canvas formula worked through for strength 0.2: b = 0.571 and contrast = 0.249 *
        // 1.025 + 0.5 = 0.755. Times 1.9 that passes 1 and is capped, so k = 0.429 + 0.571 = 1 and
        // this paper takes nothing from the stamp.
        const float s = 0.2f, b = std::min (s / 0.35f, 1.0f);
        const float contrast = (p - 0.5f) * std::max (s * 0.125f + 1.0f, 0.0f) + 0.5f;
        const float k = (1 - b) + b * std::min (contrast * (1 + (1 - 0.5f * s)), 1.0f);

        SpriteRendererVBOTextured renderer (sheet.get(), &paper, 1.5f);
        expectMatches (render (renderer, W, H, sprites),
                       referenceRender (W, H, sprites, *sheet, true, nullptr, [k] (int, int, const Sprite&, float) { return k; }),
                       "canvas stage");
    }

    // Charcoal stage: paper by strength, then the spill against the source.
    const float offset[2] = { 0.0f, 0.0f };
    for (float spill : { 0.0f, 0.5f, 2.0f })
    {
        SpriteRendererCharcoal renderer (sheet.get(), &paper, offset, &source, 1.0f, spill);

        // For strength 0.2 the paper factor is 0.749 * 0.28 / 0.35 = 0.6. The spill compares the
        // stamp's option of 0.3 with the source: at spill 0.5, black gives 1 - 0.3 * 1.65 * 0.5 =
        // 0.75 and grey 1 - 0.202 * 0.825 = 0.83. At spill 2, black is almost gone at 0.01.
        auto factor = [&] (int x, int, const Sprite& s, float)
        {
            const float paperFactor = std::min (p * (0.1f + 0.9f * s.textureStrength) / 0.35f, 1.0f);
            const float k1 = x < 20 ? 0.0f : 128.0f / 255.0f; // grey: the weights sum to 1
            return paperFactor * (1.0f - std::min (std::abs (s.options[0] - k1) * 1.65f * spill, 1.0f));
        };

        expectMatches (render (renderer, W, H, sprites), referenceRender (W, H, sprites, *sheet, true, nullptr, factor),
                       "charcoal stage, spill " + std::to_string (spill));
    }
}

// The tops of the paper's tooth (grain 255) break every stamp away entirely;
// a tooth fill lifts them to its share of the paper depth.
TEST (SpriteRenderer, AToothFillLetsStampsReachTheTopsOfThePaper)
{
    auto sheet = makeSheet();
    const int W = 48, H = 32;

    SxImageAlphaByte paper (16, 16);
    // A grain of 255 makes the paper depth 0, so whatever alpha remains comes from the fill.
    std::memset (paper.pixels, 255, paper.getNumBytes());
    const auto source = makeBlackAndGreySource (W, H, [] (int, int) { return true; });

    SpriteList sprites;
    sprites.push_back (makeSprite (*sheet, 0, 4, 4, 40, 24, 0, packed::make (255, 40, 80, 120), 1, 0.9f, 0.3f));
    const float offset[2] = { 0.0f, 0.0f };

    for (float fill : { 0.0f, 0.3f })
    {
        // A spill of 0 takes the source out of the result, so its being black has no effect here.
        SpriteRendererCharcoal renderer (sheet.get(), &paper, offset, &source, 1.0f, 0.0f);
        renderer.setToothFill (fill);

        // At strength 0.9 a fill of 0.3 gives 0.3 * 0.91 / 0.35 = 0.78 of the stamp's alpha; a
        // fill of 0 gives nothing at all.
        auto factor = [fill] (int, int, const Sprite& s, float) { return std::min (fill * (0.1f + 0.9f * s.textureStrength) / 0.35f, 1.0f); };
        expectMatches (render (renderer, W, H, sprites), referenceRender (W, H, sprites, *sheet, true, nullptr, factor),
                       "tooth fill " + std::to_string (fill));
    }
}

// Wax lies where the paper's level is below a stamp's reach and leaves only a
// thin film on the rest: a light stamp leaves the high half of the paper all
// but bare, a firmer one or a wax that skips less reaches it; the stamp's
// grey-scale colour is kept.
TEST (SpriteRenderer, WaxCoversThePaperBelowTheStampsReachAndSkipsTheRest)
{
    auto sheet = makeSheet();
    const int W = 48, H = 32;

    SxImageAlphaByte paper (16, 16);
    // Vertical stripes eight texels wide: low tooth at level 0.157, high tooth at 0.863, repeating
    // every 16 pixels.
    for (int y = 0; y < paper.height; ++y)
        for (int x = 0; x < paper.width; ++x)
            paper.getRow (y)[x] = (uint8_t) (x < 8 ? 40 : 220);

    const auto source = makeBlackAndGreySource (W, H, [] (int, int) { return true; });
    const float offset[2] = { 0.0f, 0.0f };

    struct Case { float skip, strength; bool reachesHigh; };
    // The second and third cases press equally hard and differ only in the skip, so the change in
    // reach comes from the skip alone.
    for (const auto& c : { Case { 0.5f, 0.3f, false }, Case { 0.5f, 1.6f, false }, Case { 0.2f, 1.6f, true } })
    {
        SpriteList sprites;
        sprites.push_back (makeSprite (*sheet, 0, 4, 4, 40, 24, 0, packed::make (255, 40, 80, 120), 1, c.strength, 0.3f));

        SpriteRendererCharcoal renderer (sheet.get(), &paper, offset, &source, 1.0f, 0.0f);
        renderer.setToothFill (0.3f);
        renderer.setWaxSkip (c.skip);

        auto factor = [&] (int x, int, const Sprite& s, float stampAlpha)
        {
            // All rows are alike and the paper lies at scale 1 without an offset, so row 0 and the
            // remainder by 16 give the level under any pixel.
            const float level = (float) paper.getRow (0)[x % 16] / 255.0f;
            const float reach = 1.0f - c.skip * (2.0f - stampAlpha) * std::clamp (1.25f - 0.6f * s.textureStrength, 0.0f, 1.25f)
                                - 1.5f * (1.0f - stampAlpha);
            // A smooth step over 0.12 of level, centred on the reach, added to a film of 0.15. For
            // skip 0.5 and strength 1.6 a full stamp reaches 1 - 0.5 * 0.29 = 0.855. The high
            // tooth at 0.863 then gives t = 0.44 and a factor of 0.49, just under the 0.55 asked
            // for below; with skip 0.2 the reach is 0.942 and the factor 1.
            const float t = std::clamp ((reach - level + 0.06f) / 0.12f, 0.0f, 1.0f);
            return 0.15f + 0.85f * t * t * (3.0f - 2.0f * t);
        };

        const auto label = "wax skip " + std::to_string (c.skip) + ", strength " + std::to_string (c.strength);
        const auto drawn = render (renderer, W, H, sprites);
        expectMatches (drawn, referenceRender (W, H, sprites, *sheet, true, nullptr, factor), label);
        // Checks the model and not the render: column 12 is high tooth and column 3 low. It
        // confirms that the numbers of each case really fall on the side the case is meant to
        // show.
        EXPECT_EQ (factor (12, 0, *sprites[0], 1.0f) > 0.55f, c.reachesHigh) << label;
        EXPECT_GT (factor (3, 0, *sprites[0], 1.0f), 0.99f) << label;
    }

    // A stamp whose quarters are of four strengths, pressed firmly: its full
    // quarter covers the high tooth, the next (160) skips it, leaving a thin
    // film, but still covers the low tooth.
    SpriteList sprites;
    sprites.push_back (makeSprite (*sheet, 2, 4, 4, 40, 24, 0, packed::make (255, 40, 80, 120), 1, 1.6f, 0.3f));
    SpriteRendererCharcoal renderer (sheet.get(), &paper, offset, &source, 1.0f, 0.0f);
    renderer.setWaxSkip (0.2f);
    const auto drawn = render (renderer, W, H, sprites);

    // Column 12 is high tooth under the stamp's full quarter. With alpha 1 the reach is 0.942,
    // above the tooth at 0.863, so the wax covers it.
    EXPECT_GT (packed::alpha (drawn.getPixel (12, 8)), 200);
    // Column 28 is high tooth again (28 % 16 = 12), but under the quarter of alpha 160. Its reach
    // falls to about 0.36, so only the film is left: 160 * 0.15 = 24, between the two bounds.
    EXPECT_GT (packed::alpha (drawn.getPixel (28, 8)), 0);
    EXPECT_LT (packed::alpha (drawn.getPixel (28, 8)), 40);
    // Column 36 is low tooth (36 % 16 = 4) under the same quarter. A reach of 0.36 is well above
    // 0.157, so the full 160 remains.
    EXPECT_GT (packed::alpha (drawn.getPixel (36, 8)), 150);
}

// Each pixel reads the paper and the source under itself: a grain that
// changes from texel to texel (at scale 1 the lookups hit texel centres) and a
// source with a step show any shift, in one call and over two passes.
TEST (SpriteRenderer, CharcoalStampsReadThePaperAndSourceUnderEachPixel)
{
    auto sheet = makeSheet();
    const int W = 48, H = 32;

    // The sides 7 and 5 differ and do not divide the target's 48 and 32, so swapped axes or tiling
    // from the wrong origin change the grain. The remainder keeps the grain below 200 and the
    // depth above 0.2, so no texel wipes out a stamp.
    SxImageAlphaByte paper (7, 5);
    for (int y = 0; y < paper.height; ++y)
        for (int x = 0; x < paper.width; ++x)
            paper.getRow (y)[x] = (uint8_t) ((x * 37 + y * 61) % 200);

    const auto source = makeBlackAndGreySource (W, H, [] (int, int y) { return y < 13; });

    SpriteList sprites;
    sprites.push_back (makeSprite (*sheet, 0, 2, 3, 40, 26, 0, packed::make (255, 40, 80, 120), 1, 0.4f, 0.3f));
    sprites.push_back (makeSprite (*sheet, 1, 10, 1, 30, 28, 0.4f, packed::make (255, 200, 30, 60), 1, 0.8f, 0.6f));

    const float offset[2] = { 3.0f, 2.0f }, spill = 0.5f;

    auto factor = [&] (int x, int y, const Sprite& s, float)
    {
        // The model's copy of the offset 3, 2 and of the tiling. Pixel 5, 4 reads column 8 % 7 = 1
        // of row 6 % 5 = 1, which holds 37 + 61 = 98, a depth of 0.616.
        const int grain = paper.getRow ((y + 2) % paper.height)[(x + 3) % paper.width];
        const float p = 1.0f - (float) grain / 255.0f;
        const float k1 = y < 13 ? 0.0f : 128.0f / 255.0f;
        return std::min (p * (0.1f + 0.9f * s.textureStrength) / 0.35f, 1.0f)
                * (1.0f - std::min (std::abs (s.options[0] - k1) * 1.65f * spill, 1.0f));
    };

    // One reference serves both renders, since dividing the list between two passes must not
    // change the picture.
    const auto reference = referenceRender (W, H, sprites, *sheet, true, nullptr, factor);

    SpriteRendererCharcoal once (sheet.get(), &paper, offset, &source, 1.0f, spill);
    expectMatches (render (once, W, H, sprites), reference, "one call");

    SpriteList first, second;
    first.push_back (std::make_unique<Sprite> (*sprites[0]));
    second.push_back (std::make_unique<Sprite> (*sprites[1]));

    SxImageRgbaBytes twoPasses (W, H);
    SpriteRendererCharcoal renderer (sheet.get(), &paper, offset, &source, 1.0f, spill);
    {
        const GLLock::ScopedLockType lock (glLock);
        // The second pass does not start a new picture, yet its stamp must still find the paper
        // and source values of its own pixels, as the first one did.
        renderer.renderSprites (twoPasses, first, true, nullptr, true, 0.0f, 1.0f, false);
        renderer.renderSprites (twoPasses, second, true, nullptr, false, 0.0f, 1.0f, true);
    }
    expectMatches (twoPasses, reference, "two passes");
}

namespace
{
    // Two 32 x 32 frames of an 80 x 40 atlas, clear round them: a thin band
    // of soft ink across the middle of the first; the second has no ink.
    std::unique_ptr<SpriteSheet> makeSparseSheet()
    {
        auto* atlas = new SxImageRgbaBytes (80, 40);

        // Inside the first frame, which starts at 4, 4, the ink covers columns 5 to 26 and rows 13
        // to 18. Its alpha runs from 40 to 255 and changes from texel to texel, so a trimmed quad
        // with slightly wrong texture coordinates gives other levels.
        for (int y = 17; y < 23; ++y)
            for (int x = 9; x < 31; ++x)
                atlas->setPixel (packed::make ((uint8_t) (40 + (x * 37 + y * 11) % 216), 200, 30, 60), x, y);

        SxPropertySet description;
        description.setValue ("count", "2");
        for (int k = 1; k <= 2; ++k)
        {
            const juce::String p (k);
            // The frames start at x = 4 and x = 44. Each is 32 wide, which leaves at least 4 clear
            // texels on every side, so filtering at a frame's border picks up nothing from the
            // other.
            description.setValue (p + "_x", 4 + (k - 1) * 40);
            description.setValue (p + "_y", 4);
            description.setValue (p + "_width", 32);
            description.setValue (p + "_height", 32);
        }

        auto sheet = std::make_unique<SpriteSheet>();
        sheet->loadSpriteSheet (atlas, description, 1.0f);
        return sheet;
    }
}

TEST (SpriteRenderer, StampsDrawnOverTheirInkOnlyGiveThePictureOfWholeQuads)
{
    auto sheet = makeSparseSheet();
    const int W = 96, H = 64;
    const auto background = makeBackground (W, H);

    // Larger and smaller than the frame, turned, overlapping, and a frame without ink.
    SpriteList sprites;
    sprites.push_back (makeSprite (*sheet, 0, 4, 4, 64, 64, 0.0f, packed::make (255, 230, 20, 10), 0.9f));
    sprites.push_back (makeSprite (*sheet, 0, 30, 10, 40, 24, 0.7f, packed::make (200, 10, 40, 240), 0.8f));
    sprites.push_back (makeSprite (*sheet, 0, 50, 30, 20, 12, -2.3f, packed::make (255, 90, 250, 0), 1.0f));
    // The frame without ink would be opaque black if any of it were drawn, so a stray pixel stands
    // out over both starts.
    sprites.push_back (makeSprite (*sheet, 1, 10, 20, 50, 40, 0.4f, packed::make (255, 0, 0, 0), 1.0f));

    for (const bool greyScale : { true, false })
        for (const auto* under : { (const SxImageRgbaBytes*) nullptr, &background })
        {
            SpriteRendererVBOTextured inkOnly (sheet.get(), nullptr, 1.0f), whole (sheet.get(), nullptr, 1.0f);
            // The same class with the trimming turned off serves as the reference, so the quads'
            // extent is the only difference between the two renders.
            whole.setDrawsInkOnly (false);
            const auto trimmed = render (inkOnly, W, H, sprites, greyScale, under);
            const auto full = render (whole, W, H, sprites, greyScale, under);

            // The corners of the quads meet other rounding: a level at most.
            int inked = 0, worst = 0;

            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                {
                    const auto a = trimmed.getPixel (x, y), b = full.getPixel (x, y);
                    inked += packed::alpha (b) > 0 ? 1 : 0;

                    // Compares straight colour and alpha without weighting. That is stricter than
                    // expectMatches: even at low alpha a channel may differ by one level only.
                    for (auto channel : { packed::alpha, packed::red, packed::green, packed::blue })
                        worst = std::max (worst, std::abs ((int) channel (a) - (int) channel (b)));
                }

            EXPECT_GT (inked, 200) << greyScale;
            EXPECT_LE (worst, 1) << "grey-scale " << greyScale << ", background " << (under != nullptr);
        }
}

TEST (SpriteRenderer, AStampSmallerThanItsFrameReadsTheNearestTexelALargerOneFiltersThem)
{
    // A 16 x 16 frame of alternate clear and inked columns.
    auto* atlas = new SxImageRgbaBytes (16, 16);
    // Even columns are opaque and odd ones clear, so an alpha in between can only come from mixing
    // two columns.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; x += 2)
            atlas->setPixel (packed::make (255, 255, 255, 255), x, y);

    SxPropertySet description;
    description.setValue ("count", "1");
    description.setValue ("1_width", 16);
    description.setValue ("1_height", 16);
    SpriteSheet sheet;
    sheet.loadSpriteSheet (atlas, description, 1.0f);

    // Half as wide, each pixel lies between an inked and a clear texel; twice
    // as wide, between the centres of two. Unasked, every lookup is filtered.
    struct Case { float width; bool nearestWhenSmaller, filtered; };
    // At width 8, pixel x has its centre at 2x + 1 texels, on the border of two columns: filtering
    // gives about 128, the nearest texel 0 or 255. At width 32, pixel 1 lies at 0.75 texels and
    // mixes three quarters of column 0 with a quarter of column 1, about 191.
    for (const auto c : { Case { 8.0f, true, false }, Case { 32.0f, true, true }, Case { 8.0f, false, true } })
    {
        SpriteList one;
        one.push_back (makeSprite (sheet, 0, 0, 0, c.width, 16, 0.0f, packed::make (255, 0, 0, 0), 1.0f));
        SpriteRendererVBOTextured renderer (&sheet, nullptr, 1.0f);
        renderer.setReadsNearestTexelWhenSmaller (c.nearestWhenSmaller);
        const auto drawn = render (renderer, 40, 16, one);
        int between = 0, inked = 0;

        // Leaves out the stamp's outer pixels, where edge coverage or clamping could give middling
        // values of their own.
        for (int y = 2; y < 14; ++y)
            for (int x = 1; x < (int) c.width - 1; ++x)
            {
                const int a = packed::alpha (drawn.getPixel (x, y));
                // A margin of 8 levels at either end allows for rounding, so nearly clear and
                // nearly full pixels do not count as filtered.
                between += a > 8 && a < 247 ? 1 : 0;
                inked += a > 8 ? 1 : 0;
            }

        EXPECT_GT (inked, 0) << c.width;
        EXPECT_EQ (between > 0, c.filtered) << c.width << ", nearest asked " << c.nearestWhenSmaller << ": "
                                            << between << " pixels between the texels";
    }
}

namespace
{
    // The GL objects a renderer holds (its own names) and the batch's
    // buffers bound at the moment it failed.
    struct HeldObjects
    {
        std::vector<GLuint> textures, framebuffers, buffers;
    };

    // A renderer of either kind that can fail as a draw that runs out of
    // memory half-way does (once the batch has switched blending on and made
    // its framebuffers), and that shows what it holds.
    template <typename Renderer>
    class RendererThatFails : public Renderer
    {
    public:
        using Renderer::Renderer;

        void bindExtraTextures (const SxImageRgbaBytes& target, bool firstPass, bool split) override
        {
            // The flag clears itself as it is read, so one draw fails and the next on the same
            // renderer goes through to the base class. That lets a test draw again with the object
            // that threw.
            if (std::exchange (failsBindingTextures, false))
            {
                // Has to be noted before the throw: once the exception has unwound the draw, the
                // renderer may no longer hold these names.
                heldAtFailure = held();
                throw std::bad_alloc();
            }

            Renderer::bindExtraTextures (target, firstPass, split);
        }

        HeldObjects held() const
        {
            HeldObjects objects;
            // Name 0 means that no object was made, and it is not collected.
            auto keep = [] (std::vector<GLuint>& into, uint32_t name) { if (name != 0) into.push_back (name); };

            for (size_t q = 0; q < this->framebuffers.size(); ++q)
            {
                keep (objects.framebuffers, this->framebuffers[q]);
                keep (objects.textures, this->framebufferTextures[q]);
            }

            keep (objects.textures, this->atlasTexture);
            keep (objects.textures, this->canvasTextureObject);

            // The constant textures are a member of the charcoal renderer only. The compile-time
            // test keeps the access out of the plain renderer's instance, where it would not
            // build.
            if constexpr (std::is_base_of_v<SpriteRendererCharcoal, Renderer>)
                for (auto t : this->pixelConstantTextures)
                    keep (objects.textures, t);

            return objects;
        }

        bool failsBindingTextures = false;
        HeldObjects heldAtFailure;
    };

    // Asks to stop from its n-th question on. At that question, asked between
    // batches on the drawing thread, it notes what the draw holds.
    class StopAtQuestion final : public WorkStop
    {
    public:
        // Has to be constructed on the thread that draws, because the constructor's thread is the
        // one remembered as the drawing thread.
        StopAtQuestion (int n, std::function<void()> atStop) : stopsAt (n), noteHeld (std::move (atStop)) {}

        bool stopRequested() const noexcept override
        {
            // The question may come from several threads, so the count is atomic, and just one
            // caller receives the number that equals stopsAt. It is mutable because the interface
            // asks through a const method.
            const int asked = ++questions;

            // The note queries GL, which works only on the thread that holds the context. It must
            // not throw either, since an exception leaving this noexcept method would end the
            // process.
            if (asked == stopsAt && std::this_thread::get_id() == drawingThread)
                noteHeld();

            // Once the answer is yes it stays yes, so no later question can take the work up
            // again.
            return asked >= stopsAt;
        }

        const int stopsAt;
        const std::function<void()> noteHeld;
        const std::thread::id drawingThread = std::this_thread::get_id();
        mutable std::atomic<int> questions { 0 };
    };

    // What a draw may leave behind on the context.
    struct ContextState
    {
        // The defaults are values that a clean context does not have, so a field that read leaves
        // out fails expectClean.
        bool blend = true;
        GLenum error = GL_NO_ERROR;
        GLint framebuffer = -1, program = -1, arrayBuffer = -1, elementBuffer = -1, activeTexture = -1;
        std::vector<GLint> enabledAttributes, unitsWithTextures;

        static GLint integer (GLenum what)
        {
            GLint value = -1;
            glGetIntegerv (what, &value);
            return value;
        }

        static ContextState read()
        {
            ContextState s;
            // Asked before the queries below, so an error they might raise is not taken for one
            // the draw left.
            s.error = glGetError();
            s.blend = glIsEnabled (GL_BLEND);
            s.framebuffer = integer (GL_FRAMEBUFFER_BINDING);
            s.program = integer (GL_CURRENT_PROGRAM);
            s.arrayBuffer = integer (GL_ARRAY_BUFFER_BINDING);
            s.elementBuffer = integer (GL_ELEMENT_ARRAY_BUFFER_BINDING);
            s.activeTexture = integer (GL_ACTIVE_TEXTURE);

            for (GLint a = 0; a < integer (GL_MAX_VERTEX_ATTRIBS); ++a)
            {
                GLint enabled = 0;
                glGetVertexAttribiv ((GLuint) a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
                if (enabled != 0)
                    s.enabledAttributes.push_back (a);
            }

            for (GLint u = 0; u < integer (GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS); ++u)
            {
                // Texture bindings can be queried only for the active unit, so the loop has to
                // switch through them all. The unit found at the start was saved above and is put
                // back afterwards, which keeps the reading itself from changing the context.
                glActiveTexture ((GLenum) (GL_TEXTURE0 + u));
                if (integer (GL_TEXTURE_BINDING_2D) != 0)
                    s.unitsWithTextures.push_back (u);
            }

            glActiveTexture ((GLenum) s.activeTexture);
            return s;
        }

        // Blending off, nothing bound on any unit or binding point, no
        // attribute array on, no error: as a finished draw leaves the context.
        static void makeClean()
        {
            glDisable (GL_BLEND);
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            glUseProgram (0);
            glBindBuffer (GL_ARRAY_BUFFER, 0);
            glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);

            // Goes up to the context's own limits, not only the attributes and units the renderers
            // use, so leftovers of earlier tests are removed as well.
            for (GLint a = 0; a < integer (GL_MAX_VERTEX_ATTRIBS); ++a)
                glDisableVertexAttribArray ((GLuint) a);

            for (GLint u = 0; u < integer (GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS); ++u)
            {
                glActiveTexture ((GLenum) (GL_TEXTURE0 + u));
                glBindTexture (GL_TEXTURE_2D, 0);
            }

            glActiveTexture (GL_TEXTURE0);

            // GL may hold more than one error flag and returns one a call, so a single call might
            // not clear them.
            while (glGetError() != GL_NO_ERROR) {}
        }

        void expectClean() const
        {
            EXPECT_EQ (error, (GLenum) GL_NO_ERROR) << "an error left for the next user of the context";
            EXPECT_FALSE (blend);
            EXPECT_EQ (framebuffer, 0);
            EXPECT_EQ (program, 0);
            EXPECT_EQ (arrayBuffer, 0);
            EXPECT_EQ (elementBuffer, 0);
            EXPECT_EQ (activeTexture, (GLint) GL_TEXTURE0);
            EXPECT_EQ (enabledAttributes, std::vector<GLint>()) << "vertex attribute arrays left on";
            EXPECT_EQ (unitsWithTextures, std::vector<GLint>()) << "texture units left with a texture";
        }
    };
}

// The context is shared by every layer and filter: a draw that throws leaves
// it as it found it, frees every object it made, and what is drawn next on
// it comes out as it would have without the failure (the renderer's own next
// draw, and a filter pass, which blending left on would have mixed into its
// cleared target). It fails on binding what the stamps read, or on a stop
// asked for once a batch is drawn.
TEST (SpriteRenderer, ADrawThatThrowsLeavesTheContextAsItFoundIt)
{
    auto sheet = makeSheet();
    const int W = 64, H = 48;
    SxImageAlphaByte paper (8, 8);
    std::memset (paper.pixels, 40, paper.getNumBytes());
    const auto source = makeBackground (W, H);
    const float offset[2] = { 3.0f, 5.0f };

    // More stamps than a batch holds: a second batch follows the first. The
    // target is small enough that the pixel constants are filled on this
    // thread without asking the stop, so only the batches ask it.
    auto sprites = makeStampsAcrossTheMiddle (*sheet);
    // Together with the three stamps this makes about 1.2 batches: enough for one boundary between
    // batches, with a second batch still to draw when the stop comes.
    const int perBatch = SpriteRendererVBOTextured::maxSpritesPerBatch;

    for (int i = 0; i < perBatch + perBatch / 5; ++i)
        sprites.push_back (makeSprite (*sheet, 0, (float) (i * 7 % W), (float) (i / W % H), 1, 1, 0,
                                       packed::make (255, (uint8_t) i, (uint8_t) (i >> 4), 90), 0.5f));

    enum class Failure { bindingTextures, stopAfterABatch };
    enum class Medium { plain, charcoal, charcoalReadingConstantsThroughTexture };

    struct Case
    {
        Medium medium;
        Failure failure;
    };

    const Case cases[] = { { Medium::charcoal, Failure::bindingTextures },
                           { Medium::plain, Failure::bindingTextures },
                           { Medium::plain, Failure::stopAfterABatch },
                           { Medium::charcoal, Failure::stopAfterABatch },
                           { Medium::charcoalReadingConstantsThroughTexture, Failure::stopAfterABatch } };

    // Generic over the two renderers: failing is the one that throws, and sound is an equal one
    // that shows what the picture should be. A limit of 0 leaves the texture size alone; any other
    // is set on both, so their pictures stay comparable.
    auto drawThatThrows = [&] (const Case& c, auto& failing, auto& sound, int limit)
    {
        if (limit > 0)
        {
            sound.setMaximumTextureSize (limit);
            failing.setMaximumTextureSize (limit);
        }

        // Drawn before the context is cleaned, so nothing this render leaves can be blamed on the
        // failing draw.
        const auto expected = render (sound, W, H, sprites);
        std::unique_ptr<SxImageRgbaBytes> filtered;

        {
            const GLLock::ScopedLockType lock (glLock);
            ASSERT_TRUE (GPUImageOpenGLESContext::useContext());
            // Gives a known start. Whatever expectClean finds afterwards was then left by the draw
            // that threw.
            ContextState::makeClean();

            SxImageRgbaBytes target (W, H);
            HeldObjects made;

            if (c.failure == Failure::bindingTextures)
            {
                failing.failsBindingTextures = true;
                // Thrown from inside the draw, with the framebuffers already made; the names were
                // copied out at that moment.
                EXPECT_THROW (failing.renderSprites (target, sprites, true, nullptr, true, 0.0f, 1.0f, true),
                              std::bad_alloc);
                made = failing.heldAtFailure;
            }
            else
            {
                // The first question lets the first batch through and the second one stops the
                // draw. At that point the batch's buffers are still bound, so their names can be
                // read from the context; the renderer's own members do not list them.
                const StopAtQuestion stop (2, [&]
                {
                    made = failing.held();
                    made.buffers = { (GLuint) ContextState::integer (GL_ARRAY_BUFFER_BINDING),
                                     (GLuint) ContextState::integer (GL_ELEMENT_ARRAY_BUFFER_BINDING) };
                });

                // The stop answers only while this scope lives. It ends with the branch, so the
                // filter pass and the repeated draw below run without it.
                const workstop::Scope answering (&stop);
                EXPECT_THROW (failing.renderSprites (target, sprites, true, nullptr, true, 0.0f, 1.0f, true),
                              WorkStopped);
                EXPECT_EQ (stop.questions.load(), 2) << "the stop asked once a batch, the second batch never drawn";
                EXPECT_EQ (made.buffers.size(), 2u) << "the stop came from between the batches";
                for (auto b : made.buffers)
                    EXPECT_NE (b, 0u);
            }

            ContextState::read().expectClean();

            // A limit of 33 cuts the 64 x 48 target into four pieces, each with a framebuffer of
            // its own.
            const size_t pieces = limit > 0 ? 4 : 1;
            EXPECT_EQ (made.framebuffers.size(), pieces);
            EXPECT_GT (made.textures.size(), pieces) << "the framebuffers' textures and the atlas at least";

            // Nothing has made a name since the throw: one the draw made
            // exists only if it was never freed.
            for (auto t : made.textures)
                EXPECT_FALSE (glIsTexture (t)) << "texture " << t << " made by the draw";
            for (auto f : made.framebuffers)
                EXPECT_FALSE (glIsFramebuffer (f)) << "framebuffer " << f << " made by the draw";
            for (auto b : made.buffers)
                EXPECT_FALSE (glIsBuffer (b)) << "buffer " << b << " made by the draw";

            // Runs on the context just as the failed draw left it, with no cleaning in between, so
            // a leftover setting would show in its output.
            lumivale::test::PassThroughFilter pass;
            pass.initialize();
            filtered = lumivale::test::runChain (source, pass, pass);
            pass.releaseGpuResources();
        }

        // The pass copies its translucent input as it is; blending would have darkened it.
        EXPECT_EQ (lumivale::test::maxDifference (*filtered, source), 0) << "the filter pass after the failure";
        // The same renderer that threw draws the whole list again. The result must equal that of
        // the renderer that did not fail, so no half-made state may survive inside the object.
        EXPECT_EQ (lumivale::test::maxDifference (render (failing, W, H, sprites), expected), 0) << "the next draw";
    };

    // Each failure runs with the target in one piece and cut in four. With four pieces, the
    // objects of all the pieces have to be freed and not just those of the current one.
    for (const auto& c : cases)
        for (const int limit : { 0, W / 2 + 1 })
        {
            SCOPED_TRACE (std::string (c.medium == Medium::plain ? "plain on paper" : "charcoal")
                          + (c.medium == Medium::charcoalReadingConstantsThroughTexture ? " reading its constants through a texture" : "")
                          + (c.failure == Failure::bindingTextures ? ", failing to bind its textures" : ", stopped after a batch")
                          + (limit == 0 ? ", in one piece" : ", split in four"));

            if (c.medium == Medium::plain)
            {
                RendererThatFails<SpriteRendererVBOTextured> failing (sheet.get(), &paper, 2.0f);
                SpriteRendererVBOTextured sound (sheet.get(), &paper, 2.0f);
                drawThatThrows (c, failing, sound, limit);
            }
            else
            {
                RendererThatFails<SpriteRendererCharcoal> failing (sheet.get(), &paper, offset, &source, 2.0f, 0.8f);
                SpriteRendererCharcoal sound (sheet.get(), &paper, offset, &source, 2.0f, 0.8f);
                const bool throughTexture = c.medium == Medium::charcoalReadingConstantsThroughTexture;
                failing.setReadsConstantsThroughTexture (throughTexture);
                // The sound renderer is switched too, so both draw along the same path and the
                // comparison turns on the failure alone.
                sound.setReadsConstantsThroughTexture (throughTexture);
                drawThatThrows (c, failing, sound, limit);
            }
        }
}

// Charcoal lets the driver drop its pixel constants with a draw that writes
// nothing; a last pass that drew no stamp has no framebuffer of its own bound
// for it, and the context has no default one.
TEST (SpriteRenderer, ALastPassThatDrawsNothingLeavesNoErrorOnTheContext)
{
    auto sheet = makeSheet();
    const int W = 64, H = 48;
    SxImageAlphaByte paper (8, 8);
    std::memset (paper.pixels, 40, paper.getNumBytes());
    const auto source = makeBackground (W, H);
    const float offset[2] = { 3.0f, 5.0f };
    const auto sprites = makeStampsAcrossTheMiddle (*sheet);

    SpriteRendererCharcoal once (sheet.get(), &paper, offset, &source, 2.0f, 0.8f);
    once.setReadsConstantsThroughTexture (true);
    // Also makes the process's read-back tables, which read the error flag when made.
    const auto expected = render (once, W, H, sprites);

    SpriteRendererCharcoal renderer (sheet.get(), &paper, offset, &source, 2.0f, 0.8f);
    renderer.setReadsConstantsThroughTexture (true);
    SxImageRgbaBytes twoPasses (W, H);
    {
        const GLLock::ScopedLockType lock (glLock);
        while (glGetError() != GL_NO_ERROR) {}

        // Draws every stamp but leaves the result in the framebuffer.
        renderer.renderSprites (twoPasses, sprites, true, nullptr, true, 0.0f, 1.0f, false);
        // An end fraction of 0 takes no sprite from the list, so this call only finishes the
        // picture and reads it back.
        renderer.renderSprites (twoPasses, sprites, true, nullptr, false, 0.0f, 0.0f, true);
        EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR);
    }

    // An empty last pass must also give the full picture of the first one, not just a quiet error
    // flag.
    EXPECT_TRUE (samePixels (twoPasses, expected));
}

TEST (SpriteRenderer, WithoutAGpuTheTargetKeepsItsPixels)
{
    auto sheet = makeSheet();
    SpriteList sprites;
    sprites.push_back (makeSprite (*sheet, 0, 0, 0, 20, 20, 0, packed::make (255, 255, 0, 0), 1));

    auto target = makeBackground (24, 24);
    const std::unique_ptr<SxImageRgbaBytes> before (target.clone());

    // Set before the renderer is built, so its construction and its draw both happen without a
    // context. The setting is shared by the process and has to be turned back before the test
    // ends, or later tests would find the GPU disabled too.
    GPUImageOpenGLESContext::setDisabledForTesting (true);
    {
        SpriteRendererVBOTextured renderer (sheet.get(), nullptr, 1.0f);
        const GLLock::ScopedLockType lock (glLock);
        // No background is passed, so a draw that went ahead would have replaced the target's
        // pixels with transparent ones and the stamp.
        renderer.renderSprites (target, sprites, true, nullptr, true, 0.0f, 1.0f, true);
    }
    GPUImageOpenGLESContext::setDisabledForTesting (false);

    EXPECT_TRUE (samePixels (target, *before));
}
