/*
 * Checks the button family: badge counts, press and release reports, file drops, image placement,
 * captions and the shades painted for each mouse state. Behaviour tests put the button inside the
 * fixture's app and send mouse events or drops through its helpers, then look at the app's reports
 * or at a small recording listener. Painting tests need no window: they render into an image and
 * compare single pixels. Placement rules are static functions, so they are checked with plain
 * numbers before the painted result is.
 */
#include "UiTestFixture.h"
#include "ui/SxCheckbox.h"
#include "ui/SxColorButton.h"
#include "ui/SxNotifyButton.h"
#include "ui/SxRoundRectangleButton.h"
#include "ui/SxScaleToFillImageButton.h"
#include "ui/SxThreeImageButton.h"

using lumivale::test::UiTest;
using ButtonTest = UiTest;

namespace
{
    juce::Image squareImage (int size)
    {
        // The image is created without being cleared, because the next line fills its whole area.
        juce::Image image (juce::Image::ARGB, size, size, false);
        image.clear (image.getBounds(), juce::Colours::orange);
        return image;
    }

    struct ChangeRecorder : SxControlChangedCallback
    {
        // Keeps each sender, repeats included, so a test can tell one report from two.
        void controlChanged (juce::Component* sender) override { senders.add (sender); }
        juce::Array<juce::Component*> senders;
    };
}

TEST_F (ButtonTest, NotifyBadgeClampsItsCountAndHidesAtZero)
{
    SxNotifyButton button ("newsButton", {}, "News");
    EXPECT_FALSE (button.getBadge().isVisible());

    struct Case { int given; int stored; const char* shown; bool visible; };

    // Counts are held to 0 to 9, so 12 becomes 9 and -3 becomes 0. The last case follows the
    // hidden one on purpose: it shows that the badge comes back after a zero.
    for (const auto& c : { Case { 12, 9, "9", true }, Case { -3, 0, "0", false }, Case { 1, 1, "1", true } })
    {
        button.setCount (c.given);
        EXPECT_EQ (button.getCount(), c.stored) << c.given;
        EXPECT_EQ (button.getBadgeLabel().getText(), c.shown) << c.given;
        EXPECT_EQ (button.getBadge().isVisible(), c.visible) << c.given;
        EXPECT_EQ (button.getBadgeLabel().isVisible(), c.visible) << c.given;
    }

    // Integer halves give 25 + 3 = 28 and 15 - 4 = 11, so the badge's corner lies right of and
    // above the button's centre.
    EXPECT_EQ (button.getBadge().getBounds(), juce::Rectangle<int> (51 / 2 + 3, 30 / 2 - 4, 16, 16));
}

TEST_F (ButtonTest, MainMenuButtonReportsPressReleaseAndTheExitAfterAPress)
{
    showInWindow();

    auto* button = new SxMainMenuButton ("originalButton", squareImage (40), "Show the original");
    app->addAndMakeVisible (button);
    button->setTopLeftPosition (100, 100);
    EXPECT_EQ (button->getBounds().getWidth(), 51);
    EXPECT_EQ (button->getIcon().getBounds(), juce::Rectangle<int> (15, 5, 20, 20));

    auto pressAndLeave = [&]
    {
        move (*button, { 10, 10 });
        press (*button, { 10, 10 });
        release (*button, { 10, 10 });
        // Moving onto the app takes the mouse off the button, which is the exit that gets reported
        // after a press.
        move (*app, { 5, 5 });
    };

    pressAndLeave();
    EXPECT_TRUE (app->reports.isEmpty()) << "without the flag only the library's click happens";

    button->reportsPressAndRelease = true;
    move (*button, { 10, 10 });
    move (*app, { 5, 5 });
    EXPECT_TRUE (app->reports.isEmpty()) << "in and out without a press";

    pressAndLeave();
    // One report each for the press, the release and the exit. The exit also clears the press
    // mark, so a later pass of the mouse reports nothing.
    EXPECT_EQ (app->reports, juce::StringArray ({ "originalButton", "originalButton", "originalButton" }));
    EXPECT_FALSE (button->isPressMarked());

    app->reports.clear();
    button->setEnabled (false);
    pressAndLeave();
    EXPECT_TRUE (app->reports.isEmpty());
}

TEST_F (ButtonTest, ScaleToFillButtonTakesOnlyPhotoFiles)
{
    SxScaleToFillImageButton button ("presetThumbnail");

    struct Case { juce::StringArray files; bool interested; };
    // One photo among the files is enough. The extension is compared as a whole and without regard
    // to case, so Jpeg and CR2 pass but jpgx does not, and an empty list is refused.
    const Case cases[] = {
        { { "/tmp/notes.txt", "/tmp/photo.Jpeg" }, true },
        { { "/tmp/photo.jpgx" }, false },
        { { "/tmp/a.CR2" }, true },
        { {}, false },
    };

    // The flag is off by default and outranks the extension, so even a jpg is refused here.
    EXPECT_FALSE (button.isInterestedInFileDrag ({ "/tmp/photo.jpg" })) << "refused while acceptsFileDrops is false";

    button.acceptsFileDrops = true;

    for (const auto& c : cases)
        EXPECT_EQ (button.isInterestedInFileDrag (c.files), c.interested) << c.files.joinIntoString (" ");
}

