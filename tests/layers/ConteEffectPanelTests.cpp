/*
 * Plays the part of the conte settings panel without building one: each step writes a segment
 * index into the layer, calls its handler as a control would, and checks the colour and shade band
 * that follow. One layer serves throughout, so later steps start from what earlier ones left.
 */
#include <gtest/gtest.h>
#include "LayerControlsTestSupport.h"
#include "layers/conte/ConteEffect.h"

TEST (ConteEffect, PaletteSegmentsSetColourAndBand)
{
    const struct { int segment; int red, green, blue; int band; } palette[] = {
        { 0, 255, 255, 255, ConteEffect::highlights },
        { 1, 61, 43, 31,    ConteEffect::shadows },
        { 2, 124, 48, 48,   ConteEffect::shadows },
        { 3, 181, 195, 198, ConteEffect::midTones },
        { 4, 236, 172, 0,   ConteEffect::midTones },
    };

    ConteEffect layer;
    // Bare components suffice because only their names tell the two senders apart.
    juce::Component colourRow ("colorSegment"), otherRow ("shadeAreaSegmentController");

    for (const auto& p : palette)
    {
        // The index must be set before the call, as the component passed carries no selection.
        layer.currentSegmentColor = p.segment;
        layer.controlChanged (&colourRow);
        EXPECT_EQ (layer.color, packed::make (255, (uint8_t) p.red, (uint8_t) p.green, (uint8_t) p.blue)) << p.segment;
        EXPECT_EQ (layer.shadeArea, p.band) << p.segment;
        EXPECT_EQ (layer.getStrokeColour(), layer.color) << p.segment;
    }

    // The sixth segment keeps the colour and the band; so does another sender.
    layer.currentSegmentColor = 1;
    layer.controlChanged (&colourRow);
    // Segment 1 has just set shadows; moving the band off it shows that segment 5 doesn't set it
    // again.
    layer.shadeArea = ConteEffect::highlights;
    layer.currentSegmentColor = 5;
    layer.controlChanged (&colourRow);
    EXPECT_EQ (layer.color, packed::make (255, 61, 43, 31));
    EXPECT_EQ (layer.shadeArea, ConteEffect::highlights);

    layer.currentSegmentColor = 3;
    // Had this sender counted, segment 3 would have given 181, 195, 198.
    layer.controlChanged (&otherRow);
    EXPECT_EQ (layer.color, packed::make (255, 61, 43, 31));

    // A colour from the picker (already in color) selects the custom segment.
    layer.color = packed::make (255, 9, 99, 199);
    // The index is still 3 here, so the 5 below can come only from this call.
    layer.colorPicked (nullptr, layer.color);
    EXPECT_EQ (layer.currentSegmentColor, 5);
    EXPECT_EQ (layer.color, packed::make (255, 9, 99, 199));
    EXPECT_EQ (layer.getStrokeColour(), packed::make (255, 9, 99, 199));
}
