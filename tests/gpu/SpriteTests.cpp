/*
 * Checks the matrix helpers, a sprite's defaults and the sprite sheet: reading frames from a
 * description, turning the atlas to RGBA order, texture coordinates, fitted sizes and ink bounds.
 * Most sheet tests build a property set with describe(), hand it to loadSpriteSheet together with
 * an atlas or null and a scale, then compare the resulting frames with numbers worked out by hand.
 * Description keys count frames from 1 while the sheet's frames count from 0, and a region's right
 * and bottom name its last texel, not the edge beyond it.
 */
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "gpu/Matrix4.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteSheet.h"
#include <gtest/gtest.h>

namespace
{
    // Values go in as strings, so the loader has to turn them into numbers itself. A key left out
    // of the list stays absent, which the cases for missing sizes and a missing count rely on.
    SxPropertySet describe (std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        SxPropertySet set;
        for (auto& p : pairs)
            set.setValue (p.first, p.second);
        return set;
    }

    void expectRegion (const ImageRegion& r, float l, float t, float rt, float b)
    {
        EXPECT_FLOAT_EQ (r.left, l);
        EXPECT_FLOAT_EQ (r.top, t);
        EXPECT_FLOAT_EQ (r.right, rt);
        EXPECT_FLOAT_EQ (r.bottom, b);
    }
}

