#pragma once

#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// Box blurs, the fractional-radius box blur and the two unsharp masks.
// Source and target may be the same object: the operation then reads a
// private copy of the source. The box blurs work on the area common to both
// images and leave the rest of the target as it was.

// Box mean over the (2r + 1)^2 window clipped to the image, r = trunc (radius + 0.5);
// a radius below 1 copies.
void boxBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius);
// Alpha is the box mean; colours are weighted by alpha (transparent pixels lend no colour).
void boxBlurRgbaAlphaWeighted (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius);
void boxBlurAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius);

// A box blur whose radius may lie between whole numbers (below 3: the two
// neighbouring whole radii mixed; from 3 on: two passes of half the radius).
void fractionalBoxBlur (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius);
void fractionalBoxBlurAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius);

// target = source + (source - Gaussian blur of source) x amount, per channel, limited to 0..255.
void gaussianBlurRgba (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, double sigma, double amount);
// The same over a box blur of radius radius x 1.75.
void unsharpMaskAlpha (SxImageAlphaByte& target, const SxImageAlphaByte& source, double radius, double amount);

// Row steps of the Gaussian, on rows of count four-byte pixels.
// Mean of size inputs around each pixel (offset -1 or +1 shifts an even window), rounded.
void boxBlurRowRgba (int size, int offset, const uint8_t* input, uint8_t* output, int count);
// Each channel convolved with the centred kernel; taps outside the row are
// dropped and the rest renormalised.
void convolveRowRgba (const double* kernel, int kernelSize, const uint8_t* input, uint8_t* output, int count);
