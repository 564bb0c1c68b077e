/*
 * Paints small display components into images and compares single pixels, or reads their geometry
 * and state after a change of size, text or picture. The sample points lie just inside or just
 * past an expected edge, so a band that moves or changes width shows up as a wrong colour. Time is
 * driven by hand: the spinner's timer callback is called directly. The last test follows a modal
 * box from opening to deletion, where the order of press, release and pending messages matters.
 */
#include "UiTestFixture.h"
#include "ui/ActivityIndicator.h"
#include "ui/HorizontalTileComponent.h"
#include "ui/SxColorComponent.h"
#include "ui/SxInputCloseComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxRoundedComponent.h"
#include "ui/WhiteTurquoiseBorderComponent.h"

using lumivale::test::UiTest;
using DisplayComponentTest = UiTest;

namespace
{
    juce::Image solidImage (int width, int height, juce::Colour colour)
    {
        // The pixels need no clearing here because the next line overwrites the whole image.
        juce::Image image (juce::Image::ARGB, width, height, false);
        image.clear (image.getBounds(), colour);
        return image;
    }
}

TEST_F (DisplayComponentTest, LabelTextWidthCountsWhitespaceAndTheLeftBorder)
{
    SxLabel label ("caption", {});
    EXPECT_EQ (label.getTextWidth(), label.getBorderSize().getLeft());

    // The border is given as top, left, bottom, right, so the 9 is the left side; the 5 on the
    // right is not counted.
    label.setBorderSize ({ 1, 9, 1, 5 });
    EXPECT_EQ (label.getTextWidth(), 9);

    label.setText ("ab", juce::dontSendNotification);
    const int word = label.getTextWidth();
    label.setText ("ab  ", juce::dontSendNotification);
    EXPECT_GT (label.getTextWidth(), word) << "trailing spaces take room";

    label.setFont (label.getFont().withHeight (label.getFont().getHeight() * 2.0f));
    // The border must be counted once, not doubled. If "ab" took 12 pixels, word would be 12 + 9 =
    // 21 and the limit 21 * 2 - 9 = 33, which is 24 of text plus 9; the trailing spaces push the
    // real width above it.
    EXPECT_GT (label.getTextWidth(), word * 2 - 9);
}

TEST_F (DisplayComponentTest, ColorComponentReadsThePackedWordAlphaFirst)
{
    SxColorComponent area;
    area.setSize (4, 4);
    EXPECT_EQ (paintToImage (area).getPixelAt (1, 1), juce::Colours::white);

    // The arguments are alpha, red, green, blue. A mix-up of the order would give a different
    // colour from (10, 20, 30).
    area.setColor (packed::make (255, 10, 20, 30));
    EXPECT_EQ (paintToImage (area).getPixelAt (1, 1), juce::Colour (10, 20, 30));
}

TEST_F (DisplayComponentTest, FramesPaintOnlyTheirTwoOutlines)
{
    const juce::Colour turquoise (0xff4ebfd0);

    WhiteTurquoiseBorderComponent thin ("thin");
    thin.setSize (20, 20);
    const auto thinImage = paintToImage (thin);
    // Row 10 is halfway down, so these points cross the left edge alone: white, then turquoise,
    // then a fully transparent inside.
    EXPECT_EQ (thinImage.getPixelAt (0, 10), juce::Colours::white);
    EXPECT_EQ (thinImage.getPixelAt (1, 10), turquoise);
    EXPECT_EQ (thinImage.getPixelAt (2, 10).getAlpha(), 0);

    WhiteTurquoiseThickBorderComponent thick ("thick");
    thick.setSize (20, 20);
    const auto thickImage = paintToImage (thick);
    EXPECT_EQ (thickImage.getPixelAt (1, 10), juce::Colours::white);
    EXPECT_EQ (thickImage.getPixelAt (3, 10), turquoise);
    EXPECT_EQ (thickImage.getPixelAt (4, 10).getAlpha(), 0);
    // Row 18 is the second from the bottom of 20, the mirror of column 1, so the outer white line
    // is checked on another side as well.
    EXPECT_EQ (thickImage.getPixelAt (10, 18), juce::Colours::white);
}

TEST_F (DisplayComponentTest, RoundedComponentMakesItsShadowOnceAtTheFirstPositiveSize)
{
    SxRoundedComponent plate ("plate", true, false, true, false, 4.5f);
    EXPECT_TRUE (plate.getShadowImage().isNull());

    plate.setSize (200, 150);
    const auto shadow = plate.getShadowImage();
    ASSERT_TRUE (shadow.isValid());
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (0, 0, 200, 150));
    // A margin of 30 on every side leaves 200 - 60 = 140 by 150 - 60 = 90.
    EXPECT_EQ (plate.getBodyBounds(), juce::Rectangle<float> (30.0f, 30.0f, 140.0f, 90.0f));

    plate.setSize (300, 220);
    // Comparing two juce::Image objects asks whether they share the same pixel data, so an equal
    // but newly drawn shadow would fail.
    EXPECT_TRUE (plate.getShadowImage() == shadow) << "later sizes stretch the first shadow";

    // Both sides are smaller than the two margins of 30 together, and the body must then be empty.
    plate.setSize (50, 40);
    EXPECT_TRUE (plate.getBodyBounds().isEmpty());
}

