#pragma once

#include "LookMeasure.h"

// Whether a render keeps its photo's subject, and whether it still looks like
// the photo through a filter: the measures that tell a drawing from a lost
// subject (near black, washed out, a field of one-angle dashes) and from a
// filtered photo.
namespace lookmeter
{
    struct LikenessNumbers
    {
        float tone = 0;         // correlation of the broad tones of photo and render (1: the same layout of lights and darks)
        float contrast = 0;     // the spread of the render's broad tones over the photo's
        float fine = 0;         // correlation after a 2-pixel blur: near 1, the photo through a filter
        float lights = 0;       // the render's broad tones: 95th percentile
        float darks = 0;        //                            5th percentile
        float rain = 0;         // share of the picture's tiles whose marks lie at one common angle
    };

    // The broad tones: means over square cells of a 48th of the longer side.
    GreyPlane broadTones (const GreyPlane& plane);

    // Pearson correlation of two planes of one size; 0 when either is flat.
    float correlation (const GreyPlane& a, const GreyPlane& b);

    // Of the tiles of `tile` pixels, the largest share whose marks (the plane
    // minus its 7-pixel mean) lie within 10 degrees of one angle. Tiles
    // without marks count as not aligned.
    float oneAngleShare (const GreyPlane& plane, int tile = 32);

    // The photo must have the render's size.
    LikenessNumbers measureLikeness (const GreyPlane& photo, const GreyPlane& render);
}
