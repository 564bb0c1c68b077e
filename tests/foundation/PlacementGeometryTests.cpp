/*
 * Checks how a placement, a centred, sized and turned rectangle, maps between picture pixels and
 * its own unit square, and how it is dragged, hit-tested, drawn and stored. Many tests build one
 * with square, run a table of cases through one operation and compare points through expectPoint.
 * The unit coordinates u and v link the parts: corners, handles, warping and following another
 * placement can all be worked out from them by hand. The storage tests write a placement into a
 * property set nested in another and read it back. Saving and loading there use the same mode
 * number, because a mode 1 entry holds thousandths of the picture while a mode 4 entry holds plain
 * pixels.
 */
#include <gtest/gtest.h>
#include "ImageTestHelpers.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/SxPlacement.h"
#include "foundation/SxPropertySet.h"
#include "foundation/SxSegment.h"
#include "tests/PlacementFixtures.h"
#include <cmath>

using namespace lumivale::test;
using P = juce::Point<float>;

namespace
{
    // The angle is in radians. The defaults cover 0 to 100 on both axes, so dividing a pixel
    // coordinate by 100 gives u or v and the expected numbers can be checked by hand.
    SxPlacement square (float cx = 50.0f, float cy = 50.0f, float w = 100.0f, float h = 100.0f, double angle = 0.0)
    {
        return makePlacement (cx, cy, w, h, angle);
    }

