/*
 * Lays out the sprites of fill and detail strokes over a grid of cells finer than the stamps, so
 * that neighbours overlap. Both builders size the grid, then give buildCells a callback that
 * places, sizes, turns and colours one cell's sprite from that cell's random values r, and answers
 * whether that sprite is kept. The draws come from one shared generator, so moving, adding or
 * dropping a draw changes the picture a seed gives. The finished list is shuffled, and the paper
 * offset travels back with it in the Grid.
 */
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/ChalkGridCells.h"
#include "layers/chalk/FormEdgeStrokes.h"
#include "layers/chalk/ThinLineStrokes.h"
#include "foundation/FloatToInt.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageAlphaByte.h"
#include "gpu/SpriteSheet.h"
#include <vector>

namespace chalkgrid
{
    Grid buildFillGrid (const SpriteSheet& sheet, const Settings& settings)
    {
        Grid grid;

        // Leaves before the seed is set, so an empty sheet does not disturb the generator.
        if (sheet.getNumFrames() == 0)
            return grid;

        const float W = settings.width, H = settings.height, Sz = settings.spriteSize, P = settings.pressure;
        const float cell = sheet.getSmallestFittedDimension (Sz, Sz);

        setStrokeSeed (settings.seed);

        // Heavier pressure packs the cells closer. With P = 1, density 1, W = 1000 and cell = 50,
        // m is 1.25 and the grid gets 25 columns, 40 apart.
        const float m = 0.25f * P + 1.0f;
        GridSize size;

        if (! computeGridSize (W, H, cell, m, settings.density, size))
            return grid;

        // The first two draws after the seed, so a seed fixes the paper's grain as well as the
        // strokes.
        grid.offset[0] = rand() * W;
        grid.offset[1] = rand() * H;

        const float stepX = W / (float) size.cols, stepY = H / (float) size.rows;
        const float half = 0.5f * Sz, strength = 0.85f * P;

        // Returning true keeps the cell's own sprite. Returning false drops it, and whatever was
        // put in shown stands in its place.
        buildCells (grid, size, settings, stepY, [&] (Sprite& sprite, int row, int c, const float* r,
                                                      std::vector<BlockSprite>& shown)
        {
            const int rowY = truncToInt ((double) ((float) row * stepY));
            setFrameAndSize (sheet, sprite, Sz, settings.lengthFactor, settings.variation, r[2], r[3]);

            // The jitter reaches half a sprite either way from the cell's corner. With Sz = 40,
            // stepX = 33.3, c = 2 and r[0] = 0.25 the corner is 66 and x is 10 - 20 + 66 = 56. In
            // the first column x can be negative.
            const int x = truncToInt ((double) (r[0] * Sz - half + (float) truncToInt ((double) ((float) c * stepX))));
            const int y = truncToInt ((double) (r[1] * Sz - half + (float) rowY));
            centreOn (sprite, x, y);
            sprite.setTextureStrength (r[4] * strength + 0.15f);
            colourFromSource (sprite, settings, x, y);
            const double turn = flatCrossingTurn (settings, row, c, x, y, truncToInt ((double) half));
            turnAlong (sprite, settings, x, y, turn);

            Sprite small[maxSmallStrokes];

            // Small strokes are tried first and replace the whole stroke. Only a stroke they leave
            // alone (a count of 0) goes on to be split at the edges of small forms.
            if (const int smallCount = layInSmallStrokes (sprite, settings, x, y, turn, small); smallCount > 0)
            {
                for (int i = 0; i < smallCount; ++i)
                    if (shows (small[i]))
                        shown.push_back (asBlockSprite (small[i]));

                // Also when none of the small strokes shows: the cell then stays empty and does
                // not fall back to the large stroke.
                return false;
            }

            Sprite pieces[maxPieces];
            const int count = splitAcrossSmallForms (sprite, settings, x, y, pieces);

            if (count == 0)
                return shows (sprite);

            for (int i = 0; i < count; ++i)
                if (shows (pieces[i]))
                    shown.push_back (asBlockSprite (pieces[i]));

            return false;
        }, settings.lines != nullptr ? cellCount (size) : 0);

        shuffleSprites (grid.sprites);

        // Added after the shuffle, which would otherwise scatter the thin lines among the fill
        // strokes and let these cover them.
        if (settings.lines != nullptr)
            addThinLineStrokes (grid.block, grid.sprites, sheet, settings, size, stepX, stepY);

        return grid;
    }

