#pragma once

#include "layers/chalk/ChalkEffect.h"
#include "layers/drawing/StudioBaseEffectPanel.h"

class SxLabelColorPicker;

// The Adjust page of the chalk and charcoal layers, which the other chalk
// media vary: the rows a draw type uses show only with it.
class ChalkEffectPanel : public StudioBaseEffectPanel
{
public:
    explicit ChalkEffectPanel (ChalkEffect& layer);
    ~ChalkEffectPanel() override;

    void buildAdjustPanel() override;
    void refreshControls() override;
    void releaseControls() override;
    // Registers the rows the draw type shows with the page's layout.
    virtual void registerDrawTypeControls();

protected:
    // The style row of the chalk page ("Fill" or "Detail").
    SxLabelSegmentController* makeDrawTypeRow (int width);
    // Lays the page out and shows the rows the current settings use, at once.
    void finishAdjustPage (SxMainTabComponent& page);

    ChalkEffect& chalk;

    // Widgets of the Adjust page; null while it does not exist. The page and
    // its row holders own them.
    juce::Component* outlineSizeRow = nullptr;
    SxLabelSegmentController* drawTypeController = nullptr;
    SxLabelColorPicker* mediaColorPicker = nullptr;
    SxLabelSegmentController* shadeStyleController = nullptr;
    juce::Component* shadeDirectionRow = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ChalkEffectPanel)
};
