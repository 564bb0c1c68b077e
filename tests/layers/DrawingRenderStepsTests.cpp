#include <gtest/gtest.h>
#include "layers/drawing/DrawingRenderSteps.h"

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
