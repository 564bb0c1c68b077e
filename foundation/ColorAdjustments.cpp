/*
 * Converts colours between RGB, Lab, HSV and a byte-scaled HSL, and applies tone changes to whole
 * images. The saturation change uses the same HSL helpers as the single-pixel conversions, and the
 * sketch filter finishes by running its result through the levels curve. Where results depend on
 * few inputs they come from tables, or from a small colour cache, instead of being computed per
 * pixel. Two HSL orders are in use: rgbToHsl returns hue, saturation, lightness, while the pixel
 * functions store hue, lightness, saturation, so their results must not be interchanged.
 */
#include "ColorAdjustments.h"
#include "SxImageRgbaBytes.h"
#include "SxImageAlphaByte.h"
#include "ImageBlurs.h"
#include "FloatToInt.h"
#include "ParallelRows.h"
#include "PlacementGeometry.h"
#include "RegionSpan.h"
#include <cmath>
#include <vector>

namespace
{
    // Undoes the sRGB curve for a channel in 0..1: a straight line near black, a power above it.
    // Byte 128 (0.502) becomes about 0.216.
    double linearise (float c)
    {
        const double v = c;
        return v <= 0.0404482362771076 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
    }

    // A cube root, replaced near zero by a straight line. Both pieces give about 0.2069 at the
    // switch point, so the curve has no visible step there.
    float labCurve (float t)
    {
        return t >= 0.008856451679035631 ? std::pow (t, 0.33333334f)
                                         : (float) (7.787037037037037 * t + 0.13793103448275862);
    }
}

LabColor rgbToLab (PackedColor color)
{
    const double r = linearise ((float) packed::red (color) / 255.0f);
    const double g = linearise ((float) packed::green (color) / 255.0f);
    const double b = linearise ((float) packed::blue (color) / 255.0f);

    // x and z are divided by the white point's values, so white gives three numbers near 1 and
    // therefore l near 100 with a and b near 0.
    const float x = (float) ((0.41239558896741424 * r + 0.3575834307637148 * g + 0.18049264738170157 * b) / 0.950456);
    const float y = (float) (0.21258623078559555 * r + 0.7151703037034108 * g + 0.07220049864333623 * b);
    const float z = (float) ((0.019297215491746945 * r + 0.11918386458084854 * g + 0.9504971251315798 * b) / 1.088754);

    const float fx = labCurve (x), fy = labCurve (y), fz = labCurve (z);
    return { 116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz) };
}

void rgbToHsv (int& red, int& green, int& blue)
{
    const int maximum = std::max ({ red, green, blue });
    const int minimum = std::min ({ red, green, blue });

    // Black is answered early because the saturation divides by the maximum.
    if (maximum == 0)
    {
        red = green = 0;
        blue = 0;
        return;
    }

    const float saturation = (float) (maximum - minimum) / (float) maximum;
    float hue = 0.0f;

    if (saturation != 0.0f)
    {
        const float range = (float) (maximum - minimum);

        // The largest channel picks the base angle and the other two set the offset: (255, 128, 0)
        // gives 128 * 60 / 255, about 30 degrees. On a tie red goes before green, and green before
        // blue.
        if (red == maximum)
            hue = (float) ((green - blue) * 60) / range;
        else if (green == maximum)
            hue = (float) ((blue - red) * 60) / range + 120.0f;
        else
            hue = (float) ((red - green) * 60) / range + 240.0f;

        if (hue < 0.0f)
            hue += 360.0f;
        else if (hue > 360.0f)
            hue -= 360.0f;
    }

    // Rounding can reach 360: (255, 0, 1) has a hue of about 359.8. It is folded to 0 to keep the
    // result in 0..359.
    int h = (int) std::lround (hue);
    if (h == 360)
        h = 0;

    red = h;
    green = (int) std::lround (saturation * 255.0f);
    blue = maximum;
}

void hsvToRgb (int& hue, int& saturation, int& value)
{
    // Grey needs no hue, so an out-of-range hue is accepted here.
    if (saturation == 0)
    {
        hue = saturation = value;
        return;
    }

    const float d = hue == 360 ? 0.0f : (float) hue / 60.0f;
    // floor, not a cast, so that a hue of -30 gives sector -1 and falls to the default case; a
    // cast would give sector 0.
    const int i = (int) std::floor (d);
    const float f = d - (float) i;
    const float v = (float) value / 255.0f, s = (float) saturation / 255.0f;
    const float p = (1.0f - s) * v;
    const float q = (1.0f - s * f) * v;
    // t is the rising channel and q the falling one within a sector. Hue 30 with saturation and
    // value 255 has f = 0.5 and t = 0.5, which rounds to (255, 128, 0).
    const float t = (1.0f - (1.0f - f) * s) * v;

    float r, g, b;

    switch (i)
    {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        case 5: r = v; g = p; b = q; break;
        // Nothing has been written to the references yet, so returning here keeps the caller's
        // values.
        default: return;
    }

    hue = (int) std::lround (r * 255.0f);
    saturation = (int) std::lround (g * 255.0f);
    value = (int) std::lround (b * 255.0f);
}

