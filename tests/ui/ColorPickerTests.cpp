/*
 * Checks the colour chip, its selector, the two ways the chip opens it, and the two row controls
 * built around a chip. A picked colour travels from the selector to the chip, which writes the
 * bound word and then tells its listener; the rows do the same one level up. The recording
 * listener copies the bound word at the moment it is told, which proves that the write comes
 * first. Opening a call-out runs a nested modal loop inside the click, so those tests queue their
 * steps beforehand. The full dialog opens without such a loop and is driven directly.
 */
#include "UiTestFixture.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxColorChipSelectionSlider.h"
#include "ui/SxColorPicker.h"
#include "ui/SxColorSelector.h"
#include "ui/SxLabelColorPicker.h"
#include "ui/SxModalDismiss.h"
#include "ui/SxPanelComponent.h"

using namespace lumivale::test;

namespace
{
    struct RecordingPickerListener : public SxColorPickerCallback
    {
        void colorPicked (SxColorPicker* picker, PackedColor color) override
        {
            pickers.add (picker);
            colours.add (color);
            // Captures the bound word during the call, since reading it afterwards could not show
            // which came first, the write or the report. Without a bound word it records 0.
            fieldWhenTold.add (field != nullptr ? *field : 0);
        }

        PackedColor* field = nullptr;
        juce::Array<SxColorPicker*> pickers;
        juce::Array<PackedColor> colours;
        juce::Array<PackedColor> fieldWhenTold;
    };

    struct RecordingControlListener : public SxControlChangedCallback
    {
        void controlChanged (juce::Component* sender) override   { senders.add (sender); }
        juce::Array<juce::Component*> senders;
    };

    // packed::make takes alpha first, then red, green and blue.
    constexpr PackedColor halfTransparentRed = packed::make (0x40, 0xff, 0x00, 0x00);

    class ColorPickerTest : public UiTest
    {
    protected:
        SxColorPicker& addChip (bool dialog)
        {
            chip = new SxColorPicker ("paperColor", juce::Colours::white, juce::Colours::white, dialog);
            app->addAndMakeVisible (chip);
            chip->setBounds (700, 300, 23, 23);
            chip->colorField = &field;
            chip->listener = &listener;
            // The listener watches the same word that the chip writes.
            listener.field = &field;
            return *chip;
        }

        // Runs the step inside the modal loop that the chip's click starts.
        void whileOpen (std::function<void()> step)
        {
            // The step is only queued here and runs once a message loop turns, so this call must
            // come before the click. The click returns after the box has closed, which keeps
            // locals captured by reference alive while the step runs.
            juce::MessageManager::callAsync (std::move (step));
        }

        // The middle pixel of the 23 x 23 chip.
        juce::Point<int> chipCentre() const   { return { 11, 11 }; }

        PackedColor field = packed::make (0xff, 1, 2, 3);
        SxColorPicker* chip = nullptr;
        RecordingPickerListener listener;
    };
}

TEST_F (ColorPickerTest, PacksAlphaLowThenRedGreenBlue)
{
    const auto word = SxColorPicker::pack (juce::Colour ((juce::uint8) 0x11, (juce::uint8) 0x22, (juce::uint8) 0x33, (juce::uint8) 0x44));
    // The lowest byte holds alpha 0x44, followed upwards by red 0x11, green 0x22 and blue 0x33.
    EXPECT_EQ (word, 0x33221144u);
    EXPECT_EQ (SxColorPicker::unpack (word), juce::Colour ((juce::uint8) 0x11, (juce::uint8) 0x22, (juce::uint8) 0x33, (juce::uint8) 0x44));
}

