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
// and follows the photo's forms as they are; over a flat area it keeps to
// one way turned a little from patch to patch, and crosses it.
ChalkEffect::StickHandling CharcoalEffect::getStickHandling()
{
    StickHandling handling;
    handling.steadiesFlatAreas = true;
    return handling;
}

// Where the photo is flat (a plain sky), a hand lays the side of the stick
// every way; filled strokes all along the sky's faint shading left the paper
// between them as a rain of light parallel dashes. Lines keep to the edges.
float CharcoalEffect::getFlatCrossing()
{
    return drawType == 0 ? 0.5f : 0.0f;
}

// The side of the stick laid every way is never laid twice at one angle:
// two sets of broad strokes square to each other wove a plaid over a sky.
float CharcoalEffect::getFlatCrossingSpread()
{
    return drawType == 0 ? 0.25f : 0.0f;
}

// Charcoal blocks in its masses first and strokes over them.
float CharcoalEffect::getDarkMassStrength()
{
    return 1.0f;
}

// Crossed hatching laid with one layer alone over a plain or gently shading
// sky left it a rain of parallel dashes: half of it is laid crossing there.
float CharcoalEffect::getFlatHatchCrossing()
{
    return 0.5f;
}
