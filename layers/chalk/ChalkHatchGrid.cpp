#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/ChalkGridCells.h"
#include "layers/chalk/FormEdgeStrokes.h"
#include "layers/chalk/HatchDirections.h"
#include "layers/chalk/SmallFormField.h"
#include "layers/chalk/ThinLineStrokes.h"
#include "foundation/FloatToInt.h"
#include "foundation/StrokeRandom.h"
#include "gpu/SpriteSheet.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace chalkgrid
{
    Grid buildHatchGrid (const SpriteSheet& sheet, const Settings& settings, const HatchSettings& hatch)
    {
        Grid grid;

        if (sheet.getNumFrames() == 0)
            return grid;

        const float W = settings.width, H = settings.height, Sz = settings.spriteSize, P = settings.pressure;
        const float cell = sheet.getSmallestFittedDimension (Sz, Sz);

        setStrokeSeed (settings.seed);

        const float spacing = hatch.shadeStyle == 2 ? 2.5f : 3.0f;
        const float m = 0.25f * P + 1.0f;
        GridSize size;

        const float inkPerStroke = std::max (hatch.strokeLength * hatch.strokeWidth, 1.0e-3f);

        if (! computeGridSize (W, H, cell * spacing * std::sqrt (inkPerStroke), m, settings.density, size))
            return grid;

        grid.offset[0] = rand() * W;
        grid.offset[1] = rand() * H;

        const float stepX = W / (float) size.cols, stepY = H / (float) size.rows;
        const float strength = 0.65f * P;

        // Crossed hatching is laid in layers, each over the whole picture on
        // a lattice of its own (shifted, so that no stroke of one layer sits
        // on a stroke of another as a stamped cross), each following the form
        // at its own turn from the first, and each only where the tone is deep
        // enough for it: the first everywhere the stick marks, the second in
        // the half tones and darks, the third (of a stick) in the deepest darks.
        struct Layer { float shiftX, shiftY; double turn; float from, to; };
        constexpr double secondTurn = 1.2217304763960306;    // 70 degrees: no tartan of right angles
        constexpr double thirdTurn = -0.6981317007977318;    // -40 degrees, between the two
        const Layer layers[] = { { 0.0f, 0.0f, 0.0, 0.04f, 0.36f },
                                 { 0.5f, 0.5f, secondTurn, 0.3f, 0.65f },
                                 { 0.25f, 0.75f, thirdTurn, 0.6f, 0.9f } };
        // A medium in the photo's colours has the colours' own darks: two layers.
        const int numLayers = hatch.shadeStyle != 0 ? 1 : (hatch.tonal ? 3 : 2);

        // How much the stick marks under a stroke: the photo's darkness, or
        // its lightness for a light stick. A stroke is kept when a value of
        // its own (from the seed, its cell and layer, not from the generator)
        // lies below its layer's share of that. The value changes smoothly
        // over a few strokes' lengths, so that a light tone is laid as patches
        // of hatching with paper between them, as a hand lays it, not as
        // single dashes strewn evenly. A medium in the photo's
        // colours lays its first layer everywhere, since its colour is the
        // picture; its further layers deepen the darks.
        const float patchSize = std::max (2.5f * Sz * settings.lengthFactor, 1.0f);
        const int flatReach = truncToInt ((double) (0.5f * Sz)) + 1;

        auto keepsTone = [&] (const Sprite& sprite, int row, int c, int layer)
        {
            if (layer == 0 && ! hatch.tonal)
                return true;

            const auto& l = layers[layer];
            const int x = truncToInt ((double) (sprite.position[0] + 0.5f * sprite.size[0]));
            const int y = truncToInt ((double) (sprite.position[1] + 0.5f * sprite.size[1]));
            float marked = hatch.lightStick ? sprite.options[0] : 1.0f - sprite.options[0];
            int patchLayer = layer;

            // A stick of one colour hatches form; where the photo is flat (a
            // plain sky) its light tone is mostly left to the paper, its dark
            // tone hatched as anywhere else. Colours
            // are the picture: there a second layer covers the paper that one
            // layer of strokes leaves between them.
            const bool flat = settings.pencilLines && settings.lines != nullptr
                                  ? flatBesideLines (settings, x, y, flatReach, marked)
                                  : flatAround (settings, x, y, flatReach);

            if (flat)
            {
                if (! hatch.tonal)
                    return layer == 1;

                // Crossed there, it lays all but the lightest of that tone.
                marked *= hatch.flatCrossing > 0.0f ? smoothStep (0.0f, 0.3f, marked) : smoothStep (0.15f, 0.6f, marked);
            }

            // After the test above: on a pencil's line it takes the darkness beside the line.
            float share = smoothStep (l.from, l.to, marked);

            // A stick that crosses where the photo has no form (a plain or a
            // gently shading sky) lays part of its first layer's tone as the
            // crossing layer, in the same patches: one layer alone there read
            // as a rain of parallel dashes.
            if (hatch.tonal && hatch.flatCrossing > 0.0f && numLayers > 1 && layer < 2
                 && (flat || shadesGentlyAround (settings, x, y, flatReach)))
            {
                const float first = smoothStep (layers[0].from, layers[0].to, marked);
                const float second = smoothStep (layers[1].from, layers[1].to, marked);
                const float crossing = std::max (second, hatch.flatCrossing * first);
                const float part = layer == 0 ? first + second - crossing : crossing;

                if (cellValue (settings.seed, row, c, layer + 16) * first >= part)
                    return false;

                share = first;
                patchLayer = 0;
            }

            // Patches as much smaller as the strokes are where the forms are small.
            float patch = patchValue (settings.seed, patchLayer, x, y, patchSize);

            if (settings.smallForms != nullptr)
            {
                const float small = SmallFormField::smallness (settings.smallForms->fitAt (x, y));

                if (small > 0.0f)
                    patch += small * (patchValue (settings.seed, patchLayer + 4, x, y, patchSize * SmallFormField::shortest) - patch);
            }

            const float value = 0.4f * cellValue (settings.seed, row, c, layer) + 0.6f * patch;
            return value < share;
        };

        std::vector<BlockSprite> kept;
        kept.reserve ((size_t) (size.cols + 2) * (size_t) (size.rows + 2) * (size_t) (hatch.tonal ? 1 : numLayers));

        for (int layer = 0; layer < numLayers; ++layer)
        {
            const auto& l = layers[layer];

            for (int row = 0; row <= size.rows; ++row)
                for (int c = 0; c <= size.cols; ++c)
                {
                    // Anywhere in its cell: a lattice of strokes reads as a machine's.
                    const float rx = rand(), ry = rand();
                    BlockSprite sprite;
                    drawFrameAndSize (sheet, sprite, Sz, settings.lengthFactor, settings.variation);
                    sprite.setSize (sprite.size[0] * hatch.strokeLength, sprite.size[1] * hatch.strokeWidth);

                    const int x = truncToInt ((double) (((float) c + l.shiftX + rx - 0.5f) * stepX));
                    const int y = truncToInt ((double) (((float) row + l.shiftY + ry - 0.5f) * stepY));
                    centreOn (sprite, x, y);
                    sprite.setTextureStrength ((rand() * strength + 0.65f) * 2.0f);
                    colourFromSource (sprite, settings, x, y);

                    const float direction = hatch.directions != nullptr ? hatch.directions->angleAt (x, y)
                                                                        : hatch.shadeDirection;
                    sprite.setRotation ((float) ((double) direction + quarterTurn + l.turn));

                    Sprite small[maxSmallStrokes];

                    if (const int smallCount = layInSmallStrokes (sprite, settings, x, y, l.turn, small); smallCount > 0)
                    {
                        for (int i = 0; i < smallCount; ++i)
                            if (keepsTone (small[i], row, c, layer) && shows (small[i]))
                                kept.push_back (asBlockSprite (small[i]));

                        continue;
                    }

                    // Only a stroke that ran across a form's edge may cross one still, turned.
                    Sprite pieces[maxPieces];
                    const int count = layAlongSmallForms (sprite, settings, x, y)
                                          ? splitAcrossSmallForms (sprite, settings, x, y, pieces) : 0;

                    if (count == 0)
                    {
                        if (keepsTone (sprite, row, c, layer) && shows (sprite))
                            kept.push_back (sprite);

                        continue;
                    }

                    for (int i = 0; i < count; ++i)
                        if (keepsTone (pieces[i], row, c, layer) && shows (pieces[i]))
                            kept.push_back (asBlockSprite (pieces[i]));
                }
        }

        const size_t lineRoom = settings.lines != nullptr ? cellCount (size) * (size_t) thinLineStrokesPerCell (settings) : 0;
        grid.block.allocate (grid.sprites, kept.size() + lineRoom);
        grid.sprites.resize (kept.size());

        for (size_t index = 0; index < kept.size(); ++index)
            grid.sprites[index].reset (grid.block.make (index, kept[index]));

        std::vector<BlockSprite>().swap (kept);
        shuffleSprites (grid.sprites);

        // A wire or a mast against a sky is one line, not a few strokes
        // of hatching that happen to cross it.
        if (settings.lines != nullptr)
            addThinLineStrokes (grid.block, grid.sprites, sheet, settings, size, stepX, stepY);

        return grid;
    }
}
