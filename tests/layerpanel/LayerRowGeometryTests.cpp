/*
 * Checks the arithmetic that places a layer panel's rows and decides where a dragged row, or a
 * block of selected rows, lands. The functions are called directly on plain heights and positions,
 * so no panel is needed. stackedTops and dropIndex number the rows from the bottom up, while
 * gatheredOrder numbers them from the top down.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "layerpanel/LayerRowGeometry.h"

using namespace LayerRowGeometry;

TEST (LayerRowGeometry, StacksRowsFromTheTopMostDown)
{
    // Row 0 is the bottom one and a gap of 1 parts the rows: row 1 starts at 41 + 1 = 42, row 0 at
    // 84.
    EXPECT_EQ (stackedTops ({ 41, 41, 41 }), (std::vector<int> { 84, 42, 0 }));
    EXPECT_EQ (stackedTops ({ 41, 67 }), (std::vector<int> { 68, 0 }));
    EXPECT_TRUE (stackedTops ({}).empty());
}

TEST (LayerRowGeometry, DropIndexIsTheNearestSlot)
{
    // Three rows of 41: slot centres 21 (row 2), 63 (row 1), 105 (row 0).
    const std::vector<int> rows { 41, 41, 41 };

    struct Case { int row, y, expected; const char* what; };
    const Case cases[] = {
        { 2, 0, 2, "the top row in its own place" },
        { 2, 30, 1, "dragged past the next centre" },
        { 2, 200, 0, "dragged below the bottom row" },
        { 0, -100, 2, "dragged above the top row" },
        { 1, 42, 1, "a row where it lies stays" },
        // Row centre 42 (y 22, height 41 -> centre 42): 21 from slot 2 and 21 from slot 1.
        { 0, 22, 2, "a tie between two slots goes to the upper one" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dropIndex (rows, c.row, c.y, 41), c.expected) << c.what;
}

TEST (LayerRowGeometry, GathersSelectedRowsIntoOneBlock)
{
    const std::vector<int> heights (6, 41);

    struct Case
    {
        std::vector<bool> selected;
        int dragged, y;
        std::vector<int> expected;
        const char* what;
    };

    // The dragged row ends where it was dropped and the block forms around it. Row 2 is second in
    // its block: y 42 is the second place from the top, so nothing goes above the block; y 84 is
    // the third, so row 1 does.
    const Case cases[] = {
        { { true, false, true, false, true, false }, 2, 42, { 0, 2, 4, 1, 3, 5 },
          "three rows that are not adjacent gather in their top-down order" },
        { { true, false, true, false, true, false }, 2, 84, { 1, 0, 2, 4, 3, 5 },
          "one row lower lets one unselected row above the block" },
        { { false, true, false, true, false, false }, 3, 10000, { 0, 2, 4, 5, 1, 3 },
          "far below, every unselected row goes above the block" },
        { { false, true, false, true, false, false }, 1, -500, { 1, 3, 0, 2, 4, 5 },
          "far above, the block goes on top" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (gatheredOrder (c.selected, heights, c.dragged, c.y), c.expected) << c.what;
}

TEST (LayerRowGeometry, GatheredOrderKeepsEveryRowOnceForAnyPosition)
{
    const std::vector<bool> selected { true, false, false, true, true, false, true };
    const std::vector<int> heights (selected.size(), 41);

    for (int y = -300; y <= 600; y += 7)
    {
        auto order = gatheredOrder (selected, heights, 3, y);
        std::sort (order.begin(), order.end());
        EXPECT_EQ (order, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 })) << "y " << y;
    }

    // A dragged index outside the list leaves the rows in their order.
    EXPECT_EQ (gatheredOrder (selected, heights, 99, 0), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));
}
