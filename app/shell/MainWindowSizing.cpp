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