TEST_F (ColorPickerTest, ChipPaintsCheckerboardOnlyForEditableClearColours)
{
    SxColorPicker clear ("c", juce::Colours::white, juce::Colour (0xffffffff), false);
    clear.setSize (23, 23);
    // Alpha is 0, but while it cannot be edited the chip ignores it and paints the plain colour.
    clear.setPackedColor (packed::make (0, 0x20, 0x40, 0x60));

    auto opaque = paintToImage (clear);
    EXPECT_EQ (opaque.getPixelAt (6, 6), juce::Colour (0x20, 0x40, 0x60));

    clear.setAlphaEditable (true);
    auto checker = paintToImage (clear);
    // The two pixels lie in neighbouring squares of the checkerboard, so they must differ.
    EXPECT_NE (checker.getPixelAt (5, 5), checker.getPixelAt (7, 5));
    // Setting all the alpha bits changes nothing only if they were set already.
    EXPECT_EQ (checker.getPixelAt (1, 1).getARGB() | 0xff000000u, checker.getPixelAt (1, 1).getARGB()) << "opaque";
}

TEST_F (ColorPickerTest, ABlackBorderIsASingleFrameLine)
{
    struct Case { juce::uint32 border; juce::uint32 innerFrame; };
    // With a black border, pixel 1 already shows the grey fill. With a white one, a black inner
    // line comes first.
    for (auto c : { Case { 0xff000000, 0xff808080 }, Case { 0xffffffff, 0xff000000 } })
    {
        SxColorPicker chipCase ("c", juce::Colour (0xff808080), juce::Colour (c.border), false);
        chipCase.setSize (23, 23);
        auto image = paintToImage (chipCase);
        EXPECT_EQ (image.getPixelAt (0, 5), juce::Colour (c.border));
        EXPECT_EQ (image.getPixelAt (1, 5), juce::Colour (c.innerFrame)) << std::hex << c.border;
    }
}

TEST_F (ColorPickerTest, SelectorChangesWriteThenReportWithTheAlphaRule)
{
    auto& c = addChip (false);
    c.setPackedColor (halfTransparentRed);
    EXPECT_EQ (field, packed::make (0xff, 1, 2, 3)) << "showing a word writes nothing";
    EXPECT_TRUE (listener.colours.isEmpty());

    // Opening the chip makes this connection in normal use. Here the chip stays closed, so the
    // test connects it and removes it again.
    c.getSelector().addChangeListener (&c);
    c.getSelector().setCurrentColour (juce::Colour ((juce::uint8) 10, (juce::uint8) 20, (juce::uint8) 30, (juce::uint8) 0x80), juce::dontSendNotification);
    c.getSelector().sendSynchronousChangeMessage();
    c.getSelector().removeChangeListener (&c);
    // The selector supplied alpha 0x80, but a chip without editable alpha stores 0xff. Once alpha
    // is editable, the same colour keeps its 0x80.
    EXPECT_EQ (field, packed::make (0xff, 10, 20, 30));
    ASSERT_EQ (listener.colours.size(), 1);
    EXPECT_EQ (listener.colours[0], packed::make (0xff, 10, 20, 30));
    EXPECT_EQ (listener.fieldWhenTold[0], field);

    c.setAlphaEditable (true);
    c.getSelector().setCurrentColour (juce::Colour ((juce::uint8) 10, (juce::uint8) 20, (juce::uint8) 30, (juce::uint8) 0x80), juce::dontSendNotification);
    c.changeListenerCallback (&c.getSelector());
    EXPECT_EQ (field, packed::make (0x80, 10, 20, 30));
    EXPECT_EQ (listener.colours.getLast(), packed::make (0x80, 10, 20, 30));

    // A change made directly in the model reaches the chip through refreshFromModel, which reports
    // nothing, so the count stays at 2.
    field = packed::make (0xff, 9, 9, 9);
    c.refreshFromModel();
    EXPECT_EQ (c.getColour(), juce::Colour (9, 9, 9));
    EXPECT_EQ (listener.colours.size(), 2);
}

