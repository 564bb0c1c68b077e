#include "layers/chalk/CharcoalEffect.h"

CharcoalEffect::CharcoalEffect()
{
    effectStyleType = 1;
}

CharcoalEffect::~CharcoalEffect() = default;

Layer* CharcoalEffect::createInstance()
{
    return new CharcoalEffect();
}

juce::String CharcoalEffect::getDisplayName()
{
    return "Charcoal";
}
