/*
 * Overrides the bubble, pop-up menu and menu bar drawing of JUCE's V2 look; everything else,
 * including fonts and menu item sizes, is inherited. It holds no state, so its output depends only
 * on the arguments and the inherited settings.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The main window's look: its own menu bar, the menus opened from it and
// bubbles, all flat and dark with fixed colours.
class SxMainWindowLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxMainWindowLookAndFeel() = default;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    // The size is not used: the fill covers the whole clip region.
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    // Separators return early, without highlight or content. The textColour argument has no
    // effect.
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;

    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;
    // A disabled bar takes precedence over hover and open state, so its titles are never
    // highlighted.
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;
};
