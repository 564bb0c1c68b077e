#pragma once

#include "presets/EffectCategory.h"
#include <functional>

// The style categories the product registers, each with the layers made
// from it, the one chosen, and the layers the add pop-up offers after the
// chosen category's without joining it. Owns every prototype.
class StyleCategories
{
public:
    const juce::OwnedArray<EffectCategory>& getAll() const noexcept  { return categories; }
    EffectCategory* getCurrent() const noexcept                       { return categories[current]; }
    int getCurrentIndex() const noexcept                              { return current; }

    // Adds a category, which becomes the chosen one.
    void add (const juce::String& name, const juce::Image& icon);
    // Adds to the chosen category, which must exist.
    void addPrototype (Layer* prototype);
    void addAddablePrototype (Layer* prototype);
    const juce::OwnedArray<Layer>& getAddablePrototypes() const noexcept  { return addablePrototypes; }

    // What the add pop-up's entry at index makes: the chosen category's
    // layers, then the addable ones; null beyond them or without a category.
    Layer* getOfferedPrototype (int index) const;
    // Chooses the category at index, kept within those there are; false when
    // there are none or that one is chosen already.
    bool choose (int index);
    // The index of the category of that name (letter case ignored); 0 when none has it.
    int indexOf (const juce::String& name) const;
    // Each category's prototypes, then the addable ones.
    void forEachPrototype (const std::function<void (Layer&)>& visit) const;

private:
    juce::OwnedArray<EffectCategory> categories;
    int current = 0;
    juce::OwnedArray<Layer> addablePrototypes;
};