namespace
{
    // All three members are on a 0..255 scale and still unrounded; each caller chooses between
    // rounding and truncating.
    struct Hsl
    {
        float hue, lightness, saturation;
    };

    Hsl hslOf (int r, int g, int b)
    {
        const int maximum = std::max ({ r, g, b });
        const int minimum = std::min ({ r, g, b });
        const int sum = maximum + minimum;
        const float lightness = (float) sum / 2.0f;

        if (maximum == minimum)
            return { 0.0f, lightness, 0.0f };

        const float d = (float) (maximum - minimum);
        // The divisor cannot be zero once the channels differ: sum is at least 1 in the dark
        // branch and at most 509 in the light one, leaving at least 2.
        const float m = lightness < 128.0f ? (float) sum : (float) (511 - sum);
        float hue;

        if (r == maximum)
            hue = (float) (g - b) / d;
        else if (g == maximum)
            hue = (float) (b - r) / d + 2.0f;
        else
            hue = (float) (r - g) / d + 4.0f;

        // Turns sixths of the circle into bytes: pure blue sits at 4 sixths, so 4 * 42.5 = 170. A
        // red with more blue than green comes out negative and is wrapped below.
        hue *= 42.5f;

        if (hue < 0.0f)
            hue += 255.0f;
        else if (hue > 255.0f)
            hue -= 255.0f;

        return { hue, lightness, 255.0f * d / m };
    }

    // One channel of the HSL to RGB rule, t being the channel's hue position.
    template <typename T>
    T hslChannel (T p, T q, T t)
    {
        // One turn is enough, because callers pass a hue of 0..255 moved by at most 85.
        if (t < 0) t += 255;
        if (t > 255) t -= 255;

        // Climbs from p to q over the first sixth, holds q up to half the circle, falls back to p
        // by 170 and stays there. For pure red (hue 0, p = 0, q = 1) the positions 85, 0 and 170
        // give 1, 0 and 0.
        if (t < (T) 42.5) return p + (q - p) * t / (T) 42.5;
        if (t < (T) 127.5) return q;
        if (t < 170) return p + (q - p) * ((T) 170 - t) / (T) 42.5;
        return p;
    }
}

// Adding 0.5 before the cast rounds correctly because none of the values is negative. Hue can come
// out as 255, which hslChannel treats the same as 0.
void rgbToHsl (int& red, int& green, int& blue)
{
    const auto hsl = hslOf (red, green, blue);
    red = (int) (hsl.hue + 0.5f);
    green = (int) (hsl.saturation + 0.5f);
    blue = (int) (hsl.lightness + 0.5f);
}

// Truncation makes the round trip inexact: (255, 0, 0) is stored with lightness 127, not 127.5,
// and comes back slightly darker.
void rgbToHslPixel (uint8_t* pixel)
{
    const auto hsl = hslOf (pixel[1], pixel[2], pixel[3]);
    pixel[1] = (uint8_t) (int) hsl.hue;
    pixel[2] = (uint8_t) (int) hsl.lightness;
    pixel[3] = (uint8_t) (int) hsl.saturation;
}

void hslToRgbPixel (uint8_t* pixel)
{
    // The bytes are copied out first, since the same three are overwritten with the result.
    const double hue = pixel[1], lightness = pixel[2], saturation = pixel[3];

    if (saturation == 0.0)
    {
        pixel[1] = pixel[3] = pixel[2];
        return;
    }

    // p and q are the lowest and highest channel values on a 0..1 scale. Their sum is twice the
    // lightness, which is how p follows from q.
    const double q = lightness >= 128.0 ? (lightness + saturation - saturation * lightness / 255.0) / 255.0
                                        : (saturation + 255.0) * lightness / 65025.0;
    const double p = lightness / 127.5 - q;

    pixel[1] = (uint8_t) clampToByte (hslChannel (p, q, hue + 85.0) * 255.0);
    pixel[2] = (uint8_t) clampToByte (hslChannel (p, q, hue) * 255.0);
    pixel[3] = (uint8_t) clampToByte (hslChannel (p, q, hue - 85.0) * 255.0);
}

