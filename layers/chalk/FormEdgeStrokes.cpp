#include "layers/chalk/FormEdgeStrokes.h"
#include "layers/chalk/LatticeNoise.h"
#include "layers/chalk/SmallFormField.h"
#include "foundation/FloatToInt.h"
#include <juce_core/juce_core.h>
#include <algorithm>
#include <cmath>

namespace chalkgrid
{
    namespace
    {
        // Brightness changing along a stroke by this much: it runs over the
        // edge of a form (an eyelid, a nostril, the corner of a mouth).
        constexpr float formEdgeStep = 0.12f;

        uint8_t shifted (uint8_t source, int shift) noexcept
        {
            return (uint8_t) juce::jlimit (0, 255, (int) source + shift);
        }

        // A stroke's own shift off the source colour at its centre, laid
        // again on the colour where one of its parts lies.
        struct ColourShift
        {
            ColourShift (const Sprite& sprite, const Settings& settings, int x, int y) noexcept
                : alpha (packed::alpha (sprite.color))
            {
                const auto source = settings.colours.colourAt (x, y);
                shift[0] = (int) packed::red (sprite.color) - (int) packed::red (source);
                shift[1] = (int) packed::green (sprite.color) - (int) packed::green (source);
                shift[2] = (int) packed::blue (sprite.color) - (int) packed::blue (source);
            }

            void colour (Sprite& part, const Settings& settings, int x, int y) const noexcept
            {
                const auto c = settings.colours.colourAt (x, y);
                part.setOptions (brightnessOf (c), part.options[1], part.options[2]);
                part.setColor (packed::make (alpha, shifted (packed::red (c), shift[0]),
                                             shifted (packed::green (c), shift[1]), shifted (packed::blue (c), shift[2])));
            }

            uint8_t alpha;
            int shift[3];
        };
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

    bool layAlongSmallForms (Sprite& sprite, const Settings& settings, int x, int y)
    {
        if (! settings.fitsFeatures || settings.colours.image == nullptr)
            return false;

        if (changeAlong (settings, x, y, sprite.rotation, sprite.size[0], 1.0f) < formEdgeStep)
            return false;

        // The map's angle plus a quarter turn, as fill strokes take it.
        const double along = (double) settings.directions.angleAt (x, y, settings.width, settings.height) + 1.57079632679489661923;
        sprite.setRotation ((float) along);
        return true;
    }

    int splitAcrossSmallForms (const Sprite& sprite, const Settings& settings, int x, int y,
                               Sprite (&pieces)[maxPieces])
    {
        if (! settings.fitsFeatures || settings.colours.image == nullptr)
            return 0;

        const float length = sprite.size[0];

        if (changeAlong (settings, x, y, sprite.rotation, length, 1.0f) < formEdgeStep)
            return 0;

        const int count = changeAlong (settings, x, y, sprite.rotation, length, 0.5f) < formEdgeStep ? 2 : maxPieces;
        const float part = length / (float) count;

        // Pieces thinner than a pixel would not be drawn at all.
        if (part < 1.0f)
            return 0;

        const ColourShift colourShift (sprite, settings, x, y);
        const float ux = std::cos (sprite.rotation), uy = std::sin (sprite.rotation);

        // Each piece a little longer or shorter, shifted and turned its own
        // way, from the seed and the stroke's place: laid end to end exactly,
        // they read as a dashed line.
        const auto value = [&] (int i, int k)
        {
            return hashedUnit ((uint32_t) settings.seed * 0x9e3779b9u ^ (uint32_t) x * 0x85ebca6bu
                               ^ (uint32_t) y * 0xc2b2ae35u ^ (uint32_t) (i * 4 + k) * 0x27d4eb2fu);
        };

        for (int i = 0; i < count; ++i)
        {
            const float pieceLength = part * (0.85f + 0.4f * value (i, 0));
            const float along = ((float) i - 0.5f * (float) (count - 1) + 0.35f * (value (i, 1) - 0.5f)) * part;
            const float across = (value (i, 2) - 0.5f) * sprite.size[1];
            const int px = truncToInt ((double) ((float) x + along * ux - across * uy));
            const int py = truncToInt ((double) ((float) y + along * uy + across * ux));
            auto& piece = pieces[i];
            piece = sprite;
            piece.setSize (pieceLength, sprite.size[1]);
            piece.setPosition ((float) px - pieceLength * 0.5f, (float) py - sprite.size[1] * 0.5f);
            piece.setRotation (sprite.rotation + 0.3f * (value (i, 3) - 0.5f));

            colourShift.colour (piece, settings, px, py);
        }

        return count;
    }

    int layInSmallStrokes (const Sprite& sprite, const Settings& settings, int x, int y, double extraTurn,
                           Sprite (&strokes)[maxSmallStrokes])
    {
        if (settings.smallForms == nullptr || settings.colours.image == nullptr)
            return 0;

        const float fit = settings.smallForms->fitAt (x, y);

        if (fit > 0.95f)
            return 0;

        // Never broader than three quarters of their length: a square dab
        // is no stroke.
        const float small = SmallFormField::smallness (fit);
        const float length = sprite.size[0] * fit;
        const float width = std::min (sprite.size[1] * SmallFormField::widthShare (fit), 0.75f * length);

        // Strokes thinner than a pixel would not be drawn at all.
        if (length < 1.0f || width < 1.0f)
            return 0;

        // As many marks as lay the stroke's area, and more where the forms
        // are smallest, as the field allows.
        const float denser = 1.0f + settings.smallForms->extraStrokes() * small;
        const int count = juce::jlimit (1, maxSmallStrokes, (int) std::lround (denser * sprite.size[1] / (fit * width)));
        const ColourShift colourShift (sprite, settings, x, y);
        const float ux = std::cos (sprite.rotation), uy = std::sin (sprite.rotation);
        const float alongSpread = sprite.size[0] - length, acrossSpread = std::max (sprite.size[1], 0.5f * length);

        const auto value = [&] (int i, int k)
        {
            return hashedUnit ((uint32_t) settings.seed * 0x9e3779b9u ^ (uint32_t) x * 0x85ebca6bu
                               ^ (uint32_t) y * 0xc2b2ae35u ^ (uint32_t) (i * 8 + k + 64) * 0x27d4eb2fu);
        };

        for (int i = 0; i < count; ++i)
        {
            const float along = (value (i, 0) - 0.5f) * alongSpread, across = (value (i, 1) - 0.5f) * acrossSpread;
            const int px = truncToInt ((double) ((float) x + along * ux - across * uy));
            const int py = truncToInt ((double) ((float) y + along * uy + across * ux));
            const float pieceLength = length * (0.85f + 0.3f * value (i, 2));
            auto& stroke = strokes[i];
            stroke = sprite;
            stroke.setSize (pieceLength, width);
            stroke.setPosition ((float) px - pieceLength * 0.5f, (float) py - width * 0.5f);
            stroke.setRotation ((float) ((double) settings.smallForms->angleAt (px, py) + 1.57079632679489661923 + extraTurn
                                         + 0.3 * ((double) value (i, 3) - 0.5)));

            colourShift.colour (stroke, settings, px, py);
        }

        return count;
    }
}
