/*
 * Pins down two things byte by byte: the stored form of a point list and the 8-bit image of a
 * brush tip. The point list tests write or forge a value, then read it into a list and a pair that
 * already hold something, which shows what readPointList overwrites and what it leaves. The tip
 * tests fix size, softness and strength in the constructor and call buildTip before getTip; a new
 * texture also takes effect through buildTip. getScaledTip resamples the built tip and keeps the
 * result until the next build.
 */
#include <gtest/gtest.h>
#include "layers/drawing/MaskStroke.h"
#include "layers/drawing/SxBrush.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxPropertySet.h"
#include <cmath>
#include <limits>

namespace
{
    using Points = juce::Array<juce::Point<float>>;

    juce::Array<juce::Point<float>> pointsOf (std::initializer_list<juce::Point<float>> list)
    {
        juce::Array<juce::Point<float>> points;

        for (auto p : list)
            points.add (p);

        return points;
    }

    // JUCE's own base 64 form puts the byte count and a dot before the text, so a standard decoder
    // would not read these values.
    juce::MemoryBlock decodeValue (const SxPropertySet& set, const char* key)
    {
        juce::MemoryBlock block;
        block.fromBase64Encoding (set.getValue (key));
        return block;
    }

    // A blob written by hand: the count, then the floats as given.
    juce::String blobOf (int count, std::initializer_list<float> floats)
    {
        // The stream writes low byte first on every platform. The count is written without regard
        // to the floats, so a blob can claim more points than it holds.
        juce::MemoryOutputStream out;
        out.writeInt (count);

        for (float f : floats)
            out.writeFloat (f);

        return out.getMemoryBlock().toBase64Encoding();
    }
}

TEST (PointListBlob, LengthAndSizePairFollowTheWrittenForm)
{
    struct Case
    {
        const char* what;
        Points points;
        juce::Point<float> written;
        // 4 bytes for the count, 8 for each point and 8 more for a pair: two points with a pair
        // take 4 + 16 + 8 = 28.
        size_t expectedBytes;
        juce::Point<float> expectedPairAfterRead;   // the record starts with (7, 7)
    };

    // A pair of (0, 0) is not written at all, so reading such a value leaves the caller's (7, 7)
    // in place.
    const Case cases[] = {
        { "no pair", pointsOf ({ { 1, 2 }, { 3, 4 } }), { 0, 0 }, 4 + 8 * 2, { 7, 7 } },
        { "with pair", pointsOf ({ { 1, 2 }, { 3, 4 } }), { 100, 50 }, 12 + 8 * 2, { 100, 50 } },
        { "empty list", {}, { 0, 0 }, 4, { 7, 7 } },
        { "empty list with pair", {}, { 20, 10 }, 12, { 20, 10 } },
    };

    for (const auto& c : cases)
    {
        SxPropertySet set;
        writePointList (c.points, c.written, set, "pointList0");
        EXPECT_EQ (decodeValue (set, "pointList0").getSize(), c.expectedBytes) << c.what;

        // A leftover point shows that the reader empties the list first, even when nothing is
        // stored in it.
        Points read = pointsOf ({ { 9, 9 } });
        juce::Point<float> pair (7, 7);
        readPointList (read, pair, set, "pointList0");
        EXPECT_EQ (read, c.points) << c.what;
        EXPECT_EQ (pair, c.expectedPairAfterRead) << c.what;
    }
}

TEST (PointListBlob, BytesAreLittleEndianCountThenFloatPairs)
{
    SxPropertySet set;
    writePointList (pointsOf ({ { 1.5f, -2.0f } }), { 0, 0 }, set, "k");
    const auto block = decodeValue (set, "k");
    ASSERT_EQ (block.getSize(), 12u);

    // Bytes 0 to 3 hold the count, 4 to 7 the x and 8 to 11 the y, so the float checks look at the
    // high bytes of each.
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (bytes[0], 1);
    EXPECT_EQ (bytes[1] | bytes[2] | bytes[3], 0);
    // 1.5f = 0x3FC00000, -2.0f = 0xC0000000, stored low byte first.
    EXPECT_EQ (bytes[6], 0xC0); EXPECT_EQ (bytes[7], 0x3F);
    EXPECT_EQ (bytes[10], 0x00); EXPECT_EQ (bytes[11], 0xC0);
}

