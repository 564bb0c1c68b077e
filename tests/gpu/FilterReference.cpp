/*
 * Works out blurs, stroke directions, bilateral smoothing, overlay blending and paper relief
 * lighting on the CPU in plain float loops. fromImage turns stored bytes into floats from 0 to 1,
 * the filters take and return Image4f, and toImage rounds back to bytes, so nothing is rounded to
 * bytes between steps. The blurs are lists of weighted taps that blurSeparable runs down and then
 * across; gaussianBlur picks the lists by radius, and strokeDirectionAngles starts from its
 * result. Samples are bilinear, with whole coordinates on pixel centres, and repeat the border
 * pixels outward, except for a tiled height map. No state is kept between calls.
 */
#include "FilterReference.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxImageAlphaByte.h"
#include <algorithm>
#include <cmath>

namespace filterref
{
    namespace
    {
        // Constants shared with the tensor shaders and the relief lighting (gpu/TensorShaderTexts.cpp,
        // foundation/ReliefLighting.cpp): a change there must be made here too.
        constexpr float tensorWeights[7] = { 1.0f / 64, 6.0f / 64, 15.0f / 64, 20.0f / 64, 15.0f / 64, 6.0f / 64, 1.0f / 64 };
        // Tensor strengths below which the flat field holds and above which the structure does.
        constexpr float flatBelow = 0.00005f, structureAbove = 0.00025f;
        // Gradients in shadows are taken relative to the local brightness:
        // gain = knee / (min (level, knee - floor) + floor), 1 from the knee up.
        constexpr float shadowKnee = 0.22f, shadowFloor = 0.02f;

        // Repeats the border outward: with n = 5, -2 becomes 0 and 7 becomes 4. n must be at least
        // 1, as 0 would give index -1.
        int clampIndex (int i, int n) { return std::min (std::max (i, 0), n - 1); }

        // Tap list run along one axis of the image, linear sampling, clamped.
        Image4f blurAxis (const Image4f& source, const std::vector<Tap>& taps, bool vertical)
        {
            // A separate target is needed: written in place, later taps would read pixels that are
            // already blurred.
            Image4f out (source.width, source.height);

            for (int y = 0; y < source.height; ++y)
                for (int x = 0; x < source.width; ++x)
                {
                    float sum[4] = { 0, 0, 0, 0 };

                    for (auto& t : taps)
                    {
                        float c[4];
                        // The offset moves along one axis. A fractional one reads two pixels at
                        // once: 1.5 gives the mean of the pixels 1 and 2 steps away.
                        source.sample (vertical ? (float) x : (float) x + t.offset,
                                       vertical ? (float) y + t.offset : (float) y, c);
                        // The sum is not divided afterwards, so a list's weights must add up to 1
                        // or the picture changes brightness. Alpha is blurred like the colours.
                        for (int k = 0; k < 4; ++k)
                            sum[k] += c[k] * t.weight;
                    }

                    std::copy (sum, sum + 4, out.at (x, y));
                }

            return out;
        }

        // A vector for each pixel, stored row by row with its two values side by side. It holds
        // signed tensor values, which a picture clamped to 0..1 could not.
        struct Vec2Field
        {
            int width, height;
            std::vector<float> v; // two values a pixel

            void sample (float x, float y, float out[2]) const
            {
                // floor and not a plain cast, which rounds toward zero: -0.25 must give cell -1
                // with fraction 0.75, not cell 0 with fraction -0.25.
                const int x0 = (int) std::floor (x), y0 = (int) std::floor (y);
                const float fx = x - (float) x0, fy = y - (float) y0;
                // Clamped after the fraction is taken, so beyond the border both neighbours are
                // the same pixel and the fraction no longer matters.
                const int xa = clampIndex (x0, width), xb = clampIndex (x0 + 1, width);
                const int ya = clampIndex (y0, height), yb = clampIndex (y0 + 1, height);

                for (int k = 0; k < 2; ++k)
                {
                    auto p = [&] (int px, int py) { return v[((size_t) py * (size_t) width + (size_t) px) * 2 + (size_t) k]; };
                    const float top = p (xa, ya) + (p (xb, ya) - p (xa, ya)) * fx;
                    const float bottom = p (xa, yb) + (p (xb, yb) - p (xa, yb)) * fx;
                    out[k] = top + (bottom - top) * fy;
                }
            }
        };

