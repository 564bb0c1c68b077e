#include "layers/conte/ConteEffectGrid.h"
#include "layers/conte/ConteEffect.h"
#include "foundation/FloatToInt.h"
#include "foundation/ImageBlurs.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "foundation/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"
#include "layers/chalk/SmallFormField.h"
#include "foundation/ParallelRows.h"
#include <cmath>
#include <memory>
#include <utility>

namespace contegrid
{
    namespace
    {
        constexpr double halfTurn = 3.14159265358979323846;
        constexpr double quarterTurn = halfTurn / 2.0;

        float rand() { return nextStrokeRandom(); }

        // The frame and the size (two draws), centred on (x, y).
        std::unique_ptr<Sprite> makeStroke (const SpriteSheet& sheet, const Settings& settings, int x, int y,
                                            float sizeFactor = 1.0f)
        {
            auto sprite = std::make_unique<Sprite>();
            chalkgrid::drawFrameAndSize (sheet, *sprite, settings.strokeSize * sizeFactor, settings.lengthFactor, settings.variation);
            sprite->setPosition ((float) x - sprite->size[0] * 0.5f, (float) y - sprite->size[1] * 0.5f);
            return sprite;
        }

        // A scribble or scumble of its own from one of a few stamps: drawn
        // longer or shorter (two draws) about its centre, and one way or the
        // other along its length (the third): stamped as they stand, the
        // same scribbles lay over a flat sky again and again at every angle,
        // and the same patches of turns over a shadow.
        void varyScribble (Sprite& sprite, float lengthDraw, float heightDraw, float turnDraw)
        {
            const float w = sprite.size[0] * (0.75f + 0.55f * lengthDraw), h = sprite.size[1] * (0.8f + 0.4f * heightDraw);
            sprite.setPosition (sprite.position[0] + 0.5f * (sprite.size[0] - w), sprite.position[1] + 0.5f * (sprite.size[1] - h));
            sprite.setSize (w, h);

            if (turnDraw < 0.5f)
            {
                std::swap (sprite.texCoords[0], sprite.texCoords[2]);
                std::swap (sprite.texCoords[4], sprite.texCoords[6]);
            }
        }

        void keepIfVisible (chalkgrid::Grid& grid, std::unique_ptr<Sprite> sprite)
        {
            if (sprite->opacity > 0.01f)
                grid.sprites.push_back (std::move (sprite));
        }

        bool sizeGrid (const Settings& settings, float cellStep, chalkgrid::GridSize& size)
        {
            return chalkgrid::computeGridSize (settings.width, settings.height, cellStep,
                                               0.25f * settings.pressure + 1.0f, settings.density, size);
        }

        chalkgrid::ColourSource lookupOf (const Settings& settings) noexcept
        {
            return { settings.colours, settings.ratio };
        }
    }

    float bandToneSoftness (float blendArea) noexcept
    {
        return (blendArea * 0.6f + 0.4f) * 60.0f;
    }

    SxImageAlphaByte* buildShadeAreaMask (const SxImageRgbaBytes& colours, int shadeArea, float blurRadius,
                                          float toneSoftness)
    {
        auto* mask = new SxImageAlphaByte (colours);

        if (! mask->hasPixels())
        {
            mask->release();
            return nullptr;
        }

        int low = 175, high = 255;

        if (shadeArea == ConteEffect::shadows)
        {
            low = 0;
            high = 75;
        }
        else if (shadeArea == ConteEffect::midTones)
        {
            low = 100;
            high = 155;
        }

        // How far inside an edge a grey lies, faded over the softness; the
        // ends of the grey scale are no edges (and white is not a highlight).
        const float w = std::isfinite (toneSoftness) ? juce::jmax (0.0f, toneSoftness) : 0.0f;

        auto inside = [w] (float d)
        {
            if (w <= 0.0f)
                return d > 0.0f ? 1.0f : 0.0f;

            const float t = juce::jlimit (0.0f, 1.0f, (d + w) / (2.0f * w));
            return t * t * (3.0f - 2.0f * t);
        };

        uint8_t band[256];

        for (int v = 0; v < 256; ++v)
        {
            const float above = low == 0 ? 1.0f : inside ((float) v - (float) low + 0.5f);
            const float below = high == 255 ? (v < 255 ? 1.0f : 0.0f) : inside ((float) high - 0.5f - (float) v);
            band[v] = (uint8_t) juce::roundToInt (255.0f * above * below);
        }

        for (size_t i = 0, n = mask->getNumBytes(); i < n; ++i)
            mask->pixels[i] = band[mask->pixels[i]];

        fractionalBoxBlurAlpha (*mask, *mask, blurRadius);

        uint8_t lift[256];

        for (int m = 0; m < 256; ++m)
            lift[m] = (uint8_t) (m + (255 - m) * m / 255);

        for (size_t i = 0, n = mask->getNumBytes(); i < n; ++i)
            mask->pixels[i] = lift[mask->pixels[i]];

        return mask;
    }

