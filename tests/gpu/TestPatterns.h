#pragma once

#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxImageAlphaByte.h"
#include <cmath>
#include <functional>
#include <memory>

// Small synthetic pictures whose structure is known exactly.
namespace patterns
{
    using Shade = std::function<float (float x, float y)>; // 0..1 at a pixel centre

    inline std::unique_ptr<SxImageRgbaBytes> grayImage (int w, int h, const Shade& shade)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto v = (uint8_t) std::lround (std::fmin (std::fmax (shade ((float) x, (float) y), 0.0f), 1.0f) * 255.0f);
                image->setPixel (packed::make (255, v, v, v), x, y);
            }
        return image;
    }

    inline std::unique_ptr<SxImageAlphaByte> heightMap (int w, int h, const Shade& shade)
    {
        auto map = std::make_unique<SxImageAlphaByte> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                map->getRow (y)[x] = (uint8_t) std::lround (std::fmin (std::fmax (shade ((float) x, (float) y), 0.0f), 1.0f) * 255.0f);
        return map;
    }

    // Sine stripes whose brightness changes along the direction `angle`
    // (radians, image axes: x right, y down); their contours run across it.
    inline Shade stripes (float angle, float period)
    {
        const float c = std::cos (angle), s = std::sin (angle);
        return [=] (float x, float y) { return 0.5f + 0.4f * std::sin ((x * c + y * s) * 2.0f * (float) M_PI / period); };
    }

    inline Shade disc (float cx, float cy, float radius)
    {
        return [=] (float x, float y) { return std::hypot (x - cx, y - cy) < radius ? 0.8f : 0.2f; };
    }

    inline Shade verticalStep (float edgeX)
    {
        return [=] (float x, float) { return x < edgeX ? 0.2f : 0.8f; };
    }

    // A varied colour picture for comparisons where every channel should move.
    inline std::unique_ptr<SxImageRgbaBytes> colourImage (int w, int h)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto r = (uint8_t) (128 + 100 * std::sin (x * 0.11 + y * 0.03));
                const auto g = (uint8_t) ((x * 3 + y * 5) % 256);
                const auto b = (uint8_t) (((x / 17 + y / 13) % 2) ? 200 : 40);
                image->setPixel (packed::make (255, r, g, b), x, y);
            }
        return image;
    }

    // Difference of two angles of orientations (modulo pi), 0 .. pi/2.
    inline float orientationDifference (float a, float b)
    {
        float d = std::fmod (std::fabs (a - b), (float) M_PI);
        return std::fmin (d, (float) M_PI - d);
    }
}