TEST_F (ColorPickerTest, SelectorShowsNamedSlidersAndAlphaOnlyWhenEditable)
{
    SxColorSelector plain (false), withAlpha (true);
    juce::StringArray names;
    int visibleSliders = 0;

    for (auto* child : withAlpha.getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            names.add (slider->getName());
            visibleSliders += slider->isVisible() ? 1 : 0;
            EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxLeft);
            EXPECT_EQ (slider->getTextBoxWidth(), 40);
        }

    EXPECT_EQ (names, juce::StringArray ({ "Red", "Green", "Blue", "Alpha" }));
    EXPECT_EQ (visibleSliders, 4);
    // Masking with a flag gives the flag itself when it is set and 0 when it is not.
    EXPECT_EQ (SxColorSelector::sectionFlags (false) & juce::ColourSelector::showColourspace, juce::ColourSelector::showColourspace);
    EXPECT_EQ (SxColorSelector::sectionFlags (false) & juce::ColourSelector::showAlphaChannel, 0);
}

TEST_F (ColorPickerTest, PlainCallOutRunsItsLoopUntilAReleaseBesideIt)
{
    showInWindow();
    auto& c = addChip (false);
    bool sawOpenBox = false;

    // This step has to close the box before it ends, because the click below waits in the modal
    // loop until then. A failed ASSERT leaves only the lambda.
    whileOpen ([&]
    {
        auto* box = c.getCallOutBox();
        ASSERT_NE (box, nullptr);
        sawOpenBox = box->isCurrentlyModal() && c.getSelector().getParentComponent() == box;
        EXPECT_EQ (c.getSelector().getWidth(), 300);

        c.getSelector().setCurrentColour (juce::Colour (200, 100, 50), juce::dontSendNotification);
        // Sent synchronously, so the field can be checked on the next line while the box is still
        // open.
        c.getSelector().sendSynchronousChangeMessage();
        EXPECT_EQ (field, packed::make (0xff, 200, 100, 50)) << "written while the box is open";

        press (*app, { 20, 580 });
        release (*app, { 20, 580 });
        sx::checkBlockedPressReleased();
    });

    click (c, chipCentre());   // returns once the box has been dismissed

    EXPECT_TRUE (sawOpenBox);
    EXPECT_EQ (c.getCallOutBox(), nullptr);
    EXPECT_EQ (listener.colours.getLast(), packed::make (0xff, 200, 100, 50));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (ColorPickerTest, PressAndReleaseOnTheChipClosesItsCallOutWithoutReopening)
{
    showInWindow();
    auto& c = addChip (false);
    int openings = 0;

    whileOpen ([&]
    {
        ++openings;
        // The chip lies outside the modal box, so clicking it counts as a click beside the box and
        // must close it without opening another.
        click (c, chipCentre());
        sx::checkBlockedPressReleased();
    });

    click (c, chipCentre());
    // Gives anything still queued, such as a late reopening, the chance to run before the checks.
    runPendingMessages();

    EXPECT_EQ (openings, 1);
    EXPECT_EQ (c.getCallOutBox(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (ColorPickerTest, PointingDialogDismissedReportsNothing)
{
    showInWindow();
    auto& c = addChip (true);

    whileOpen ([&]
    {
        ASSERT_TRUE (c.usesPointingLayout());
        ASSERT_NE (c.getPanel(), nullptr);
        EXPECT_EQ (c.getPanel()->getBounds().getWidth(), 320);
        EXPECT_EQ (c.getPanel()->getTitle(), juce::String ("Select Color"));
        EXPECT_FALSE (c.getDoneButton()->isVisible());
        // Leaving the pointing dialog this way discards nothing that needs telling: no colour was
        // picked, so the listener must stay silent.
        c.getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    });

    click (c, chipCentre());
    runPendingMessages();

    EXPECT_TRUE (listener.colours.isEmpty());
    EXPECT_EQ (c.getPanel(), nullptr);
    EXPECT_EQ (c.getSelector().getParentComponent(), nullptr) << "kept for the next opening";
}

TEST_F (ColorPickerTest, EscapeInTheFullDialogClosesAndReportsOnce)
{
    showInWindow();
    // A window 300 wide cannot hold the 320 wide pointing panel, so the chip uses the full layout.
    app->setSize (300, 500);
    auto& c = addChip (true);
    c.setBounds (200, 300, 23, 23);

    // This click returns with the panel still open, so the steps simply follow it instead of going
    // through whileOpen.
    click (c, chipCentre());
    ASSERT_NE (c.getPanel(), nullptr);
    EXPECT_FALSE (c.usesPointingLayout());
    EXPECT_EQ (c.getPanel()->getBounds(), app->getLocalBounds());
    EXPECT_EQ (c.getPanel()->getParentComponent(), app.get());

    // Calls the handler directly, since the open panel covers the chip and a real click would not
    // reach it.
    c.buttonClicked (&c);
    EXPECT_TRUE (listener.colours.isEmpty()) << "the chip does nothing while the panel is open";

    // Closing the full dialog reports the colour even though it has not changed, unlike the
    // pointing one. With the panel gone, the next escape is left unhandled.
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), c.getPanel()));
    EXPECT_EQ (listener.colours.size(), 1);
    EXPECT_EQ (c.getPanel(), nullptr);
    EXPECT_FALSE (c.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));
    runPendingMessages();
    EXPECT_EQ (listener.colours.size(), 1);
}