    SxImageAlphaByte* buildBandDepth (const SxImageRgbaBytes& colours, int shadeArea, float blurRadius)
    {
        auto* depth = new SxImageAlphaByte (colours);

        if (! depth->hasPixels())
        {
            depth->release();
            return nullptr;
        }

        auto smooth = [] (float from, float to, float v)
        {
            const float t = juce::jlimit (0.0f, 1.0f, (v - from) / (to - from));
            return t * t * (3.0f - 2.0f * t);
        };

        uint8_t table[256];

        for (int v = 0; v < 256; ++v)
        {
            float d = 0.0f;

            if (shadeArea == ConteEffect::shadows)
                d = smooth (75.0f, 19.0f, (float) v);
            else if (shadeArea == ConteEffect::highlights)
                d = smooth (175.0f, 235.0f, (float) v);

            table[v] = (uint8_t) juce::roundToInt (255.0f * d);
        }

        for (size_t i = 0, n = depth->getNumBytes(); i < n; ++i)
            depth->pixels[i] = table[depth->pixels[i]];

        fractionalBoxBlurAlpha (*depth, *depth, blurRadius);
        return depth;
    }

    namespace
    {
        // The byte of an image of the colour source's size under a stroke-image
        // position / 255: negative positions give 0, others are truncated and
        // limited to the last pixel; no image gives 0.
        float byteAt (const SxImageAlphaByte* image, float ratio, int x, int y) noexcept
        {
            if (image == nullptr || ! image->hasPixels())
                return 0.0f;

            auto index = [] (float v, int size) { return v > 0.0f ? juce::jmin (truncToInt ((double) v), size - 1) : 0; };
            const int mx = index (ratio * (float) x, image->width);
            const int my = index (ratio * (float) y, image->height);
            return (float) image->getRow (my)[mx] / 255.0f;
        }

        float depthAt (const Settings& settings, int x, int y) noexcept
        {
            return byteAt (settings.depth, settings.ratio, x, y);
        }
    }

    float maskOpacity (const Settings& settings, int x, int y) noexcept
    {
        const float broad = byteAt (settings.mask, settings.ratio, x, y);

        if (settings.fineMask == nullptr || settings.smallForms == nullptr)
            return broad;

        // Near the band over small forms a stroke is laid at full pressure:
        // the fine band it is then kept to gives it its shape and strength.
        const float small = SmallFormField::smallness (settings.smallForms->fitAt (x, y));
        return broad > 0.0f ? broad + small * (1.0f - broad) : 0.0f;
    }

    namespace
    {
        // How far above the fine band's strength the strokes may build up
        // where the broad band is full.
        constexpr float toneHeldAbove = 1.5f;

        // An 8-bit image of the colour source's size read between its
        // pixels at a stroke-image position (ratio q), / 255.
        float smoothByteAt (const SxImageAlphaByte& image, float q, int x, int y) noexcept
        {
            const float mx = juce::jlimit (0.0f, (float) (image.width - 1), ((float) x + 0.5f) * q - 0.5f);
            const float my = juce::jlimit (0.0f, (float) (image.height - 1), ((float) y + 0.5f) * q - 0.5f);
            const int x0 = (int) mx, x1 = juce::jmin (x0 + 1, image.width - 1);
            const int y0 = (int) my, y1 = juce::jmin (y0 + 1, image.height - 1);
            const float fx = mx - (float) x0, fy = my - (float) y0;
            const uint8_t* top = image.getRow (y0);
            const uint8_t* bottom = image.getRow (y1);
            const float upper = (float) top[x0] + fx * (float) (top[x1] - top[x0]);
            const float lower = (float) bottom[x0] + fx * (float) (bottom[x1] - bottom[x0]);
            return (upper + fy * (lower - upper)) / 255.0f;
        }
    }

