#include "CpuStrokeDirectionMap.h"
#include "TensorShaderTexts.h"
#include "foundation/PackedColor.h"
#include "foundation/ParallelRows.h"
#include "foundation/SxImageRgbaBytes.h"
#include <algorithm>
#include <emmintrin.h>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

// Each step mirrors its shader in TensorShaderTexts.cpp (or the light blur's
// in GPUImageFractionalBoxBlurFilter.cpp) operation for operation: a change
// to one belongs in the other, and the GPU comparison tests hold them together.
namespace
{
    constexpr float inverse255 = 1.0f / 255.0f;

    // A channel as the shaders read it.
    inline float unorm (uint8_t v) noexcept { return (float) v * inverse255; }

    // A shader output as the GPU stores it in an 8-bit channel.
    inline uint8_t toByte (float v) noexcept
    {
        return (uint8_t) _mm_cvtss_si32 (_mm_set_ss (std::min (std::max (v, 0.0f), 1.0f) * 255.0f));
    }

    inline int clampIndex (int i, int n) noexcept { return std::min (std::max (i, 0), n - 1); }

    // c + 2 (the mean of c and a, rounded up) + 2 (likewise with b) is five
    // times a blurred channel; (2 n + 5) * 6554 >> 16 divides it by five, rounded.
    inline uint8_t lightBlur (int a, int c, int b) noexcept
    {
        const int n = c + 2 * ((a + c + 1) >> 1) + 2 * ((c + b + 1) >> 1);
        return (uint8_t) (((n * 2 + 5) * 6554) >> 16);
    }

