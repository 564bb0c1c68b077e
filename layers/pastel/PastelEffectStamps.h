#pragma once

#include "gpu/Sprite.h"
#include "layers/chalk/ChalkEffectGrid.h"
#include "foundation/PackedColor.h"
#include <juce_graphics/juce_graphics.h>

class SpriteSheet;
class SxImageRgbaBytes;
class ThinLines;
class SxPropertySet;
class SmallFormField;

// The parts of the pastel render that need no GPU: the stamp grid, the paper
// the Paper layer publishes and the relief styles.
namespace pastel
{
    // Columns or rows of the stamp grid: int (size / cell x (0.25 o + 1.2) x
    // density), at least 1. Zero when the cell or the product is not a
    // usable number (no grid).
    int gridCount (float size, float cell, float opacity, float density) noexcept;

    // What the stamp grid is built from. The caller has seeded the stroke
    // generator; the grid draws from it in a fixed order.
    struct StampSettings
    {
        float width = 0.0f, height = 0.0f;   // the stroke image's size
        float stampSize = 0.0f;              // T
        float cellSize = 0.0f;               // d, the smallest fitted frame side
        float opacity = 0.0f;                // o
        float density = 1.0f;
        float variation = 0.0f;              // mVariation
        float lengthFactor = 1.0f;
        float colorShift = 0.0f;             // strokeColorShift

        const SxImageRgbaBytes* colours = nullptr;
        float colourRatio = 1.0f;            // colour source width / stroke image width

        const SxImageRgbaBytes* directions = nullptr;
        float directionRatioX = 1.0f, directionRatioY = 1.0f;

        // Thin lines to carry through, found in and coloured from lineColours
        // (the colours' size): the stamps take blocked-in colours, which
        // drop most of a faint wire.
        const ThinLines* lines = nullptr;
        const SxImageRgbaBytes* lineColours = nullptr;
        int lineContrast = 40;

        // Where the forms are smaller than a stamp (smallForms, null: none),
        // a stamp is laid shorter and finer, as near the photo's own colour
        // (fineColours, the colours' size, not blocked in) as the forms are
        // small, its hue shift held back.
        const SmallFormField* smallForms = nullptr;
        const SxImageRgbaBytes* fineColours = nullptr;
    };

    struct StampGrid
    {
        StampGrid() = default;
        StampGrid (StampGrid&&) = default;
        StampGrid& operator= (StampGrid&&) = delete;
        ~StampGrid() { clear(); }

        // Lets go of every stamp and the block they live in.
        void clear();

        // Where every stamp lives; declared before the list so it outlives it.
        chalkgrid::SpriteBlock block;

        SpriteList sprites;
        float paperOffset[2] = { 0.0f, 0.0f };
        int cols = 0, rows = 0;
    };

    // Two draws for the paper offset, then one stamp for every cell of the
    // (rows + 1) x (cols + 1) grid, rows outer: draws a, b (the jitter), the
    // frame, the size variation, the texture strength and, when colorShift is
    // not 0, the hue shift. A sheet without frames, or a grid that cannot be
    // sized, gives no stamps and draws nothing.
    // With lines, the block keeps room for addThinLineStrokes.
    StampGrid buildStampGrid (const SpriteSheet& sheet, const StampSettings& settings);

    // Appends the thin-line strokes (chalkgrid::addThinLineStrokes) of a
    // grid built with the same settings, over its stamps; none without lines.
    // Takes no draws: the shuffle of the stamps comes before.
    void addThinLineStrokes (StampGrid& grid, const SpriteSheet& sheet, const StampSettings& settings);

    //==============================================================================
    // The paper the stamps and the relief follow.
    struct PaperChoice
    {
        int style = 0;
        float depth = 0.0f;
        float scale = 0.25f;    // the paper scale; the published "canvasScale" when there is one
    };

    // The values the Paper layer publishes in the manager's settings. A
    // missing or unreadable value reads as 0; depth and scale are limited to
    // the range of the Paper layer's sliders.
    PaperChoice readPublishedPaper (const SxPropertySet& settings);

    // The relief of each paper style: the grain entry of category "Canvas",
    // its scale factor t and its strength factor w.
    struct ReliefStyle
    {
        const char* grainName;
        float grainFactor;
        float strengthFactor;
        bool invertGrain;
        bool multiplyGrain;
    };

    // False for a style without a relief.
    bool getReliefStyle (int style, ReliefStyle& result) noexcept;
}
