#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing that the two main look-and-feels share for pop-up menus; they differ
// only in colours and backgrounds.
namespace sx::menus
{
    // The separator line pair across an item.
    void drawSeparator (juce::Graphics& g, int width, int height);

    // Icon or tick, text, shortcut and sub-menu arrow of one item, in the
    // graphics' current colour; an inactive item is drawn at opacity 0.3.
    void drawItemContent (juce::Graphics& g, juce::LookAndFeel& lookAndFeel, const juce::Rectangle<int>& area,
                          bool isActive, bool isTicked, bool hasSubMenu, const juce::String& text,
                          const juce::String& shortcutKeyText, const juce::Drawable* icon);

    // The fading scroll arrow at the top or bottom of a long menu.
    void drawUpDownArrow (juce::Graphics& g, juce::LookAndFeel& lookAndFeel, int width, int height, bool isScrollUpArrow);
}
