/*
 * Computes first window sizes and keeps windows on the displays present. The functions work on
 * plain numbers, rectangles and text, and touch no window. Restoring a saved state parses its
 * text, passes the bounds through the same fitting as a live rectangle, and writes them back.
 */
#include "MainWindowSizing.h"

juce::Point<int> computeMainContentSize (int totalUserAreaWidth)
{
    // Whole numbers throughout: 0.3 and 0.65 as doubles would put a whole
    // result a hair below itself.
    const juce::int64 a = (juce::int64) totalUserAreaWidth * 3 / 10;
    const int width = (int) juce::jlimit<juce::int64> (1024, 1920, a);
    // Height follows the unlimited a: a total width of 8000 gives a = 2400, so 1920 x 1560, while
    // 2560 gives a = 768, so 1024 x 601.
    const int height = (int) juce::jmax<juce::int64> (601, a * 65 / 100);
    return { width, height };
}

int computeMinimumWindowHeight (int displayUserAreaHeight)
{
    constexpr int minimumHeight = 660;
    return displayUserAreaHeight > 0 ? juce::jmin (minimumHeight, displayUserAreaHeight) : minimumHeight;
}

int fitContentHeightToDisplay (int contentHeight, int displayUserAreaHeight, int heightAboveContent)
{
    if (displayUserAreaHeight <= 0)
        return contentHeight;

    return juce::jmax (1, juce::jmin (contentHeight, displayUserAreaHeight - heightAboveContent));
}

juce::Rectangle<int> fitWindowToDisplays (juce::Rectangle<int> window, juce::BorderSize<int> frame,
                                          const juce::Array<juce::Rectangle<int>>& userAreas)
{
    if (userAreas.isEmpty() || window.isEmpty())
        return window;

    const auto outer = frame.addedTo (window);
    auto area = userAreas.getFirst();
    juce::int64 mostShown = 0;

    for (const auto& candidate : userAreas)
    {
        const auto shown = candidate.getIntersection (outer);
        const auto shownArea = (juce::int64) shown.getWidth() * shown.getHeight();

        // Strictly greater, so a tie keeps the earlier area and no overlap at all keeps the first.
        if (shownArea > mostShown)
        {
            mostShown = shownArea;
            area = candidate;
        }
    }

    auto placed = outer.withSize (juce::jmin (outer.getWidth(), area.getWidth()), juce::jmin (outer.getHeight(), area.getHeight()));
    placed = placed.constrainedWithin (area);
    // The frame comes off again after the move: on a 1920 x 1080 area at 0,0, a window at 1500,600
    // of 800 x 600 with a 30 top frame ends at 1120,480.
    return frame.subtractedFrom (placed);
}

juce::String fitWindowStateToDisplays (const juce::String& state, const juce::Array<juce::Rectangle<int>>& userAreas)
{
    auto tokens = juce::StringArray::fromTokens (state, false);
    tokens.removeEmptyStrings();
    const int first = tokens[0].startsWithIgnoreCase ("fs") ? 1 : 0;

    if (userAreas.isEmpty() || tokens.size() < first + 4)
        return state;

    const juce::Rectangle<int> saved (tokens[first].getIntValue(), tokens[first + 1].getIntValue(),
                                      tokens[first + 2].getIntValue(), tokens[first + 3].getIntValue());

    if (saved.isEmpty())
        return state;

    juce::BorderSize<int> frame;

    // The frame counts only when exactly four numbers follow the word; otherwise it stays zero.
    if (tokens[first + 4] == "frame" && tokens.size() == first + 9)
        frame = { tokens[first + 5].getIntValue(), tokens[first + 6].getIntValue(),
                  tokens[first + 7].getIntValue(), tokens[first + 8].getIntValue() };

    const auto fitted = fitWindowToDisplays (saved, frame, userAreas);

    // Only the four bounds are replaced, so a leading "fs" and the frame part survive.
    tokens.set (first, juce::String (fitted.getX()));
    tokens.set (first + 1, juce::String (fitted.getY()));
    tokens.set (first + 2, juce::String (fitted.getWidth()));
    tokens.set (first + 3, juce::String (fitted.getHeight()));

    return tokens.joinIntoString (" ");
}
