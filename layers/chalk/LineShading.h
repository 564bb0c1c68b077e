#pragma once

class SxImageRgbaBytes;
class SxImageAlphaByte;

// The tone a line drawing lays under its lines: soft shading where the
// photo's broad areas are dark, none in its lights, in the colour source's
// broad colour, worked into the paper's tooth as a stick's side rubbed over
// it leaves it. The photo's small forms are left to the lines: the tone
// follows only areas several strokes across, so it reads as shading, not as
// a grey copy of the photo.
struct LineShading
{
    float strength = 0.0f;          // 0..1: the tone's opacity in the darkest areas, on the tooth's tops
    float scale = 1.0f;             // the render scale: distances are of a 1024-pixel picture
    const SxImageAlphaByte* grain = nullptr;
    float grainScale = 1.0f;        // the grain's size in the picture
    // Where the grain's first pixel lies in the picture: a stroke grid's own
    // paper offset, so two layers do not lay their tooth at the same places.
    int grainOffset[2] = { 0, 0 };
    // The share of the broad colour the tone is laid in: a stick's shading
    // is the stick's colour, thinner, not a lighter hue.
    float colourKept = 0.5f;
};

// Lays the shading of colours into result, a transparent image of the same
// size or larger (a full-size picture shaded from its working-size colours).
void layLineShading (const SxImageRgbaBytes& colours, const LineShading& shading, SxImageRgbaBytes& result);

// The same shading laid under the strokes in place, each stroke pixel over
// it as compositeOver lays it: the bytes of shading a new image and laying
// the strokes over that, without a picture-sized image of its own.
void layLineShadingUnder (const SxImageRgbaBytes& colours, const LineShading& shading, SxImageRgbaBytes& strokes);