void shiftPixelHue (uint8_t* pixel, float shift)
{
    rgbToHslPixel (pixel);
    // The mask wraps in both directions: hue 250 with shift 0.25 goes to 275 and then 19, and hue
    // 20 with shift -0.5 goes to -30 and then 226. Even a shift of 0 passes through the truncating
    // conversion and can change the pixel slightly.
    pixel[1] = (uint8_t) (truncToInt ((float) pixel[1] + 100.0f * shift) & 0xff);
    hslToRgbPixel (pixel);
}

namespace
{
    // One pixel of adjustSaturation: red, green, blue in, the new ones out.
    inline void saturatePixel (const uint8_t* s, uint8_t* d, int scale) noexcept
    {
        int hue = s[0], sat = s[1], light = s[2];
        rgbToHsl (hue, sat, light);
        // 255 is the neutral scale. Saturation 100 at scale 382 gives 149, and anything beyond
        // full saturation is capped at 255.
        const int scaled = std::min (255, sat * scale / 255);

        // Reached for greys, for scale 0 and for products that truncate to 0; the pixel becomes
        // its lightness, halfway between its largest and smallest channel.
        if (scaled == 0)
        {
            d[0] = d[1] = d[2] = (uint8_t) light;
            return;
        }

        const float sf = (float) scaled, lf = (float) light;
        const float q = light < 128 ? (sf + 255.0f) * lf / 65025.0f : (sf + lf - sf * lf / 255.0f) / 255.0f;
        const float p = lf / 127.5f - q;
        const float hf = (float) hue;

        // The same rule as hslToRgbPixel, but with 0.5 added because clampToByte truncates.
        d[0] = (uint8_t) clampToByte (hslChannel (p, q, hf + 85.0f) * 255.0f + 0.5f);
        d[1] = (uint8_t) clampToByte (hslChannel (p, q, hf) * 255.0f + 0.5f);
        d[2] = (uint8_t) clampToByte (hslChannel (p, q, hf - 85.0f) * 255.0f + 0.5f);
    }
}

void adjustSaturation (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float amount)
{
    if (! source.hasPixels() || ! target.hasPixels())
        return;

    const int e = truncToInt ((double) (100.0f * amount) * 255.0 / 100.0);
    // Amount -1 gives 0, amount 0 gives 255 and amount 1 gives 510; 0.5 gives 382, as 127.5 is
    // truncated. Amounts outside -1..1 are held at the ends.
    const int scale = std::min (std::max (e + 255, 0), 510);
    const int w = std::min (source.width, target.width), h = std::min (source.height, target.height);

    parallelForRows (h, w * 8, [&] (int begin, int end)
    {
        // A photo repeats its colours within a neighbourhood: the last results,
        // by colour, spare most pixels the conversion. Keys carry a set top bit,
        // so an empty slot (0) never matches.
        constexpr uint32_t slots = 4096;
        // Created inside the lambda so that each call has its own cache and no locking is needed.
        std::vector<uint32_t> keys (slots, 0), results (slots);

        for (int y = begin; y < end; ++y)
        {
            const uint8_t* s = source.getRow (y);
            uint8_t* d = target.getRow (y);

            for (int x = 0; x < w; ++x, s += 4, d += 4)
            {
                const uint32_t key = 0x80000000u | ((uint32_t) s[1] << 16) | ((uint32_t) s[2] << 8) | s[3];
                // The unsigned product wraps by design, and its top 12 bits choose one of the 4096
                // slots. Changing the slot count means changing the shift too.
                const uint32_t slot = ((key * 2654435761u) >> 20) & (slots - 1);

                // The whole colour is compared, so two colours sharing a slot merely replace each
                // other and cannot return a wrong result.
                if (keys[slot] != key)
                {
                    uint8_t out[3];
                    saturatePixel (s + 1, out, scale);
                    keys[slot] = key;
                    results[slot] = ((uint32_t) out[0] << 16) | ((uint32_t) out[1] << 8) | out[2];
                }

                const uint32_t r = results[slot];
                d[0] = s[0];
                d[1] = (uint8_t) (r >> 16);
                d[2] = (uint8_t) (r >> 8);
                d[3] = (uint8_t) r;
            }
        }
    });
}

void deepenLightColours (SxImageRgbaBytes& image, float depth)
{
    if (! image.hasPixels() || depth <= 0.0f)
        return;

    parallelForRows (image.height, image.width * 4, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            uint8_t* p = image.getRow (y);

            for (int x = 0; x < image.width; ++x, p += 4)
            {
                const float luminance = (0.2126f * p[1] + 0.7152f * p[2] + 0.0722f * p[3]) / 255.0f;
                // Worked out once before the channels change, so all three shrink by the same
                // factor. White at depth 0.5 becomes 127 and black stays black; a depth above 1
                // can make this negative, which the clamp turns into 0.
                const float keep = 1.0f - depth * luminance;

                for (int k = 1; k < 4; ++k)
                    p[k] = (uint8_t) clampToByte ((float) p[k] * keep);
            }
        }
    });
}

