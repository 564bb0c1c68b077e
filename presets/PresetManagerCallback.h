#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

// What the style browser strip reports to the main component, and the style
// categories it asks for. The bodies here do nothing and answer empty lists.
class PresetManagerCallback
{
public:
    virtual void presetChosen (const juce::File& presetFile)     { juce::ignoreUnused (presetFile); }
    virtual void presetsChanged (const juce::File& presetFile)   { juce::ignoreUnused (presetFile); }
    virtual void randomizeRequested() {}
    virtual void categoryChosen (int index)                     { juce::ignoreUnused (index); }
    virtual std::vector<juce::Image> getCategoryImages()         { return {}; }
    virtual std::vector<juce::String> getCategoryNames()         { return {}; }
    virtual void chooseCategoryByName (const juce::String& name, int effectIndex, bool invalidate)   { juce::ignoreUnused (name, effectIndex, invalidate); }
    virtual void chooseCategory (int index, int effectIndex, bool invalidate)                        { juce::ignoreUnused (index, effectIndex, invalidate); }
    virtual void previewsInvalidated() {}

protected:
    ~PresetManagerCallback() = default;
};
