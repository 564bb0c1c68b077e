/*
 * Checks a combo box by what shows from outside: the change messages it sends and the text, font
 * and colour of the label inside it. The tests select items by id and then read the label, since a
 * selection and a new layout can each change how it looks. The second constructor argument chooses
 * between a list of font names, where the chosen name appears in its own typeface, and a plain
 * list. Font lookups and popup row sizes are asked of the look-and-feel directly, without a box.
 */
#include "UiTestFixture.h"
#include "foundation/FontGlyphs.h"
#include "ui/SxComboBox.h"

using namespace lumivale::test;

namespace
{
    struct CountingListener : public juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox*) override   { ++changes; }
        int changes = 0;
    };

    // Searches the direct children and returns the first one that is a label, or null when there
    // is none.
    juce::Label* labelOf (juce::ComboBox& box)
    {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    class ComboBoxTest : public UiTest {};
}

TEST_F (ComboBoxTest, SameIdWithItsTextSendsNoChange)
{
    SxComboBox box ("SignatureLayerTextFontComboBox", false);
    box.setSize (200, 24);
    box.addItem ("One", 1);
    box.addItem ("Two", 2);

    CountingListener listener;
    box.addListener (&listener);

    box.setSelectedId (2, juce::sendNotificationSync);
    // Id 2 is already selected and the label still reads "Two", so this repeat must leave the
    // count at 1.
    box.selectItemId (2, juce::sendNotificationSync);
    EXPECT_EQ (listener.changes, 1);

    // The silent edit leaves the id at 2 but breaks the match with the item's text, so choosing 2
    // again counts as a change.
    labelOf (box)->setText ("edited", juce::dontSendNotification);
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (listener.changes, 2) << "the label no longer showed the item's text";

    // No item has id 9, yet the box keeps the id, empties the label and reports a third change.
    box.setSelectedId (9, juce::sendNotificationSync);
    EXPECT_EQ ((int) box.getSelectedIdAsValue().getValue(), 9);
    EXPECT_TRUE (labelOf (box)->getText().isEmpty());
    EXPECT_EQ (listener.changes, 3);

    // The listener is declared after the box and is destroyed first, so it is taken off while both
    // exist.
    box.removeListener (&listener);
}

TEST_F (ComboBoxTest, ChosenItemShowsAt17PixelsUntilTheBoxIsLaidOut)
{
    SxComboBox box ("fonts", true);
    box.setSize (200, 24);
    box.addItem ("DejaVu Sans", 1);
    box.addItem ("DejaVu Serif", 2);

    box.setSelectedId (2, juce::dontSendNotification);
    auto* label = labelOf (box);
    ASSERT_NE (label, nullptr);
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 17.0f);
    EXPECT_EQ (label->getFont().getTypefaceName(), juce::String ("DejaVu Serif"));

    // The new width forces a layout, which brings the label from 17 down to 13 pixels. Its width
    // is then 210 - 24 + 3 = 189 and its height 24 - 2 = 22.
    box.setSize (210, 24);
    EXPECT_FLOAT_EQ (labelOf (box)->getFont().getHeight(), 13.0f);
    EXPECT_EQ (labelOf (box)->getBounds(), juce::Rectangle<int> (1, 1, 210 - 24 + 3, 22));
}

TEST_F (ComboBoxTest, APlainListShowsEveryItemInOneSize)
{
    SxComboBox box ("fileTypes", false);
    box.setSize (180, 24);
    box.addItemList ({ "JPEG", "JPEG2000", "PNG", "TIFF" }, 1);

    // In a plain list the size is 13 straight after a selection, without waiting for a layout as
    // the font list does.
    for (int id : { 1, 3, 4, 2 })
    {
        box.setSelectedId (id, juce::dontSendNotification);
        EXPECT_FLOAT_EQ (labelOf (box)->getFont().getHeight(), 13.0f) << box.getText();
    }

    box.setSize (190, 24);
    EXPECT_FLOAT_EQ (labelOf (box)->getFont().getHeight(), 13.0f);
}

TEST_F (ComboBoxTest, FontListMatchesTypefaceNamesIgnoringCase)
{
    EXPECT_EQ (SxComboBoxLookAndFeel::findNamedFont ("dejavu sans").getTypefaceName(), juce::String ("DejaVu Sans"));
    EXPECT_EQ (SxComboBoxLookAndFeel::findNamedFont ("No Such Typeface").getTypefaceName(),
               juce::Font().getTypefaceName());

    SxComboBoxLookAndFeel plain (false);
    int width = 0, height = 0;
    // A separator asked for with a standard height of 0 comes out 50 by 10.
    plain.getIdealPopupMenuItemSize ("-", true, 0, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 10);
    plain.getIdealPopupMenuItemSize ("Item", false, 26, width, height);
    EXPECT_EQ (height, 26);
    EXPECT_EQ (width, juce::Font (13.0f).getStringWidth ("Item") + 52);
}

TEST_F (ComboBoxTest, AFontThatCannotDrawItsNameIsListedInTheDefaultFont)
{
    // The text fonts the set-up installs, a script among them.
    for (const auto* name : { "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Dancing Script" })
        EXPECT_TRUE (fontDrawsText (SxComboBoxLookAndFeel::findNamedFont (name), name)) << name;

    EXPECT_EQ (SxComboBoxLookAndFeel::findFontShowingName ("DejaVu Sans").getTypefaceName(), juce::String ("DejaVu Sans"));

    // Symbol fonts draw letters as nothing, maths fonts as signs, a fallback
    // font as boxes: where the system has them, their rows show their names
    // in the default font.
    const juce::StringArray symbolFonts { "D050000L", "Standard Symbols PS", "Droid Sans Fallback", "cmsy10", "msam10", "wasy10",
                                          "stmary10", "cmex10", "esint10" };

    for (const auto& name : symbolFonts)
    {
        const auto font = SxComboBoxLookAndFeel::findNamedFont (name);

        // A missing font comes back as the default one, so a different typeface name means it is
        // not installed and the row is skipped.
        if (font.getTypefaceName() != name)
            continue;

        EXPECT_FALSE (fontDrawsText (font, name)) << name;
        EXPECT_EQ (SxComboBoxLookAndFeel::findFontShowingName (name).getTypefaceName(), juce::Font().getTypefaceName()) << name;
    }
}

TEST_F (ComboBoxTest, LabelTakesTheBoxTextColour)
{
    SxComboBox box ("b", false);
    EXPECT_EQ (labelOf (box)->findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
    box.setColour (juce::ComboBox::textColourId, juce::Colour (0xff336699));
    EXPECT_EQ (labelOf (box)->findColour (juce::Label::textColourId), juce::Colour (0xff336699));
}