    // Differs from the fill in its closer cells, its opacity read from the edge mask, and its
    // strokes being neither split nor given the length factor.
    Grid buildDetailGrid (const SpriteSheet& sheet, const Settings& settings, const DetailSettings& detail)
    {
        Grid grid;

        if (sheet.getNumFrames() == 0)
            return grid;

        const float W = settings.width, H = settings.height, Sz = settings.spriteSize, P = settings.pressure;
        const float cell = sheet.getSmallestFittedDimension (Sz, Sz);

        // Drawn before the seed is set: they continue the previous sequence.
        const float ox = rand();
        const float oy = rand();
        setStrokeSeed (settings.seed);

        // Closer than the fill's cells: at P = 1 this is 2.05 against 1.25, about 2.7 times as
        // many strokes over the same area.
        const float m = 0.25f * P + 1.8f;
        GridSize size;

        if (! computeGridSize (W, H, cell, m, settings.density, size))
            return grid;

        grid.offset[0] = ox * W;
        grid.offset[1] = oy * H;

        const float stepX = W / (float) size.cols, stepY = H / (float) size.rows;
        const float half = 0.5f * Sz, strength = 0.85f * P;
        const auto* edges = detail.edges;

        buildCells (grid, size, settings, stepY, [&] (Sprite& sprite, int row, int c, const float* r,
                                                      std::vector<BlockSprite>&)
        {
            const int rowY = truncToInt ((double) ((float) row * stepY));
            const int frame = pickIndex (r[2], sheet.getNumFrames());
            const auto fitted = sheet.fitSizeToFrame (frame, Sz, Sz);
            const float v = r[3] * 0.2f * settings.variation;
            sprite.setSize (fitted.x * (1.0f + v), fitted.y * (1.0f + v));
            sprite.setTextureStrength (r[4] * strength + 0.15f);

            const int x = truncToInt ((double) (r[0] * Sz - half + (float) truncToInt ((double) ((float) c * stepX))));
            const int y = truncToInt ((double) (r[1] * Sz - half + (float) rowY));
            sprite.setFrame (sheet, frame);
            centreOn (sprite, x, y);

            const auto colour = settings.colours.colourAt (x, y);
            turnAlong (sprite, settings, x, y, flatCrossingTurn (settings, row, c, x, y, truncToInt ((double) half)));
            // Needs the rotation and length set above, as the mask is read along the stroke as it
            // will lie.
            const int e = edgeAlong (edges, settings, x, y, sprite.rotation, sprite.size[0]);

            // The brightness is the photo's, even where the next line gives the sprite the
            // medium's colour.
            sprite.setOptions (brightnessOf (colour), 0.0f, 0.0f);
            sprite.setColor (detail.useMediaColour ? detail.mediaColour : colour);

            if (detail.darkOpacity || detail.lightOpacity)
            {
                const float luminance = 0.212671f * packed::red (colour) + 0.71516f * packed::green (colour)
                                        + 0.072169f * packed::blue (colour);
                // With e = 200 and a luminance of 51, a dark stick's shade is 0.8 and the opacity
                // 0.63; a light stick's are 0.2 and 0.16. If both flags are set, lightOpacity
                // wins.
                const float shade = detail.lightOpacity ? luminance / 255.0f : 1.0f - luminance / 255.0f;
                sprite.setOpacity ((float) e * shade / 255.0f);
            }
            else
            {
                sprite.setOpacity ((float) e / 255.0f);
            }

            // With a floor of 0.2, a stroke at 0.05 stays only where cellValue is below 0.25, and
            // is then drawn at 0.2: a quarter of the strokes at four times the opacity. A stroke
            // of opacity 0 is dropped.
            if (sprite.opacity < detail.opacityFloor)
            {
                // Kept in the share its opacity is of the floor.
                if (cellValue (settings.seed, row, c, 0) * detail.opacityFloor >= sprite.opacity)
                    return false;

                sprite.setOpacity (detail.opacityFloor);
            }

            return shows (sprite);
        });

        shuffleSprites (grid.sprites);
        return grid;
    }
}
