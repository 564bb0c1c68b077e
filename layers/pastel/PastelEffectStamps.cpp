/*
 * Lays out the stamps of a pastel picture on a jittered grid and reads the paper and relief values
 * that go with them. buildStampGrid sizes the grid through gridCount, takes its random draws one
 * after another, then turns them into sprites over parallel bands of rows, so the result depends
 * on the seed and not on the threads. addThinLineStrokes needs a grid already built with the same
 * settings, because it reuses that grid's steps and its sprite block. The paper offset is drawn
 * before the stamps, so it shifts the whole sequence.
 */
#include "layers/pastel/PastelEffectStamps.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "layers/chalk/SmallFormField.h"
#include "layers/chalk/ThinLineStrokes.h"
#include "foundation/ColorAdjustments.h"
#include "foundation/FloatToInt.h"
#include "foundation/ParallelRows.h"
#include "foundation/StrokeRandom.h"
#include "foundation/SxImageRgbaBytes.h"
#include "foundation/SxPropertySet.h"
#include "gpu/SpriteSheet.h"
#include <cmath>
#include <vector>

namespace pastel
{
    namespace
    {
        // Far beyond any grid the settings make (about 40,000 cells at the
        // densest); only a render scale near 0 gets there.
        constexpr double maxCells = 4194304.0;

        constexpr double quarterTurn = 1.5707963267948966;

        // How much of a stamp's hue shift is held back where the forms are
        // smallest: a hue far off its neighbours' is as light or dark as a
        // feature of a small face.
        constexpr float shiftHeldOverSmallForms = 0.8f;

        // The share of the way from the blocked-in colour to the photo's own
        // a stamp takes where the forms are smallest: blocked in, a small
        // face's eyes and mouth are dropped with the masses.
        constexpr float ownColourOverSmallForms = 0.85f;

        // from, moved the share t of the way to to (alpha from).
        PackedColor towards (PackedColor from, PackedColor to, float t) noexcept
        {
            const auto channel = [t] (uint8_t a, uint8_t b)
            {
                // The difference is taken in int, so a darker target gives a negative step instead
                // of wrapping: 200 towards 100 with t = 0.25 gives 175.
                return (uint8_t) juce::jlimit (0, 255, (int) std::lround ((float) a + t * (float) ((int) b - (int) a)));
            };

            return packed::make (packed::alpha (from), channel (packed::red (from), packed::red (to)),
                                 channel (packed::green (from), packed::green (to)), channel (packed::blue (from), packed::blue (to)));
        }

        float rand() { return nextStrokeRandom(); }

        float readPaperValue (const SxPropertySet& settings, const char* key)
        {
            const float value = settings.getFloatValue (key, 0.0f);
            // The finite test comes first because a NaN would pass through jlimit unchanged. An
            // infinite value therefore reads as 0, not as the nearer limit.
            return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
        }

        // Indexed directly by the published paper style, so the order of the entries is part of
        // the settings' meaning.
        constexpr ReliefStyle reliefStyles[] =
        {
            { "Canvas_2_Large_t",   0.5f,  0.5f,  false, false },
            { "Parchment_t",        0.25f, 0.75f, false, false },
            { "Charcoal_Course_t",  0.5f,  0.75f, false, true },
            { "Watercolor_Large_t", 0.2f,  1.0f,  false, false },
            { "Canvas_Small_t",     0.75f, 0.5f,  true,  false },
        };
    }

    int gridCount (float size, float cell, float opacity, float density) noexcept
    {
        const double count = (double) (size / cell * (0.25f * opacity + 1.2f) * density);

        // The negated comparison also turns away a NaN cell, and the upper limit keeps the
        // conversion to int below in range.
        if (! (cell > 0.0f) || ! std::isfinite (count) || count >= maxCells)
            return 0;

        // 1000 / 20 with opacity 1 and density 1 is 50 x 1.45 = 72.5, so 72 cells; 10 / 20 with
        // opacity 0 is 0.6, raised to 1.
        return juce::jmax (1, truncToInt (count));
    }

    // Only the stamps go: cols, rows and paperOffset keep their values.
    void StampGrid::clear()
    {
        block.release (sprites);
    }

