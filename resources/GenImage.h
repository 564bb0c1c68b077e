#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Float pictures the generators draw into before they are quantised and
// encoded. Values are 0..1; plane images hold one channel, colour images three.
namespace gen
{
    struct Plane
    {
        Plane() = default;
        Plane (int w, int h, float fill = 0.0f) : width (w), height (h), v ((size_t) w * (size_t) h, fill) {}

        float& at (int x, int y) noexcept { return v[(size_t) y * (size_t) width + (size_t) x]; }
        float at (int x, int y) const noexcept { return v[(size_t) y * (size_t) width + (size_t) x]; }
        // Wrapping access for tiles.
        float wrapped (int x, int y) const noexcept
        {
            x %= width; if (x < 0) x += width;
            y %= height; if (y < 0) y += height;
            return at (x, y);
        }

        int width = 0, height = 0;
        std::vector<float> v;
    };

    struct ColourPlane
    {
        ColourPlane() = default;
        ColourPlane (int w, int h) : r (w, h), g (w, h), b (w, h) {}
        int width() const noexcept { return r.width; }
        int height() const noexcept { return r.height; }
        Plane r, g, b;
    };

    inline float clamp01 (float x) noexcept { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }
    inline float lerp (float a, float b, float t) noexcept { return a + (b - a) * t; }
    inline float smoothstep (float e0, float e1, float x) noexcept
    {
        const float t = clamp01 ((x - e0) / (e1 - e0));
        return t * t * (3.0f - 2.0f * t);
    }
    inline uint8_t toByte (float x) noexcept { return (uint8_t) std::lround (clamp01 (x) * 255.0f); }

    // A small, fully specified generator: the same numbers on every platform.
    class Random
    {
    public:
        explicit Random (uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

        uint64_t next() noexcept
        {
            uint64_t z = (state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        }
        // 0 (inclusive) to 1 (exclusive).
        float uniform() noexcept { return (float) ((next() >> 40) * (1.0 / 16777216.0)); }
        float range (float lo, float hi) noexcept { return lo + (hi - lo) * uniform(); }
        int integer (int lo, int hiInclusive) noexcept { return lo + (int) (next() % (uint64_t) (hiInclusive - lo + 1)); }
        float gaussian() noexcept
        {
            const float u1 = std::max (1.0e-7f, uniform()), u2 = uniform();
            return std::sqrt (-2.0f * std::log (u1)) * std::cos (6.2831853f * u2);
        }

    private:
        uint64_t state;
    };

    // Stable seed from a name, so each entry draws the same picture whatever order they run in.
    inline uint64_t seedFromName (const char* name) noexcept
    {
        uint64_t h = 1469598103934665603ull;
        for (; *name != 0; ++name)
            h = (h ^ (uint8_t) *name) * 1099511628211ull;
        return h;
    }

    // Stretches the plane so that the given low and high fractions of its
    // values land on 0 and 1: every grain spans the full grey range.
    void stretchToRange (Plane& p, float lowFraction = 0.002f, float highFraction = 0.998f);
    void normalise (Plane& p);   // plain min..max to 0..1
    float mean (const Plane& p);

    // Box filter by an integer factor (sizes must divide).
    Plane downsample (const Plane& p, int factor);
    // Area-average resize to any smaller size.
    Plane resizeArea (const Plane& p, int newWidth, int newHeight);
    // Separable box blur with wrap-around (tiles) or clamping.
    void boxBlur (Plane& p, int radius, bool wrap);
}
