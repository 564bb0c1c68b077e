/*
 * Paints a scroll bar as a rounded thumb over a plain fill, and supplies the sizes JUCE lays the
 * bar out with. One path describes the thumb: it is filled with the thumb colour, shaded on its
 * far half by a faint gradient, then outlined. Nothing is kept between calls, as the background
 * and thumb colours come from the bar and the geometry from the arguments.
 */
#include "SxScrollerLookAndFeel.h"

void SxScrollerLookAndFeel::drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool)
{
}

void SxScrollerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                           bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                           bool, bool)
{
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId));

    // The thumb is indented by 2 pixels in a bar thicker than 15, otherwise by 1: a vertical bar
    // 20 wide gets a thumb 20 - 2 * 2 = 16 wide with corners of radius 8.
    const int slotIndent = juce::jmin (width, height) > 15 ? 1 : 0;
    const float thumbIndent = (float) (slotIndent + 1);

    if (thumbSize <= 0)
        return;

    juce::Path thumb;

    if (isScrollbarVertical)
    {
        const float thumbWidth = (float) width - 2.0f * thumbIndent;
        thumb.addRoundedRectangle ((float) x + thumbIndent, (float) thumbStartPosition + thumbIndent,
                                   thumbWidth, (float) thumbSize - 2.0f * thumbIndent, thumbWidth / 2.0f);
    }
    else
    {
        const float thumbHeight = (float) height - 2.0f * thumbIndent;
        thumb.addRoundedRectangle ((float) thumbStartPosition + thumbIndent, (float) y + thumbIndent,
                                   (float) thumbSize - 2.0f * thumbIndent, thumbHeight, thumbHeight / 2.0f);
    }

    g.setColour (bar.findColour (juce::ScrollBar::thumbColourId));
    g.fillPath (thumb);

    {
        // The saved state ends the half-bar clip before the outline, which has to go round the
        // whole thumb.
        juce::Graphics::ScopedSaveState state (g);

        if (isScrollbarVertical)
        {
            g.reduceClipRegion (x + width / 2, y, width, height);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x10000000), (float) x + 0.6f * (float) width, 0.0f,
                                                     juce::Colours::transparentBlack, (float) (x + width), 0.0f, false));
        }
        else
        {
            g.reduceClipRegion (x, y + height / 2, width, height);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x10000000), 0.0f, (float) y + 0.6f * (float) height,
                                                     juce::Colours::transparentBlack, 0.0f, (float) (y + height), false));
        }

        g.fillPath (thumb);
    }

    g.setColour (juce::Colour (0x4c000000));
    g.strokePath (thumb, juce::PathStrokeType (0.4f));
}

int SxScrollerLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)
{
    // Twice the thickness keeps the thumb longer than it is wide: a bar 8 wide gets at least 16.
    return 2 * juce::jmin (bar.getWidth(), bar.getHeight());
}

int SxScrollerLookAndFeel::getDefaultScrollbarWidth()
{
    return 0;
}

int SxScrollerLookAndFeel::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    return bar.isVertical() ? bar.getWidth() + 2 : bar.getHeight() + 2;
}
