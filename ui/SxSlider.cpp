/*
 * Wraps one inner slider as a widget: the constructor sets its place, range and pop-up, and the
 * other methods pass their calls on to it.
 */
#include "SxSlider.h"
#include "AppComponentAccess.h"

SxSlider::SxSlider (const juce::String& componentName, juce::Component* popupParent)
    : SxComponent (componentName),
      slider (componentName)
{
    addAndMakeVisible (slider);
    slider.setSize (getWidth(), getHeight());
    sx::setBounds (slider, "0, 0, left + parent.width - 5, top + 20");

    // SxSliderBase shows a span this small as a percentage, so the starting value of 0.5 reads as
    // 50.
    slider.setRange (0.0, 1.0, 0.01);
    slider.setScrollWheelEnabled (false);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    if (popupParent == nullptr)
        popupParent = sx::getAppComponentAsComponent();

    // The flags show the pop-up while dragging, but not on mere hovering.
    slider.setPopupDisplayEnabled (true, false, popupParent);
    slider.setChangeNotificationOnlyOnRelease (true);
    slider.addListener (this);
}

SxSlider::~SxSlider()
{
    slider.removeListener (this);
    // The inner slider is a member: take it out before the base deletes children.
    removeChildComponent (&slider);
}

void SxSlider::refreshFromModel()
{
    slider.refreshFromModel();
}

void SxSlider::addSliderListener (juce::Slider::Listener* listener)
{
    if (listener != nullptr)
        slider.addListener (listener);
}

void SxSlider::setSliderEnabled (bool shouldBeEnabled)
{
    slider.setSliderEnabled (shouldBeEnabled);
}
