/*
 * Sets the coloured pencil up as its own style, with its own style type, name and instances.
 */
#include "layers/chalk/GraphitePencilEffect.h"

GraphitePencilEffect::GraphitePencilEffect()
{
    effectStyleType = 1;
}

GraphitePencilEffect::~GraphitePencilEffect() = default;

Layer* GraphitePencilEffect::createInstance()
{
    return new GraphitePencilEffect();
}

juce::String GraphitePencilEffect::getDisplayName()
{
    return "Pencil";
}
