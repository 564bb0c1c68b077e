/*
 * Draws pop-up menus and tooltips and adapts alert sounds and alert windows, leaving the rest to
 * JUCE's LookAndFeel_V2. The menu methods look up their colours with findColour and hand
 * separators, item content and arrows to the sx::menus helpers. The tooltip methods share one text
 * layout function, so the size reported for a tip and the text drawn in it break into the same
 * lines.
 */
#include "SxMainLookAndFeel.h"
#include "SxDialogWindow.h"
#include "SxMenuDrawing.h"
#include "maincomponent/GenericAppComponent.h"

namespace
{
    juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour)
    {
        juce::AttributedString attributed;
        attributed.setJustification (juce::Justification::left);
        attributed.append (text, juce::Font (13.0f, juce::Font::bold), colour);

        juce::TextLayout layout;
        // Lines wrap at no more than 300 pixels and are balanced in length. The colour does not
        // affect the measurements, which is why getTooltipSize can pass any colour.
        layout.createLayoutWithBalancedLineLengths (attributed, 300.0f);
        return layout;
    }
}

void SxMainLookAndFeel::playAlertSound()
{
    auto* app = getAppComponent();

    // Without an app component there is no canvas state to ask, so the sound plays.
    if (app == nullptr || app->isCanvasInputEnabled())
        juce::LookAndFeel_V2::playAlertSound();
}

void SxMainLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);

    g.setColour (background.overlaidWith (juce::Colour (0x2badd8e6)));

    // Draws a one-pixel line on every third pixel row; a menu 10 high gets them at 0, 3, 6 and 9.
    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);
}

void SxMainLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        sx::menus::drawSeparator (g, area.getWidth(), area.getHeight());
        return;
    }

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (1, 1, area.getWidth() - 2, area.getHeight() - 2);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        // drawItemContent receives neither the highlight state nor textColour, so the colour left
        // in g here is what carries them over. It must therefore be set after the highlight is
        // filled. A highlighted item ignores textColour.
        g.setColour (textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId));
    }

    sx::menus::drawItemContent (g, *this, area, isActive, isTicked, hasSubMenu, text, shortcutKeyText, icon);
}

void SxMainLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    sx::menus::drawUpDownArrow (g, *this, width, height, isScrollUpArrow);
}

juce::Point<int> SxMainLookAndFeel::getTooltipSize (const juce::String& tipText)
{
    const auto layout = layoutTooltip (tipText, juce::Colours::black);
    return { (int) layout.getWidth() + 8, (int) layout.getHeight() + 8 };
}

juce::Rectangle<int> SxMainLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // In an area 1000 wide, a tip 100 wide with the pointer at x 900 starts at 788, ending 12
    // pixels left of the pointer; with the pointer at 200 it starts at 224. The final constraint
    // keeps it inside the area near the edges.
    const auto size = getTooltipSize (tipText);

    // Placed beside the pointer as JUCE places its own tips.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (size.x + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (size.y + 6) : screenPos.y + 6,
                                 size.x, size.y)
        .constrainedWithin (parentArea);
}

void SxMainLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (0xff424242));
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, width, height, 1);

    // The offset of 4 and 3 places the text inside the 8 pixels that getTooltipSize adds to each
    // dimension.
    layoutTooltip (text, juce::Colours::white).draw (g, juce::Rectangle<float> (4.0f, 3.0f, (float) width, (float) height));
}

juce::AlertWindow* SxMainLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                        const juce::String& button1, const juce::String& button2,
                                                        const juce::String& button3, juce::MessageBoxIconType iconType,
                                                        int numButtons, juce::Component* associatedComponent)
{
    auto* window = juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                            numButtons, associatedComponent);

    if (window != nullptr)
        sx::keepAboveMainWindow (*window);

    return window;
}
