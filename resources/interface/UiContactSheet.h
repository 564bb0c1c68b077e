#pragma once

#include "UiImageBlobWriter.h"
#include <juce_graphics/juce_graphics.h>

// One PNG showing every interface image at the size its widget draws it
// (half its pixel size), decoded from the bytes the program embeds.
namespace uiimages
{
    bool writeContactSheet (const std::vector<EncodedGroup>& groups, const juce::File& target);
}