    // A failure is reported at the lines in here whoever the caller is, so the label is what tells
    // the table rows apart. The tolerance absorbs float rounding from the turn and the scaling.
    void expectPoint (P actual, P expected, const char* what, float tolerance = 1e-4f)
    {
        EXPECT_NEAR (actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR (actual.y, expected.y, tolerance) << what;
    }
}

TEST (PlacementGeometry, CornersMappingsAndHandles)
{
    auto t = square();
    // Corner numbers count v first: c1 is one step along v, c2 one step along u, c3 both. In
    // binary the high bit picks u and the low bit v, and code that indexes corners depends on this
    // order.
    expectPoint (t.corners[0], { 0, 0 }, "c0");
    expectPoint (t.corners[1], { 0, 100 }, "c1");
    expectPoint (t.corners[2], { 100, 0 }, "c2");
    expectPoint (t.corners[3], { 100, 100 }, "c3");
    // For a plain rectangle these terms must be exactly 0, which is why they are compared without
    // a tolerance.
    EXPECT_EQ (t.projectiveCoefficients[0], 0.0f);
    EXPECT_EQ (t.projectiveCoefficients[1], 0.0f);
    EXPECT_EQ (t.projectiveCoefficients[2], 0.0f);
    EXPECT_FLOAT_EQ (t.inverseEdgeCross, 0.01f);

    float x = 25, y = 75;
    // The mapping overwrites its arguments: 25 / 100 and 75 / 100 come back in x and y. The
    // forward call below takes those results as its input, so the two together prove the round
    // trip.
    t.inverseMapPoint (x, y);
    expectPoint ({ x, y }, { 0.25f, 0.75f }, "inverse map");
    t.mapUnitPoint (x, y);
    expectPoint ({ x, y }, { 25, 75 }, "forward map");

    // Handles 0 to 3 are the corners in corner order, then come the middles of the top, bottom,
    // left and right edges. The drag cases below use the same numbers.
    const P handles[] = { { 0, 0 }, { 0, 100 }, { 100, 0 }, { 100, 100 }, { 50, 0 }, { 50, 100 }, { 0, 50 }, { 100, 50 } };
    for (int h = 0; h < 8; ++h)
        expectPoint (t.getHandlePosition (h), handles[h], "handle");

    // Region edges are inclusive: a placement 100 pixels wide from 0 ends at pixel 99, not 100.
    EXPECT_EQ (getTransformBounds (t), ImageRegion::of (0, 0, 99, 99));

    // A quarter turn: c0 at the bottom left, u running up the picture.
    const auto turned = square (50, 50, 100, 100, juce::MathConstants<double>::halfPi);
    expectPoint (turned.corners[0], { 0, 100 }, "turned c0");
    expectPoint (turned.corners[2], { 0, 0 }, "turned c2");
    // (0, 75) is 25 of 100 pixels up from c0 at (0, 100), so u = 0.25, and it lies on the edge
    // between c0 and c2, where v is 0.
    x = 0; y = 75;
    turned.inverseMapPoint (x, y);
    expectPoint ({ x, y }, { 0.25f, 0.0f }, "turned inverse map");
}

TEST (PlacementGeometry, DragHandle)
{
    // Without the modifier the opposite edge stays: the right edge at 130 with the left at 0 gives
    // width 130 and centre 65. With it the centre stays and the distance counts twice: 2 x (130 -
    // 50) = 160. No side shrinks below 50 here, so the left edge dragged to 150 stops at 50,
    // keeping the right edge at 100 and the centre at 75.
    struct Case { const char* what; int handle; P point; bool modifier; P size, centre; };
    const Case cases[] = {
        { "right edge about the centre", 7, { 130, 50 }, true, { 160, 100 }, { 50, 50 } },
        { "right edge, left edge stays", 7, { 130, 50 }, false, { 130, 100 }, { 65, 50 } },
        { "left edge past the right edge", 6, { 150, 50 }, false, { 50, 100 }, { 75, 50 } },
        { "top edge up", 4, { 50, -20 }, false, { 100, 120 }, { 50, 40 } },
        { "bottom edge ignores the other axis", 5, { 999, 130 }, false, { 100, 130 }, { 50, 65 } },
        // 2 x 60 - 100 = 20: held at the minimum as well
        { "about the centre below the minimum", 5, { 50, 60 }, true, { 100, 50 }, { 50, 50 } },
        { "about the centre past it", 7, { 20, 50 }, true, { 50, 100 }, { 50, 50 } },
        { "corner handles do nothing", 2, { 500, 500 }, false, { 100, 100 }, { 50, 50 } },
    };

    for (const auto& c : cases)
    {
        // Each row starts from a fresh placement, because a drag changes size and centre and would
        // carry over into the next row.
        auto t = square();
        t.dragHandle (c.handle, c.point, c.modifier, { 50, 50 });
        expectPoint (t.scale, c.size, c.what);
        expectPoint (t.center, c.centre, c.what);

        // The tools' form: symmetric or keep-centre stands for the modifier.
        auto u = square();
        // One flag is set at a time, the modifier going into the first here and into the second
        // below, so either alone has to act as the modifier does.
        SxTransform::dragHandle (u, c.handle, c.point, c.modifier, false, 50, 50);
        expectPoint (u.scale, c.size, c.what);
        auto v = square();
        SxTransform::dragHandle (v, c.handle, c.point, false, c.modifier, 50, 50);
        expectPoint (v.center, c.centre, c.what);
    }

    // Turned a quarter, the right edge (handle 7) points up the picture.
    auto turned = square (50, 50, 100, 100, juce::MathConstants<double>::halfPi);
    // The left edge is now at the bottom, y = 100, and stays. From there up to -30 is 130, which
    // becomes scale x and not y, since the size is measured along the placement's own axes. The
    // centre is (100 - 30) / 2 = 35.
    turned.dragHandle (7, { 50, -30 }, false, { 50, 50 });
    expectPoint (turned.scale, { 130, 100 }, "turned");
    expectPoint (turned.center, { 50, 35 }, "turned");
}

TEST (PlacementGeometry, CoverageAndEmptyPlacements)
{
    const auto t = square();

    // With feathering, coverage falls in a line over the pixel outside the left edge: half a pixel
    // out leaves 0.5. Off a corner the two axes multiply, 0.5 x 0.5 = 0.25. Without feathering a
    // point is either in or out.
    struct Case { P point; bool feather; float coverage; };
    const Case cases[] = {
        { { -0.5f, 50 }, true, 0.5f },
        { { -1.0f, 50 }, true, 0.0f },
        { { 100.5f, 50 }, true, 0.5f },
        { { -0.5f, -0.5f }, true, 0.25f },
        { { 99.5f, 50 }, false, 1.0f },
        { { 100.0f, 50 }, false, 0.0f },    // u = 1 is outside
        { { 100.0f, 50 }, true, 0.0f },
        { { 50, 50 }, true, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (t.getCoverage (c.feather, c.point), c.coverage, 1e-6f) << c.point.x << ", " << c.point.y;

    // One pixel outside is exactly 0, not a rounding residue.
    EXPECT_EQ (t.getCoverage (true, { -1.0f, 50 }), 0.0f);
    // Hit testing reaches into the feathered border: half a pixel out still hits, a full pixel
    // out, where the coverage is 0, does not.
    EXPECT_TRUE (t.containsPoint ({ -0.5f, 50 }));
    EXPECT_FALSE (t.containsPoint ({ -1.0f, 50 }));

    // Zero or non-finite size: nothing covered, no bounds, nothing drawn.
    const float nan = std::nanf ("");
    // The last two have an ordinary size but a NaN centre or angle, so testing the size alone
    // would not catch them.
    const SxPlacement empties[] = { square (50, 50, 0, 100), square (50, 50, 100, 0), square (50, 50, nan, 100),
                                    square (50, 50, INFINITY, 100), square (nan, 50, 100, 100),
                                    square (50, 50, 100, 100, std::nan ("")) };

    for (auto e : empties)
    {
        EXPECT_EQ (e.getCoverage (true, { 50, 50 }), 0.0f);
        EXPECT_FALSE (e.containsPoint (e.center));
        EXPECT_TRUE (getTransformBounds (e).isNoRegion());

        // The source is a single full pixel and the clip is open, so one wrongly covered
        // destination pixel would show among the 64 zeros.
        SxImageAlphaByte destination (8, 8);
        e.warpAlphaImage (destination, alphaImage (1, 1, { 255 }), std::nullopt, true, true, 1.0f);
        EXPECT_EQ (bytesOf (destination), std::vector<int> (64, 0));
    }

    // Far-off corners saturate instead of overflowing.
    const auto huge = square (0, 0, 1e30f, 1e30f);
    const auto bounds = getTransformBounds (huge);
    // The corners lie near 5e29, far beyond the int range of about 2.1e9, and converting such a
    // float to int is undefined in C++. The limits are loose because only saturation matters, not
    // the exact end value.
    EXPECT_LE (bounds.left, -2e9f);
    EXPECT_GE (bounds.right, 2e9f);
}

TEST (PlacementGeometry, ClipRegionToBounds)
{
    const auto bounds = ImageRegion::of (0, 0, 99, 99);
    // A missing region and one of four zeros both mean the whole bounds, although with inclusive
    // edges four zeros could also be read as the single pixel (0, 0). Otherwise each edge is
    // clamped by itself, so a region wholly outside shrinks to the nearest pixel, (99, 99), and
    // does not become empty.
    struct Case { ImageRegion region, expected; };
    const Case cases[] = {
        { ImageRegion::none(), bounds },
        { ImageRegion::of (0, 0, 0, 0), bounds },
        { ImageRegion::of (-10, 5, 200, 50), ImageRegion::of (0, 5, 99, 50) },
        { ImageRegion::of (150, 150, 300, 300), ImageRegion::of (99, 99, 99, 99) },
        { ImageRegion::of (10, 20, 30, 40), ImageRegion::of (10, 20, 30, 40) },
    };

    for (const auto& c : cases)
    {
        auto r = c.region;
        // The region is changed in place and also returned, and both results have to agree.
        EXPECT_EQ (clipRegionToBounds (r, bounds), c.expected);
        EXPECT_EQ (r, c.expected);
    }
}

TEST (PlacementGeometry, IntersectSegments)
{
    // The crossing is found on whole-number ends and then rounded to whole numbers. With 0.9, 10.7
    // and 5.5 cut to 0, 10 and 5 the lines meet at x = 5. Segments on one line count as not
    // meeting, even where they overlap, as from 5 to 10 in the collinear row.
    struct Case { juce::Line<float> a, b; bool meets; P crossing; };
    const Case cases[] = {
        { { 0, 0, 10, 10 }, { 0, 10, 10, 0 }, true, { 5, 5 } },
        { { 0, 0, 3, 1 }, { 0, 1, 3, 0 }, true, { 2, 1 } },              // 1.5, 0.5 rounded away from zero
        { { 0, 0, 10, 0 }, { 5, 0, 5, 5 }, true, { 5, 0 } },             // an end on the other line
        { { 0.9f, 0, 10.7f, 0 }, { 5.5f, -5, 5.5f, 5 }, true, { 5, 0 } }, // ends truncated first
        { { 0, 0, 10, 0 }, { 0, 1, 10, 1 }, false, {} },                 // parallel
        { { 0, 0, 10, 0 }, { 5, 0, 20, 0 }, false, {} },                 // collinear
        { { 0, 0, 1, 1 }, { 5, 0, 6, -1 }, false, {} },                  // apart
    };

    for (const auto& c : cases)
    {
        P crossing;
        EXPECT_EQ (intersectSegments (c.a, c.b, crossing), c.meets) << c.a.getStartX() << " " << c.b.getStartX();
        // The crossing point is compared only for segments that meet; for the others nothing is
        // promised about it here.
        if (! c.meets)
            continue;

        EXPECT_EQ (crossing, c.crossing);
    }

    // Far and non-finite ends give an answer, not undefined behaviour.
    P crossing;
    // The result is not compared: the call only has to come back, without converting 1e30 or NaN
    // straight to an integer.
    intersectSegments ({ -1e30f, 0, 1e30f, 0 }, { 0, -1e30f, 0, NAN }, crossing);
}

TEST (PlacementGeometry, RubberBandSelection)
{
    // The outline runs from 100 to 900 on both axes; the bands below are placed against those
    // numbers.
    const auto t = square (500, 500, 800, 800);

    // A band selects when it touches the outline or encloses it. One that lies wholly inside
    // crosses no edge and selects nothing, so a drag begun within a large placement does not pick
    // it.
    struct Case { const char* what; ImageRegion band; bool selects; };
    const Case cases[] = {
        { "band wholly inside", ImageRegion::of (400, 400, 600, 600), false },
        { "band over one corner", ImageRegion::of (50, 50, 150, 150), true },
        { "band across one edge", ImageRegion::of (400, 50, 600, 150), true },
        { "band around everything", ImageRegion::of (0, 0, 1000, 1000), true },
        { "band elsewhere", ImageRegion::of (950, 950, 990, 990), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (t.intersectsRegion (c.band), c.selects) << c.what;
}

TEST (PlacementGeometry, SmallHelpers)
{
    std::vector<P> three { { 0, 0 }, { 10, 10 }, { 20, 0 } };
    // An inner point moves towards the midpoint of its neighbours by the given share: the midpoint
    // is (10, 0), and half the way there from (10, 10) is (10, 5). The end points stay.
    smoothPolyline (three, 0.5f);
    EXPECT_EQ (three[1], (P { 10, 5 }));
    EXPECT_EQ (three[0], (P { 0, 0 }));

    // The point before has already moved.
    juce::Array<P> four { P { 0, 0 }, P { 10, 0 }, P { 20, 0 }, P { 30, 30 } };
    smoothPolyline (four, 1.0f);
    EXPECT_EQ (four[1], (P { 10, 0 }));
    // At full strength the point lands on the midpoint of (10, 0) and (30, 30), which is (20, 15).
    EXPECT_EQ (four[2], (P { 20, 15 }));

    std::vector<P> two { { 0, 0 }, { 9, 9 } };
    // Two points have no inner point, so nothing moves even at full strength.
    smoothPolyline (two, 1.0f);
    EXPECT_EQ (two[1], (P { 9, 9 }));

    EXPECT_EQ (distanceBetween ({ 0, 0 }, { 3, 4 }), 5.0f);
    P mid;
    midpointOf (mid, { 0, 0 }, { 3, 4 });
    EXPECT_EQ (mid, (P { 1.5f, 2 }));

    float v[3] = { 3, 0, 4 };
    normalizeVec3 (v);
    EXPECT_FLOAT_EQ (v[0], 0.6f);
    EXPECT_FLOAT_EQ (v[2], 0.8f);
    // A vector of length 0 has no direction; it stays 0, where a division by its length would give
    // NaN.
    float zero[3] = { 0, 0, 0 };
    normalizeVec3 (zero);
    EXPECT_EQ (zero[0], 0.0f);

    // From a 100 x 100 source to a 200 x 100 target the ratios are 2 and 1. Mode 1 scales each
    // axis by its own ratio, mode 2 both by 2. Mode 4 takes the smaller ratio and centres: x = 10
    // x 1 + (200 - 100) / 2 = 60. Modes 3 and 9 leave the pair alone, and so does a source with a
    // zero side, which would otherwise be divided by.
    struct Case { int mode; P source, expected; };
    const Case cases[] = {
        { 1, { 100, 100 }, { 20, 20 } },
        { 2, { 100, 100 }, { 20, 40 } },
        { 3, { 100, 100 }, { 10, 20 } },
        { 4, { 100, 100 }, { 60, 20 } },
        { 9, { 100, 100 }, { 10, 20 } },
        { 1, { 0, 100 }, { 10, 20 } },     // a zero source leaves the pair
        { 4, { 100, 0 }, { 10, 20 } },
    };

    for (const auto& c : cases)
    {
        P p { 10, 20 };
        fitSizeByMode (p, { 200, 100 }, c.source, c.mode);
        EXPECT_EQ (p, c.expected) << c.mode;
    }

    auto t = square();
    // Centre and size both go through the mode, so the left edge stays on 0 and the right edge
    // lands on 200.
    t.fitToSize ({ 200, 100 }, { 100, 100 }, 1);
    EXPECT_EQ (t.center, (P { 100, 50 }));
    EXPECT_EQ (t.scale, (P { 200, 100 }));
}

TEST (PlacementGeometry, WarpAlphaImage)
{
    // A 4 x 4 placement over pixels 1..4 of a 6 x 6 mask; a 2 x 2 checker source.
    auto t = square (3, 3, 4, 4);
    const auto checker = alphaImage (2, 2, { 255, 0,   0, 255 });

    SxImageAlphaByte nearest (6, 6);
    // Two old values, one under an opaque source pixel and one under an empty one, show that
    // drawing can raise the mask but does not erase it.
    nearest.pixels[1 * 6 + 1] = 100;
    nearest.pixels[1 * 6 + 3] = 100;
    t.warpAlphaImage (nearest, checker, std::nullopt, false, false, 1.0f);
    EXPECT_EQ (bytesOf (nearest), (std::vector<int> {
        0, 0, 0, 0, 0, 0,
        0, 255, 255, 100, 0, 0,     // 100 under 255 gives 255; under 0 stays
        0, 255, 255, 0, 0, 0,
        0, 0, 0, 255, 255, 0,
        0, 0, 0, 255, 255, 0,
        0, 0, 0, 0, 0, 0 }));

    SxImageAlphaByte clipped (6, 6);
    // The clip's right edge is inclusive: column 1 is still drawn, column 2 is not.
    t.warpAlphaImage (clipped, checker, ImageRegion::of (0, 0, 1, 5), false, false, 0.5f);
    EXPECT_EQ (clipped.pixels[1 * 6 + 1], 127);   // trunc (255 x 0.5)
    EXPECT_EQ (clipped.pixels[1 * 6 + 2], 0);     // outside the clip

    // Bilinear: (2, 1) samples the source at (0.5, 0): half way between 255 and 0.
    SxImageAlphaByte smooth (6, 6);
    // Pixel (2, 1) is one of four pixels in, so u = 0.25 and the source x is 0.25 x 2 = 0.5. Half
    // of 255 is cut to 127. Pixel (0, 0) is a whole pixel outside both edges and gets nothing.
    t.warpAlphaImage (smooth, checker, std::nullopt, true, true, 1.0f);
    EXPECT_EQ (smooth.pixels[1 * 6 + 1], 255);
    EXPECT_EQ (smooth.pixels[1 * 6 + 2], 127);
    EXPECT_EQ (smooth.pixels[0], 0);
}

TEST (PlacementGeometry, FollowTransform)
{
    // The centre is at (0.75, 0.25) in the unit square of the old reference, and that pair is what
    // has to survive the move.
    auto p = square (75, 25, 10, 10);
    const auto before = square();
    const auto after = square (200, 100, 200, 50, juce::MathConstants<double>::halfPi);

    // The new placement comes first, the old one second. After the quarter turn c0 is at (175,
    // 200), u runs up over 200 and v to the right over 50, so the centre is (175 + 0.25 x 50, 200
    // - 0.75 x 200) = (187.5, 50). The size grows by 200 / 100 and 50 / 100, and the orientation
    // by the difference of the two angles.
    p.followTransform (after, before);
    expectPoint (p.center, { 187.5f, 50 }, "centre through the unit square", 1e-3f);
    expectPoint (p.scale, { 20, 5 }, "size");
    EXPECT_NEAR (p.orientation, juce::MathConstants<double>::halfPi, 1e-12);

    // An empty reference leaves the placement where it was.
    auto q = square (75, 25, 10, 10);
    // With width 0 the old reference has no unit square to read a position from.
    q.followTransform (after, square (50, 50, 0, 100));
    EXPECT_EQ (q.center, (P { 75, 25 }));
    EXPECT_EQ (q.scale, (P { 10, 10 }));
}

TEST (PlacementStorage, SaveAndLoadByMode)
{
    SxPropertySet set;
    auto p = square (1000, 500, 400, 200, 0.5);
    p.isSelected = true;
    // Mode 1 stores positions in thousandths of the picture on each axis: x is 1000 x 1000 / 2000
    // = 500 and the width 400 x 1000 / 2000 = 200, while y keeps its numbers on a picture 1000
    // high.
    p.saveToPropertySet (set, "edge", { 2000, 1000 }, 1);

    SxPropertySet stored;
    ASSERT_TRUE (set.getValue ("edge").startsWith ("<?xml"));
    // The placement becomes a property set of its own, kept as XML text under one key of the outer
    // set, so it has to be unpacked before its values can be looked at.
    stored.loadFromPlist (*set.getXmlValue ("edge"));
    EXPECT_EQ (stored.getValue ("origImageSize.x"), "2000");
    EXPECT_EQ (stored.getValue ("transform.center.x"), "500");
    EXPECT_EQ (stored.getValue ("transform.center.y"), "500");
    EXPECT_EQ (stored.getValue ("transform.scale.x"), "200");
    EXPECT_EQ (stored.getValue ("transform.scale.y"), "200");
    EXPECT_EQ (stored.getValue ("transform.orientation"), "0.5");
    EXPECT_EQ (stored.getValue ("isSelected"), "1");

    SxPlacement loaded;
    loaded.loadFromPropertySet (set, "edge", { 1000, 1000 }, 1);
    // Mode 1 scales from 1000 units to the new picture, here by 1, and not from the stored 2000 x
    // 1000, which would give a centre x of 250.
    EXPECT_EQ (loaded.center, (P { 500, 500 }));
    EXPECT_EQ (loaded.scale, (P { 200, 200 }));
    EXPECT_EQ (loaded.orientation, (double) 0.5f);
    EXPECT_TRUE (loaded.isSelected);
    // The corners follow from centre, size and angle, so loading has to work them out again;
    // otherwise mapping and drawing would use the old shape.
    expectPoint (loaded.corners[0], square (500, 500, 200, 200, (double) 0.5f).corners[0], "corners updated");

    // Mode 4 stores as it is and fits from the stored picture size, centred.
    SxPropertySet signature;
    auto s = square (1000, 500, 400, 200);
    s.saveToPropertySet (signature, "sig", { 2000, 1000 }, 4);
    SxPlacement fitted;
    // The factor is the smaller of 1000 / 2000 and 1000 / 1000, so the size 400 x 200 becomes 200
    // x 100.
    fitted.loadFromPropertySet (signature, "sig", { 1000, 1000 }, 4);
    EXPECT_EQ (fitted.center, (P { 500, 500 }));      // (1000 x 0.5, 500 x 0.5 + 250)
    EXPECT_EQ (fitted.scale, (P { 200, 100 }));
    EXPECT_FALSE (fitted.isSelected);
}

TEST (PlacementStorage, OldEntriesWithoutPictureSize)
{
    // Stored on a 1000-unit picture with no "origImageSize".
    SxPropertySet legacy;
    legacy.setFloat ("transform.center.x", 500);
    legacy.setFloat ("transform.center.y", 500);
    legacy.setFloat ("transform.scale.x", 200);
    legacy.setFloat ("transform.scale.y", 100);
    SxPropertySet set;
    set.setValue ("p", legacy.createXml ("p").get());

    // With no picture size stored, mode 4 takes 1000 x 1000: the smaller ratio to 2000 x 1000 is
    // 1, and centring adds (2000 - 1000) / 2 = 500 to x. Mode 1 scales by 2 and 1, mode 2 by 2 on
    // both axes, and modes 3 and 7 take the stored numbers as they are.
    struct Case { int mode; P target, centre, size; };
    const Case cases[] = {
        { 1, { 2000, 1000 }, { 1000, 500 }, { 400, 100 } },
        { 2, { 2000, 1000 }, { 1000, 1000 }, { 400, 200 } },
        { 3, { 2000, 1000 }, { 500, 500 }, { 200, 100 } },
        // Fit and centre: the 500-pixel centring offset moves the centre only.
        // Added to the size as well it would stretch a 200 x 100 signature to 700 x 100.
        { 4, { 2000, 1000 }, { 1000, 500 }, { 200, 100 } },
        { 7, { 2000, 1000 }, { 500, 500 }, { 200, 100 } },
    };

    for (const auto& c : cases)
    {
        SxPlacement p;
        p.loadFromPropertySet (set, "p", c.target, c.mode);
        EXPECT_EQ (p.center, c.centre) << c.mode;
        EXPECT_EQ (p.scale, c.size) << c.mode;
    }
}

TEST (PlacementStorage, UntrustedValuesReadAsDefaults)
{
    // "1e300" is a valid number but too large for a float, where it would turn into infinity.
    for (const char* bad : { "nan", "inf", "-inf", "1e300", "abc" })
    {
        SxPropertySet stored;
        stored.setString ("transform.center.x", bad);
        stored.setString ("transform.center.y", "10");
        stored.setString ("transform.scale.x", bad);
        stored.setString ("transform.scale.y", "20");
        stored.setString ("transform.orientation", bad);
        // Mode 4 divides by this size, so a bad value here could spoil a centre and size that were
        // good themselves.
        stored.setString ("origImageSize.x", bad);
        stored.setString ("origImageSize.y", "100");
        SxPropertySet set;
        set.setValue ("p", stored.createXml ("p").get());

        SxPlacement p;
        p.loadFromPropertySet (set, "p", { 1000, 1000 }, 4);
        EXPECT_TRUE (std::isfinite (p.center.x)) << bad;
        EXPECT_TRUE (std::isfinite (p.scale.x)) << bad;
        EXPECT_EQ (p.orientation, 0.0) << bad;
        EXPECT_EQ (p.getCoverage (true, p.center), 0.0f) << bad;     // width 0: empty
        EXPECT_TRUE (getTransformBounds (p).isNoRegion()) << bad;
    }

    // A missing or unparsable value gives zeros.
    SxPropertySet set;
    set.setString ("garbage", "<plist><dict><key>transform.scale.x");
    // Starting from a placement with a real size shows that a failed load writes zeros and does
    // not leave the old values standing.
    SxPlacement p = square();
    p.loadFromPropertySet (set, "garbage", { 1000, 1000 }, 1);
    EXPECT_EQ (p.scale, (P { 0, 0 }));
    p.loadFromPropertySet (set, "missing", { 1000, 1000 }, 1);
    EXPECT_TRUE (p.isEmpty());
}

TEST (PlacementStorage, Segment)
{
    SxSegment segment;
    // The coordinates have few significant digits, so they come back exactly from their text form
    // and can be compared without a tolerance.
    segment.mPt1 = { 1.5f, 2 };
    segment.mPt2 = { -3, 1e6f };
    SxPropertySet set;
    segment.saveToPropertySet (set, "seg");

    SxSegment loaded;
    loaded.loadFromPropertySet (set, "seg");
    EXPECT_EQ (loaded.mPt1, segment.mPt1);
    EXPECT_EQ (loaded.mPt2, segment.mPt2);

    // Not a stored set: unchanged; a non-finite coordinate: 0.
    set.setString ("text", "not xml");
    // Unlike a placement, which turns to zeros, a segment keeps its points when the value cannot
    // be parsed.
    loaded.loadFromPropertySet (set, "text");
    EXPECT_EQ (loaded.mPt1, segment.mPt1);

    SxPropertySet stored;
    stored.setString ("mPt1.x", "nan");
    stored.setString ("mPt1.y", "4");
    set.setValue ("bad", stored.createXml ("s").get());
    loaded.loadFromPropertySet (set, "bad");
    EXPECT_EQ (loaded.mPt1, (P { 0, 4 }));
    // The second point has no keys in this set, so it reads as 0 and does not keep its earlier
    // coordinates.
    EXPECT_EQ (loaded.mPt2, (P { 0, 0 }));
}

TEST (PlacementGeometry, ADragSilhouetteIsTheSourceInBlackInsideTheScaledPlacement)
{
    // A 40 x 20 placement at (40, 20) on a picture, previewed at a quarter size.
    SxImageAlphaByte source (2, 1);
    source.getRow (0)[0] = 255;
    source.getRow (0)[1] = 170;
    SxImageRgbaBytes preview (30, 20);
    preview.setPixel (packed::make (255, 9, 9, 9), 0, 0);

    // At a quarter size the placement is 10 x 5 around (10, 5), so it covers x from 5 to 15. The
    // last argument is the alpha of a full source pixel; a weaker one gets its share, 170 x 155 /
    // 255 = 103.
    drawPlacedSilhouette (preview, square (40, 20, 40, 20), 0.25f, source, 155);

    struct Case { int x, y; int alpha; };
    const Case cases[] = {
        { 5, 3, 155 },     // left half of the source: 255 -> 155
        { 14, 3, 103 },    // right half: 170 -> 103, as a typed signature shows
        { 20, 3, 0 },      // outside the scaled placement
        { 0, 0, 0 },       // the old preview was cleared
    };

    for (const auto& c : cases)
    {
        const auto pixel = preview.getPixel (c.x, c.y);
        EXPECT_EQ (packed::alpha (pixel), c.alpha) << c.x << ", " << c.y;
        EXPECT_EQ (packed::red (pixel), 0);
    }
}
