#pragma once

#include <juce_graphics/juce_graphics.h>

class SxPropertySet;

// One recorded mask brush stroke of a drawing layer. The masks are never
// stored: every render rebuilds them from these records.
struct MaskStroke
{
    juce::Array<juce::Point<float>> points;     // dab positions
    juce::Point<float> imageSize;               // the image the points and brush size refer to
    float brushSize = 40.0f;                    // diameter
    float opacity = 0.5f;                       // 0..1
    bool erase = false;                         // removes coverage (else adds it)
};

// The point-list blob: a dictionary value holding the memory-block base-64
// text of a 32-bit little-endian count, that many float (x, y) pairs and an
// optional float size pair (written only when it is not 0, 0).
void writePointList (const juce::Array<juce::Point<float>>& points, juce::Point<float> sizePair,
                     SxPropertySet& dictionary, const juce::String& key);

// Reads the blob, or the older XML form ("Count", "Item=<i>ValueX",
// "Item=<i>ValueY"), into points. The size pair is changed only when the blob
// carries one. The value comes from files: the count is checked against the
// data before anything is allocated, points the data does not hold are left
// out, and points that are not finite are dropped.
void readPointList (juce::Array<juce::Point<float>>& points, juce::Point<float>& sizePair,
                    const SxPropertySet& dictionary, const juce::String& key);
