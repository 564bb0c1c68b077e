#pragma once

#include <juce_graphics/juce_graphics.h>

// The main component's first size from the width W of all displays' user
// areas: a = 3W/10 (whole part); width = a within 1024..1920; height =
// 65a/100 (from a before its limit), at least 601.
juce::Point<int> computeMainContentSize (int totalUserAreaWidth);
