#pragma once

#include "PackedColor.h"

class SxImageRgbaBytes;
class SxImageAlphaByte;

// Paper relief lit on the CPU, the same picture the GPU's relief shader gave:
// heights are filtered with the 8-bit weights of a GPU texture unit and the
// light is worked out in single precision in the shader's order.
//
// The height map is read as a bump map: the full grey range is ten pixels of
// height; its slope between neighbouring image pixels against
// normalizedHeight (the flat surface's normal length) gives the surface
// normal. Slopes facing the light move towards white (scaled by
// lightAdjuster), slopes facing away darken (scaled by shadowAdjuster), flat
// paper is left as it is. Alpha is kept.
struct ReliefLight
{
    float direction[3] = { 0.0f, 0.0f, 1.0f }; // unit vector towards the light
    float normalizedHeight = 1.0f;
    float lightAdjuster = 1.0f, shadowAdjuster = 1.0f;
};

// Lights the picture, which is the image's own pixels or, when colour is set,
// that one colour (the image's pixels are then only written). Heights of the
// image's size are read pixel for pixel; any other size is a grain repeated
// every textureScale image pixels per grain pixel.
void lightByRelief (SxImageRgbaBytes& image, const PackedColor* colour, const SxImageAlphaByte& heights,
                    float textureScale, const ReliefLight& light);
