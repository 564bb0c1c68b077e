#include "MainWindowSizing.h"

juce::Point<int> computeMainContentSize (int totalUserAreaWidth)
{
    // Whole numbers throughout: 0.3 and 0.65 as doubles would put a whole
    // result a hair below itself.
    const juce::int64 a = (juce::int64) totalUserAreaWidth * 3 / 10;
    const int width = (int) juce::jlimit<juce::int64> (1024, 1920, a);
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