    StampGrid buildStampGrid (const SpriteSheet& sheet, const StampSettings& settings)
    {
        StampGrid grid;
        const int frames = sheet.getNumFrames();

        if (frames == 0)
            return grid;

        const float W = settings.width, H = settings.height;
        const int cols = gridCount (W, settings.cellSize, settings.opacity, settings.density);
        const int rows = gridCount (H, settings.cellSize, settings.opacity, settings.density);

        // Each count can pass gridCount while the grid is still too large: 3000 by 3000 would need
        // 9,006,001 stamps. The product is formed in double so that it cannot overflow.
        if (cols == 0 || rows == 0 || ((double) cols + 1.0) * ((double) rows + 1.0) > maxCells)
            return grid;

        grid.cols = cols;
        grid.rows = rows;
        grid.paperOffset[0] = rand() * W;
        grid.paperOffset[1] = rand() * H;

        // With cols steps across W, the extra column j = cols falls on the far edge, and likewise
        // for the rows.
        const float colStep = W / (float) cols;
        const float rowStep = H / (float) rows;
        const float T = settings.stampSize;
        const float strengthSpread = settings.opacity * 0.85f;
        const chalkgrid::ColourSource colours { settings.colours, settings.colourRatio };
        const chalkgrid::ColourSource fineColours { settings.fineColours, settings.colourRatio };
        const auto* smallForms = settings.smallForms;
        const chalkgrid::DirectionMap directions { settings.directions, settings.directionRatioX, settings.directionRatioY };

        const size_t count = ((size_t) rows + 1) * ((size_t) cols + 1);
        grid.block.allocate (grid.sprites, settings.lines != nullptr ? 2 * count : count);
        // Sized once for the stamps alone, so each band can fill its own slots without the list
        // growing under another band.
        grid.sprites.resize (count);

        // Every draw is made first, in the grid's order; the stamps are
        // then made from them over bands of rows.
        const size_t drawsPerStamp = settings.colorShift != 0.0f ? 6 : 5;
        // Drawing inside the bands would hand out numbers in whatever order the threads ran.
        std::vector<float> draws (count * drawsPerStamp);

        for (auto& draw : draws)
            draw = rand();

        // The furthest the jitter moves a centre from its row for draws from 0 to 1, with a pixel
        // to spare for truncation: T = 25 gives 14.
        const int reach = (int) std::ceil (T / 2.0f) + 1;
        const auto rowOf = [rowStep] (int i) { return truncToInt ((double) ((float) i * rowStep)); };

        parallelForRows (rows + 1, (int64_t) (cols + 1) * 64, [&] (int firstRow, int endRow)
        {
            // Made per band, starting above its first row by the jitter's reach, so bands share no
            // prefetch state.
            chalkgrid::RowPrefetcher colourRows (settings.colours, settings.colourRatio, rowOf (firstRow) - reach);
            chalkgrid::RowPrefetcher directionRows (settings.directions, settings.directionRatioY, rowOf (firstRow) - reach);

            for (int i = firstRow; i < endRow; ++i)
            {
                const int rowY = rowOf (i);
                colourRows.upTo (rowY + reach);
                directionRows.upTo (rowY + reach);

                for (int j = 0; j <= cols; ++j)
                {
                    // With 72 columns a row holds 73 stamps, so row 2, column 3 is stamp 149, and
                    // at five draws each its draws start at 745.
                    const size_t index = (size_t) i * ((size_t) cols + 1) + (size_t) j;
                    const float* r = draws.data() + index * drawsPerStamp;
                    const float a = r[0], b = r[1];
                    auto* sprite = grid.block.make (index);
                    grid.sprites[index].reset (sprite);
                    chalkgrid::setFrameAndSize (sheet, *sprite, T, settings.lengthFactor, settings.variation, r[2], r[3]);

                    // The stamp's centre: the grid point moved by up to half a stamp either way.
                    // With T = 20, a = 0.75 and a grid point at 100.6, it is 15 - 10 + 100 = 105.
                    // Near the borders it can lie outside the image, and the lookups below receive
                    // it as it is.
                    const int x = truncToInt ((double) (a * T - T / 2.0f + (float) truncToInt ((double) ((float) j * colStep))));
                    const int y = truncToInt ((double) (b * T - T / 2.0f + (float) rowY));
                    const float fit = smallForms != nullptr ? smallForms->fitAt (x, y) : 1.0f;
                    const float small = SmallFormField::smallness (fit);

                    // A broad stamp over a small face is as large as its
                    // features and laid in one colour blots them out: there
                    // it is laid as long as the forms allow, and finer.
                    if (small > 0.0f)
                    {
                        const float length = sprite->size[0] * fit;
                        // The width never exceeds the shortened length: a 40 x 30 stamp with fit
                        // 0.5 and a width share of 0.8 would be 20 x 24, and becomes 20 x 20.
                        sprite->setSize (length, std::min (sprite->size[1] * SmallFormField::widthShare (fit), length));
                    }

                    // Centres the stamp on (x, y) using its final size, so this has to follow the
                    // resize above.
                    sprite->setPosition ((float) x - sprite->size[0] / 2.0f, (float) y - sprite->size[1] / 2.0f);

                    // A draw of 0 still leaves 0.15; a draw of 0.5 at opacity 0.8 gives 0.5 x 0.68
                    // + 0.15 = 0.49.
                    sprite->setTextureStrength (r[4] * strengthSpread + 0.15f);

                    auto colour = colours.colourAt (x, y);

                    if (small > 0.0f && settings.fineColours != nullptr)
                        colour = towards (colour, fineColours.colourAt (x, y), ownColourOverSmallForms * small);

                    // Taken before the hue shift, so the brightness belongs to the blended colour
                    // and not to the shifted one.
                    sprite->setOptions (chalkgrid::brightnessOf (colour), 0.0f, 0.0f);

                    if (drawsPerStamp > 5)
                    {
                        uint8_t pixel[4] = { packed::alpha (colour), packed::red (colour), packed::green (colour), packed::blue (colour) };
                        // Centred on 0, so hues move both ways. With a draw of 0.9 and colorShift
                        // 0.2 the shift is 0.08, or 0.016 where small is 1.
                        shiftPixelHue (pixel, (r[5] - 0.5f) * settings.colorShift * (1.0f - shiftHeldOverSmallForms * small));
                        colour = packed::make (pixel[0], pixel[1], pixel[2], pixel[3]);
                    }

                    sprite->setColor (colour);
                    sprite->setOpacity (1.0f);

                    const float angle = directions.angleAt (x, y, W, H);
                    // The direction is read at the jittered centre, not at the grid point, and the
                    // stamp is turned a quarter turn from it.
                    sprite->setRotation ((float) ((double) angle + quarterTurn));
                }
            }
        });

        return grid;
    }

