#pragma once

#include "layers/chalk/ChalkEffectPanel.h"
#include "layers/chalk/ColoredPencilEffect.h"

// The coloured pencils' Adjust page: the chalk page with the pencil style
// under the outline size.
class ColoredPencilEffectPanel : public ChalkEffectPanel
{
public:
    explicit ColoredPencilEffectPanel (ColoredPencilEffect& layer);
    ~ColoredPencilEffectPanel() override;

    void buildAdjustPanel() override;
    void registerDrawTypeControls() override;
    void releaseControls() override;

private:
    // Null until the page exists.
    SxLabelSegmentController* pencilStyleController = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ColoredPencilEffectPanel)
};
