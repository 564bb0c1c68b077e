/*
 * Keeps a slider and its bound model fields in step. valueChanged writes the slider's value to the
 * fields, and refreshFromModel loads it back without a notification, so that a refresh does not
 * write to the model in turn. Both text conversions ask showsPercent, which makes typed text count
 * in the unit that is shown.
 */
#include "SxSliderBase.h"
#include "SxSliderLookAndFeel.h"
#include "SxComponentAdditions.h"

SxSliderBase::SxSliderBase (const juce::String& componentName)
    : juce::Slider (componentName)
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setScrollWheelEnabled (false);
    setLookAndFeel (&getSharedSliderLookAndFeel());
}

SxSliderBase::~SxSliderBase()
{
    setLookAndFeel (nullptr);
}

void SxSliderBase::refreshFromModel()
{
    if (boundFloat != nullptr)
        setValue ((double) *boundFloat, juce::dontSendNotification);

    // With both fields bound the byte is set last and decides what the slider shows.
    if (boundByte != nullptr)
        setValue ((double) *boundByte, juce::dontSendNotification);
}

void SxSliderBase::setSliderEnabled (bool shouldBeEnabled)
{
    setLookAndFeel (&getSharedSliderLookAndFeel());
    setEnabled (shouldBeEnabled);
}

void SxSliderBase::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);
}

void SxSliderBase::valueChanged()
{
    const double value = getValue();

    if (boundFloat != nullptr)
        *boundFloat = (float) value;

    // The fraction is cut off and the low eight bits are kept: 254.9 stores 254, and 256 would
    // wrap to 0.
    if (boundByte != nullptr)
        *boundByte = (uint8_t) ((int) value & 0xff);
}

bool SxSliderBase::showsPercent() const
{
    // A range from 0 to 1 shows percentages, one from 0 to 3 plain values.
    return getMaximum() - getMinimum() < 3.0;
}

juce::String SxSliderBase::getTextFromValue (double value)
{
    const double shown = showsPercent() ? value * 100.0 : value;
    return juce::String (juce::roundToInt (shown)) + getTextValueSuffix();
}

double SxSliderBase::getValueFromText (const juce::String& text)
{
    auto t = text.trimStart();
    const auto suffix = getTextValueSuffix();

    if (suffix.isNotEmpty() && t.endsWith (suffix))
        t = t.dropLastCharacters (suffix.length());

    // With a range from 0 to 1, typing +25 loses its sign here and comes back as 0.25.
    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    const double value = t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();
    return showsPercent() ? value / 100.0 : value;
}

void SxSliderBase::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);

    // A press that drags the value is the slider's own: a scroller around
    // it must not start dragging too.
    if (isEnabled())
        sx::setMouseEventHandled (e);
}