    void keepToFineBand (SxImageRgbaBytes& strokes, const Settings& settings)
    {
        const auto* fine = settings.fineMask;
        const auto* broad = settings.mask;
        const auto* field = settings.smallForms;

        if (fine == nullptr || ! fine->hasPixels() || ! strokes.hasPixels())
            return;

        const bool overSmallForms = field != nullptr && ! field->isEmpty();
        const bool belowBroad = broad != nullptr && broad->width == fine->width && broad->height == fine->height;

        if (! overSmallForms && ! belowBroad)
            return;

        // The masks are read between their pixels: the strokes may be larger
        // than they are (a full-size render over working-size colours).
        const float q = settings.ratio;

        // Strokes laid over and over build up to the stick's full dark
        // wherever the broad band reaches: held to a little more than the
        // photo's own depth in the band (the fine band before its lift) where
        // the broad one is strong, they keep the tones inside the band and
        // leave the light forms it surrounds. Worked out once at the masks'
        // size.
        std::unique_ptr<SxImageAlphaByte> held;

        if (belowBroad)
        {
            uint8_t depthHeld[256];

            for (int v = 0; v < 256; ++v)
                depthHeld[v] = (uint8_t) juce::jlimit (0, 255, (int) std::lround (255.0f * toneHeldAbove
                                                                                   * (1.0f - std::sqrt (1.0f - (float) v / 255.0f))));

            held = std::make_unique<SxImageAlphaByte> (fine->width, fine->height);

            for (size_t i = 0, n = held->getNumBytes(); i < n; ++i)
                held->pixels[i] = std::max (depthHeld[fine->pixels[i]], (uint8_t) (255 - broad->pixels[i]));
        }

        parallelForRows (strokes.height, (int64_t) strokes.width * 24, [&] (int begin, int end)
        {
            for (int y = begin; y < end; ++y)
            {
                uint8_t* row = strokes.getRow (y);

                for (int x = 0; x < strokes.width; ++x)
                {
                    uint8_t& alpha = row[4 * x];

                    if (alpha == 0)
                        continue;

                    float a = (float) alpha;

                    if (overSmallForms)
                    {
                        const float small = SmallFormField::smallness (field->smoothFitAt ((float) x, (float) y));

                        if (small > 0.0f)
                            a *= 1.0f - small * (1.0f - smoothByteAt (*fine, q, x, y));
                    }

                    if (held)
                        a = std::min (a, 255.0f * smoothByteAt (*held, q, x, y));

                    alpha = (uint8_t) std::lround (a);
                }
            }
        });
    }

    chalkgrid::Grid buildFillGrid (const SpriteSheet& sheet, const Settings& settings,
                                   const chalkgrid::DirectionMap& directions)
    {
        chalkgrid::Grid grid;

        if (sheet.getNumFrames() == 0)
            return grid;

        const float W = settings.width, H = settings.height, B = settings.strokeSize;
        const float cell = sheet.getSmallestFittedDimension (B, B);

        setStrokeSeed (settings.seed);

        chalkgrid::GridSize size;

        if (! sizeGrid (settings, cell, size))
            return grid;

        grid.sprites.reserve ((size_t) (size.rows + 2) * (size_t) (size.cols + 2));
        grid.offset[0] = rand() * W;
        grid.offset[1] = rand() * H;

        const float stepX = W / (float) size.cols, stepY = H / (float) size.rows;
        const float spread = settings.pressure * 0.85f;
        const auto lookup = lookupOf (settings);

        for (int row = 0; row <= size.rows; ++row)
        {
            const int rowY = truncToInt ((double) ((float) row * stepY));

            for (int c = 0; c <= size.cols; ++c)
            {
                const float r1 = rand(), r2 = rand();
                const int x = truncToInt ((double) (r1 * B - 0.5f * B + (float) truncToInt ((double) ((float) c * stepX))));
                const int y = truncToInt ((double) (r2 * B - 0.5f * B + (float) rowY));

                auto sprite = makeStroke (sheet, settings, x, y);
                sprite->setTextureStrength (rand() * spread + 0.15f);
                sprite->setOpacity (maskOpacity (settings, x, y));
                sprite->setOptions (chalkgrid::brightnessOf (lookup.colourAt (x, y)), 0.0f, 0.0f);
                sprite->setColor (settings.colour);
                sprite->setRotation ((float) ((double) directions.angleAt (x, y, W, H) + quarterTurn));
                keepIfVisible (grid, std::move (sprite));
            }
        }

        chalkgrid::shuffleSprites (grid.sprites);
        return grid;
    }

