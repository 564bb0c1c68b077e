#pragma once

#include "PackedColor.h"
#include "ImageRegion.h"
#include <optional>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// Colour conversions and adjustments on 8-bit channels.
// Two hue scales: degrees 0..359 (HSV) and bytes 0..255, 42.5 to a sixth of the circle (HSL).

struct LabColor
{
    float l = 0.0f, a = 0.0f, b = 0.0f;
};

// CIE L*a*b* of the colour's red, green and blue (sRGB, D65).
LabColor rgbToLab (PackedColor color);

// In place: red, green, blue become hue (degrees), saturation, value (0..255).
void rgbToHsv (int& red, int& green, int& blue);
// In place: hue (degrees), saturation, value become red, green, blue; hues
// outside 0..360 leave the three unchanged.
void hsvToRgb (int& hue, int& saturation, int& value);
// In place: red, green, blue become hue (byte scale), saturation, lightness, rounded.
void rgbToHsl (int& red, int& green, int& blue);

// One pixel's four bytes (alpha, red, green, blue): red, green and blue
// become hue, lightness and saturation (truncated), and back. Alpha is untouched.
void rgbToHslPixel (uint8_t* pixel);
void hslToRgbPixel (uint8_t* pixel);
// Moves the hue by 100 x shift byte units, wrapping around the circle.
void shiftPixelHue (uint8_t* pixel, float shift);

// Saturation scaled by 1 + amount (-1 grey, 1 doubled up to 255); the target
// must be at least as large as the source.
void adjustSaturation (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float amount);

// Tints by luminance (dark pixels towards black through the colour, light
// ones towards white), mixed in by the factor; alpha untouched.
void colorizeByLuminance (SxImageRgbaBytes& image, PackedColor color, const std::optional<ImageRegion>& region, float factor);

// Each pixel's red, green and blue scaled by 1 - depth x its luminance
// (0..1): the hue kept, light colours deepened the most; alpha untouched.
void deepenLightColours (SxImageRgbaBytes& image, float depth);

// target = source with its colours multiplied by the grey image, mixed in by the factor.
void multiplyByGrayImage (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, const SxImageAlphaByte& gray, float factor);

// Pencil lines: each byte against its blurred surroundings, then a levels curve.
void extractSketch (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius, float curveControl);

// In place: value where low <= byte < high, else 255 - value.
void thresholdBand (SxImageAlphaByte& image, int low, int high, uint8_t value);

// Builds the levels curve (black and white points, a gamma control 0..1 with
// 0.5 linear, a mix with the identity) and applies it in place to every
// non-zero byte of the region (the whole image when there is none).
void buildLevelsTable (SxImageAlphaByte& image, int black, int white, const std::optional<ImageRegion>& region,
                       float gammaControl, float mix);
