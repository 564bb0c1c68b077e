#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of an SxComboBox and its pop-up menu: flat dark box with two
// arrow triangles, 13-pixel fonts, and (font-list flag) every menu item
// drawn in the typeface it names. A font list's closed box shows a newly
// chosen font at 17 pixels in its own typeface until the box is laid out
// again; any other box keeps its 13-pixel font for every item.
class SxComboBoxLookAndFeel : public juce::LookAndFeel_V2
{
public:
    explicit SxComboBoxLookAndFeel (bool usesFontList);

    bool usesFontList() const noexcept   { return fontList; }

    // The font of the system whose typeface name equals the text, letter case
    // ignored; the default font when there is none. The system's fonts are
    // listed once per process, at the first call.
    static juce::Font findNamedFont (const juce::String& typefaceName);

    // The named font when it can draw its own name, else the default font: a
    // font list shows every name legibly.
    static juce::Font findFontShowingName (const juce::String& typefaceName);

    // The font the closed box's label shows a chosen item in.
    juce::Font getSelectedItemFont (const juce::String& text) const;

    juce::Colour getComboBoxTextColour (juce::ComboBox&);

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    const bool fontList;
};