        // One direction of the tensor smoothing: seven taps, spread pixels apart, with weights
        // that add up to 1. A spread of 1.5 puts the outermost taps 4.5 pixels away. Call it once
        // for each axis.
        Vec2Field blurField (const Vec2Field& in, float spread, bool vertical)
        {
            Vec2Field out { in.width, in.height, std::vector<float> (in.v.size()) };

            for (int y = 0; y < in.height; ++y)
                for (int x = 0; x < in.width; ++x)
                {
                    float sum[2] = { 0, 0 };

                    for (int k = -3; k <= 3; ++k)
                    {
                        float c[2];
                        const float o = (float) k * spread;
                        in.sample (vertical ? (float) x : (float) x + o, vertical ? (float) y + o : (float) y, c);
                        sum[0] += c[0] * tensorWeights[k + 3];
                        sum[1] += c[1] * tensorWeights[k + 3];
                    }

                    out.v[((size_t) y * (size_t) in.width + (size_t) x) * 2] = sum[0];
                    out.v[((size_t) y * (size_t) in.width + (size_t) x) * 2 + 1] = sum[1];
                }

            return out;
        }

        float sampleGray (const SxImageAlphaByte& map, float x, float y, bool repeat)
        {
            const int x0 = (int) std::floor (x), y0 = (int) std::floor (y);
            const float fx = x - (float) x0, fy = y - (float) y0;

            // The remainder of a negative number is negative in C++, so n is added before the
            // second one: for n = 5, -1 gives -1, then 4, the last pixel. Without that the index
            // would fall outside the map.
            auto wrap = [repeat] (int i, int n) { return repeat ? ((i % n) + n) % n : clampIndex (i, n); };
            const int xa = wrap (x0, map.width), xb = wrap (x0 + 1, map.width);
            const int ya = wrap (y0, map.height), yb = wrap (y0 + 1, map.height);

            auto p = [&] (int px, int py) { return (float) map.getRow (py)[px] / 255.0f; };
            const float top = p (xa, ya) + (p (xb, ya) - p (xa, ya)) * fx;
            const float bottom = p (xa, yb) + (p (xb, yb) - p (xa, yb)) * fx;
            return top + (bottom - top) * fy;
        }
    }

    // Bilinear read in pixel indices: x = 2.25 takes three quarters of column 2 and one quarter of
    // column 3. Callers that count from pixel edges must subtract 0.5 first. out needs room for
    // four values.
    void Image4f::sample (float x, float y, float out[4]) const
    {
        const int x0 = (int) std::floor (x), y0 = (int) std::floor (y);
        const float fx = x - (float) x0, fy = y - (float) y0;
        const float* a = at (clampIndex (x0, width), clampIndex (y0, height));
        const float* b = at (clampIndex (x0 + 1, width), clampIndex (y0, height));
        const float* c = at (clampIndex (x0, width), clampIndex (y0 + 1, height));
        const float* d = at (clampIndex (x0 + 1, width), clampIndex (y0 + 1, height));

        for (int k = 0; k < 4; ++k)
        {
            const float top = a[k] + (b[k] - a[k]) * fx;
            const float bottom = c[k] + (d[k] - c[k]) * fx;
            out[k] = top + (bottom - top) * fy;
        }
    }

    Image4f fromImage (const SxImageRgbaBytes& image)
    {
        Image4f out (image.width, image.height);

        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint8_t* p = image.getRow (y) + x * 4;
                float* o = out.at (x, y);
                // The stored bytes begin with alpha, the floats end with it; toImage turns the
                // order back.
                o[0] = p[1] / 255.0f; o[1] = p[2] / 255.0f; o[2] = p[3] / 255.0f; o[3] = p[0] / 255.0f;
            }

