#pragma once

#include <juce_graphics/juce_graphics.h>

class SxPropertySet;

// A two-point segment stored in a property set as the XML text of a child set under a key.
class SxSegment
{
public:
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;
    // Leaves the segment unchanged when the value under the key is not a stored set;
    // coordinates that are missing or not finite read as 0.
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    juce::Point<float> mPt1, mPt2;
};
