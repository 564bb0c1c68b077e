#pragma once

#include <juce_graphics/juce_graphics.h>

// The main component's first size from the width W of all displays' user
// areas: a = 3W/10 (whole part); width = a within 1024..1920; height =
// 65a/100 (from a before its limit), at least 601.
juce::Point<int> computeMainContentSize (int totalUserAreaWidth);

// The window's smallest height: 660, or the height of the display's user
// area when that is lower, so the whole window stays on a small screen.
int computeMinimumWindowHeight (int displayUserAreaHeight);

// The first content height kept within the display's user area, less what
// the window adds above the content (its menu bar). An unknown display
// height (0) keeps the height.
int fitContentHeightToDisplay (int contentHeight, int displayUserAreaHeight, int heightAboveContent);

// A window's bounds with the frame the window manager adds around them kept
// on the displays' user areas: on the area that holds most of the framed
// window (the first area when none holds any), no larger than that area and
// wholly inside it. No areas, or an empty window, leave the bounds unchanged.
juce::Rectangle<int> fitWindowToDisplays (juce::Rectangle<int> window, juce::BorderSize<int> frame,
                                          const juce::Array<juce::Rectangle<int>>& userAreas);

// A saved window state ("x y w h", "fs " before it in full screen, the window
// frame as " frame top left bottom right" after it) kept on the displays
// present: the window, frame included, goes on the user area that holds most
// of it (the first area when none holds any), no larger than that area and
// wholly inside it. Text that is no such state comes back unchanged.
juce::String fitWindowStateToDisplays (const juce::String& state, const juce::Array<juce::Rectangle<int>>& userAreas);
