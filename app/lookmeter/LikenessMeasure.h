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
        float edges = 0;        // correlation of where photo and render change (a line drawing follows its photo here)
        float contrast = 0;     // the spread of the render's broad tones over the photo's
        float fine = 0;         // correlation of the fine detail (a band of 3 to 13 pixels): near 1, the photo through a filter
        float lights = 0;       // the render's broad tones: 95th percentile
        float darks = 0;        //                            5th percentile
        float ink = 0;          // the darkest marks: 2nd percentile of the render after a 1-pixel blur
        float rain = 0;         // share of the picture's tiles whose marks lie at one common angle
    };

    // The broad tones: means over square cells of a 48th of the longer side.
    GreyPlane broadTones (const GreyPlane& plane);

    // Where a plane changes at the scale of forms rather than of marks: the
    // gradient's magnitude after a blur of a 300th of the longer side, as broad tones.
    GreyPlane broadEdges (const GreyPlane& plane);

    // The detail between the scale of a pixel's neighbours and that of a
    // stroke: the plane slightly blurred minus its 13-pixel mean.
    GreyPlane fineDetail (const GreyPlane& plane);

    // Pearson correlation of two planes of one size; 0 when either is flat.
    float correlation (const GreyPlane& a, const GreyPlane& b);

    // Of the tiles of `tile` pixels, the largest share whose marks (the plane
    // slightly blurred, minus its 13-pixel mean) lie within 10 degrees of one
    // angle. Tiles without marks, or with only the paper's faint tooth, count
    // as not aligned.
    float oneAngleShare (const GreyPlane& plane, int tile = 32);

    // The darkest marks: the 2nd percentile after a 1-pixel blur.
    float darkestMarks (const GreyPlane& plane);

    // The photo must have the render's size.
    LikenessNumbers measureLikeness (const GreyPlane& photo, const GreyPlane& render);
}