TEST_F (DisplayComponentTest, RoundedComponentPaintsBodyHeaderAndFooterBands)
{
    SxRoundedComponent plate ("plate", true, true, false, true, 10.0f);
    plate.setSize (200, 200);
    const auto image = paintToImage (plate);

    EXPECT_EQ (image.getPixelAt (100, 15), juce::Colour (0xff4d4d4d)) << "header band";
    EXPECT_EQ (image.getPixelAt (100, 60), juce::Colour (0xff353535)) << "body";
    EXPECT_EQ (image.getPixelAt (100, 155), juce::Colour (0xff3d3d3d)) << "footer band, 30 above the bottom margin";
    EXPECT_EQ (image.getPixelAt (10, 155), juce::Colour (0xff353535)) << "the footer is inset by 25";
    EXPECT_GT (image.getPixelAt (2, 197).getAlpha(), 0) << "only the top corners are rounded";
}

TEST_F (DisplayComponentTest, TileStripStretchesItsSlicesToItsHeight)
{
    HorizontalTileComponent strip (solidImage (12, 54, juce::Colours::red), solidImage (40, 54, juce::Colours::blue),
                                   solidImage (20, 8, juce::Colours::lime));
    strip.setSize (100, 20);
    const auto image = paintToImage (strip);

    // Row 19 is the last of the strip, so these two points show slices 54 high squeezed into 20.
    // The left slice ends somewhere between columns 2 and 7.
    EXPECT_EQ (image.getPixelAt (2, 19), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (7, 19), juce::Colours::blue);
    // Half of the right slice's 20 pixels is 10, so it begins at column 90: 89 is still the middle
    // and 91 the end.
    EXPECT_EQ (image.getPixelAt (89, 10), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (91, 0), juce::Colours::lime) << "the right end takes half its width, all the height";
    EXPECT_TRUE (strip.hasAllImages());
}

TEST_F (DisplayComponentTest, SpinnerHoldsItsAngleWhileShowingTheStillPicture)
{
    juce::Component parent;
    ActivityIndicator spinner;
    parent.addAndMakeVisible (spinner);
    spinner.setBounds (65, 15, 100, 100);

    spinner.start();
    EXPECT_TRUE (spinner.isTimerRunning());

    // The message loop does not run between these calls, so the real timer adds no steps and the
    // count is exact.
    for (int i = 0; i < 3; ++i)
        spinner.timerCallback();

    EXPECT_EQ (spinner.getStep(), 3);
    const auto turned = spinner.getTransform();
    EXPECT_TRUE (turned.mat00 != 1.0f) << "the picture turned about its centre";

    // While the still picture shows, a tick must change neither the step nor the transform;
    // turning then goes on from step 3.
    spinner.setAlternateImage (true);
    spinner.timerCallback();
    EXPECT_EQ (spinner.getStep(), 3);
    EXPECT_TRUE (spinner.getTransform() == turned);

    spinner.setAlternateImage (false);
    spinner.timerCallback();
    EXPECT_EQ (spinner.getStep(), 4);

    // Twelve more ticks from step 4 make 16, which wraps round to 0.
    for (int i = 0; i < 12; ++i)
        spinner.timerCallback();

    EXPECT_EQ (spinner.getStep(), 0) << "sixteen steps a turn";
    spinner.stop();
    EXPECT_FALSE (spinner.isTimerRunning());
}

TEST_F (DisplayComponentTest, InputCloseComponentClosesOnAClickBesideIt)
{
    showInWindow();

    struct Listener : SxModelInputCallback
    {
        void modelInputChanged (juce::Component* source) override { sources.add (source); }
        juce::Array<juce::Component*> sources;
    } listener;

    auto* about = new SxInputCloseComponent ("aboutBox");
    about->dismissListener = &listener;
    app->addAndMakeVisible (about);
    about->setBounds ("(parent.width / 2) - 150, 100, left + 300, top + 200");
    // This pointer turns null when the component is deleted, which lets the test see the deletion
    // without touching a dead object.
    juce::Component::SafePointer<juce::Component> alive (about);

    EXPECT_TRUE (about->isCurrentlyModal());
    EXPECT_FALSE (app->canvasInputEnabled);

    click (*about, { 150, 100 });
    sx::checkBlockedPressReleased();
    EXPECT_TRUE (listener.sources.isEmpty()) << "a click inside keeps it open";

    // The press outside is not enough to close the box; it closes at the check that follows the
    // release.
    press (*app, { 10, 10 });
    sx::checkBlockedPressReleased();
    EXPECT_TRUE (alive != nullptr);
    release (*app, { 10, 10 });
    sx::checkBlockedPressReleased();

    // The box has been hidden and reported but still exists, since its deletion waits for the
    // message loop. After the pending messages run, about must not be used, so the test looks at
    // alive.
    EXPECT_EQ (listener.sources, juce::Array<juce::Component*> ({ about }));
    EXPECT_TRUE (app->canvasInputEnabled);
    EXPECT_FALSE (about->isVisible());

    runPendingMessages();
    EXPECT_TRUE (alive == nullptr) << "deleted once the event is over";
}
