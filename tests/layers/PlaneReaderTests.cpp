#include "layers/chalk/PlaneReader.h"
#include <gtest/gtest.h>
#include <vector>

// A field of two columns read over a picture four times its size: blended,
// it ramps from one to the other in even steps, held at the ends; with taps
// of one plane pixel each, it is read exactly as it stands.
TEST (PlaneReader, BlendsBetweenPlanePixelCentresAndHoldsTheEnds)
{
    const std::vector<float> plane { 0.0f, 1.0f,
                                     0.0f, 1.0f };
    const PlaneReader blended (plane.data(), 2, PlaneReader::blendedTaps (8, 2, 0.25f), PlaneReader::blendedTaps (8, 2, 0.25f));

    EXPECT_EQ (blended.at (0, 0), 0.0f);
    EXPECT_EQ (blended.at (1, 5), 0.0f);
    EXPECT_EQ (blended.at (6, 7), 1.0f);
    EXPECT_EQ (blended.at (7, 7), 1.0f);
    EXPECT_NEAR (blended.at (2, 3), 0.125f, 1.0e-6f);

    for (int x = 3; x < 6; ++x)
    {
        SCOPED_TRACE (x);
        EXPECT_NEAR (blended.at (x, 3) - blended.at (x - 1, 3), 0.25f, 1.0e-6f);
    }

    std::vector<PlaneReader::Tap> columns (8), rows (8);

    for (int i = 0; i < 8; ++i)
        columns[(size_t) i].near = columns[(size_t) i].far = i / 4;

    const PlaneReader nearest (plane.data(), 2, columns, rows);

    for (int x = 0; x < 8; ++x)
        EXPECT_EQ (nearest.at (x, 6), plane[(size_t) (x / 4)]);
}
