/*
 * Draws the combo box, its pop-up menu and bubble, and picks the fonts for their text. In a font
 * list, menu rows and the chosen item go through findFontShowingName, which looks names up in a
 * font table filled once per process and remembers which fonts can draw their own name. A plain
 * list stays with the 13-pixel font throughout. The closed box's label comes from
 * createComboBoxTextBox and asks this look for its font when its text changes.
 */
#include "SxComboBoxLookAndFeel.h"
#include "foundation/FontGlyphs.h"
#include <map>
#include <mutex>

namespace
{
    // Enumerating fonts is slow on Linux: done once, when a font list is
    // first drawn, never at start-up.
    const std::map<juce::String, juce::Font>& systemFontsByLowerCaseName()
    {
        static std::map<juce::String, juce::Font> fonts;
        static std::once_flag once;

        std::call_once (once, []
        {
            juce::Array<juce::Font> all;
            juce::Font::findFonts (all);

            // Names are stored in lower case to match findNamedFont; emplace keeps the first font
            // if two names become equal.
            for (auto& font : all)
                fonts.emplace (font.getTypefaceName().toLowerCase(), font);
        });

        return fonts;
    }

    // Shows a chosen item in the font the look gives it; the box's layout
    // gives it the 13-pixel font again.
    class SxComboBoxLabel : public juce::Label
    {
    public:
        explicit SxComboBoxLabel (const SxComboBoxLookAndFeel& lookAndFeel)
            : juce::Label ({}, {}), owner (lookAndFeel)
        {
        }

    protected:
        void textWasChanged() override
        {
            // Runs after the text has changed, so getText already gives the new item.
            setFont (owner.getSelectedItemFont (getText()));
        }

    private:
        // A reference only: the look has to outlive each label it creates.
        const SxComboBoxLookAndFeel& owner;
    };
}

SxComboBoxLookAndFeel::SxComboBoxLookAndFeel (bool usesFontList)
    : fontList (usesFontList)
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff414141));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff777777));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    // The combo box sets no arrow colour of its own, so drawComboBox finds this one through the
    // look.
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffb4b4b4));
}

juce::Font SxComboBoxLookAndFeel::findNamedFont (const juce::String& typefaceName)
{
    const auto& fonts = systemFontsByLowerCaseName();
    const auto found = fonts.find (typefaceName.toLowerCase());
    // An unknown name gives JUCE's default font, so callers need no failure case.
    return found != fonts.end() ? found->second : juce::Font();
}

juce::Font SxComboBoxLookAndFeel::findFontShowingName (const juce::String& typefaceName)
{
    // Asked for every row each time a list is drawn: each name is looked at once.
    static std::map<juce::String, bool> shows;
    const auto font = findNamedFont (typefaceName);
    const auto known = shows.find (typefaceName);
    // Both outcomes are remembered, so fontDrawsText runs once for each spelling of a name. The
    // map is shared by all looks and has no lock, so calls must stay on one thread.
    const bool drawn = known != shows.end() ? known->second : (shows[typefaceName] = fontDrawsText (font, typefaceName));
    return drawn ? font : juce::Font();
}

juce::Font SxComboBoxLookAndFeel::getSelectedItemFont (const juce::String& text) const
{
    // The larger sample is for showing a font; in a plain list, items chosen
    // and items laid out would otherwise show in two sizes.
    if (! fontList)
        return juce::Font (13.0f, juce::Font::plain);

    // Empty text has no font to look up and takes the default one, also at 17 pixels.
    return (text.isNotEmpty() ? findFontShowingName (text) : juce::Font()).withHeight (17.0f);
}

juce::Colour SxComboBoxLookAndFeel::getComboBoxTextColour (juce::ComboBox& box)
{
    return box.findColour (juce::ComboBox::textColourId);
}

void SxComboBoxLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                                        const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    juce::Path p;
    const auto area = body.reduced (0.5f);
    // Joining the tip's pixel to the area gives the arrow room to reach it. The arrow's base is at
    // most 15 pixels and a fifth of either side: a 300 by 60 body gives min(15, 60, 12) = 12.
    p.addBubble (area, area.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)), tip, 5.0f,
                 juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.strokePath (p, juce::PathStrokeType (2.0f));
}

void SxComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font SxComboBoxLookAndFeel::getPopupMenuFont()
{
    return juce::Font (13.0f, juce::Font::plain);
}

void SxComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                               bool isSeparator, bool isActive, bool isHighlighted,
                                               bool isTicked, bool hasSubMenu, const juce::String& text,
                                               const juce::String&, const juce::Drawable* icon,
                                               const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Two one-pixel lines, dark above light, straddle the middle: in a row 10 high, 4 pixels
        // are skipped and the lines fill rows 4 and 5.
        r.removeFromTop (r.getHeight() / 2 - 1);

        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);
    juce::Colour textColour;

    // A highlighted row ignores the item's own text colour, which might not show against the
    // highlight.
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        textColour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    else
    {
        textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    }

    if (! isActive)
        textColour = textColour.withMultipliedAlpha (0.3f);

    auto font = getPopupMenuFont();

    if (fontList)
    {
        font = findFontShowingName (text);
        // The height is only ever lowered, to leave space around the text: a row 13 high allows at
        // most 10 pixels.
        font.setHeight (juce::jmin (font.getHeight(), (float) area.getHeight() / 1.3f));
    }

    // This column is taken even without an icon or tick, so that all texts start at the same
    // place. A row 22 high leaves 20 after the trim, so the column is 25 wide and the icon gets 19
    // by 14.
    auto iconArea = r.removeFromLeft (juce::jmin (r.getHeight() * 5 / 4, r.getWidth())).reduced (3).toFloat();

    // An icon takes the tick's place, so a ticked item with an icon shows no tick.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.setColour (textColour);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // Sized from the menu font, not the row's typeface, so arrows match throughout a font
        // list.
        const float arrowH = 0.6f * getPopupMenuFont().getAscent();
        const float x = (float) r.getRight() - arrowH;
        const float halfH = (float) r.getCentreY();

        juce::Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f, halfH);
        g.setColour (textColour);
        g.fillPath (arrow);
    }

    r.removeFromRight (3);
    g.setColour (textColour);
    g.setFont (font);
    // One line at most: text that is too wide is squeezed first, then cut short with dots.
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);
}

void SxComboBoxLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const float w = (float) width, h = (float) height;
    // The flat side lies at a and the point at b. In a strip 20 high, the up arrow has its base at
    // 12 and its point at 6; the down arrow swaps them.
    const float a = isScrollUpArrow ? 0.6f * h : 0.3f * h;
    const float b = isScrollUpArrow ? 0.3f * h : 0.6f * h;

    juce::Path p;
    p.addTriangle (w * 0.5f - 0.3f * h, a, w * 0.5f + 0.3f * h, a, w * 0.5f, b);
    g.setColour (juce::Colour (0xff00ffff));
    g.fillPath (p);
}

void SxComboBoxLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                       int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // Half a normal row, or 10 pixels when the menu sets no standard height.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    auto font = getPopupMenuFont();

    // The same 1.3 ratio as in drawPopupMenuItem, so the text fits the row.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);

    // Without a standard height, the 13-pixel font gives 16.9, rounded to 17. The width then adds
    // 34, two row heights, to the text for the icon column and margins.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (font.getHeight() * 1.3f);
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

void SxComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int, int, bool, int buttonX, int buttonY,
                                          int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    // A disabled box shows the plain background without arrows.
    if (! box.isEnabled())
        return;

    const float x = (float) buttonX, y = (float) buttonY, w = (float) buttonW, h = (float) buttonH;

    juce::Path p;
    // One triangle points up and one down, with a gap between. In a 20 by 20 button they span x 6
    // to 14, the upper from y 5 to 9 and the lower from 11 to 15.
    p.addTriangle (x + 0.5f * w, y + 0.25f * h, x + 0.7f * w, y + 0.45f * h, x + 0.3f * w, y + 0.45f * h);
    p.addTriangle (x + 0.5f * w, y + 0.75f * h, x + 0.7f * w, y + 0.55f * h, x + 0.3f * w, y + 0.55f * h);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (p);
}

juce::Font SxComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (13.0f, juce::Font::plain);
}

juce::Label* SxComboBoxLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // The combo box takes ownership of the label.
    return new SxComboBoxLabel (*this);
}

void SxComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // In a box 120 by 20 the label is 103 wide and ends at 104. JUCE passes what lies to its
    // right, here 16 pixels, to drawComboBox as the button area.
    label.setBounds (1, 1, box.getWidth() - box.getHeight() + 3, box.getHeight() - 2);
    // Each layout sets the font again, replacing the one textWasChanged chose.
    label.setFont (getComboBoxFont (box));
}