TEST_F (ButtonTest, ADropHandsTheFirstPathToTheListener)
{
    showInWindow();

    struct DropRecorder : SxFileDropCallback
    {
        void fileDropped (const juce::File& file) override { files.add (file); }
        juce::Array<juce::File> files;
    } recorder;

    auto* button = new SxScaleToFillImageButton ("dropButton");
    button->acceptsFileDrops = true;
    button->dropListener = &recorder;
    app->addAndMakeVisible (button);
    button->setBounds (50, 50, 100, 60);

    // The photo in second place gets the drop accepted, but the listener is called once and
    // receives the first path, whatever its type.
    dropFiles (*button, { 10, 10 }, { "/tmp/notes.txt", "/tmp/photo.Jpeg" });
    ASSERT_EQ (recorder.files.size(), 1);
    EXPECT_EQ (recorder.files[0], juce::File ("/tmp/notes.txt"));
}

TEST_F (ButtonTest, ProportionalImagesCoverOrFitAsTheirButtonSays)
{
    struct Case { int iw, ih, w, h; juce::Rectangle<int> cover, leftFit; };
    // Cover scales by the larger ratio and centres the image: a 100 pixel square in 100 x 50 keeps
    // its size at y = (50 - 100) / 2 = -25. Left fit scales by the smaller ratio, giving 50 x 50
    // against the left edge, centred only vertically. In the last row (31 - 190) / 2 is -79.5,
    // which becomes -79.
    const Case cases[] = {
        { 100, 100, 100, 50, { 0, -25, 100, 100 }, { 0, 0, 50, 50 } },
        { 100, 100, 50, 100, { -25, 0, 100, 100 }, { 0, 25, 50, 50 } },
        { 32, 32, 190, 31, { 0, -79, 190, 190 }, { 0, 0, 31, 31 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (SxScaleToFillImageButton::coverPlacement (c.iw, c.ih, c.w, c.h), c.cover) << c.w << "x" << c.h;
        EXPECT_EQ (SxCheckboxImageButton::leftFitPlacement (c.iw, c.ih, c.w, c.h), c.leftFit) << c.w << "x" << c.h;
    }
}

TEST_F (ButtonTest, ImageButtonsPaintTheirImageWhereTheyPlaceIt)
{
    const auto image = squareImage (100);
    const juce::Colour none (0x00000000);

    SxScaleToFillImageButton cover ("cover");
    cover.setSize (100, 50);
    cover.setImages (false, true, true, image, 1.0f, none, image, 1.0f, none, image, 1.0f, none);
    const auto covered = paintToImage (cover);
    // Two opposite corners in orange show that the square image covers the wide button with no gap
    // at either end.
    EXPECT_EQ (covered.getPixelAt (0, 0), juce::Colours::orange);
    EXPECT_EQ (covered.getPixelAt (99, 49), juce::Colours::orange);

    SxCheckboxImageButton box ("box");
    box.setSize (190, 31);
    box.setImages (false, true, true, image, 1.0f, none, image, 1.0f, none, image, 1.0f, none);
    const auto boxed = paintToImage (box);
    // The fitted image is 31 pixels wide, so x = 15 lies inside it and x = 60 falls on the
    // untouched, transparent part.
    EXPECT_EQ (boxed.getPixelAt (15, 15), juce::Colours::orange);
    EXPECT_EQ (boxed.getPixelAt (60, 15).getAlpha(), 0);
}

TEST_F (ButtonTest, CheckboxTogglesOnAClickOnItsCaptionAndTellsOnce)
{
    showInWindow();

    ChangeRecorder recorder;
    auto* checkbox = new SxCheckbox ("showToolTips", "Show tooltips", &recorder);
    app->addAndMakeVisible (checkbox);
    checkbox->setTopLeftPosition (20, 20);

    EXPECT_FALSE (checkbox->isChecked());
    // The caption starts 32 pixels in and leaves another 32 free at the right, so it is 190 - 64 =
    // 126 wide.
    EXPECT_EQ (checkbox->getLabel().getBounds(), juce::Rectangle<int> (32, 1, 190 - 32 - 32, 30));

    checkbox->setChecked (true);
    EXPECT_TRUE (checkbox->isChecked());
    EXPECT_TRUE (recorder.senders.isEmpty()) << "setChecked tells nobody";

    // The label's bounds are relative to the checkbox, so their centre can serve directly as the
    // click position. The box was checked above, so this click clears it.
    click (*checkbox, checkbox->getLabel().getBounds().getCentre());
    EXPECT_FALSE (checkbox->isChecked());
    EXPECT_EQ (recorder.senders, juce::Array<juce::Component*> ({ checkbox }));
}

TEST_F (ButtonTest, ThreeImageButtonSlicesAndHighlight)
{
    // End slices given as 12 take up 6 pixels each, which leaves 100 - 12 = 88 for the middle and
    // puts the right end at 94.
    const auto pieces = SxThreeImageButton::pieceBounds (100, 27, 12, 12);
    EXPECT_EQ (pieces[0], juce::Rectangle<int> (0, 0, 6, 27));
    EXPECT_EQ (pieces[1], juce::Rectangle<int> (6, 0, 88, 27));
    EXPECT_EQ (pieces[2], juce::Rectangle<int> (94, 0, 6, 27));

    SxThreeImageButton apply ("applyButton", "Apply", true);
    EXPECT_TRUE (apply.showsActivePieces());
    ASSERT_NE (apply.getLabel(), nullptr);
    EXPECT_EQ (apply.getLabel()->getName(), "applyButtonlabel");

    juce::Component& plain = apply;
    // The call sees just a juce::Component, yet the button must still change its slices to match
    // its enabled state.
    sx::setEnabled (plain, false);
    EXPECT_FALSE (apply.isEnabled());
    EXPECT_FALSE (apply.showsActivePieces()) << "a disabled highlighted button shows the plain slices";
    sx::setEnabled (plain, true);
    EXPECT_TRUE (apply.showsActivePieces());

    // An empty caption creates no label, so getLabel can return null and callers have to check it.
    SxThreeImageButton cancel ("cancelButton", {}, false);
    EXPECT_FALSE (cancel.showsActivePieces());
    EXPECT_EQ (cancel.getLabel(), nullptr);
}

TEST_F (ButtonTest, ColorButtonShadesUnderTheMouseAndWhilePressed)
{
    SxColorButton chip ("colorChip", juce::Colour (61, 43, 31), juce::Colours::white, true);
    chip.setSize (30, 20);

    // Calls paintButton directly with the wanted states, so no mouse is involved. The image starts
    // out transparent, which lets the checks below measure the alpha that was painted.
    auto paintState = [&chip] (bool over, bool down)
    {
        juce::Image image (juce::Image::ARGB, chip.getWidth(), chip.getHeight(), true);
        juce::Graphics g (image);
        chip.paintButton (g, over, down);
        return image;
    };

    // A press adds 90 to each channel: 61, 43, 31 become 151, 133, 121. Hovering adds 50 to red
    // and green but 90 to blue.
    EXPECT_EQ (paintState (false, true).getPixelAt (15, 10), juce::Colour (151, 133, 121));
    EXPECT_EQ (paintState (true, false).getPixelAt (15, 10), juce::Colour (111, 93, 121));
    EXPECT_EQ (paintState (false, false).getPixelAt (15, 10), juce::Colour (61, 43, 31));
    EXPECT_EQ (paintState (false, false).getPixelAt (0, 10), juce::Colours::white);
    // Inside the white outer line runs a second, black one, which the press shade leaves alone.
    EXPECT_EQ (paintState (false, true).getPixelAt (1, 10), juce::Colours::black);

    chip.colour = juce::Colour (0x00000000);
    // With a clear chip colour only the shade itself is left, at alpha 40.
    EXPECT_EQ (paintState (false, true).getPixelAt (15, 10).getAlpha(), 40);

    // A fully transparent frame colour switches the shading off, for the press as well as for
    // hovering.
    chip.frameColour = juce::Colour (0x00ffffff);
    EXPECT_TRUE (paintState (false, true).getPixelAt (15, 10).isTransparent());
    EXPECT_TRUE (paintState (true, false).getPixelAt (15, 10).isTransparent());

    // Grey differs from both frame lines, so pixel 1 shows whether a second line was drawn.
    chip.colour = juce::Colour (0xff808080);
    chip.frameColour = juce::Colours::black;
    const auto blackFramed = paintState (false, false);
    EXPECT_EQ (blackFramed.getPixelAt (0, 10), juce::Colours::black);
    EXPECT_EQ (blackFramed.getPixelAt (1, 10), juce::Colour (0xff808080)) << "an opaque black frame is a single line";
}

TEST_F (ButtonTest, RoundRectangleOutlineIsThickerWhilePressed)
{
    const auto white = packed::make (255, 255, 255, 255);
    const auto black = packed::make (255, 0, 0, 0);
    SxRoundRectangleButton button ("resetButton", "Reset", "Reset the layer", 6, white, white, black, black);
    button.setSize (80, 30);

    EXPECT_EQ (button.getComponentID(), "resetButton");
    ASSERT_NE (button.getLabel(), nullptr);

    auto edgeBrightness = [&button] (bool down)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        button.paintButton (g, false, down);
        // Samples the outermost column at half height, away from the rounded corners, where a
        // thicker outline changes the pixel most directly.
        return image.getPixelAt (0, 15).getBrightness();
    };

    EXPECT_GT (edgeBrightness (true), edgeBrightness (false));
}