    chalkgrid::Grid buildHatchGrid (const SpriteSheet& sheet, const Settings& settings,
                                    int shadeStyle, float shadeDirection)
    {
        chalkgrid::Grid grid;

        if (sheet.getNumFrames() == 0)
            return grid;

        const float W = settings.width, H = settings.height, B = settings.strokeSize;
        const float cell = sheet.getSmallestFittedDimension (B, B);

        setStrokeSeed (settings.seed);

        // Every style beyond Hatch scatters its strokes like Scumble.
        const bool ruled = shadeStyle == ConteEffect::crosshatch || shadeStyle == ConteEffect::hatch;
        const bool crossHatch = shadeStyle == ConteEffect::crosshatch;
        const bool scumble = shadeStyle == ConteEffect::scumble;
        chalkgrid::GridSize size;

        // A scumble's patches of turns reach well over their cells into one
        // another's: each the size of its cell, they stood apart as blotches.
        constexpr float scumbleSpread = 1.45f;

        if (! sizeGrid (settings, cell * (ruled ? 3.0f : 1.5f), size))
            return grid;

        grid.sprites.reserve ((size_t) (size.rows + 2) * (size_t) (size.cols + 2) * (crossHatch ? 2 : 1));
        grid.offset[0] = rand() * W;
        grid.offset[1] = rand() * H;

        const float stepX = W / (float) size.cols, stepY = H / (float) size.rows;
        const float spread = settings.pressure * 0.65f;
        // Every stroke lies anywhere in its cell, each crossing stroke
        // anywhere in it too, and ruled ones cross at 70 degrees: held to
        // their cells' corners and crossed at right angles they laid a
        // diamond lattice over every dark area, and scumbled turns held near
        // them stood in rows over a dark sky.
        constexpr double crossingTurn = 1.2217304763960306;
        // A scribble or scumble is worked lightly and over again, the tooth
        // breaking up its line, so that its turns gather into tone: pressed
        // as hard as a ruled stroke, each loop stood out whole as a coil or
        // a ring.
        const float strengthScale = ruled ? 2.0f : 0.6f;

        for (int row = 0; row <= size.rows; ++row)
        {
            const int rowY = truncToInt ((double) ((float) row * stepY));

            for (int c = 0; c <= size.cols; ++c)
            {
                const float r1 = rand(), r2 = rand();
                const int x = truncToInt ((double) (r1 * stepX - stepX / 2.0f + (float) truncToInt ((double) ((float) c * stepX))));
                const int y = truncToInt ((double) (r2 * stepY - stepY / 2.0f + (float) rowY));

                auto sprite = makeStroke (sheet, settings, x, y, scumble ? scumbleSpread : 1.0f);

                if (shadeStyle == ConteEffect::scribble || scumble)
                {
                    const float longer = rand(), higher = rand(), turned = rand();
                    varyScribble (*sprite, longer, higher, turned);
                }

                sprite->setTextureStrength ((rand() * spread + 0.65f) * strengthScale);
                // A scumble deep in its band is worked harder: its turns
                // show as darker curls in the tone laid under them.
                const float scumbleOpacity = 0.3f + 0.2f * depthAt (settings, x, y);
                sprite->setOpacity (maskOpacity (settings, x, y) * (ruled ? 1.0f : (scumble ? scumbleOpacity : 0.5f)));
                sprite->setColor (settings.colour);

                double angle = (double) shadeDirection;

                if (shadeStyle == ConteEffect::scribble)
                    angle += (double) rand() * halfTurn;
                else if (! ruled)
                    angle += (double) rand() * quarterTurn - halfTurn / 4.0;

                sprite->setRotation ((float) (angle + quarterTurn));
                keepIfVisible (grid, std::move (sprite));

                if (! crossHatch)
                    continue;

                const float r3 = rand(), r4 = rand();
                const int x2 = truncToInt ((double) (r3 * stepX - stepX / 2.0f + (float) truncToInt ((double) ((float) c * stepX))));
                const int y2 = truncToInt ((double) (r4 * stepY - stepY / 2.0f + (float) rowY));

                auto second = makeStroke (sheet, settings, x2, y2);
                second->setTextureStrength ((rand() * spread + 0.65f) * 2.0f);
                second->setOpacity (maskOpacity (settings, x2, y2));
                second->setColor (settings.colour);
                second->setRotation ((float) ((double) shadeDirection + quarterTurn + crossingTurn));
                keepIfVisible (grid, std::move (second));
            }
        }

        chalkgrid::shuffleSprites (grid.sprites);
        return grid;
    }
}
