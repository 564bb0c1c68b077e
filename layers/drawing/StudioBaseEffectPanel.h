#pragma once

#include "layers/drawing/StudioBaseEffect.h"
#include "layers/stack/LayerControlsBase.h"
#include "document/SxBrushLineTool.h"
class SxLabelSegmentController;
class SxLabelSlider;
class SxLayoutComponent;
class SxMainTabComponent;
class GenericImageList;

// The controls of every drawing layer: the tool strip of mask brush tools
// (restore and erase, and smudge and smudge-restore for the media with a
// smudge mask) with their option bars, and the widgets that every medium's
// Adjust page is made of (StudioBaseEffectControls.cpp); what the tools, the
// option bars, the finish group and the brush keys do
// (StudioBaseEffectTools.cpp). The media's panels derive from it.
class StudioBaseEffectPanel : public LayerControlsBase,
                              public StudioBaseEffect::BrushToolPanel
{
public:
    explicit StudioBaseEffectPanel (StudioBaseEffect& layer);
    ~StudioBaseEffectPanel() override;

    void imageChosen (GenericImageList* list, int index) override;
    void releaseControls() override;
    SxComponent* buildToolPanel() override;
    // A smudge tool about to become current first gets the smudge image a
    // render left out.
    bool acceptsTool (SxTool* tool) override;
    void controlChanged (juce::Component* sender) override;
    void refreshControls() override;
    bool keyPressed (const juce::KeyPress& key) override;

    bool findMaskTool (const SxBrushLineTool* tool, StudioBaseEffect::MaskTool& kind) const override;
    bool isSmudgeToolCurrent() const override;

    // Pushes the shared mask brush settings into the brush tools and their sliders.
    virtual void syncBrushToolSettings();

    SxBrushLineTool* getRestoreTool() const noexcept        { return restoreTool; }
    SxBrushLineTool* getEraseTool() const noexcept          { return eraseTool; }
    SxBrushLineTool* getSmudgeTool() const noexcept         { return smudgeTool; }
    SxBrushLineTool* getSmudgeRestoreTool() const noexcept  { return smudgeRestoreTool; }

protected:
    //==============================================================================
    // The widgets every medium's Adjust page is made of.
    // Names the page "Adjust" and gives it its tab button.
    void setUpAdjustPage (SxMainTabComponent& page);
    // A full-height captioned slider bound to a setting, range 0 to 1 in
    // steps of 0.01, reporting to the layer.
    SxLabelSlider* makeLabelSlider (const juce::String& componentName, const juce::String& labelText,
                                    float* field, const juce::String& tooltip);
    // A captioned segment row 53 high bound to a setting, reporting to the
    // layer; one segment per caption.
    SxLabelSegmentController* makeSegmentRow (const juce::String& componentName, const juce::String& labelText,
                                              int* field, int width, const juce::StringArray& captions,
                                              const juce::StringArray& tooltips,
                                              const juce::String& defaultTooltip = {});
    // The finish group: the colour-enhance row, and the artistic-finish row
    // with its overlay list.
    void addColorEnhanceRow (SxLayoutComponent& page);
    void addArtisticFinishRow (SxLayoutComponent& page);
    // Rows and sliders several media share, bound to the given settings.
    SxLabelSlider* addLayerOpacityRow (SxLayoutComponent& page);
    void addStrokeSizeRow (SxLayoutComponent& page, float* strokeSize, float* strokeVolume);
    SxLabelSlider* makeSeedSlider (float* seed);
    SxLabelSlider* makeColorShiftSlider (float* shift);
    SxLabelSlider* makePressureSlider (float* pressure);
    // Makes the tab pages and sets up the first as the Adjust page; null
    // when there is none.
    SxMainTabComponent* beginAdjustPage();
    // An empty full-width row of the given height for widgets placed side by side.
    SxLayoutComponent* makeRowHolder (SxLayoutComponent& page, int height);
    // The first tab page while the controls exist.
    SxMainTabComponent* getAdjustPage();

    StudioBaseEffect& medium;

    // Null while they do not exist. The tools belong to the tool list, the
    // widgets to their parents; the tools' pointers clear themselves when the
    // tool list destroys them.
    juce::Component::SafePointer<SxBrushLineTool> restoreTool, eraseTool, smudgeTool, smudgeRestoreTool;
    juce::Slider* restoreSizeSlider = nullptr;
    juce::Slider* eraseSizeSlider = nullptr;
    juce::Slider* paintOnOpacitySlider = nullptr;
    juce::Slider* paintOffOpacitySlider = nullptr;
    juce::Slider* smudgeSizeSlider = nullptr;
    juce::Slider* smudgeRestoreSizeSlider = nullptr;
    juce::Slider* smudgeOpacitySlider = nullptr;
    juce::Slider* smudgeRestoreOpacitySlider = nullptr;
    juce::Component* colorEnhanceHolder = nullptr;
    juce::Component* finishHolder = nullptr;
    juce::Slider* colorEnhanceSlider = nullptr;
    juce::Button* colorEnhanceLinkButton = nullptr;
    juce::Slider* finishStrengthSlider = nullptr;
    juce::Button* finishLinkButton = nullptr;
    GenericImageList* overlayImageList = nullptr;

private:
    void applyBrushKeyChange (float newSize);
    void deleteCreatedTools();
    void buildBrushOptions (SxBrushLineTool& tool, bool erase);
    void buildSmudgeOptions (SxBrushLineTool& tool, bool restore);
    void refreshFinishGroup();

    // Every brush tool this panel made, until it is destroyed.
    juce::Array<juce::Component::SafePointer<SxBrushLineTool>> createdTools;

    JUCE_DECLARE_NON_COPYABLE (StudioBaseEffectPanel)
};
