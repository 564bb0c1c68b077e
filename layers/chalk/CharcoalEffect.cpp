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

// Charcoal leaves the tooth's tops bare (white pits through the mid-tones)
// and follows the photo's forms as they are.
ChalkEffect::StickHandling CharcoalEffect::getStickHandling()
{
    return { 0.0f, false };
}
