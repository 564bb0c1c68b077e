/*
 * Works out where rows stand, which slot a dragged row is nearest to, and how a dragged block
 * reorders the list. The functions keep no state and share one layout rule: a row takes its height
 * plus 1 pixel.
 */
#include "LayerRowGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace LayerRowGeometry
{
    // Fills the tops from the last row, which is drawn first: three rows of 41 give 84, 42, 0.
    std::vector<int> stackedTops (const std::vector<int>& totalHeights)
    {
        std::vector<int> tops (totalHeights.size(), 0);
        int y = 0;

        for (int k = (int) totalHeights.size() - 1; k >= 0; --k)
        {
            tops[(size_t) k] = y;
            y += totalHeights[(size_t) k] + 1;
        }

        return tops;
    }

    // With three rows of 41 and the top one (index 2) dragged to y 30, its centre is 50. The slot
    // centres are 21, 63 and 105 from the top down, so the middle slot wins and the result is 1.
    int dropIndex (const std::vector<int>& totalHeights, int rowIndex, int rowY, int rowHeight)
    {
        const int centre = rowY + rowHeight / 2;
        int best = rowIndex;
        int bestDistance = 10000;
        int y = 0;

        // From the top-most slot down, so that a tie keeps the upper slot.
        for (int k = (int) totalHeights.size() - 1; k >= 0; --k)
        {
            const int slotCentre = y + 1 + totalHeights[(size_t) k] / 2;
            const int distance = std::abs (slotCentre - centre);

            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = k;
            }

            y += totalHeights[(size_t) k] + 1;
        }

        return best;
    }

    // Take four rows of 41 with 1 and 3 selected, and row 3 dragged to y 100. One selected row
    // lies above it, so a is 41 and k is (100 - 41 + 20) / 41, cut to 1. One unselected row leads,
    // and the order is 0, 1, 3, 2.
    std::vector<int> gatheredOrder (const std::vector<bool>& selectedTopDown,
                                    const std::vector<int>& totalHeightsTopDown,
                                    int draggedTopDownIndex, int draggedY)
    {
        const int n = (int) selectedTopDown.size();
        std::vector<int> selectedRows, unselectedRows;
        int selectedAbove = 0, firstSelectedHeight = 0;

        for (int i = 0; i < n; ++i)
        {
            // The dragged row belongs to the block even if it is not marked as selected.
            if (selectedTopDown[(size_t) i] || i == draggedTopDownIndex)
            {
                if (selectedRows.empty())
                    firstSelectedHeight = totalHeightsTopDown[(size_t) i];

                if (i < draggedTopDownIndex)
                    ++selectedAbove;

                selectedRows.push_back (i);
            }
            else
            {
                unselectedRows.push_back (i);
            }
        }

        std::vector<int> order;

        // Without a valid dragged row, such as -1 from a failed search, the order stays as it was.
        if (draggedTopDownIndex < 0 || draggedTopDownIndex >= n)
        {
            for (int i = 0; i < n; ++i)
                order.push_back (i);

            return order;
        }

        const int h = totalHeightsTopDown[(size_t) draggedTopDownIndex];
        const int a = selectedAbove * firstSelectedHeight;
        // Subtracting a turns the dragged row's top into the top of the block, and the added half
        // height makes the block pass a row at its middle. Results below 0 count as 0, and a
        // height of 0 is kept out of the division.
        const int k = h > 0 ? (int) ((double) (draggedY - a + h / 2) / (double) h) : 0;
        const int lead = k <= 0 ? 0 : std::min (k, (int) unselectedRows.size());

        order.insert (order.end(), unselectedRows.begin(), unselectedRows.begin() + lead);
        order.insert (order.end(), selectedRows.begin(), selectedRows.end());
        order.insert (order.end(), unselectedRows.begin() + lead, unselectedRows.end());
        return order;
    }
}
