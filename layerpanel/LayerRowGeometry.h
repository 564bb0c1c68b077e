#pragma once

#include <vector>

// The arithmetic of the layer panel's rows, kept apart from the widgets so
// that tables of cases can check it. Rows are indexed bottom-up (row 0 is the
// lowest layer above the base) and drawn top-down: the last row at y 0, each
// row 1 pixel below the one above it.
namespace LayerRowGeometry
{
    // The top of each row's slot in a freshly stacked list, by row index.
    std::vector<int> stackedTops (const std::vector<int>& totalHeights);

    // The slot whose centre is nearest to the centre of a row now at rowY with
    // the given height; a tie goes to the upper slot, and the row keeps its
    // own index unless another slot is strictly nearer.
    int dropIndex (const std::vector<int>& totalHeights, int rowIndex, int rowY, int rowHeight);

    // The new top-down order when the selected rows, dragged as one block by
    // the row at draggedTopDownIndex, gather where that row is now (at
    // draggedY): the first k unselected rows, then every selected row in its
    // old order, then the other unselected rows. Entries are top-down indices
    // of the old order; every index appears exactly once.
    std::vector<int> gatheredOrder (const std::vector<bool>& selectedTopDown,
                                    const std::vector<int>& totalHeightsTopDown,
                                    int draggedTopDownIndex, int draggedY);
}