TEST (PointListBlob, OldXmlFormGivesItsPointsAndNoSizePair)
{
    // The old form is a dictionary of its own, with a count and two keys for each point. It is
    // stored under the same key as a blob, so the reader has to tell the two apart by the value.
    SxPropertySet list;
    list.setInt ("Count", 2);
    list.setFloat ("Item=0ValueX", 10.0f);
    list.setFloat ("Item=0ValueY", 20.0f);
    list.setFloat ("Item=1ValueX", 30.5f);
    list.setFloat ("Item=1ValueY", 40.0f);

    SxPropertySet set;
    set.setValue ("pointList0", list.createXml ("dict").get());

    Points read;
    juce::Point<float> pair (3, 4);
    readPointList (read, pair, set, "pointList0");
    EXPECT_EQ (read, pointsOf ({ { 10, 20 }, { 30.5f, 40 } }));
    EXPECT_EQ (pair, juce::Point<float> (3, 4));
}

TEST (PointListBlob, ValuesFromFilesNeverDescribeMoreThanTheyHold)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Claims 2147483647 points but has keys for one. Reading has to end where the keys end, not
    // where the count says.
    SxPropertySet hugeXmlCount;
    hugeXmlCount.setInt ("Count", 2147483647);
    hugeXmlCount.setFloat ("Item=0ValueX", 1.0f);
    hugeXmlCount.setFloat ("Item=0ValueY", 2.0f);

    struct Case
    {
        const char* what;
        juce::String value;
        Points expected;
        juce::Point<float> expectedPair;    // the record starts with (7, 7)
    };

    // Floats after the points form a pair only if the count is fully covered: a count of 3 with
    // four floats gives two points and no pair, while a count of 1 leaves two floats over as a
    // pair. One bad coordinate drops its whole point, so of (nan, 1), (2, 3) and (4, inf) only (2,
    // 3) stays. The rows with a dot damage the length that JUCE expects in front of it.
    const Case cases[] = {
        { "count beyond the data: only the points held", blobOf (5, { 1, 2, 3, 4 }), pointsOf ({ { 1, 2 }, { 3, 4 } }), { 7, 7 } },
        { "count beyond the data: the trailing floats are not a size pair", blobOf (3, { 1, 2, 3, 4 }), pointsOf ({ { 1, 2 }, { 3, 4 } }), { 7, 7 } },
        { "negative count", blobOf (-3, { 1, 2 }), {}, { 7, 7 } },
        { "largest count", blobOf (2147483647, { 1, 2 }), pointsOf ({ { 1, 2 } }), { 7, 7 } },
        { "points that are not finite are dropped", blobOf (3, { nan, 1, 2, 3, 4, inf }), pointsOf ({ { 2, 3 } }), { 7, 7 } },
        { "size pair that is not finite is ignored", blobOf (1, { 1, 2, nan, 5 }), pointsOf ({ { 1, 2 } }), { 7, 7 } },
        { "declared length larger than the text", "2000000000.AAAAAAAA", {}, { 7, 7 } },
        { "negative declared length", "-4.AAAAAAAA", {}, { 7, 7 } },
        { "no length", ".AAAAAAAA", {}, { 7, 7 } },
        { "neither XML nor base 64", "hello world", {}, { 7, 7 } },
        { "shorter than a count", blobOf (0, {}).substring (0, 3), {}, { 7, 7 } },
        { "malformed XML", "<plist><dict><key>Count", {}, { 7, 7 } },
        { "old form with a count beyond its keys", hugeXmlCount.toXmlString(), pointsOf ({ { 1, 2 } }), { 7, 7 } },
    };

    for (const auto& c : cases)
    {
        SxPropertySet set;
        set.setString ("pointList0", c.value);

        Points read = pointsOf ({ { 9, 9 } });
        juce::Point<float> pair (7, 7);
        readPointList (read, pair, set, "pointList0");
        EXPECT_EQ (read, c.expected) << c.what;
        // No row changes the pair, so a reader that reset it before finding a valid one would
        // fail.
        EXPECT_EQ (pair, c.expectedPair) << c.what;
    }
}