void colorizeByLuminance (SxImageRgbaBytes& image, PackedColor color, const std::optional<ImageRegion>& region, float factor)
{
    if (! image.hasPixels())
        return;

    // The bounds name the last column and row, not the sizes, in line with the inclusive x1 and y1
    // of the loops below.
    const ImageRegion bounds = ImageRegion::of (0, 0, (float) (image.width - 1), (float) (image.height - 1));
    ImageRegion clipped = region.value_or (bounds);
    clipRegionToBounds (clipped, bounds);
    const auto span = RegionSpan::of (clipped, image.width, image.height);

    if (span.isEmpty())
        return;

    const float c[3] = { (float) packed::red (color), (float) packed::green (color), (float) packed::blue (color) };
    const float keep = 1.0f - factor;

    // A channel's tint depends on the pixel's channel sum alone, and its
    // result on that tint and its own value: both go through tables made
    // with the per-pixel arithmetic.
    std::vector<uint8_t> tints (3 * 766), mixes (256 * 256);

    // 765 is three channels of 255, hence 766 entries per channel. Sum 0 gives black, sums near
    // the middle give about the colour itself, and sum 765 gives 255.
    for (int sum = 0; sum <= 765; ++sum)
    {
        const float t = (float) sum / 765.0f;
        const float u = 2.0f - 2.0f * t;

        for (int k = 0; k < 3; ++k)
            tints[(size_t) (k * 766 + sum)] = (uint8_t) (t <= 0.5f ? clampToByte (c[k] * (2.0f * t))
                                                                   : clampToByte (c[k] * u + (1.0f - u) * 255.0f));
    }

    // Indexed by tint first, then by the old value: tint 200 over value 100 at factor 0.5 gives
    // 150.
    for (int tint = 0; tint < 256; ++tint)
        for (int v = 0; v < 256; ++v)
            mixes[(size_t) (tint * 256 + v)] = (uint8_t) clampToByte ((float) tint * factor + (float) v * keep);

    parallelForRows (span.y1 - span.y0 + 1, span.getWidth() * 4, [&] (int begin, int end)
    {
        // The bands count from 0, so the top row of the span is added to reach image rows.
        for (int y = span.y0 + begin; y < span.y0 + end; ++y)
        {
            uint8_t* px = image.getRow (y) + span.x0 * 4;

            for (int x = span.x0; x <= span.x1; ++x, px += 4)
            {
                // The sum must be taken before the loop writes any channel, or the later channels
                // would look up the tint of a half-changed pixel.
                const int sum = px[1] + px[2] + px[3];

                for (int k = 0; k < 3; ++k)
                    px[k + 1] = mixes[(size_t) (tints[(size_t) (k * 766 + sum)] * 256 + px[k + 1])];
            }
        }
    });
}

// One row at factor 1: the colours multiplied by the grey bytes, into target (which may be source).
static void multiplyRowByGray (const uint8_t* source, const uint8_t* gray, uint8_t* target, int width) noexcept
{
    // Grey 255 leaves a colour as it is, and grey 128 turns 200 into 100. Alpha is copied and not
    // multiplied.
    for (int x = 0; x < width; ++x, source += 4, target += 4)
    {
        const int v = gray[x];
        target[0] = source[0];
        target[1] = (uint8_t) std::min (255, div255 (source[1] * v));
        target[2] = (uint8_t) std::min (255, div255 (source[2] * v));
        target[3] = (uint8_t) std::min (255, div255 (source[3] * v));
    }
}

void multiplyByGrayImage (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, const SxImageAlphaByte& gray, float factor)
{
    if (! target.hasPixels() || ! source.hasPixels() || ! gray.hasPixels())
        return;

    // Only the area common to all three images is written; the rest of the target keeps its bytes.
    const int w = std::min ({ source.width, target.width, gray.width });
    const int h = std::min ({ source.height, target.height, gray.height });
    const float keep = 1.0f - factor;

    parallelForRows (h, w * 4, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const uint8_t* s = source.getRow (y);
            const uint8_t* g = gray.getRow (y);
            uint8_t* d = target.getRow (y);

            // At factor 1 the mix would return the product itself, so the float arithmetic is
            // skipped.
            if (factor == 1.0f)
            {
                multiplyRowByGray (s, g, d, w);
                continue;
            }

            for (int x = 0; x < w; ++x, s += 4, d += 4)
            {
                const int v = g[x];
                const int product[4] = { s[0], std::min (255, div255 (s[1] * v)),
                                         std::min (255, div255 (s[2] * v)), std::min (255, div255 (s[3] * v)) };

                for (int k = 0; k < 4; ++k)
                    d[k] = (uint8_t) clampToByte ((float) s[k] * keep + (float) product[k] * factor);
            }
        }
    });
}

