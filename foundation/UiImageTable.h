#pragma once

#include <juce_graphics/juce_graphics.h>

// The user-interface images compiled into the program: each a PNG (two are
// JPEG) held under its name, decoded through JUCE's image cache so every
// widget of a kind shares one decoded copy.
struct UiImageEntry
{
    const char* name;
    const unsigned char* data;
    int size;
};

namespace UiImageTable
{
    // The entry of that exact (case-sensitive) name, or null.
    const UiImageEntry* find (const juce::String& name);

    // The decoded image (juce::ImageCache::getFromMemory); the null image
    // for a name the table does not hold.
    juce::Image getImage (const juce::String& name);

    // Every entry: tips pages, interface images, text-tool images, in that order.
    const std::vector<UiImageEntry>& allEntries();
}

// The activity indicator's two 130 x 130 pictures, in a small table of their
// own: the one drawn turning and the one shown still.
namespace UiSpinnerImages
{
    const std::vector<UiImageEntry>& allEntries();
    juce::Image getTurningImage();
    juce::Image getStillImage();
}

// A few further resources looked up by name ("icon_png": the application
// icon). Null with size 0 for any other, empty or null name.
const void* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
