/*
 * Paints a swatch whose look depends on its fill, its frame colour and the framed flag. Hover and
 * press replace the fill with a shade of it, a larger step marking the press.
 */
#include "SxColorButton.h"

SxColorButton::SxColorButton (const juce::String& name, juce::Colour fill, juce::Colour frame, bool isFramed)
    : juce::Button (name), colour (fill), frameColour (frame), framed (isFramed)
{
    setName (name);
    repaint();
}

juce::Colour SxColorButton::shade (juce::Colour c, int step)
{
    auto channel = [step] (juce::uint8 value)
    {
        // With a step of 40, 200 becomes 160, 100 drops to 60 and is lifted to 150, and 30 skips
        // the subtraction and becomes 120. The test keeps values from going below zero.
        int t = value > step ? value - step : value;
        return (juce::uint8) (t < 90 ? t + 90 : t);
    };

    const juce::uint8 alpha = c.getAlpha() == 0 ? 40 : c.getAlpha();
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), alpha);
}

void SxColorButton::paintButton (juce::Graphics& g, bool isOver, bool isDown)
{
    const int w = getWidth(), h = getHeight();

    auto drawDoubleFrame = [&]
    {
        g.setColour (juce::Colours::black);
        g.drawRect (1, 1, w - 2, h - 2, 1);
        g.setColour (juce::Colours::white);
        g.drawRect (0, 0, w, h, 1);
    };

    if (isDown || isOver)
    {
        // A fully transparent frame colour switches off hover and press drawing, whatever the
        // framed flag says.
        if (frameColour.getAlpha() == 0)
            return;

        g.fillAll (shade (colour, isDown ? 90 : 40));

        if (framed)
            drawDoubleFrame();

        return;
    }

    g.fillAll (colour);

    if (! framed || frameColour.getAlpha() == 0)
        return;

    if (frameColour == juce::Colour (0xff000000))
    {
        g.setColour (juce::Colours::black);
        g.drawRect (0, 0, w, h, 1);
    }
    else
    {
        drawDoubleFrame();
    }
}
