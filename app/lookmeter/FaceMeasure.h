#pragma once

#include "LookMeasure.h"
#include <optional>

// Whether a drawing keeps a face: where its eyes, nose and mouth change
// against where the photo's do, in a box about them. Both are smoothed a
// little first, so that a stroke's grain and its fine lines count for little
// and what the features became counts: crossed bars clustered on an eye,
// holes of paper in a cheek or a swirl of lines over it move the figure,
// texture spread evenly over the face hardly does.
namespace lookmeter
{
    // Fractions of the width and height, left top to right bottom.
    struct FaceBox
    {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    // "X0,Y0,X1,Y1" with 0 <= X0 < X1 <= 1 and 0 <= Y0 < Y1 <= 1; none otherwise.
    std::optional<FaceBox> parseFaceBox (const char* text);

    struct PixelBox
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // The box in pixels of a plane of that size.
    PixelBox toPixels (FaceBox box, int width, int height);

    // The gradient magnitude of the plane inside the box after a blur of
    // about `smoothing` pixels, as means over square cells of `cell` pixels.
    GreyPlane faceEdges (const GreyPlane& plane, PixelBox box, int cell, int smoothing);

    // Correlation of the face's edges in photo and render, -1..1 (1: every
    // feature where the photo has it, as strongly); 0 when either is flat or
    // the box is too small to hold a face. The photo must have the render's size.
    float faceLikeness (const GreyPlane& photo, const GreyPlane& render, FaceBox box);
}
