#include "layers/chalk/FormEdgeStrokes.h"
#include "foundation/FloatToInt.h"
#include <algorithm>
#include <cmath>

namespace chalkgrid
{
    namespace
    {
        // Brightness changing along a stroke by this much: it runs over the
        // edge of a form (an eyelid, a nostril, the corner of a mouth).
        constexpr float formEdgeStep = 0.12f;
    }

    float changeAlong (const Settings& settings, int x, int y, float rotation, float length, float share) noexcept
    {
        const float dx = std::cos (rotation) * 0.5f * length * share, dy = std::sin (rotation) * 0.5f * length * share;
        float low = 1.0f, high = 0.0f;

        for (const float t : { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f })
        {
            const float b = brightnessOf (settings.colours.colourAt (truncToInt ((double) ((float) x + t * dx)),
                                                                     truncToInt ((double) ((float) y + t * dy))));
            low = std::min (low, b);
            high = std::max (high, b);
        }

        return high - low;
    }

    void layAlongSmallForms (Sprite& sprite, const Settings& settings, int x, int y)
    {
        if (! settings.fitsFeatures || settings.colours.image == nullptr)
            return;

        if (changeAlong (settings, x, y, sprite.rotation, sprite.size[0], 1.0f) < formEdgeStep)
            return;

        // The map's angle plus a quarter turn, as fill strokes take it.
        const double along = (double) settings.directions.angleAt (x, y, settings.width, settings.height) + 1.57079632679489661923;
        sprite.setRotation ((float) along);
    }
}