TEST (PointListBlob, MissingKeyLeavesAnEmptyList)
{
    SxPropertySet set;
    Points read = pointsOf ({ { 1, 1 } });
    juce::Point<float> pair (2, 2);
    readPointList (read, pair, set, "pointList0");
    // The list is emptied even without a value, while the pair keeps what the caller put in as its
    // default.
    EXPECT_TRUE (read.isEmpty());
    EXPECT_EQ (pair, juce::Point<float> (2, 2));
}

//==============================================================================
namespace
{
    // Returned as int so that a failed check prints a plain number.
    int byteAt (const SxImageAlphaByte* image, int x, int y) { return image->getRow (y)[x]; }
}

TEST (SxBrushTip, SideIsTheWholePartOfSizePlusAlmostOne)
{
    struct Case { float size; int side; };

    // Adding almost one and cutting rounds a fraction up but keeps whole sizes: 39.2 gives 40 and
    // 15 stays 15. Negative sizes and NaN end at the minimum of 1; NaN has to be caught before the
    // cast, as C++ does not define its conversion to int.
    for (auto c : { Case { 15, 15 }, Case { 20, 20 }, Case { 40, 40 }, Case { 39.2f, 40 }, Case { 1, 1 }, Case { 0.5f, 1 },
                    Case { -3, 1 }, Case { std::numeric_limits<float>::quiet_NaN(), 1 } })
    {
        SxBrush brush (c.size, 0.2f, 1.0f);
        brush.buildTip();
        ASSERT_NE (brush.getTip(), nullptr) << c.size;
        EXPECT_EQ (brush.getTip()->width, c.side) << c.size;
        EXPECT_EQ (brush.getTip()->height, c.side) << c.size;
    }
}

TEST (SxBrushTip, FalloffIsSmoothstepBetweenInnerRadiusAndRadius)
{
    // Size 4: centre (2, 2), radius 2. Distances 0, 1, sqrt 2 and 2.
    struct Case
    {
        float softness, strength;
        int centre, side, diagonal, edge;
    };

    // The inner radius is radius x (1 - softness), and t = (radius - d) / (radius - inner). The
    // byte is t x t x (3 - 2t) x strength x 255, cut and not rounded: at d = 1 with softness 1, t
    // = 0.5 gives 127.5, stored as 127, and half the strength gives 63.75, stored as 63.
    const Case cases[] = {
        // inner radius 0: t = 1, 0.5, 0.2929 -> 1, 0.5, 0.2071 of 255
        { 1.0f, 1.0f, 255, 127, 52, 0 },
        // inner radius 1: full strength up to d = 1, then t = 0.5858 -> 0.6274
        { 0.5f, 1.0f, 255, 255, 159, 0 },
        { 1.0f, 0.5f, 127, 63, 26, 0 },
    };

    for (const auto& c : cases)
    {
        SxBrush brush (4.0f, c.softness, c.strength);
        brush.buildTip();
        const auto* tip = brush.getTip();
        ASSERT_NE (tip, nullptr);
        // Distances run from the pixel's index, not its middle, so (2, 2) is exactly the centre.
        // The tip is therefore lopsided: column 0 lies on the radius, and there is no column 4 to
        // match it.
        EXPECT_EQ (byteAt (tip, 2, 2), c.centre);
        EXPECT_EQ (byteAt (tip, 1, 2), c.side);
        EXPECT_EQ (byteAt (tip, 2, 3), c.side);
        EXPECT_EQ (byteAt (tip, 1, 1), c.diagonal);
        EXPECT_EQ (byteAt (tip, 3, 3), c.diagonal);
        EXPECT_EQ (byteAt (tip, 0, 2), c.edge);
        EXPECT_EQ (byteAt (tip, 0, 0), 0);
    }

    // Below size 2 the single pixel lies outside the radius.
    SxBrush tiny (1.0f, 1.0f, 1.0f);
    tiny.buildTip();
    // At size 1 the centre is (0.5, 0.5) and the radius 0.5, while the pixel is about 0.71 away.
    EXPECT_EQ (byteAt (tiny.getTip(), 0, 0), 0);
}