    void addThinLineStrokes (StampGrid& grid, const SpriteSheet& sheet, const StampSettings& settings)
    {
        // An empty grid has 0 columns and rows, which the steps below would divide by.
        if (settings.lines == nullptr || settings.lineColours == nullptr || grid.cols == 0 || grid.rows == 0)
            return;

        chalkgrid::Settings lineSettings;
        lineSettings.width = settings.width;
        lineSettings.height = settings.height;
        lineSettings.spriteSize = settings.stampSize;
        lineSettings.lengthFactor = settings.lengthFactor;
        lineSettings.colours = { settings.lineColours, settings.colourRatio };
        lineSettings.directions = { settings.directions, settings.directionRatioX, settings.directionRatioY };
        lineSettings.lines = settings.lines;
        lineSettings.lineContrast = settings.lineContrast;

        // The steps are worked out as in buildStampGrid, and the strokes go into the block it
        // allocated, which has the extra room only if lines was set then too.
        chalkgrid::addThinLineStrokes (grid.block, grid.sprites, sheet, lineSettings, { grid.cols, grid.rows },
                                       settings.width / (float) grid.cols, settings.height / (float) grid.rows);
    }

    PaperChoice readPublishedPaper (const SxPropertySet& settings)
    {
        PaperChoice paper;
        // A missing style becomes 0, which is the first relief style and not "no relief".
        paper.style = settings.getIntValue ("canvasStyle", 0);
        paper.depth = readPaperValue (settings, "canvasDepth");
        // A missing scale replaces PaperChoice's default of 0.25 with 0.
        paper.scale = readPaperValue (settings, "canvasScale");
        return paper;
    }

    bool getReliefStyle (int style, ReliefStyle& result) noexcept
    {
        // On false, result is left untouched.
        if (style < 0 || style >= (int) std::size (reliefStyles))
            return false;

        result = reliefStyles[style];
        return true;
    }
}