    inline __m128i lightBlur16 (const uint8_t* a, const uint8_t* c, const uint8_t* b) noexcept
    {
        const __m128i centre = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (c));
        const __m128i meanA = _mm_avg_epu8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (a)), centre);
        const __m128i meanB = _mm_avg_epu8 (centre, _mm_loadu_si128 (reinterpret_cast<const __m128i*> (b)));
        const __m128i zero = _mm_setzero_si128();

        auto half = [&] (__m128i cw, __m128i aw, __m128i bw)
        {
            const __m128i twiceN = _mm_add_epi16 (_mm_slli_epi16 (cw, 1), _mm_slli_epi16 (_mm_add_epi16 (aw, bw), 2));
            return _mm_mulhi_epu16 (_mm_add_epi16 (twiceN, _mm_set1_epi16 (5)), _mm_set1_epi16 (6554));
        };

        return _mm_packus_epi16 (half (_mm_unpacklo_epi8 (centre, zero), _mm_unpacklo_epi8 (meanA, zero), _mm_unpacklo_epi8 (meanB, zero)),
                                 half (_mm_unpackhi_epi8 (centre, zero), _mm_unpackhi_epi8 (meanA, zero), _mm_unpackhi_epi8 (meanB, zero)));
    }

    // Bytes [begin, end) of a row blurred from the rows (or pixels) a, c and b.
    void lightBlurSpan (const uint8_t* a, const uint8_t* c, const uint8_t* b, uint8_t* out, int begin, int end) noexcept
    {
        int i = begin;

        for (; i + 16 <= end; i += 16)
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i), lightBlur16 (a + i, c + i, b + i));

        for (; i < end; ++i)
            out[i] = lightBlur (a[i], c[i], b[i]);
    }

    // One direction of the light blur over rows [begin, end). The taps at half
    // a texel are the GPU's 8-bit linear filter: the two texels' mean, rounded up.
    // With whole-number taps the weighted sum lands at least a tenth of a step
    // from a rounding boundary, so integer arithmetic gives the GPU's bytes.
    void lightBlurRows (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, bool vertical, int begin, int end)
    {
        const int w = source.width, h = source.height, n = w * 4;

        for (int y = begin; y < end; ++y)
        {
            const uint8_t* row = source.getRow (y);
            uint8_t* out = target.getRow (y);

            if (vertical)
            {
                lightBlurSpan (source.getRow (clampIndex (y - 1, h)), row, source.getRow (clampIndex (y + 1, h)), out, 0, n);
            }
            else
            {
                for (int k = 0; k < 4; ++k)
                {
                    out[k] = lightBlur (row[k], row[k], row[std::min (4, n - 4) + k]);
                    out[n - 4 + k] = lightBlur (row[std::max (n - 8, 0) + k], row[n - 4 + k], row[n - 4 + k]);
                }

                if (n > 8)
                    lightBlurSpan (row - 4, row, row + 4, out, 4, n - 4);
            }
        }
    }

    void lightBlurPass (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, bool vertical)
    {
        parallelForRows (source.height, (int64_t) source.width * 8, [&] (int begin, int end)
        {
            lightBlurRows (source, target, vertical, begin, end);
        });
    }

    // Companded and split into a high byte and the remainder (see
    // TensorShaderTexts.cpp), four components at a time into eight bytes.
    inline void packComponents (const float* v, uint8_t* out) noexcept
    {
        const __m128 value = _mm_loadu_ps (v);
        const __m128 signBit = _mm_set1_ps (-0.0f);
        const __m128 scaled = _mm_min_ps (_mm_div_ps (_mm_andnot_ps (signBit, value), _mm_set1_ps (tensorshader::tensorRange)),
                                          _mm_set1_ps (1.0f));
        const __m128 magnitude = _mm_or_ps (_mm_sqrt_ps (_mm_sqrt_ps (scaled)), _mm_and_ps (signBit, value));
        const __m128 q = _mm_mul_ps (_mm_add_ps (_mm_set1_ps (0.5f), _mm_mul_ps (_mm_set1_ps (0.5f), magnitude)), _mm_set1_ps (255.0f));
        const __m128i hi = _mm_cvttps_epi32 (_mm_add_ps (q, _mm_set1_ps (0.5f)));
        const __m128 rest = _mm_mul_ps (_mm_add_ps (_mm_sub_ps (q, _mm_cvtepi32_ps (hi)), _mm_set1_ps (0.5f)), _mm_set1_ps (255.0f));
        const __m128i lo = _mm_cvtps_epi32 (_mm_min_ps (_mm_max_ps (rest, _mm_setzero_ps()), _mm_set1_ps (255.0f)));
        // The high channel, written as (hi + 0.25) / 255, is stored as hi itself.
        const __m128i highBytes = _mm_packus_epi16 (_mm_packs_epi32 (hi, hi), _mm_setzero_si128());
        const __m128i lowBytes = _mm_packus_epi16 (_mm_packs_epi32 (lo, lo), _mm_setzero_si128());
        const __m128i words = _mm_unpacklo_epi8 (highBytes, lowBytes);
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (out), words);
    }

    void packRow (const float* v, int count, uint8_t* out) noexcept
    {
        int i = 0;

        for (; i + 4 <= count; i += 4)
            packComponents (v + i, out + i * 2);

        if (i < count)
        {
            float last[4] = {};
            uint8_t bytes[8];
            std::copy (v + i, v + count, last);
            packComponents (last, bytes);
            std::copy (bytes, bytes + (count - i) * 2, out + i * 2);
        }
    }

    // The shaders' decoding, four components from eight bytes.
    inline __m128 unpackComponents (const uint8_t* p) noexcept
    {
        const __m128i bytes = _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)), _mm_setzero_si128());
        const __m128 hi = _mm_cvtepi32_ps (_mm_and_si128 (bytes, _mm_set1_epi32 (0xffff)));
        const __m128 lo = _mm_cvtepi32_ps (_mm_srli_epi32 (bytes, 16));
        const __m128 inverse = _mm_set1_ps (inverse255);
        const __m128 t = _mm_sub_ps (_mm_div_ps (_mm_sub_ps (_mm_add_ps (_mm_mul_ps (_mm_mul_ps (hi, inverse), _mm_set1_ps (255.0f)),
                                                                         _mm_mul_ps (lo, inverse)),
                                                              _mm_set1_ps (0.5f)),
                                                  _mm_set1_ps (127.5f)),
                                     _mm_set1_ps (1.0f));
        const __m128 magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), t);
        return _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (_mm_mul_ps (magnitude, t), t), t), _mm_set1_ps (tensorshader::tensorRange));
    }

    void unpackRow (const uint8_t* p, int count, float* out) noexcept
    {
        int i = 0;

        for (; i + 4 <= count; i += 4)
            _mm_storeu_ps (out + i, unpackComponents (p + i * 2));

        if (i < count)
        {
            uint8_t bytes[8] = {};
            float values[4];
            std::copy (p + i * 2, p + count * 2, bytes);
            _mm_storeu_ps (values, unpackComponents (bytes));
            std::copy (values, values + (count - i), out + i);
        }
    }

    struct Vec2 { float x, y; };

    // Seven taps 1.5 texels apart, those between texels the mean of the two
    // around them; tap[k] points at the components of the pixel k - 5 away.
    inline __m128 tensorBlurSum (const float* const* tap, int i) noexcept
    {
        auto at = [&] (int k) { return _mm_loadu_ps (tap[k] + i); };
        auto mean = [&] (int k) { return _mm_add_ps (_mm_mul_ps (at (k), _mm_set1_ps (0.5f)), _mm_mul_ps (at (k + 1), _mm_set1_ps (0.5f))); };
        auto weighted = [] (__m128 v, float weight) { return _mm_mul_ps (v, _mm_set1_ps (weight)); };

        __m128 sum = _mm_add_ps (weighted (mean (0), 0.015625f), weighted (at (2), 0.09375f));
        sum = _mm_add_ps (sum, weighted (mean (3), 0.234375f));
        sum = _mm_add_ps (sum, weighted (at (5), 0.3125f));
        sum = _mm_add_ps (sum, weighted (mean (6), 0.234375f));
        sum = _mm_add_ps (sum, weighted (at (8), 0.09375f));
        return _mm_add_ps (sum, weighted (mean (9), 0.015625f));
    }

    // One direction of the tensor smoothing, from packed tensors to packed tensors.
    void blurTensorsOnce (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, bool vertical)
    {
        const int w = source.width, h = source.height, n = w * 2;
        // Four floats of slack for the last row's final group of four.
        std::vector<float> field ((size_t) n * (size_t) h + 4);

        parallelForRows (h, (int64_t) w * 8, [&] (int begin, int end)
        {
            for (int y = begin; y < end; ++y)
                unpackRow (source.getRow (y), n, field.data() + (size_t) y * (size_t) n);
        });

        parallelForRows (h, (int64_t) w * 30, [&] (int begin, int end)
        {
            // Whole groups of four; the row buffers carry the slack.
            const int groups = (n + 3) / 4;
            std::vector<float> sums ((size_t) groups * 4), padded (vertical ? 0 : (size_t) groups * 4 + 20);
            const float* tap[11];

            for (int y = begin; y < end; ++y)
            {
                const float* row = field.data() + (size_t) y * (size_t) n;

                if (vertical)
                {
                    for (int k = 0; k < 11; ++k)
                        tap[k] = field.data() + (size_t) clampIndex (y + k - 5, h) * (size_t) n;
                }
                else
                {
                    // The row with five clamped pixels either side.
                    for (int x = -5; x < w + 5; ++x)
                        for (int c = 0; c < 2; ++c)
                            padded[(size_t) (x + 5) * 2 + (size_t) c] = row[clampIndex (x, w) * 2 + c];

                    for (int k = 0; k < 11; ++k)
                        tap[k] = padded.data() + k * 2;
                }

                for (int g = 0; g < groups; ++g)
                    _mm_storeu_ps (sums.data() + g * 4, tensorBlurSum (tap, g * 4));

                packRow (sums.data(), n, target.getRow (y));
            }
        });
    }

    // Four floats with the operators of one, so that one text of the
    // tensor arithmetic serves a pixel and four.
    struct Floats4
    {
        __m128 v;
        Floats4() = default;
        Floats4 (__m128 value) : v (value) {}
        Floats4 (float value) : v (_mm_set1_ps (value)) {}
        friend Floats4 operator+ (Floats4 a, Floats4 b) { return _mm_add_ps (a.v, b.v); }
        friend Floats4 operator- (Floats4 a, Floats4 b) { return _mm_sub_ps (a.v, b.v); }
        friend Floats4 operator* (Floats4 a, Floats4 b) { return _mm_mul_ps (a.v, b.v); }
        friend Floats4 operator/ (Floats4 a, Floats4 b) { return _mm_div_ps (a.v, b.v); }
    };

    inline float lesser (float a, float b) noexcept { return std::min (a, b); }
    inline Floats4 lesser (Floats4 a, Floats4 b) noexcept { return _mm_min_ps (a.v, b.v); }

    // Red, green and blue of one pixel (or four) as the shaders read them.
    template <typename T>
    struct Rgb
    {
        T c[3];

        void load (const uint8_t* pixel) noexcept
        {
            if constexpr (std::is_same_v<T, float>)
            {
                for (int k = 0; k < 3; ++k)
                    c[k] = unorm (pixel[k + 1]);
            }
            else
            {
                const __m128i lanes = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (pixel));
                for (int k = 0; k < 3; ++k)
                    c[k] = _mm_mul_ps (_mm_cvtepi32_ps (_mm_and_si128 (_mm_srli_epi32 (lanes, 8 * (k + 1)), _mm_set1_epi32 (0xff))),
                                       _mm_set1_ps (inverse255));
            }
        }
    };

    // The structure tensor's doubled-angle vector from the four neighbours,
    // grouped as the GPU's shader compiler regroups the shader's sums.
    template <typename T>
    inline void tensorOf (const Rgb<T>& l, const Rgb<T>& r, const Rgb<T>& b, const Rgb<T>& a, T& vx, T& vy) noexcept
    {
        T sum[3], gx[3], gy[3];

        for (int k = 0; k < 3; ++k)
            sum[k] = (l.c[k] + r.c[k]) + (b.c[k] + a.c[k]);

        const T level = (sum[0] + (sum[1] + sum[2])) * T (0.0833333f);
        const T gain = T (0.22f) / (lesser (level, T (0.2f)) + T (0.02f));

        for (int k = 0; k < 3; ++k)
        {
            gx[k] = (r.c[k] - l.c[k]) * T (0.5f) * gain;
            gy[k] = (b.c[k] - a.c[k]) * T (0.5f) * gain;
        }

        const T xx = gx[0] * gx[0] + (gx[1] * gx[1] + gx[2] * gx[2]);
        const T yy = gy[0] * gy[0] + (gy[1] * gy[1] + gy[2] * gy[2]);
        const T xy = gx[0] * gy[0] + (gx[1] * gy[1] + gx[2] * gy[2]);
        vx = xx - yy;
        vy = T (2.0f) * xy;
    }

    // The slowly wandering diagonal of flat areas at pixel centres, its waves
    // split into a column and a row factor: sin (a + b) = sin a cos b + cos a sin b.
    class FlatAreaAngles
    {
    public:
        explicit FlatAreaAngles (int width) : w (width), columns ((size_t) width * numWaves * 2) {}

        void startRow (int y)
        {
            for (int i = 0; i < numWaves; ++i)
            {
                const double b = (y + 0.5) * waves[i].ky + waves[i].phase;
                rowSin[i] = (float) (waves[i].amplitude * std::sin (b));
                rowCos[i] = (float) (waves[i].amplitude * std::cos (b));
            }
        }

        void fillColumns()
        {
            for (int x = 0; x < w; ++x)
                for (int i = 0; i < numWaves; ++i)
                {
                    const double a = (x + 0.5) * waves[i].kx;
                    columns[((size_t) x * numWaves + (size_t) i) * 2] = (float) std::sin (a);
                    columns[((size_t) x * numWaves + (size_t) i) * 2 + 1] = (float) std::cos (a);
                }
        }

        float at (int x) const noexcept
        {
            const float* c = columns.data() + (size_t) x * numWaves * 2;
            float angle = 0.785398163f;

            for (int i = 0; i < numWaves; ++i)
                angle += c[i * 2] * rowCos[i] + c[i * 2 + 1] * rowSin[i];

            return angle;
        }

    private:
        struct Wave { double amplitude, kx, ky, phase; };
        static constexpr int numWaves = 5;
        static constexpr Wave waves[numWaves] = {
            { 0.42, 0.022722, 0.008270, 0.3 },
            { 0.32, -0.012629, 0.034697, 2.1 },
            { 0.16, -0.037049, -0.052911, 4.0 },
            { 0.06, 0.111392, -0.040544, 1.2 },
            { 0.03, 0.052626, 0.196401, 5.3 },
        };

        int w;
        std::vector<float> columns;
        float rowSin[numWaves] {}, rowCos[numWaves] {};
    };

    constexpr float flatBelow = 0.00005f, structureAbove = 0.00025f;

    // The direction d = (cos a, sin a), a = half the angle of u, by the half-angle
    // formulas: a lies in (-pi/2, pi/2], so cos a is never negative.
    inline Vec2 halfAngleDirection (Vec2 u) noexcept
    {
        const float n = u.x / std::sqrt (u.x * u.x + u.y * u.y);
        const float c = std::sqrt (std::max (0.0f, (1.0f + n) * 0.5f));
        const float s = std::sqrt (std::max (0.0f, (1.0f - n) * 0.5f));
        return { c, std::signbit (u.y) ? -s : s };
    }

    inline PackedColor encodeDirection (Vec2 d) noexcept
    {
        const float dx = d.x * 0.5f, dy = d.y * 0.5f;
        return packed::make (toByte (0.5f - dy), toByte (0.5f + dx), toByte (0.5f + dy), toByte (0.5f - dx));
    }
}