TEST (SxBrushTip, TextureShapesTheTipAndSetsItsHeight)
{
    auto* texture = new SxImageAlphaByte (4, 3);
    std::memset (texture->pixels, 200, texture->getNumBytes());
    // One differing texel shows which texture position each tip pixel reads.
    texture->getRow (1)[2] = 100;

    SxBrush brush (8.0f, 0.0f, 1.0f);
    // The brush takes the texture over, so it is not released here. It has to be set before
    // buildTip, which works it into the tip.
    brush.setTextureTip (texture);
    brush.buildTip();

    const auto* tip = brush.getTip();
    ASSERT_NE (tip, nullptr);
    EXPECT_EQ (tip->width, 8);
    EXPECT_EQ (tip->height, 6);                  // 8 x 3 / 4
    // Softness 0: full strength inside the radius, so the texture shows as it
    // is, read at (int (3/7 x i), int (2/5 x j)).
    EXPECT_EQ (byteAt (tip, 4, 3), 200);         // texture (1, 1)
    // Column 3/7 x 5 = 2.14 is cut to 2, where 3/7 x 4 = 1.71 gave 1; row 2/5 x 3 = 1.2 gives 1
    // for both.
    EXPECT_EQ (byteAt (tip, 5, 3), 100);         // texture (2, 1)
    EXPECT_EQ (byteAt (tip, 0, 0), 0);           // distance 5 from the centre (4, 3): outside
}

TEST (SxBrushTip, ScaledTipIsCachedUntilTheTipIsRebuilt)
{
    SxBrush brush (4.0f, 1.0f, 1.0f);

    // There is no buildTip call before this: getScaledTip builds a missing tip itself. At scale 1
    // it hands out the tip, not a copy.
    auto* same = brush.getScaledTip (1.0f);
    ASSERT_NE (same, nullptr);
    EXPECT_EQ (same, brush.getTip());

    auto* half = brush.getScaledTip (0.5f);
    ASSERT_NE (half, nullptr);
    EXPECT_EQ (half->width, 2);
    EXPECT_EQ (half->height, 2);
    EXPECT_EQ (brush.getScaledTip (0.5f), half);

    // 4 x 0.01 is far below one pixel, so the side is held at 1. half is not used after this, as
    // another scale may replace the kept image.
    const auto* tiny = brush.getScaledTip (0.01f);
    EXPECT_EQ (tiny->width, 1);
    EXPECT_EQ (tiny->height, 1);

    // A texture of zeros gives an empty tip of the same size: the cached
    // resampling of the old tip must not be answered any more.
    EXPECT_GT (brush.getScaledTip (0.5f)->getRow (1)[1], 0);
    brush.setTextureTip (new SxImageAlphaByte (4, 4));
    brush.buildTip();
    const auto* rebuilt = brush.getScaledTip (0.5f);
    ASSERT_NE (rebuilt, nullptr);
    // This pixel was above 0 before the rebuild, so an outdated image would fail here.
    EXPECT_EQ (rebuilt->getRow (1)[1], 0);
    EXPECT_EQ (brush.sampleTip (1, 1), 0);
}