TEST_F (ColorPickerTest, RowWritesANewColourThenReportsAndIgnoresTheSameOne)
{
    PackedColor word = packed::make (0xff, 1, 1, 1);
    SxLabelColorPicker row ("chalkColor", "Color", &word, true, false);
    listener.field = &word;
    row.listener = &listener;

    // The row compares with the word it is bound to, and an equal colour ends there without a
    // report.
    row.setColor (word);
    EXPECT_TRUE (listener.colours.isEmpty());

    // The row acts as the listener of its own chip, so this call stands for a pick. It stores the
    // word, updates the chip and passes the chip on as the sender.
    row.colorPicked (&row.getChip(), halfTransparentRed);
    EXPECT_EQ (word, halfTransparentRed);
    ASSERT_EQ (listener.colours.size(), 1);
    EXPECT_EQ (listener.fieldWhenTold[0], halfTransparentRed);
    EXPECT_EQ (listener.pickers[0], &row.getChip());
    EXPECT_EQ (row.getChip().getColour(), SxColorPicker::unpack (halfTransparentRed));
    // The chip's name joins the row's name, chalkColor, and its caption, Color.
    EXPECT_EQ (row.getChip().getName(), juce::String ("chalkColorColor"));
}

TEST_F (ColorPickerTest, ChipSliderStoresThePickedColourBeforeTellingItsListener)
{
    PackedColor paper = packed::make (0xff, 5, 5, 5), tint = packed::make (0xff, 7, 7, 7);
    // The row keeps the address of paper and writes through it, so the word has to outlive the
    // row.
    SxColorChipSelectionSlider row ("canvasSlider", nullptr, "Paper Color", &paper, false, false);
    RecordingControlListener control;
    row.listener = &control;

    EXPECT_EQ (row.getChip().getColour(), juce::Colour (0xff87cefa)) << "until the first refresh";
    row.refreshFromModel();
    EXPECT_EQ (row.getChip().getColour(), juce::Colour (5, 5, 5));

    row.colorPicked (&row.getChip(), packed::make (0xff, 90, 80, 70));
    EXPECT_EQ (paper, packed::make (0xff, 90, 80, 70));
    // The listener hears of the row, not of the chip inside it.
    EXPECT_EQ (control.senders, juce::Array<juce::Component*> ({ &row }));
    EXPECT_EQ (row.getChip().getColour(), juce::Colour (90, 80, 70));

    // Binding only switches the word the row works on; the refresh after it brings the new colour
    // to the chip.
    row.bindColor (&tint);
    row.refreshFromModel();
    EXPECT_EQ (row.getChip().getColour(), juce::Colour (7, 7, 7));
}
