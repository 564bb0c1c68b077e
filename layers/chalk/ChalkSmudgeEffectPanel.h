#pragma once

#include "layers/chalk/ChalkEffectPanel.h"
#include "layers/chalk/ChalkSmudgeEffect.h"

// The fill brush's Adjust page: the chalk page with a media style in place of
// the stroke style and without the rows its large background strokes ignore.
class ChalkSmudgeEffectPanel : public ChalkEffectPanel
{
public:
    explicit ChalkSmudgeEffectPanel (ChalkSmudgeEffect& layer);
    ~ChalkSmudgeEffectPanel() override;

    void buildAdjustPanel() override;
    void refreshControls() override;
    void releaseControls() override;

private:
    // Null until the page exists.
    SxLabelSegmentController* effectStyleController = nullptr;
    SxColorPicker* charcoalColorPicker = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ChalkSmudgeEffectPanel)
};
