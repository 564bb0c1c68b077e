#pragma once

#include "layers/drawing/StudioBaseEffectPanel.h"
#include "layers/pastel/PastelEffect.h"

// The pastel layer's Adjust page: opacity, strokes, the finish group.
class PastelEffectPanel : public StudioBaseEffectPanel
{
public:
    explicit PastelEffectPanel (PastelEffect& layer);
    ~PastelEffectPanel() override;

    void buildAdjustPanel() override;

private:
    PastelEffect& pastel;

    JUCE_DECLARE_NON_COPYABLE (PastelEffectPanel)
};