void extractSketch (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius, float curveControl)
{
    if (! source.hasPixels() || ! target.hasPixels())
        return;

    // Starts as a copy of the source, so it already has the source's size when the blur writes
    // into it.
    SxImageAlphaByte blurred (source);
    fractionalBoxBlurAlpha (source, blurred, radius);

    const int w = std::min (source.width, target.width), h = std::min (source.height, target.height);

    for (int y = 0; y < h; ++y)
    {
        const uint8_t* s = source.getRow (y);
        const uint8_t* b = blurred.getRow (y);
        uint8_t* d = target.getRow (y);

        for (int x = 0; x < w; ++x)
        {
            // Zero stays zero, and a zero blur is caught before it becomes a divisor. Otherwise
            // the ratio to the surroundings counts: 100 against 200 gives 127, while a byte at
            // least as bright as its blur gives 255, so flat areas turn white and darker strokes
            // remain.
            if (s[x] == 0)
                d[x] = 0;
            else if (b[x] == 0)
                d[x] = 255;
            else
                d[x] = (uint8_t) (int) (std::min (1.0f, (float) s[x] / (float) b[x]) * 255.0f);
        }
    }

    // Ratios up to 120 / 255 drop to 0. A curveControl of 0..1 becomes a gamma control of
    // -0.1..0.4, an exponent of 0.4..0.9, which lightens the middle tones. With no region given,
    // the curve also reaches target bytes outside the area written above.
    buildLevelsTable (target, 120, 255, std::nullopt, curveControl * 0.5f - 0.1f, 1.0f);
}

// The band is half open, so with low >= high every byte becomes 255 - value. It covers the whole
// buffer as one run of bytes, without regard to rows.
void thresholdBand (SxImageAlphaByte& image, int low, int high, uint8_t value)
{
    const uint8_t other = (uint8_t) (255 - value);
    const size_t n = image.getNumBytes();

    for (size_t i = 0; image.pixels != nullptr && i < n; ++i)
        image.pixels[i] = image.pixels[i] >= low && image.pixels[i] < high ? value : other;
}

void buildLevelsTable (SxImageAlphaByte& image, int black, int white, const std::optional<ImageRegion>& region,
                       float gammaControl, float mix)
{
    // Control 0 gives exponent 0.5, control 0.5 gives 1 and control 1 gives 8.65. Exponents below
    // 1 lighten the middle tones and those above 1 darken them.
    const float g = gammaControl <= 0.5f ? gammaControl + 0.5f : (gammaControl - 0.49f) * 15.0f + 1.0f;
    const float span = (float) white / 255.0f - (float) black / 255.0f;
    uint8_t table[256];

    for (int i = 0; i < 256; ++i)
    {
        int entry;

        // White is tested before black, so with white <= black no entry reaches the division by
        // span, which would be zero or negative.
        if (i >= white)
            entry = 255;
        else if (i <= black)
            entry = 0;
        else
        {
            // span is a fraction of the full range, so the division stretches black..white over
            // 0..255: with points 120 and 255, byte 180 becomes 60 / 0.529 = 113.
            const int u = std::max (0, truncToInt ((double) (i - black) / (double) span));

            // An exponent of 0 would turn every entry into 255; the plain stretch is used instead.
            if (g == 0.0f)
                entry = std::min (u, 255);
            else
                entry = clampToByte (std::pow ((float) std::min (u, 255) / 255.0f, g) * 255.0f);
        }

        if (mix != 1.0f)
            entry = clampToByte ((float) i * (1.0f - mix) + (float) entry * mix);

        table[i] = (uint8_t) entry;
    }

    if (! image.hasPixels())
        return;

    const auto spanOf = RegionSpan::of (region, image.width, image.height);

    for (int y = spanOf.y0; y <= spanOf.y1 && ! spanOf.isEmpty(); ++y)
    {
        uint8_t* p = image.getRow (y);

        // Zero bytes are skipped even if the table maps 0 elsewhere, as it does with a black point
        // below 0.
        for (int x = spanOf.x0; x <= spanOf.x1; ++x)
            if (p[x] != 0)
                p[x] = table[p[x]];
    }
}
