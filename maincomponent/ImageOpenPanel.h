#pragma once

#include <juce_core/juce_core.h>

// Lets the user pick one photo; the empty File when cancelled.
// Starts in the folder of the last confirmed pick ("LastDirectory").
juce::File chooseImageFile();

// The open panel's file patterns, in both letter cases: the photo types,
// JPEG 2000, which the program saves and must open again, and GIF and BMP,
// which the menu entry offers the desktop.
juce::String imageFileChooserPatterns();
