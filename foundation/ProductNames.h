#pragma once

#include <juce_core/juce_core.h>

// What the foundation and the platform ask of the product: the name of its
// folder of per-user files and the name of its resource pack. The main
// component answers them and is registered when it is installed; until then,
// and in programs without one, the generic answers hold.
class ProductNames
{
public:
    virtual ~ProductNames() = default;

    virtual juce::String getResourcePackName() const   { return "Lumivale"; }
    virtual juce::String getProductName() const        { return "Lumivale"; }
};

// The registered names, or the generic ones when none are registered.
const ProductNames& getProductNames();
// Null goes back to the generic names. The caller keeps the object alive while it is registered.
void setProductNames (const ProductNames* names);
