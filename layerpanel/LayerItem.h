#pragma once

#include "ui/SxComponent.h"

class Layer;

// One row of the layer panel, representing one layer. Layer kinds may supply
// their own row through Layer::createLayerItem.
class LayerItem : public SxComponent,
                  public juce::Button::Listener,
                  public juce::Slider::Listener
{
public:
    explicit LayerItem (Layer* layer);
    ~LayerItem() override;

    Layer* getLayer() const noexcept { return layer; }

    // Layers that render while hidden have no visibility button.
    void setVisibilityButtonHidden (bool shouldBeHidden);
    bool isVisibilityButtonHidden() const;

    // Only for layers that ask for an opacity control; null otherwise.
    juce::Slider* getOpacitySlider() const noexcept { return opacitySlider.get(); }
    juce::Button& getVisibilityButton() noexcept    { return visibleCheckbox; }

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

private:
    Layer* layer;
    juce::ToggleButton visibleCheckbox;
    std::unique_ptr<juce::Slider> opacitySlider;
};
