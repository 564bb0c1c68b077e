#pragma once

#include "layers/chalk/ChalkEffectGrid.h"

// Strokes that carry a photo's thin lines through a grid of broad strokes
// (ThinLines finds them). The chalk family's fill grid and the pastel's stamp
// grid lay them over their own strokes.
namespace chalkgrid
{
    // The most thin strokes a cell may lay: one, or a pencil's line on each
    // of a few wires side by side.
    int thinLineStrokesPerCell (const Settings& settings) noexcept;

    // Whether a stroke-image position lies on, or at the fringe of, a line
    // long enough that a pencil draws it as a line (see addThinLineStrokes).
    bool onPencilLine (const Settings& settings, int x, int y) noexcept;

    // The widest line, in colour-source pixels, that strokes of the given
    // size carry through: a fifth of a stroke, at least 2.
    int thinLineWidthFor (float strokeSize) noexcept;

    // For each of the (rows + 1) x (cols + 1) cells at (c x stepX, row x
    // stepY), rows outer: the line standing out most near it, when it runs
    // on some way either side along the stroke direction (a speck is no line)
    // and stands alone across it (in a texture every pixel has lines beside
    // it), gets a thin stroke of its own colour laid along it; with pencil
    // lines, a line that runs on further, beside others or not, and each
    // line beside it in the cell too. The strokes are made in the block from
    // the list's size on (it holds room for thinLineStrokesPerCell a cell
    // there) and appended to the list, over the grid's strokes. Reads the
    // settings' size, stroke size, length factor, colours, directions, lines,
    // line contrast and pencil lines; takes no draws from the stroke generator.
    void addThinLineStrokes (SpriteBlock& block, SpriteList& sprites, const SpriteSheet& sheet,
                             const Settings& settings, const GridSize& size, float stepX, float stepY);
}