        return out;
    }

    // The target is not allocated here and must already be at least as large as the source.
    void toImage (const Image4f& source, SxImageRgbaBytes& target)
    {
        // Clamped before the cast, as 1.2 would otherwise wrap round to a dark byte. Halves round
        // up: 0.5 gives 127.5 and is stored as 128.
        auto byte = [] (float v) { return (uint8_t) std::lround (std::min (std::max (v, 0.0f), 1.0f) * 255.0f); };

        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x)
            {
                const float* s = source.at (x, y);
                uint8_t* p = target.getRow (y) + x * 4;
                p[0] = byte (s[3]); p[1] = byte (s[0]); p[2] = byte (s[1]); p[3] = byte (s[2]);
            }
    }

    // Three reads, up to five pixels: at b = 1.5 each outer tap is the mean of two pixels, so all
    // five weigh 0.2. With b = 0 the taps coincide and the picture stays as it is.
    std::vector<Tap> fractionalBoxTaps (float b)
    {
        return { { 0.0f, 0.2f }, { -b, 0.4f }, { b, 0.4f } };
    }

    // At p = 1 each outer tap covers two pixels, which makes an even box of 17 pixels, 1/17 each.
    // A larger p moves the taps apart without changing their weights and leaves gaps between them.
    std::vector<Tap> box8Taps (float p)
    {
        std::vector<Tap> taps { { 0.0f, 0.5f / 8.5f } };
        for (float k : { 1.5f, 3.5f, 5.5f, 7.5f })
        {
            taps.push_back ({ -k * p, 1.0f / 8.5f });
            taps.push_back ({ k * p, 1.0f / 8.5f });
        }
        return taps;
    }

    // The same layout reaching 12 pixels to either side: 25 pixels of 1/25 each.
    std::vector<Tap> box12Taps()
    {
        std::vector<Tap> taps { { 0.0f, 0.5f / 12.5f } };
        for (float k : { 1.5f, 3.5f, 5.5f, 7.5f, 9.5f, 11.5f })
        {
            taps.push_back ({ -k, 1.0f / 12.5f });
            taps.push_back ({ k, 1.0f / 12.5f });
        }
        return taps;
    }

    // Builds a box whose width grows smoothly with s, while q stretches the offsets. For s = 5, h
    // is 2.5 and m is 3: taps at 1.5, 3.5 and 5.5 on each side weigh 1, 1 and 0.5. s above 12
    // counts as 12, and s = 0 leaves the centre tap alone.
    std::vector<Tap> generatedBoxTaps (float s, float q)
    {
        const float h = std::min (s, 12.0f) * 0.5f;
        const int m = (int) std::ceil (h);
        std::vector<Tap> taps { { 0.0f, 0.5f } };
        float total = 0.5f;

        for (int i = 0; i < m; ++i)
        {
            const float o = 2.0f * (float) i + 1.5f;
            // The outermost pair carries the fraction of h, so the blur does not jump when m goes
            // up by one. With a whole h, such as 2, it has the full weight 1.
            const float w = i < m - 1 ? 1.0f : 1.0f - ((float) m - h);
            taps.push_back ({ o * q, w });
            taps.push_back ({ -o * q, w });
            total += 2.0f * w;
        }

        // For s = 5 the total is 0.5 + 2 x 2.5 = 5.5; dividing by it makes the weights add up to
        // 1.
        for (auto& t : taps)
            t.weight /= total;

        return taps;
    }

    Image4f blurSeparable (const Image4f& source, const std::vector<Tap>& taps, int passes)
    {
        Image4f image = source;

        // Each pass runs down first, then across, on the result of the pass before. Zero or
        // negative passes still blur once.
        for (int i = 0; i < std::max (passes, 1); ++i)
            image = blurAxis (blurAxis (image, taps, true), taps, false);

        return image;
    }

    Image4f gaussianBlur (const Image4f& source, int passes, float radius)
    {
        // The limits below apply to half the radius, so the methods change at radius 3, 24 and
        // 175.
        const float s = radius * 0.5f;

        if (s <= 1.5f)
            return blurSeparable (source, fractionalBoxTaps (s), passes);

        // Radius 20, for example, gives s = 10: five taps on each side, the outermost 9.5 pixels
        // away.
        if (s <= 12.0f)
            return blurSeparable (source, generatedBoxTaps (s, 1.0f), passes);

        // Two blurs in a row: the first sets its taps s / 10 apart, the second, at normal spacing,
        // fills the gaps between them. Radius 40 gives s = 20 and doubles the offsets, so the
        // first reaches 15 pixels.
        if (s <= 87.5f)
            return blurSeparable (blurSeparable (source, box8Taps (s / 10.0f), passes), box8Taps (1.0f), passes);

        // The pass counts are fixed at 4 and 3 here, and the passes argument has no effect. Radius
        // 200 gives s = 100 and a spacing factor of 7.
        return blurSeparable (blurSeparable (source, box8Taps (s / 10.0f * 0.7f), 4), box12Taps(), 3);
    }

    // A direction in radians that depends on the position alone, so equal pixels of equal-sized
    // pictures get the same one. The five waves swing around a quarter of pi, and their amplitudes
    // add up to 0.99, which keeps the angle between about -0.21 and 1.78.
    float flatAreaDirection (float x, float y)
    {
        // Pixel centres, as the shader's fragment coordinates.
        const float px = x + 0.5f, py = y + 0.5f;
        auto wave = [px, py] (float a, float kx, float ky, float phase) { return a * std::sin (px * kx + py * ky + phase); };
        return 0.785398163f + wave (0.42f, 0.022722f, 0.008270f, 0.3f) + wave (0.32f, -0.012629f, 0.034697f, 2.1f)
             + wave (0.16f, -0.037049f, -0.052911f, 4.0f) + wave (0.06f, 0.111392f, -0.040544f, 1.2f)
             + wave (0.03f, 0.052626f, 0.196401f, 5.3f);
    }

    // Returns one angle for each pixel, row by row, in radians from -pi/2 to pi/2. It points along
    // the gradient, so across an edge: a vertical edge gives 0. Blurring, gradients, smoothing of
    // the tensors and the blend with the flat field build on each other in this order. blended may
    // be null; otherwise it is resized and marks the pixels whose direction mixes both sources.
    std::vector<float> strokeDirectionAngles (const Image4f& source, float radius, float spread, std::vector<bool>* blended)
    {
        const Image4f blurred = gaussianBlur (source, 2, radius);
        const int w = blurred.width, h = blurred.height;
        Vec2Field field { w, h, std::vector<float> ((size_t) w * (size_t) h * 2) };

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // At the border the missing neighbour is the pixel itself, which halves the
                // difference there but keeps it defined, even in a picture one pixel wide.
                const float* l = blurred.at (clampIndex (x - 1, w), y);
                const float* r = blurred.at (clampIndex (x + 1, w), y);
                const float* t = blurred.at (x, clampIndex (y - 1, h));
                const float* b = blurred.at (x, clampIndex (y + 1, h));
                float e = 0, f = 0, g = 0;
                float level = 0;

                // The mean of twelve values, three colours of four neighbours; the centre pixel
                // does not count.
                for (int k = 0; k < 3; ++k)
                    level += (l[k] + r[k] + t[k] + b[k]) / 12.0f;

                // Level 0 gives 0.22 / 0.02 = 11, level 0.09 gives 2, and from 0.2 up the gain is
                // 1. The floor keeps black from dividing by zero.
                const float gain = shadowKnee / (std::min (level, shadowKnee - shadowFloor) + shadowFloor);

                for (int k = 0; k < 3; ++k)
                {
                    const float gx = (r[k] - l[k]) * 0.5f * gain, gy = (b[k] - t[k]) * 0.5f * gain;
                    // Adding products and not gradients keeps colours that change in opposite
                    // directions from cancelling, so an edge between two colours of equal
                    // brightness still counts.
                    e += gx * gx; f += gx * gy; g += gy * gy;
                }

                // The gradient as a vector of twice its angle: left-to-right and right-to-left
                // slopes both give (1, 0). Opposite sides of a line thus strengthen each other in
                // the smoothing below; plain gradients would cancel out.
                field.v[((size_t) y * (size_t) w + (size_t) x) * 2] = e - g;
                field.v[((size_t) y * (size_t) w + (size_t) x) * 2 + 1] = 2.0f * f;
            }

        // Up to 12 a single pass widens with the spread, reaching 1.5 at 12. Above that both
        // spacing and passes grow: 40 gives a spacing of 2 and 5 passes.
        const float tensorSpread = spread <= 12.0f ? spread * 0.125f : spread / 20.0f;
        const int passes = spread <= 12.0f ? 1 : (int) (spread / 10.0f + 1.0f);

        for (int i = 0; i < passes; ++i)
            field = blurField (blurField (field, tensorSpread, true), tensorSpread, false);

        std::vector<float> angles ((size_t) w * (size_t) h);
        if (blended != nullptr)
            blended->assign (angles.size(), false);

        for (size_t i = 0; i < angles.size(); ++i)
        {
            // Doubled to match the field, which holds twice the angle; the halving at the end
            // undoes it for both.
            const float flat = 2.0f * flatAreaDirection ((float) (i % (size_t) w), (float) (i / (size_t) w));
            const float vx = field.v[i * 2], vy = field.v[i * 2 + 1];
            const float strength = std::hypot (vx, vy);
            // Below the lower limit t is 0 and the flat field decides, above the upper one it is 1
            // and the structure does. A strength of 0.00015 lies midway and gives 0.5.
            const float t = std::min (std::max ((strength - flatBelow) / (structureAbove - flatBelow), 0.0f), 1.0f);
            if (blended != nullptr)
                (*blended)[i] = t > 0.0f && t < 1.0f;
            // k times strength is the smoothed share of the structure, so v times k is a unit
            // vector scaled by that share and both directions blend at equal length. The tiny
            // lower bound avoids 0 / 0 where the field is zero.
            const float k = t * t * (3.0f - 2.0f * t) / std::max (strength, 1.0e-20f);
            float ux = std::cos (flat) * (1.0f - k * strength) + vx * k;
            float uy = std::sin (flat) * (1.0f - k * strength) + vy * k;
            // Opposite directions with about half a share each cancel out, and the angle of what
            // is left would be noise; the flat direction is used instead.
            if (ux * ux + uy * uy < 1.0e-8f)
            {
                ux = std::cos (flat);
                uy = std::sin (flat);
            }
            angles[i] = 0.5f * std::atan2 (uy, ux);
        }

        return angles;
    }

    // Smooths while keeping edges: each pass averages windowTaps x windowTaps samples, weighted by
    // distance and by how close their value is to the centre's. Red, green and blue are weighted
    // separately, so an edge in one does not hold back the others.
    Image4f bilateral (const Image4f& source, int passes, float rangeValue, float blurMultiply, int windowTaps)
    {
        // The constant keeps sigma above zero when rangeValue is 0; at 1 it is 0.095.
        const float sigma = 0.09f * rangeValue + 0.005f;
        const float spatialSigma = 18.0f * (float) windowTaps / 26.0f;
        // For an even count the centre falls between two taps: 26 taps run from -12.5 to 12.5, and
        // none reads the pixel itself.
        const float centre = (float) (windowTaps - 1) * 0.5f;
        // A factor common to all weights, which cancels out in the division by their sum.
        const float spatialNorm = 2.0f * 3.14159f * spatialSigma * spatialSigma;
        Image4f image = source;

        for (int pass = 0; pass < std::max (passes, 1); ++pass)
        {
            Image4f out (image.width, image.height);

            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                {
                    const float* c = image.at (x, y);
                    float sum[3] = { 0, 0, 0 }, weights[3] = { 0, 0, 0 };

                    for (int j = 0; j < windowTaps; ++j)
                        for (int i = 0; i < windowTaps; ++i)
                        {
                            const float fi = (float) i - centre, fj = (float) j - centre;
                            float s[4];
                            // blurMultiply stretches the sampling positions, but the distance
                            // weight goes by tap number, so the whole window scales with it.
                            image.sample ((float) x + fi * blurMultiply, (float) y + fj * blurMultiply, s);
                            const float spatial = std::exp (-(fi * fi + fj * fj) / (2.0f * spatialSigma * spatialSigma)) / spatialNorm;

                            for (int k = 0; k < 3; ++k)
                            {
                                const float d = c[k] - s[k];
                                // With sigma 0.095, a difference of 0.095 leaves a weight of 0.37
                                // and one of 0.285 about 0.0001, so samples across an edge hardly
                                // count.
                                const float wgt = spatial * std::exp (-(d * d) / (sigma * sigma));
                                sum[k] += wgt * s[k];
                                weights[k] += wgt;
                            }
                        }

                    float* o = out.at (x, y);
                    // If every weight has shrunk to zero, the pixel keeps its value and is not
                    // divided by zero.
                    for (int k = 0; k < 3; ++k)
                        o[k] = weights[k] > 0.0f ? sum[k] / weights[k] : c[k];
                    // The result is opaque whatever alpha the source had.
                    o[3] = 1.0f;
                }

            // Replaced after the whole picture is done, so a pass never reads its own output.
            image = out;
        }

        return image;
    }

    Image4f overlay (const Image4f& base, const Image4f& source, float strength)
    {
        Image4f out (base.width, base.height);

        for (int y = 0; y < base.height; ++y)
            for (int x = 0; x < base.width; ++x)
            {
                const float* b = base.at (x, y);
                float o[4];
                // Stretches the source over the base, matching pixel centres and not corners. With
                // a base 100 wide and a source of 50, column 0 reads -0.25 and column 99 reads
                // 49.25; reads past the border are clamped.
                source.sample (((float) x + 0.5f) / (float) base.width * (float) source.width - 0.5f,
                               ((float) y + 0.5f) / (float) base.height * (float) source.height - 0.5f, o);
                float* r = out.at (x, y);

                for (int k = 0; k < 3; ++k)
                {
                    // The base picks the branch, and both give o at 0.5, so there is no step. A
                    // source of 0.5 leaves the base as it is: 0.25 becomes 2 x 0.25 x 0.5 = 0.25.
                    const float f = b[k] < 0.5f ? 2.0f * b[k] * o[k] : 1.0f - 2.0f * (1.0f - o[k]) * (1.0f - b[k]);
                    r[k] = f * strength + b[k] * (1.0f - strength);
                }

                // The source's alpha plays no part in the blend.
                r[3] = b[3];
            }

        return out;
    }

    // Shades the picture as if the height map were its surface, lit from one direction. Flat spots
    // keep their colour, slopes toward the light go toward white and slopes away from it toward
    // black.
    Image4f paperLighting (const Image4f& source, const SxImageAlphaByte& heightMap, float textureScale,
                           float azimuth, float elevation, float depth, float lightAdjuster, float shadowAdjuster)
    {
        const float larger = (float) std::max (source.width, source.height);
        const float k = (larger / 1024.0f + 1.0f) * 0.5f * depth * 0.4f;
        // n is the upright part of the surface normal, so a greater depth makes it smaller and the
        // relief stronger. A larger side of 1024 and depth 1 give k = 0.4 and n = 25. The lower
        // bound keeps depth 0 finite, at n = 10000, which is almost flat.
        const float n = 10.0f / std::max (k, 0.001f);
        // Azimuth is in degrees, turned back by 90: 0 puts the light at the top of the picture, as
        // y grows downward.
        const double a = (azimuth - 90.0) / 360.0 * 2.0 * M_PI;
        // The factors make an elevation of 180 a quarter of pi, and it takes 360 to stand straight
        // overhead.
        const double e = elevation / 360.0 * M_PI * 0.5;
        double light[3] = { std::cos (a) * std::cos (e), std::sin (a) * std::cos (e), std::sin (e) };
        const double len = std::sqrt (light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
        for (auto& l : light)
            l /= len;

        // A map of another size is tiled over the picture and scaled by textureScale. One of the
        // same size is read pixel for pixel, and textureScale then has no effect.
        const bool differs = heightMap.width != source.width || heightMap.height != source.height;
        const float scale = std::max (textureScale, 0.0001f);

        auto height = [&] (float x, float y)
        {
            // x, y: pixel centre positions in image pixels
            if (differs)
                return sampleGray (heightMap, x / scale - 0.5f, y / scale - 0.5f, true);
            return sampleGray (heightMap, x - 0.5f, y - 0.5f, false);
        };

        Image4f out (source.width, source.height);

        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x)
            {
                const float cx = (float) x + 0.5f, cy = (float) y + 0.5f;
                // The slope is taken between the two neighbours, so the height of the pixel itself
                // does not enter.
                const float dx = (height (cx + 1.0f, cy) - height (cx - 1.0f, cy)) * 5.0f;
                const float dy = (height (cx, cy + 1.0f) - height (cx, cy - 1.0f)) * 5.0f;
                const float nl = std::sqrt (dx * dx + dy * dy + n * n);
                // The light on the tilted surface minus the light on a flat one: without a slope
                // nl equals n and the shade is 0. Positive values brighten, negative ones darken.
                const float shade = (float) ((-dx * light[0] - dy * light[1] + n * light[2]) / nl - light[2]);
                const float* c = source.at (x, y);
                float* o = out.at (x, y);

                for (int i = 0; i < 3; ++i)
                {
                    // The share is capped at 1, so strong adjusters end at pure white or black and
                    // do not overshoot.
                    if (shade >= 0.0f)
                        o[i] = c[i] + (1.0f - c[i]) * std::min (shade * lightAdjuster, 1.0f);
                    else
                        o[i] = c[i] * (1.0f - std::min (-shade * shadowAdjuster, 1.0f));
                }

                o[3] = c[3];
            }

        return out;
    }
}
