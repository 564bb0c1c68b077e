/*
 * Supplies the colours, text boxes and painted parts of the sliders, through one instance that
 * they share. drawLinearSlider fills the background, then either paints a bar style in one go or
 * draws the track and the thumb on top of it. Colours looked up through the slider let one slider
 * override the defaults set in the constructor, whereas the track's colours are fixed and depend
 * only on whether the slider is enabled.
 */
#include "SxSliderLookAndFeel.h"
#include "foundation/UiImageTable.h"
#include <juce_gui_extra/juce_gui_extra.h>

SxSliderLookAndFeel::SxSliderLookAndFeel()
{
    setColour (juce::ColourSelector::labelTextColourId, juce::Colour (0xffffffff));

    // Dark panels lie behind every user of this look: the selector shows
    // them through, and the text boxes match them.
    setColour (juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xfffafafa));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff2a2a2a));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff5a5a5a));
    setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xff1c7083));
}

// The instance is made on the first call. A colour changed on it affects every slider that uses it
// and has no colour of its own.
SxSliderLookAndFeel& getSharedSliderLookAndFeel()
{
    // Deliberately leaked: sliders may outlive any static destructor order.
    static auto* shared = new SxSliderLookAndFeel();
    return *shared;
}

juce::Label* SxSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The slider that asks for the text box takes ownership of the label.
    auto* label = new SxSliderLabelComp();
    label->setJustificationType (juce::Justification::centred);
    label->setFont (juce::Font (11.0f));

    const auto style = slider.getSliderStyle();
    const bool isBar = style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;

    // The colours are copied at this moment, so a later change on the slider reaches the text box
    // only when a new one is created.
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    // In the bar styles the text lies over the bar itself, so the label is see-through there. The
    // editor keeps a background of 70 percent opacity, which leaves typed text readable.
    label->setColour (juce::Label::backgroundColourId,
                      isBar ? juce::Colours::transparentBlack
                            : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (isBar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
    return label;
}

void SxSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        const bool isMouseOver = slider.isMouseOverOrDragging() && slider.isEnabled();

        auto colour = slider.findColour (juce::Slider::thumbColourId);
        // The two factors multiply: an enabled bar keeps 0.9 of its colour's saturation, a
        // disabled one 0.5 * 0.9 = 0.45.
        colour = colour.withMultipliedSaturation (slider.isEnabled() ? 1.0f : 0.5f)
                       .withMultipliedSaturation (0.9f);

        if (isMouseOver || slider.isMouseButtonDown())
            colour = colour.contrasting (0.2f);

        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> ((float) x, (float) y, sliderPos - (float) x, (float) height));
        return;
    }

    // The track has to come first, since the thumb is drawn over it.
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void SxSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPos, float, float,
                                                      juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The track reaches half of r beyond the start of the slider's range: with a thumb radius of
    // 9, r is 7 and the track begins 3.5 pixels before x.
    const float r = (float) (getSliderThumbRadius (slider) - 2);
    const bool enabled = slider.isEnabled();
    const juce::Colour filled (enabled ? 0xff4fc3d4 : 0xff1c7083);
    const juce::Colour unfilled (enabled ? 0xffa8adb0 : 0xff73787a);

    if (slider.isHorizontal())
    {
        // The track is 2 pixels thick and sits just above the middle: with y at 0 and a height of
        // 20 it covers 8 to 10.
        const float iy = (float) y + (float) height * 0.5f - 2.0f;

        g.setColour (filled);
        g.fillRoundedRectangle ((float) x - r * 0.5f, iy, (float) width + r, 2.0f, 1.0f);

        // The filled colour already runs along the whole track, and the rest is painted over it:
        // with sliderPos at 60 and r at 7 the unfilled colour starts at 63.5.
        g.setColour (unfilled);
        g.fillRoundedRectangle (sliderPos + r * 0.5f, iy, (float) x + (float) width + r * 0.5f - sliderPos, 2.0f, 1.0f);
    }
    else
    {
        // A vertical track is r wide and has one colour from end to end, so the thumb alone shows
        // the value.
        g.setColour (filled);
        g.fillRoundedRectangle ((float) x + (float) width * 0.5f - r * 0.5f, (float) y - r * 0.5f,
                                r, (float) height + r, 2.0f);
    }
}

void SxSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float, float,
                                                 juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Other linear styles that get this far, such as those with two or three values, are left with
    // the track only.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;

    const auto thumb = UiImageTable::getImage ("ui_slider_thumb_phone");

    if (thumb.isNull())
        return;

    // The image is drawn at half its size, so a quarter of its height is half of the drawn height:
    // an image 40 high is drawn 20 high, and a centre at y 50 puts its top at 40. The same quarter
    // is used sideways, which centres the thumb only if the image is square.
    const float quarter = (float) thumb.getHeight() * 0.25f;
    // sliderPos is an x coordinate for a horizontal slider and a y coordinate for a vertical one;
    // the other coordinate is the middle of the area.
    const auto centre = slider.isHorizontal()
                            ? juce::Point<float> (sliderPos, (float) y + (float) height * 0.5f)
                            : juce::Point<float> ((float) x + (float) width * 0.5f, sliderPos);

    // The cast drops the fraction, so the thumb starts on a whole pixel: a centre at 63.5 with a
    // quarter of 10 gives 53.
    const int left = (int) (centre.x - quarter);
    const int top  = (int) (centre.y - quarter);

    g.setOpacity (slider.isEnabled() ? 1.0f : 0.5f);
    g.drawImage (thumb, left, top, thumb.getWidth() / 2, thumb.getHeight() / 2,
                 0, 0, thumb.getWidth(), thumb.getHeight());
}
