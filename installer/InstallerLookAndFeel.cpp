/*
 * Defines the installer's palette and binds it to the JUCE colour ids, so that standard components
 * pick it up without being coloured one by one. The scroll bar callbacks go to scrollerLook, while
 * the progress bar is drawn here from the colours the constructor set. InstallerComponent also
 * uses the palette directly for its own painting.
 */
#include "InstallerLookAndFeel.h"

// The values are ARGB; the leading ff makes each opaque, which InstallerComponent relies on when
// it fills its opaque window area with windowColour.
const juce::Colour InstallerLookAndFeel::windowColour (0xff2b2b2b);
const juce::Colour InstallerLookAndFeel::sideColour (0xff222222);
const juce::Colour InstallerLookAndFeel::pageColour (0xff333333);
const juce::Colour InstallerLookAndFeel::pageOutlineColour (0xff464646);
const juce::Colour InstallerLookAndFeel::textColour (0xfff5f5f5);
const juce::Colour InstallerLookAndFeel::dimTextColour (0xff8c8c8c);
const juce::Colour InstallerLookAndFeel::accentColour (0xff4fc3d4);
const juce::Colour InstallerLookAndFeel::selectedRowColour (0xff4b4b4b);

InstallerLookAndFeel::InstallerLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, windowColour);
    setColour (juce::DocumentWindow::textColourId, textColour);
    // The default for labels; the dimmed step labels and the failure detail override it on the
    // label itself.
    setColour (juce::Label::textColourId, textColour);
    // Transparent, as the list is below, so that the page panel painted by InstallerComponent
    // shows through.
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::textColourId, textColour);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::highlightColourId, accentColour.withAlpha (0.35f));
    setColour (juce::CaretComponent::caretColourId, juce::Colours::transparentBlack);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff6a6a6a));
    setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xff1e1e1e));
    setColour (juce::ProgressBar::foregroundColourId, accentColour);
    setColour (juce::AlertWindow::backgroundColourId, pageColour);
    setColour (juce::AlertWindow::outlineColourId, pageOutlineColour);
    setColour (juce::AlertWindow::textColourId, textColour);
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff5a5a5a));
    setColour (juce::TextButton::textColourOffId, textColour);
}

void InstallerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                          bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                          bool isMouseOver, bool isMouseDown)
{
    scrollerLook.drawScrollbar (g, bar, x, y, width, height, isScrollbarVertical, thumbStartPosition, thumbSize,
                                isMouseOver, isMouseDown);
}

void InstallerLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height,
                                                int buttonDirection, bool isScrollbarVertical, bool isMouseOverButton,
                                                bool isButtonDown)
{
    scrollerLook.drawScrollbarButton (g, bar, width, height, buttonDirection, isScrollbarVertical,
                                      isMouseOverButton, isButtonDown);
}

// ScrollBar uses this and the button size to work out the thumb it later passes to drawScrollbar,
// so both must come from the same look as the drawing.
int InstallerLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)
{
    return scrollerLook.getMinimumScrollbarThumbSize (bar);
}

int InstallerLookAndFeel::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    return scrollerLook.getScrollbarButtonSize (bar);
}

// Draws a track with rounded ends and the filled part over it; the text JUCE offers is ignored.
void InstallerLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                            double progress, const juce::String&)
{
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    const float corner = (float) height * 0.5f;

    g.setColour (bar.findColour (juce::ProgressBar::backgroundColourId));
    g.fillRoundedRectangle (area, corner);

    // Zero and the negative values JUCE uses for indeterminate progress leave the bare track.
    if (progress > 0.0)
    {
        g.setColour (bar.findColour (juce::ProgressBar::foregroundColourId));
        // The fill is never narrower than the bar is high, so its round ends keep their shape. On
        // a 450 by 12 bar, 0.01 would be 4.5 wide and is drawn 12 wide, 0.5 is 225, and anything
        // above 1 stops at 450.
        g.fillRoundedRectangle (area.withWidth (juce::jmax ((float) height, area.getWidth() * (float) juce::jmin (1.0, progress))),
                                corner);
    }
}