namespace cpudirections
{
    void blurLightly (SxImageRgbaBytes& image)
    {
        if (! image.hasPixels())
            return;

        SxImageRgbaBytes other (image.width, image.height);

        for (int pass = 0; pass < 2; ++pass)
        {
            lightBlurPass (image, other, true);
            lightBlurPass (other, image, false);
        }
    }

    void computeTensors (const SxImageRgbaBytes& picture, SxImageRgbaBytes& tensors)
    {
        const int w = picture.width, h = picture.height;

        parallelForRows (h, (int64_t) w * 40, [&] (int begin, int end)
        {
            std::vector<float> v ((size_t) w * 2 + 8);

            for (int y = begin; y < end; ++y)
            {
                const uint8_t* row = picture.getRow (y);
                const uint8_t* above = picture.getRow (clampIndex (y - 1, h));
                const uint8_t* below = picture.getRow (clampIndex (y + 1, h));

                auto onePixel = [&] (int x)
                {
                    Rgb<float> l, r, b, a;
                    l.load (row + clampIndex (x - 1, w) * 4);
                    r.load (row + clampIndex (x + 1, w) * 4);
                    b.load (below + x * 4);
                    a.load (above + x * 4);
                    tensorOf (l, r, b, a, v[(size_t) x * 2], v[(size_t) x * 2 + 1]);
                };

                onePixel (0);
                int x = 1;

                // Four pixels at a time between the first and the last.
                for (; x + 5 <= w; x += 4)
                {
                    Rgb<Floats4> l, r, b, a;
                    l.load (row + (x - 1) * 4);
                    r.load (row + (x + 1) * 4);
                    b.load (below + x * 4);
                    a.load (above + x * 4);
                    Floats4 vx, vy;
                    tensorOf (l, r, b, a, vx, vy);
                    _mm_storeu_ps (v.data() + x * 2, _mm_unpacklo_ps (vx.v, vy.v));
                    _mm_storeu_ps (v.data() + x * 2 + 4, _mm_unpackhi_ps (vx.v, vy.v));
                }

                for (; x < w; ++x)
                    onePixel (x);

                packRow (v.data(), w * 2, tensors.getRow (y));
            }
        });
    }

