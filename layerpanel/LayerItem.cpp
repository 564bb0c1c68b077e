#include "LayerItem.h"
#include "layers/stack/Layer.h"

LayerItem::LayerItem (Layer* layerToShow)
    : layer (layerToShow)
{
    visibleCheckbox.setName ("layerVisibleCheckbox");
    visibleCheckbox.setComponentID ("layerVisibleCheckbox");
    visibleCheckbox.addListener (this);
    addAndMakeVisible (visibleCheckbox);

    if (layer != nullptr)
    {
        visibleCheckbox.setToggleState (layer->isVisible(), juce::dontSendNotification);

        if (layer->hasOpacityControl())
        {
            opacitySlider = std::make_unique<juce::Slider> ("layerOpacitySlider");
            opacitySlider->setRange (0.0, 1.0, 0.01);
            opacitySlider->setChangeNotificationOnlyOnRelease (true);
            opacitySlider->setValue (layer->getOpacity(), juce::dontSendNotification);
            opacitySlider->addListener (this);
            addAndMakeVisible (*opacitySlider);
        }
    }
}

LayerItem::~LayerItem() = default;

void LayerItem::setVisibilityButtonHidden (bool shouldBeHidden)
{
    visibleCheckbox.setVisible (! shouldBeHidden);
}

bool LayerItem::isVisibilityButtonHidden() const
{
    return ! visibleCheckbox.isVisible();
}

void LayerItem::buttonClicked (juce::Button* button)
{
    if (layer == nullptr)
        return;

    if (button == &visibleCheckbox)
    {
        layer->setVisible (! layer->isVisible());
        visibleCheckbox.setToggleState (layer->isVisible(), juce::dontSendNotification);
        layer->updateControlLayout();
        return;
    }

    layer->controlChanged (button);
}

void LayerItem::sliderValueChanged (juce::Slider* slider)
{
    if (layer == nullptr)
        return;

    if (slider == opacitySlider.get())
        layer->setOpacity ((float) slider->getValue());

    layer->controlChanged (slider);
}
