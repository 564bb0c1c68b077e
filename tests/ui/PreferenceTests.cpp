/*
 * Drives the preference panel as a user would and checks that each choice reaches both the panel
 * and the user settings. open() puts a new panel on a shown window, and clicks or direct calls
 * then change it. The results are read back from the panel's getters, from the settings object or
 * from the reports that the app collects. Settings outlive a panel, so tests that rely on defaults
 * clear them before calling open().
 */
#include "UiTestFixture.h"
#include "ui/SxCheckbox.h"
#include "ui/SxLabelColorPicker.h"
#include "ui/SxPreferenceComponent.h"

using namespace lumivale::test;

namespace
{
    class PreferenceTest : public UiTest
    {
    protected:
        SxPreferenceComponent& open()
        {
            showInWindow();
            panel = new SxPreferenceComponent();
            panel->setName ("preferenceDialog");
            app->addAndMakeVisible (panel);
            panel->setBounds (175, 0, 450, 235);
            return *panel;
        }

        juce::PropertiesFile& settings()   { return *app->getSettings()->getUserSettings(); }

        void clickBox (SxCheckbox& box)    { click (box, { 6, 7 }); }

        // Overwritten by open() without a delete, so a test that opens a second panel has to
        // remove and delete the first one itself.
        SxPreferenceComponent* panel = nullptr;
    };
}

TEST_F (PreferenceTest, WithoutSettingsImageLocationAndTooltipsAreOnAndTheChipIsClearWhite)
{
    settings().clear();
    auto& p = open();

    EXPECT_TRUE (p.getImageLocationCheckbox().isChecked());
    EXPECT_FALSE (p.getSavedLocationCheckbox().isChecked());
    EXPECT_TRUE (p.getTooltipCheckbox().isChecked());
    // Alpha comes first in packed::make, so this is white with an alpha of 0.
    EXPECT_EQ (p.getBackgroundColour(), packed::make (0, 255, 255, 255));
    EXPECT_TRUE (p.getColourRow().getChip().isAlphaEditable());
    // The chip's bounds are relative to its row, so the row's x is added to get panel coordinates:
    // the right edge is 170 + 120 - 1 = 289. The 52 moves only y and has no effect on this check.
    EXPECT_EQ (p.getColourRow().getChip().getBounds().translated (p.getColourRow().getX(), 52).getRight(), 170 + 120 - 1);
}

TEST_F (PreferenceTest, SaveLocationBoxesAreAChoiceOfOne)
{
    settings().clear();
    auto& p = open();

    clickBox (p.getSavedLocationCheckbox());
    EXPECT_TRUE (p.getSavedLocationCheckbox().isChecked());
    EXPECT_FALSE (p.getImageLocationCheckbox().isChecked());
    // The fallback is the opposite of the expected value, so a key that was not written fails the
    // check.
    EXPECT_FALSE (settings().getBoolValue ("useImageLocation", true));

    clickBox (p.getSavedLocationCheckbox());
    EXPECT_TRUE (p.getSavedLocationCheckbox().isChecked()) << "clicking the checked choice keeps it";
    EXPECT_FALSE (p.getImageLocationCheckbox().isChecked());

    clickBox (p.getImageLocationCheckbox());
    EXPECT_TRUE (p.getImageLocationCheckbox().isChecked());
    EXPECT_FALSE (p.getSavedLocationCheckbox().isChecked());
    EXPECT_TRUE (settings().getBoolValue ("useImageLocation", false));
    EXPECT_TRUE (settings().getFile().existsAsFile());
}

TEST_F (PreferenceTest, TooltipsAndColourAreStoredAtOnce)
{
    settings().clear();
    auto& p = open();

    clickBox (p.getTooltipCheckbox());
    EXPECT_FALSE (settings().getBoolValue ("showToolTips", true));

    p.getColourRow().setColor (packed::make (0x80, 10, 20, 30));
    EXPECT_EQ (settings().getIntValue ("backgroundColor.red"), 10);
    EXPECT_EQ (settings().getIntValue ("backgroundColor.green"), 20);
    EXPECT_EQ (settings().getIntValue ("backgroundColor.blue"), 30);
    EXPECT_EQ (settings().getIntValue ("backgroundColor.alpha"), 0x80);
    // No unsaved change is left, so the values have reached the file and not just memory.
    EXPECT_FALSE (settings().needsToBeSaved());

    // A panel built again shows what was stored.
    app->removeChildComponent (panel);
    delete panel;
    auto& again = open();
    EXPECT_EQ (again.getBackgroundColour(), packed::make (0x80, 10, 20, 30));
    EXPECT_FALSE (again.getTooltipCheckbox().isChecked());
}

TEST_F (PreferenceTest, DoneGoesToTheMainComponent)
{
    auto& p = open();
    juce::Button* done = nullptr;

    // The button is found by its component name. A missing child or one that is not a button
    // leaves the pointer null, and the ASSERT stops the test before it is used.
    for (auto* child : p.getChildren())
        if (child->getName() == "savePreferenceDoneButton")
            done = dynamic_cast<juce::Button*> (child);

    ASSERT_NE (done, nullptr);
    click (*done, { 46, 11 });
    EXPECT_EQ (app->reports, juce::StringArray ({ "savePreferenceDoneButton" }));

    // Escape closes the panel as Done does; other keys are left to others.
    struct Case { juce::KeyPress key; bool used; };
    // Escape together with the command modifier counts as a different key and must be passed on.
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::escapeKey), true },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::commandModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::returnKey), false },
        { juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 's'), false },
    };

    for (const auto& c : cases)
    {
        app->reports.clear();
        EXPECT_EQ (p.keyPressed (c.key), c.used) << c.key.getTextDescription();
        EXPECT_EQ (app->reports, c.used ? juce::StringArray ({ "savePreferenceDoneButton" }) : juce::StringArray())
            << c.key.getTextDescription();
    }
}
