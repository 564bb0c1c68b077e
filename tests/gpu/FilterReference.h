#pragma once

#include <cstddef>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// Plain CPU versions of what the GPU filters and jobs compute, in float and
// without 8-bit steps between stages: the oracles the GPU results are held to.
// Sampling follows GL's rules: texel centres at whole pixels, linear
// filtering, clamp to edge (or repeat where said).
namespace filterref
{
    // Four channels a pixel in the logical order red, green, blue, alpha, 0..1.
    struct Image4f
    {
        int width = 0, height = 0;
        std::vector<float> px;

        Image4f() = default;
        Image4f (int w, int h) : width (w), height (h), px ((size_t) w * (size_t) h * 4, 0.0f) {}

        float* at (int x, int y) { return px.data() + ((size_t) y * (size_t) width + (size_t) x) * 4; }
        const float* at (int x, int y) const { return px.data() + ((size_t) y * (size_t) width + (size_t) x) * 4; }

        // Linear filtering at a position in pixel units (texel centres at whole numbers), clamped.
        void sample (float x, float y, float out[4]) const;
    };

    Image4f fromImage (const SxImageRgbaBytes& image);
    void toImage (const Image4f& source, SxImageRgbaBytes& target); // rounds; target must have the size

    // One tap of a one-dimensional blur: offset in texels, weight.
    struct Tap { float offset, weight; };

    std::vector<Tap> fractionalBoxTaps (float blurSize);
    std::vector<Tap> box8Taps (float spread);
    std::vector<Tap> box12Taps();
    std::vector<Tap> generatedBoxTaps (float radius, float spread);

    // Each repetition runs the taps vertically, then horizontally.
    Image4f blurSeparable (const Image4f& source, const std::vector<Tap>& taps, int passes);

    // The chain a Gaussian blur group builds for (passes, radius).
    Image4f gaussianBlur (const Image4f& source, int passes, float radius);

    // Per pixel the gradient orientation of the picture's structure (radians,
    // -pi/2 .. pi/2), the angle the direction map encodes; flat areas take the
    // calm default. Radius and spread as the stroke-direction job takes them.
    // When asked, `blended` marks the pixels between flat and structured,
    // where the angle turns steeply with the strength of the structure.
    std::vector<float> strokeDirectionAngles (const Image4f& source, float radius, float spread,
                                              std::vector<bool>* blended = nullptr);

    // The angle that flat areas get at a pixel: a diagonal that wanders slowly.
    float flatAreaDirection (float x, float y);

    // windowTaps a side, spatial sigma 18 x windowTaps / 26.
    Image4f bilateral (const Image4f& source, int passes, float rangeValue, float blurMultiply, int windowTaps = 26);

    // The source is stretched over the base.
    Image4f overlay (const Image4f& base, const Image4f& source, float strength);

    // Lighting by a height map: either the height map has the image's size
    // (read pixel for pixel) or it is a grain repeated at the texture scale.
    Image4f paperLighting (const Image4f& source, const SxImageAlphaByte& heightMap, float textureScale,
                           float azimuth, float elevation, float depth, float lightAdjuster, float shadowAdjuster);
}
