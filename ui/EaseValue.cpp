/*
 * Computes a single point of an easing curve from the elapsed time, without keeping any state, so
 * calls can come in any order. The time is first scaled to the duration, then the chosen formula
 * turns it into a share of the change, which is added to the start value. The bounce and elastic
 * curves share two helpers. The duration must not be zero, and the time is expected between zero
 * and the duration; the circular curves take the root of a negative number beyond it.
 */
#include "EaseValue.h"
#include <cmath>

namespace
{
    constexpr double piDouble = 3.14159265358979323846;
    constexpr float pi = (float) piDouble;
    constexpr float backOvershoot = 1.70158f;
    constexpr float backInOutOvershoot = 1.70158f * 1.525f;

    // Four parabolas of the same steepness, each touching c where the next begins. Since 7.5625 is
    // 2.75 squared, x = 1 / 2.75 gives exactly c; the later arcs dip to 0.75, 0.9375 and 0.984375
    // of c.
    float bounceOut (float t, float c, float d)
    {
        float x = t / d;

        if (x < 1.0f / 2.75f)
            return c * (7.5625f * x * x);

        if (x < 2.0f / 2.75f)
        {
            x -= 1.5f / 2.75f;
            return c * (7.5625f * x * x + 0.75f);
        }

        if (x < 2.5f / 2.75f)
        {
            x -= 2.25f / 2.75f;
            return c * (7.5625f * x * x + 0.9375f);
        }

        x -= 2.625f / 2.75f;
        return c * (7.5625f * x * x + 0.984375f);
    }

    // c 2^(exponent) sin((w d - r) 2 pi / p), formed in double precision.
    double elasticTerm (float c, double exponent, float w, float d, float p)
    {
        // A quarter period of shift makes the sine -1 at w = 0, which is where the elastic curves
        // join their start, end or midpoint.
        const double r = p / 4.0;
        return (double) c * std::pow (2.0, exponent) * std::sin (((double) w * d - r) * 2.0 * piDouble / p);
    }
}

float easeValue (int type, float t, float b, float c, float d)
{
    const float u = t / d;
    // Runs from 0 to 2 over the duration, so the in-out curves change halves at 1.
    const float v = t / (d / 2.0f);

    switch (type)
    {
        case 0:  return -c * std::cos (u * pi / 2.0f) + c + b;
        case 1:  return c * std::sin (u * pi / 2.0f) + b;
        case 2:  return -c / 2.0f * (std::cos (pi * u) - 1.0f) + b;
        case 3:  return c * u * u + b;
        case 4:  return -c * u * (u - 2.0f) + b;
        case 5:
        {
            if (v < 1.0f)
                return c / 2.0f * v * v + b;

            const float w = v - 1.0f;
            return -c / 2.0f * (w * (w - 2.0f) - 1.0f) + b;
        }
        case 6:  return -c * (std::sqrt (1.0f - u * u) - 1.0f) + b;
        case 7:
        {
            const float w = u - 1.0f;
            return c * std::sqrt (1.0f - w * w) + b;
        }
        case 8:
        {
            if (v < 1.0f)
                return -c / 2.0f * (std::sqrt (1.0f - v * v) - 1.0f) + b;

            const float w = v - 2.0f;
            return c / 2.0f * (std::sqrt (1.0f - w * w) + 1.0f) + b;
        }
        // Dips about a tenth of c below the start (near u = 0.42) before it moves forward; type 10
        // mirrors this and overshoots the end.
        case 9:  return c * u * u * ((backOvershoot + 1.0f) * u - backOvershoot) + b;
        case 10:
        {
            const float w = u - 1.0f;
            return c * (w * w * ((backOvershoot + 1.0f) * w + backOvershoot) + 1.0f) + b;
        }
        case 11:
        {
            // The larger constant makes up for each half covering only c / 2: the overshoot is
            // again about a tenth of c.
            const float q = backInOutOvershoot;

            if (v < 1.0f)
                return c / 2.0f * (v * v * ((q + 1.0f) * v - q)) + b;

            const float w = v - 2.0f;
            return c / 2.0f * (w * w * ((q + 1.0f) * w + q) + 2.0f) + b;
        }
        case 12:
        {
            // The formula leaves a small remainder at this end, about c / 2000, so both ends are
            // returned exactly.
            if (t == 0.0f) return b;
            if (u == 1.0f) return b + c;

            const float w = u - 1.0f;
            return (float) (-elasticTerm (c, 10.0 * w, w, d, 0.3f * d) + b);
        }
        case 13:
        {
            if (t == 0.0f) return b;
            if (u == 1.0f) return b + c;

            return (float) (elasticTerm (c, -10.0 * u, u, d, 0.3f * d) + c + b);
        }
        case 14:
        {
            if (t == 0.0f) return b;
            if (v == 2.0f) return b + c;

            const float p = 0.45f * d;
            const float w = v - 1.0f;

            if (v < 1.0f)
                return (float) (-0.5 * elasticTerm (c, 10.0 * w, w, d, p) + b);

            return (float) (0.5 * elasticTerm (c, -10.0 * w, w, d, p) + c + b);
        }
        // The bounce played backwards: at t = 0 the helper returns c, which leaves b.
        case 15: return c - bounceOut (d - t, c, d) + b;
        case 16: return bounceOut (t, c, d) + b;
        case 17:
        {
            // Both halves give b + c / 2 at the midpoint, so the curve has no jump there.
            if (t < d / 2.0f)
                return (c - bounceOut (d - 2.0f * t, c, d)) / 2.0f + b;

            return bounceOut (2.0f * t - d, c, d) / 2.0f + c / 2.0f + b;
        }
        // This is 0, not b, so an unknown type sends an animated edge to coordinate 0.
        default: return 0.0f;
    }
}