    void blurTensors (SxImageRgbaBytes& tensors)
    {
        if (! tensors.hasPixels())
            return;

        SxImageRgbaBytes across (tensors.width, tensors.height);
        blurTensorsOnce (tensors, across, true);
        blurTensorsOnce (across, tensors, false);
    }

    void tensorsToDirections (const SxImageRgbaBytes& tensors, SxImageRgbaBytes& map)
    {
        const int w = tensors.width;
        FlatAreaAngles flatTemplate (w);
        flatTemplate.fillColumns();

        parallelForRows (tensors.height, (int64_t) w * 60, [&] (int begin, int end)
        {
            FlatAreaAngles flat (flatTemplate);
            std::vector<float> values ((size_t) w * 2);

            for (int y = begin; y < end; ++y)
            {
                unpackRow (tensors.getRow (y), w * 2, values.data());
                auto* out = reinterpret_cast<PackedColor*> (map.getRow (y));
                flat.startRow (y);

                for (int x = 0; x < w; ++x)
                {
                    const Vec2 v { values[(size_t) x * 2], values[(size_t) x * 2 + 1] };
                    const float strength = std::sqrt (v.x * v.x + v.y * v.y);
                    Vec2 d;

                    if (strength >= structureAbove)
                    {
                        d = halfAngleDirection (v);
                    }
                    else
                    {
                        const float angle = flat.at (x);
                        const float c = std::cos (angle), s = std::sin (angle);

                        if (strength <= flatBelow)
                        {
                            // Half of twice the angle, brought into (-pi/2, pi/2].
                            d = c < 0.0f || (c == 0.0f && s < 0.0f) ? Vec2 { -c, -s } : Vec2 { c, s };
                        }
                        else
                        {
                            const float t = (strength - flatBelow) / (structureAbove - flatBelow);
                            const float k = t * t * (3.0f - 2.0f * t);
                            const Vec2 calm { c * c - s * s, 2.0f * c * s };
                            Vec2 u { calm.x * (1.0f - k) + v.x / strength * k, calm.y * (1.0f - k) + v.y / strength * k };

                            if (u.x * u.x + u.y * u.y < 1.0e-8f)
                                u = calm;

                            d = halfAngleDirection (u);
                        }
                    }

                    out[x] = encodeDirection (d);
                }
            }
        });
    }
}

void computeStrokeDirectionMapOnCpu (SxImageRgbaBytes& image)
{
    if (! image.hasPixels())
        return;

    cpudirections::blurLightly (image);
    SxImageRgbaBytes tensors (image.width, image.height);
    cpudirections::computeTensors (image, tensors);
    cpudirections::blurTensors (tensors);
    cpudirections::tensorsToDirections (tensors, image);
}
