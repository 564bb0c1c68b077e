#pragma once

#include "layers/chalk/ColoredPencilEffect.h"

// Pencil: the coloured pencil in the media colour (graphite grey by default).
class GraphitePencilEffect : public ColoredPencilEffect
{
public:
    GraphitePencilEffect();
    ~GraphitePencilEffect() override;

    Layer* createInstance() override;
    juce::String getDisplayName() override;
};
