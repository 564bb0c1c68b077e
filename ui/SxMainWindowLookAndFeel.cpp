/*
 * Paints bubbles, pop-up menus and the menu bar in a flat dark style. Menu item content and scroll
 * arrows are delegated to sx::menus, which draws items in whatever colour is current, so the
 * highlight and text colour must be set up here first. The scroll arrow and a disabled bar title
 * look their colours up by id instead of using the constants here.
 */
#include "SxMainWindowLookAndFeel.h"
#include "SxMenuDrawing.h"

namespace
{
    const juce::Colour menuText (0xfff5f5f5);
}

void SxMainWindowLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                                          const juce::Rectangle<float>& body)
{
    // Inset by half a pixel on each side: a 100 by 40 body gives 99 by 39. The clamp keeps a body
    // under one pixel from turning negative.
    const juce::Rectangle<float> reduced (body.getX() + 0.5f, body.getY() + 0.5f,
                                          juce::jmax (0.0f, body.getWidth() - 1.0f),
                                          juce::jmax (0.0f, body.getHeight() - 1.0f));
    const juce::Rectangle<float> tipArea (tip.x, tip.y, 1.0f, 1.0f);
    // The area the bubble may occupy has to include the tip, or the arrow could not reach it. An
    // empty body leaves just the one-pixel tip area.
    const auto maximumArea = body.isEmpty() ? tipArea : body.getUnion (tipArea);
    // Keeps the arrow in proportion on small bubbles: for a 100 by 40 body the candidates are 15,
    // 20 and 8, so the base is 8 wide.
    const float arrowBase = juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f);

    juce::Path bubble;
    bubble.addBubble (reduced, maximumArea, tip, 5.0f, arrowBase);

    g.setColour (juce::Colour::greyLevel (0.23f));
    g.fillPath (bubble);
    g.setColour (juce::Colour (0xccffffff));
    g.strokePath (bubble, juce::PathStrokeType (2.0f));
}

void SxMainWindowLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (0xff404040));
}

void SxMainWindowLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                 bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                 const juce::String& text, const juce::String& shortcutKeyText,
                                                 const juce::Drawable* icon, const juce::Colour*)
{
    if (isSeparator)
    {
        sx::menus::drawSeparator (g, area.getWidth(), area.getHeight());
        return;
    }

    // The whole item is highlighted, however wide the menu is.
    if (isHighlighted)
    {
        g.setColour (juce::Colour (0xff5e5e5e));
        g.fillRect (0, 0, area.getWidth(), area.getHeight());
    }

    // Must follow the highlight, which changes the current colour. The item's own text colour, the
    // unnamed last parameter, is ignored.
    g.setColour (menuText);
    sx::menus::drawItemContent (g, *this, area, isActive, isTicked, hasSubMenu, text, shortcutKeyText, icon);
}

void SxMainWindowLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    sx::menus::drawUpDownArrow (g, *this, width, height, isScrollUpArrow);
}

void SxMainWindowLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (0xff282828));
}

void SxMainWindowLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                               const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                               bool, juce::MenuBarComponent& menuBar)
{
    if (! menuBar.isEnabled())
    {
        const auto colour = menuBar.findColour (juce::PopupMenu::textColourId);
        // Half the alpha of the bar's own colour, so a disabled title follows the component's
        // colour settings.
        g.setColour (colour.withMultipliedAlpha (0.5f));
    }
    else if (isMouseOverItem || isMenuOpen)
    {
        // The same grey as the pop-up background, so an open title blends into its menu.
        g.fillAll (juce::Colour (0xff404040));
        g.setColour (menuText);
    }
    else
    {
        g.setColour (menuText);
    }

    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    // One line only: a long title is squeezed to at most 70 percent of its width before it is cut
    // short.
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}