TEST (Matrix4, OrthoTimesTranslationMapsTargetPixelsIntoAQuadrant)
{
    Matrix4 ortho, shift;
    // The scales are 2 / 100 and 2 / 50; a z range of -1 to 1 gives -2 / 2. The offsets sit in
    // elements 12 to 14, as column-major storage has them.
    makeOrtho (ortho, 0.0f, 100.0f, 0.0f, 50.0f, -1.0f, 1.0f);
    EXPECT_FLOAT_EQ (ortho[0], 0.02f);
    EXPECT_FLOAT_EQ (ortho[5], 0.04f);
    EXPECT_FLOAT_EQ (ortho[10], -1.0f);
    EXPECT_FLOAT_EQ (ortho[12], -1.0f);
    EXPECT_FLOAT_EQ (ortho[13], -1.0f);
    EXPECT_FLOAT_EQ (ortho[14], 0.0f);
    EXPECT_FLOAT_EQ (ortho[15], 1.0f);

    makeTranslation (shift, -100.0f, -50.0f, 0.0f);
    EXPECT_FLOAT_EQ (shift[12], -100.0f);
    EXPECT_FLOAT_EQ (shift[13], -50.0f);

    // In place: the output is the left operand.
    multiply (ortho, ortho, shift);

    // Target pixel (150, 75) is the middle of the quadrant at (100, 50).
    const float p[4] = { 150.0f, 75.0f, 0.0f, 1.0f };
    float out[4] = {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r] += ortho[4 * c + r] * p[c];

    // In x, 0.02 x (150 - 100) - 1 = 0, and in y, 0.04 x (75 - 50) - 1 = 0. An absolute tolerance
    // is used because EXPECT_FLOAT_EQ allows almost no rounding error around zero.
    EXPECT_NEAR (out[0], 0.0f, 1e-6f);
    EXPECT_NEAR (out[1], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ (out[3], 1.0f);

    // Column-major product: A x B with B the identity is A, with A the identity is B.
    Matrix4 identity, a = shift;
    makeIdentity (identity);
    // The extra element makes the product depend on the operands' order.
    a[1] = 3.0f; // row 1, column 0
    Matrix4 product;
    multiply (product, a, identity);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (product[i], a[i]);
    multiply (product, identity, a);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (product[i], a[i]);

    // Row 1 of a times column 3 of shift: 3 x (-100) + 1 x (-50) + a[13].
    multiply (product, a, shift);
    // This comes to -300 - 50 - 50 = -400; with the operands swapped, the element would be -50 -
    // 50 = -100.
    EXPECT_FLOAT_EQ (product[13], 3.0f * -100.0f + 1.0f * -50.0f + a[13]);
}

TEST (Sprite, NewSpriteIsOpaqueBlackUnrotatedAtTheOrigin)
{
    Sprite s;
    // 255 is 0x000000ff: opaque black keeps its alpha in the lowest byte.
    EXPECT_EQ (s.color, 255u);
    EXPECT_EQ (s.opacity, 1.0f);
    EXPECT_EQ (s.size[0], 0.0f);
    EXPECT_EQ (s.size[1], 0.0f);
    EXPECT_EQ (s.position[0], 0.0f);
    EXPECT_EQ (s.position[1], 0.0f);
    EXPECT_EQ (s.rotation, 0.0f);
    EXPECT_EQ (s.frameIndex, 0);
}

TEST (SpriteSheet, ReadsFramesFromTheDescription)
{
    struct Case
    {
        const char* what;
        SxPropertySet description;
        float scale;
        // The frames expected after loading, in order; their number is also the expected frame
        // count.
        std::vector<ImageRegion> regions;
    };

    // The last texel is start plus size less one: 10 + 30 - 1 = 39. Scaling comes before the one
    // is taken off, so at a quarter the right side is 40 x 0.25 - 1 = 9, not 39 x 0.25. Skipped
    // frames leave no gap: in the case without areas, the description's frame 2 becomes index 0.
    const std::vector<Case> cases = {
        { "three frames, index 0 from frame 1",
          describe ({ { "count", "3" },
                      { "1_name", "a" }, { "1_x", "10" }, { "1_y", "20" }, { "1_width", "30" }, { "1_height", "40" },
                      { "2_name", "b" }, { "2_x", "0" }, { "2_y", "0" }, { "2_width", "5" }, { "2_height", "6" },
                      { "3_name", "c" }, { "3_x", "1" }, { "3_y", "2" }, { "3_width", "3" }, { "3_height", "4" },
                      { "4_name", "beyond count" }, { "4_width", "9" }, { "4_height", "9" } }),
          1.0f, { ImageRegion::of (10, 20, 39, 59), ImageRegion::of (0, 0, 4, 5), ImageRegion::of (1, 2, 3, 5) } },
        { "scaled to a quarter-size atlas",
          describe ({ { "count", "1" }, { "1_x", "10" }, { "1_y", "20" }, { "1_width", "30" }, { "1_height", "40" } }),
          0.25f, { ImageRegion::of (2.5f, 5.0f, 9.0f, 14.0f) } },
        { "a count of 2.9 is 2",
          describe ({ { "count", "2.9" }, { "1_width", "1" }, { "1_height", "1" }, { "2_width", "2" }, { "2_height", "2" },
                      { "3_width", "3" }, { "3_height", "3" } }),
          1.0f, { ImageRegion::of (0, 0, 0, 0), ImageRegion::of (0, 0, 1, 1) } },
        { "a negative count is none",
          describe ({ { "count", "-1" }, { "1_width", "1" }, { "1_height", "1" } }), 1.0f, {} },
        { "no count is none", describe ({ { "1_width", "1" }, { "1_height", "1" } }), 1.0f, {} },
        { "frames without area are skipped",
          describe ({ { "count", "4" }, { "1_width", "0" }, { "1_height", "5" }, { "2_x", "3" }, { "2_width", "4" }, { "2_height", "4" },
                      { "3_width", "4" }, { "4_width", "-2" }, { "4_height", "2" } }),
          1.0f, { ImageRegion::of (3, 0, 6, 3) } },
        // A huge count from a damaged file is bounded by the keys present.
        { "a huge count", describe ({ { "count", "2000000000" }, { "1_width", "2" }, { "1_height", "2" } }),
          1.0f, { ImageRegion::of (0, 0, 1, 1) } },
    };

    for (const auto& c : cases)
    {
        SpriteSheet sheet;
        sheet.loadSpriteSheet (nullptr, c.description, c.scale);
        // Fatal on a mismatch, because the loop below indexes the frames by the expected count.
        ASSERT_EQ (sheet.getNumFrames(), (int) c.regions.size()) << c.what;

        for (size_t i = 0; i < c.regions.size(); ++i)
        {
            // Failures inside expectRegion point at the helper's own lines, so the trace adds
            // which case was running.
            SCOPED_TRACE (c.what);
            const auto& r = c.regions[i];
            expectRegion (sheet.frames[i].region, r.left, r.top, r.right, r.bottom);
        }
    }

    SpriteSheet named;
    named.loadSpriteSheet (nullptr, cases[0].description, 1.0f);
    EXPECT_EQ (named.frames[0].name, "a");
    EXPECT_EQ (named.frames[2].name, "c");
}

TEST (SpriteSheet, LoadsFromDescriptionTextAndTurnsTheAtlasToRgbaOrder)
{
    const auto text = describe ({ { "count", "1" }, { "1_x", "10" }, { "1_y", "20" }, { "1_width", "30" }, { "1_height", "40" } })
                          .toXmlString();

    // One complete description, one cut off in the middle of its XML and an empty one; the last
    // two must give no frames.
    for (const juce::String& description : { text, juce::String ("<plist><dict><key>count"), juce::String() })
    {
        // The sheet is handed the atlas and nothing here deletes it; the pointer is read only
        // while the sheet is in scope.
        auto* atlas = new SxImageRgbaBytes (100, 200);
        // Alpha comes first in the arguments, and four different values make any mix-up of the
        // channels show.
        atlas->fill (packed::make (4, 1, 2, 3));

        SpriteSheet sheet;
        sheet.loadSpriteSheet (atlas, description, 1.0f);

        EXPECT_EQ (sheet.getNumFrames(), description == text ? 1 : 0);
        // Red first, alpha last, whether or not the description parsed.
        EXPECT_EQ (atlas->pixels[0], 1);
        EXPECT_EQ (atlas->pixels[3], 4);
        // The last pixel's red, to show that the conversion reaches the end of the image.
        EXPECT_EQ (atlas->pixels[(100 * 200 - 1) * 4], 1);
    }
}

TEST (SpriteSheet, TexCoordsFitsAndSetFrame)
{
    auto* atlas = new SxImageRgbaBytes (100, 200);
    SpriteSheet sheet;
    sheet.loadSpriteSheet (atlas,
                           describe ({ { "count", "3" },
                                       { "1_x", "10" }, { "1_y", "20" }, { "1_width", "30" }, { "1_height", "40" },
                                       { "2_width", "40" }, { "2_height", "30" },
                                       { "3_width", "20" }, { "3_height", "20" } }),
                           1.0f);

    float uv[8];
    sheet.getFrameTexCoords (0, uv);
    // Corners run left top, right top, right bottom, left bottom. The far sides use the last
    // texel: 39 / 100 = 0.39 and 59 / 200 = 0.295.
    const float expected[8] = { 0.1f, 0.1f, 0.39f, 0.1f, 0.39f, 0.295f, 0.1f, 0.295f };
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (uv[i], expected[i]) << i;

    Sprite sprite;
    sprite.setFrame (sheet, 0);
    EXPECT_EQ (sprite.frameIndex, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (sprite.texCoords[i], expected[i]);

    struct Fit { int frame; float w, h; float fw, fh; };
    // The frame's proportions are kept inside the given box: 30 x 40 in 100 x 100 grows by min
    // (3.33, 2.5) to 75 x 100. The full 30 x 40 counts here, not the 29 x 39 between first and
    // last texels.
    for (auto f : { Fit { 0, 100, 100, 75, 100 }, Fit { 1, 100, 100, 100, 75 }, Fit { 2, 100, 100, 100, 100 },
                    Fit { 2, 30, 80, 30, 30 } })
    {
        const auto fitted = sheet.fitSizeToFrame (f.frame, f.w, f.h);
        EXPECT_FLOAT_EQ (fitted.x, f.fw) << f.frame;
        EXPECT_FLOAT_EQ (fitted.y, f.fh) << f.frame;
    }

    // The smallest side over the three fitted frames: 75 x 100, 100 x 75 and 100 x 100.
    EXPECT_FLOAT_EQ (sheet.getSmallestFittedDimension (100, 100), 75.0f);

    SpriteSheet empty;
    // Without frames the result is a large number rather than zero.
    EXPECT_FLOAT_EQ (empty.getSmallestFittedDimension (100, 100), 50000.0f);
}

TEST (SpriteSheet, InkBoundsLeaveOutOnlyTexelsNoLookupCanWeigh)
{
    // A 64 x 64 atlas: a frame with ink in a box, an empty one, one at the
    // atlas's corner, and one whose only ink lies a texel past its top edge.
    auto* atlas = new SxImageRgbaBytes (64, 64);
    // Fills a box, both corners included, with partly transparent white.
    auto ink = [atlas] (int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                atlas->setPixel (packed::make (90, 255, 255, 255), x, y);
    };
    ink (16, 18, 21, 23);
    ink (2, 50, 5, 55);
    // Row 33 is one above frame 3, which starts at 34, but four below frame 1, which ends at 29
    // and so still counts as empty.
    ink (44, 33, 44, 33);

    SpriteSheet sheet;
    sheet.loadSpriteSheet (atlas,
                           describe ({ { "count", "4" },
                                       { "1_x", "10" }, { "1_y", "10" }, { "1_width", "20" }, { "1_height", "20" },
                                       { "2_x", "34" }, { "2_y", "10" }, { "2_width", "20" }, { "2_height", "20" },
                                       { "3_x", "0" }, { "3_y", "40" }, { "3_width", "20" }, { "3_height", "24" },
                                       { "4_x", "34" }, { "4_y", "34" }, { "4_width", "20" }, { "4_height", "20" } }),
                           1.0f);

    struct Case { int frame; bool any; float left, top, right, bottom; };
    // For frame 0 the ink spans x 16 to 21, giving 16 - 2 = 14 and 21 + 1 + 2 = 24. Frame 2's
    // bottom would be 58 by that rule but stays at 63, the atlas's last row. Frame 3's top would
    // be 31 and is held at the frame's own 34.
    const Case cases[] = {
        // The ink's first texels less two, its last texels' far edges plus two.
        { 0, true, 14 / 64.0f, 16 / 64.0f, 24 / 64.0f, 26 / 64.0f },
        { 1, false, 0, 0, 0, 0 },
        // Sides at the atlas's edges stay the frame's.
        { 2, true, 0.0f, 48 / 64.0f, 8 / 64.0f, 63 / 64.0f },
        // Ink a texel outside is weighed by lookups at the frame's edge.
        { 3, true, 42 / 64.0f, 34 / 64.0f, 47 / 64.0f, 36 / 64.0f },
    };

    for (const auto& c : cases)
    {
        float bounds[4];
        EXPECT_EQ (sheet.getInkTexCoords (c.frame, bounds), c.any) << c.frame;

        // The bounds start uninitialised and are compared only where ink is reported.
        if (c.any)
        {
            EXPECT_FLOAT_EQ (bounds[0], c.left) << c.frame;
            EXPECT_FLOAT_EQ (bounds[1], c.top) << c.frame;
            EXPECT_FLOAT_EQ (bounds[2], c.right) << c.frame;
            EXPECT_FLOAT_EQ (bounds[3], c.bottom) << c.frame;
        }
    }

    // A frame changed after loading: the whole frame, ink or not.
    sheet.frames[1].region = ImageRegion::of (34, 10, 43, 19);
    float whole[4];
    // The same frame was reported empty above; that answer must not outlive the region it was
    // found for. The sides are the new region's own, without the two-texel margin.
    EXPECT_TRUE (sheet.getInkTexCoords (1, whole));
    EXPECT_FLOAT_EQ (whole[0], 34 / 64.0f);
    EXPECT_FLOAT_EQ (whole[2], 43 / 64.0f);
}
