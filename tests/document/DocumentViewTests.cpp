/*
 * Drives the document view directly and checks the scale, offset, pixels and pointer list that
 * result. The fixture makes a 1500 x 1000 picture but does not show it, so a test can look at the
 * empty view first and call showPicture when it is ready. Pointer events go straight to the mouse
 * methods. Animated zooms are stepped by replacing the view's clock and calling timerCallback by
 * hand, so the expected scales do not depend on real time.
 */
#include "DocumentTestSupport.h"
#include "document/SxPanTool.h"

using namespace lumivale::test;

namespace
{
    struct DocumentViewTest : public DocumentUiTest
    {
        void SetUp() override
        {
            DocumentUiTest::SetUp();
            picture.reset (makeTestPicture (1500, 1000));
        }

        // The document point under the view centre.
        juce::Point<float> centrePoint() const
        {
            // Read before and after a zoom: if the zoom is anchored at the view centre, this point
            // does not change.
            return view->viewToDocument ({ (float) view->getWidth() / 2.0f, (float) view->getHeight() / 2.0f });
        }

        SxOwned<SxImageRgbaBytes> picture;
    };
}

TEST_F (DocumentViewTest, ZoomLadderStepsAndKeepsTheViewCentre)
{
    // A scale between two steps goes to the neighbouring step rather than being multiplied: 0.8
    // goes in to 1, and 3 goes out to 2. Zooming in tops out at 8, so 12 comes down to 8, while
    // zooming out from 20 lands on 16.
    struct Case { float from; bool in; float to; };
    const Case cases[] = { { 1, true, 2 }, { 0.8f, true, 1 }, { 4, true, 8 }, { 12, true, 8 }, { 0.1f, true, 0.125f },
                           { 1, false, 0.75f }, { 20, false, 16 }, { 0.2f, false, 0.125f }, { 3, false, 2 },
                           { 0.5f, false, 0.25f } };
    docApp->showPicture (*picture);

    for (const auto& c : cases)
    {
        // The uneven offset puts the centre off the picture at small scales: at 0.1 the centre of
        // the 500 x 400 view is at document x (250 - 37) / 0.1 = 2130, past the picture's 1500,
        // and it must still be kept.
        view->setTransform (c.from, 37.0f, -12.0f);
        const auto before = centrePoint();
        c.in ? view->zoomIn() : view->zoomOut();
        EXPECT_FLOAT_EQ (view->getScale(), c.to) << c.from << (c.in ? " in" : " out");
        EXPECT_NEAR (centrePoint().x, before.x, 1e-3) << c.from;
        EXPECT_NEAR (centrePoint().y, before.y, 1e-3) << c.from;
    }

    // zoomTo goes to the step above, and keeps part of the picture in view.
    for (auto [x, expected] : { std::pair<float, float> { 1, 2 }, { 0.1f, 0.125f }, { 5, 8 } })
    {
        // Each round starts from 0.5, so the step reached follows from the argument and not from
        // the current scale. A value that is itself a step moves on: 1 gives 2.
        view->setTransform (0.5f, 10.0f, 10.0f);
        view->zoomTo (false, x);
        EXPECT_FLOAT_EQ (view->getScale(), expected) << x;
    }
}

TEST_F (DocumentViewTest, FitsCentresAndShowsActualSize)
{
    view->setSize (1000, 800);
    view->fitToView (false);
    EXPECT_FLOAT_EQ (view->getScale(), 1.0f) << "no picture, no fit";

    docApp->showPicture (*picture);
    // The fit takes 95 % of the tighter side: 1000 / 1500 is less than 800 / 1000, so the width
    // decides and the scale is about 0.633. The picture is then 950 pixels wide, which leaves 25
    // on the left.
    EXPECT_NEAR (view->getScale(), 0.95f * 1000.0f / 1500.0f, 1e-5);
    EXPECT_NEAR (view->getOffset().x, (1000.0f - 1500.0f * view->getScale()) * 0.5f, 1e-3);
    EXPECT_NEAR (view->getOffset().y, (800.0f - 1000.0f * view->getScale()) * 0.5f, 1e-3);

    view->zoomToActualSize();
    EXPECT_EQ (view->getScale(), 1.0f);
    // At scale 1 the picture is larger than the view, so centring gives negative offsets: (1000 -
    // 1500) / 2 and (800 - 1000) / 2.
    EXPECT_EQ (view->getOffset(), juce::Point<float> (-250.0f, -100.0f));

    // Growing the view keeps the picture where it was relative to the centre.
    view->setSize (1100, 800);
    // 100 pixels more width move the centre by 50, and the offset follows from -250 to -200.
    EXPECT_EQ (view->getOffset(), juce::Point<float> (-200.0f, -100.0f));

    const auto bounds = view->getDocumentBounds();
    // Region edges are inclusive, so the last column of a picture 1500 wide is 1499.
    EXPECT_EQ (bounds, ImageRegion::of (0, 0, 1499, 999));
    EXPECT_FLOAT_EQ (view->getSizeFactor(), 1500.0f / 1024.0f);
}

// The panels slide in after a photo opened at start-up: a fitted picture stays
// fitted while the view shrinks, a picture the user zoomed or moved stays put.
TEST_F (DocumentViewTest, AFittedPictureStaysFittedWhenTheViewIsResized)
{
    view->setSize (1000, 800);
    docApp->showPicture (*picture);
    view->fitToView (false);

    view->setSize (700, 500);
    // Still fitted, so the scale is worked out again for the new size; the width is the tighter
    // side here too.
    EXPECT_NEAR (view->getScale(), 0.95f * 700.0f / 1500.0f, 1e-5);
    EXPECT_NEAR (view->getOffset().x, (700.0f - 1500.0f * view->getScale()) * 0.5f, 1e-3);
    EXPECT_NEAR (view->getOffset().y, (500.0f - 1000.0f * view->getScale()) * 0.5f, 1e-3);

    // Any pan ends the fitted state. From then on a resize keeps the scale and only shifts the
    // offset by half the growth, here (800 - 700) / 2 = 50.
    juce::Point<float> move (30.0f, 0.0f);
    view->panBy (move);
    const float scale = view->getScale();
    const auto offset = view->getOffset();
    view->setSize (800, 500);
    EXPECT_EQ (view->getScale(), scale);
    EXPECT_EQ (view->getOffset(), offset + juce::Point<float> (50.0f, 0.0f));
}

TEST_F (DocumentViewTest, PanningStopsWithPartOfThePictureInView)
{
    view->setSize (1000, 800);
    docApp->showPicture (*picture);
    view->setTransform (0.5f, 100.0f, 100.0f);

    // panBy takes its argument by reference and changes it, hence the named variables.
    juce::Point<float> right (5000.0f, 0.0f);
    view->panBy (right);
    // 45 pixels of the picture must stay in view, so its left edge stops at 1000 - 45 = 955.
    EXPECT_EQ (view->getOffset().x, 1000.0f - 45.0f);
    // The movement is set to zero on the axis that hit the limit, which tells the caller that the
    // pan was stopped.
    EXPECT_EQ (right.x, 0.0f);

    juce::Point<float> left (-9000.0f, 0.0f);
    view->panBy (left);
    // The same limit on the other side: the picture is 750 pixels wide at this scale, so its right
    // edge stops 45 pixels into the view.
    EXPECT_EQ (view->getOffset().x + 1500.0f * 0.5f, 45.0f);

    juce::Point<float> small (10.0f, -20.0f);
    // Back to a place away from the limits, where a pan is applied in full.
    view->setTransform (0.5f, 100.0f, 100.0f);
    view->panBy (small);
    EXPECT_EQ (view->getOffset(), juce::Point<float> (110.0f, 80.0f));
}

TEST_F (DocumentViewTest, PictureRectangleAndRepaintedRegion)
{
    // 1500 * 0.5 = 750 pixels, numbered 0 to 749 because the edges are inclusive.
    EXPECT_EQ (GenericAppDocument::pictureRectAtScale (1500, 1000, 0.5f), ImageRegion::of (0, 0, 749, 499));
    // A side one pixel long is scaled as any other, never left at one pixel.
    const struct { int w, h; float scale; ImageRegion expected; } oneAcross[] = {
        { 1, 1, 3.0f, ImageRegion::of (0, 0, 2, 2) },
        { 1, 1, 400.0f, ImageRegion::of (0, 0, 399, 399) },
        { 3000, 1, 0.25f, ImageRegion::of (0, 0, 749, 0) },
        { 1, 3000, 0.25f, ImageRegion::of (0, 0, 0, 749) },
        { 3000, 1, 8.0f, ImageRegion::of (0, 0, 23999, 7) },
    };

    for (const auto& c : oneAcross)
        EXPECT_EQ (GenericAppDocument::pictureRectAtScale (c.w, c.h, c.scale), c.expected) << c.w << " x " << c.h << " at " << c.scale;

    // A thin picture keeps its proportions inside the truncated sizes.
    const auto thin = GenericAppDocument::pictureRectAtScale (301, 3, 0.5f);
    // 301 * 0.5 = 150.5 is cut to 150 pixels and 3 * 0.5 = 1.5 to one pixel; with inclusive edges
    // the differences are 149 and 0.
    EXPECT_EQ (thin.right - thin.left, 149.0f);
    EXPECT_EQ (thin.bottom - thin.top, 0.0f);

    // Region (10.4 .. 20.2) at scale 2 offset 5 covers view pixels 25 .. 48.
    const auto r = GenericAppDocument::viewRectForRegion (ImageRegion::of (10.4f, 10.4f, 20.2f, 20.2f), 2.0f, 5.0f, 5.0f);
    // The left edge 10.4 * 2 + 5 = 25.8 is rounded down, so that a partly covered pixel is
    // repainted too.
    EXPECT_EQ (r, juce::Rectangle<int> (25, 25, 24, 24));

    EXPECT_EQ (view->getImageRectInView(), ImageRegion::of (0, 0, 0, 0));
    docApp->showPicture (*picture);
    view->setTransform (0.5f, 10.5f, 20.0f);
    // The fractional offset is kept, not rounded: 10.5 + 749 = 759.5.
    EXPECT_EQ (view->getImageRectInView(), ImageRegion::of (10.5f, 20, 759.5f, 519));
}

// Each side is drawn within a pixel of its size at the scale, from the
// picture's corner, however thin the picture: tools map points by the scale.
TEST_F (DocumentViewTest, AThinPictureIsDrawnAtItsScale)
{
    // The shapes are extreme on purpose. Fitting one side and deriving the other from the
    // proportion would put the thin side out by more than a pixel.
    const struct { int w, h; } pictures[] = { { 2, 1500 }, { 1500, 2 }, { 3, 4000 }, { 4000, 3 }, { 20, 3000 },
                                              { 3000, 20 }, { 10, 1501 }, { 100, 6000 }, { 6000, 100 }, { 6000, 1000 } };

    for (const auto& p : pictures)
        for (float s : { 0.125f, 0.25f, 0.3f, 0.5f, 1.0f, 2.0f, 8.0f })
        {
            const auto r = GenericAppDocument::pictureRectAtScale (p.w, p.h, s);
            // The edges are inclusive, so a size is the difference plus one.
            const float w = r.right - r.left + 1.0f, h = r.bottom - r.top + 1.0f;
            const float exactW = (float) p.w * s, exactH = (float) p.h * s;
            // The error must stay below one pixel, yet a side never vanishes: 2 pixels at 0.125
            // are 0.25 exactly and are drawn as 1, an error of 0.75.
            EXPECT_TRUE (r.left == 0.0f && r.top == 0.0f && w >= 1.0f && h >= 1.0f
                         && std::abs (w - exactW) < 1.0f && std::abs (h - exactH) < 1.0f)
                << p.w << " x " << p.h << " at " << s << " is drawn " << w << " x " << h << " at " << r.left << ", "
                << r.top << " for " << exactW << " x " << exactH;
        }
}

// What is drawn where documentToView puts it: the colour bands of a thin
// picture, either way round, under their document points.
TEST_F (DocumentViewTest, AThinPictureShowsEachPointWhereTheViewMapsIt)
{
    // At scale 0.25 the 600 pixels of length become 150, so each band is 15 view pixels long, and
    // the 2 pixels across shrink to half a pixel, drawn as one.
    const int bands = 10, bandLength = 60, across = 2;
    view->setSize (400, 400);

    for (bool tall : { true, false })
    {
        const int w = tall ? across : bands * bandLength, h = tall ? bands * bandLength : across;
        SxOwned<SxImageRgbaBytes> thin (new SxImageRgbaBytes (w, h));

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                thin->setPixel (packed::make (255, (uint8_t) (20 * ((tall ? y : x) / bandLength)), 100, 200), x, y);

        docApp->showPicture (*thin);
        view->setTransform (0.25f, 10.0f, 20.0f);
        const auto shown = paintToImage (*view);

        for (int band = 0; band < bands; ++band)
        {
            // The middle of a band is about 7 view pixels from its neighbours, so blending where
            // bands meet does not touch the sample.
            const float along = (float) (band * bandLength + bandLength / 2);
            const auto p = view->documentToView (tall ? juce::Point<float> (1.0f, along) : juce::Point<float> (along, 1.0f));
            EXPECT_EQ (shown.getPixelAt ((int) p.x, (int) p.y).toDisplayString (true),
                       juce::Colour ((juce::uint8) (20 * band), 100, 200).toDisplayString (true))
                << (tall ? "tall" : "wide") << ", band " << band << " at " << p.x << ", " << p.y;
        }
    }
}

TEST_F (DocumentViewTest, ZoomAnimationRunsOnItsClockAndAZoomReplacesIt)
{
    juce::uint32 now = 5000;
    view->clock = [&now] { return now; };
    view->setSize (1000, 800);
    docApp->showPicture (*picture);
    view->setTransform (0.25f, 0.0f, 0.0f);

    view->fitToView (true);
    EXPECT_TRUE (view->isAnimating());
    view->timerCallback (GenericAppDocument::zoomTimerId);
    // The first tick only records the start time, so the scale has not moved yet.
    EXPECT_FLOAT_EQ (view->getScale(), 0.25f) << "the first tick starts the clock";

    now += 200;
    view->timerCallback (GenericAppDocument::zoomTimerId);
    const float fit = 0.95f * 1000.0f / 1500.0f;
    // 200 ms is half of the run. The easing is a quarter sine, so the scale has covered sin(45°),
    // about 0.71 of the way: roughly 0.52 between 0.25 and 0.633.
    EXPECT_NEAR (view->getScale(), 0.25f + (fit - 0.25f) * std::sin (juce::MathConstants<float>::halfPi * 0.5f), 1e-4);
    EXPECT_TRUE (view->isAnimating());

    // A second animated zoom starts from where the first one was.
    view->animateZoomAt ({ 500.0f, 400.0f }, true, 2.0f);
    // The replacing zoom needs a first tick of its own to start its clock; the 400 ms that finish
    // it count from here.
    view->timerCallback (GenericAppDocument::zoomTimerId);
    now += 400;
    view->timerCallback (GenericAppDocument::zoomTimerId);
    EXPECT_FLOAT_EQ (view->getScale(), 2.0f);
    EXPECT_FALSE (view->isAnimating());
}

TEST_F (DocumentViewTest, PointerListFollowsPressesAndReleasesWithOrWithoutAPicture)
{
    const auto press = pointerEvent (*view, { 50, 50 }, { 50, 50 });
    view->mouseDown (press);
    view->mouseUp (press);
    // Without a picture a press must not leave an entry behind after its release.
    EXPECT_TRUE (view->getActivePointers().isEmpty());

    docApp->showPicture (*picture);
    view->mouseDown (press);
    view->mouseDown (press);
    // Two presses without a release between them add two entries, and the single release below has
    // to clear both.
    EXPECT_EQ (view->getActivePointers().size(), 2);
    view->mouseDrag (pointerEvent (*view, { 70, 60 }, { 50, 50 }));
    EXPECT_EQ (view->getActivePointers().getReference (0).position, juce::Point<float> (70, 60));
    view->mouseUp (press);
    EXPECT_TRUE (view->getActivePointers().isEmpty());
}

TEST_F (DocumentViewTest, PanToolWaitsForTheDragThresholdAndDoubleClickZooms)
{
    view->setSize (1000, 800);
    docApp->showPicture (*picture);
    SxPanTool pan ("panTool");
    // The tool lives on this test's stack and the main component outlives it, so it must stop
    // being current before the test ends. The button click at the end does that.
    docApp->setCurrentTool (&pan);
    const auto start = view->getOffset();

    const juce::Point<float> down (300, 300);
    view->mouseDown (pointerEvent (*view, down, down));
    view->mouseDrag (pointerEvent (*view, { 306, 305 }, down));
    // (6, 5) is about 7.8 pixels from the press, just under the threshold.
    EXPECT_EQ (view->getOffset(), start) << "within 8 pixels";
    view->mouseDrag (pointerEvent (*view, { 312, 300 }, down));
    // Once past the threshold the whole distance from the press is applied, so the picture catches
    // up with the pointer instead of lagging 8 pixels behind.
    EXPECT_EQ (view->getOffset(), start + juce::Point<float> (12, 0));
    view->mouseDrag (pointerEvent (*view, { 314, 301 }, down));
    EXPECT_EQ (view->getOffset(), start + juce::Point<float> (14, 1));
    view->mouseUp (pointerEvent (*view, { 314, 301 }, down));

    // Near the 85 % fit a double click zooms towards the point, else it fits.
    const float f85 = 0.85f * 1000.0f / 1500.0f;
    // Exactly the 85 % fit, about 0.567, so the double click doubles it to about 1.133.
    view->setTransform (f85, 0, 0);
    view->mouseDown (pointerEvent (*view, down, down, 2));
    view->mouseUp (pointerEvent (*view, down, down, 2));
    EXPECT_TRUE (view->isAnimating());
    juce::uint32 now = 100;
    // The clock may be replaced after the zoom has begun, because the start time is only taken at
    // the first tick.
    view->clock = [&now] { return now; };
    view->timerCallback (GenericAppDocument::zoomTimerId);
    now += 500;
    view->timerCallback (GenericAppDocument::zoomTimerId);
    EXPECT_NEAR (view->getScale(), 2.0f * f85, 1e-5);

    // At about 1.133 the scale is no longer near the 85 % fit, so this double click goes back to
    // the 95 % fit.
    view->mouseDown (pointerEvent (*view, down, down, 2));
    view->mouseUp (pointerEvent (*view, down, down, 2));
    view->timerCallback (GenericAppDocument::zoomTimerId);
    now += 500;
    view->timerCallback (GenericAppDocument::zoomTimerId);
    EXPECT_NEAR (view->getScale(), 0.95f * 1000.0f / 1500.0f, 1e-5);

    // Switching the tool off through its button leaves no current tool.
    pan.buttonClicked (&pan);
    EXPECT_EQ (docApp->getCurrentTool(), nullptr);
    EXPECT_EQ (view->getCurrentTool(), nullptr);
    EXPECT_FALSE (pan.isActive());
}

TEST_F (DocumentViewTest, APressThatClosesAMenuLeavesThePictureAlone)
{
    view->setSize (1000, 800);
    docApp->showPicture (*picture);
    SxPanTool pan ("panTool");
    docApp->setCurrentTool (&pan);
    const auto start = view->getOffset();
    const juce::Point<float> down (300, 300);

    // Used twice: first with the menu open, then with it closed, when clearing the flag changes
    // nothing.
    auto pressAndDrag = [&]
    {
        view->mouseDown (pointerEvent (*view, down, down));
        view->mouseDrag (pointerEvent (*view, { 340, 300 }, down));
        docApp->menuBarOpen = false;   // the menu bar's message arrives while the button is held
        // The menu already counts as closed here, but the press began while it was open, so the
        // rest of that gesture must still be ignored.
        view->mouseDrag (pointerEvent (*view, { 360, 300 }, down));
        view->mouseUp (pointerEvent (*view, { 360, 300 }, down));
    };

    docApp->menuBarOpen = true;
    pressAndDrag();
    EXPECT_EQ (view->getOffset(), start);
    EXPECT_TRUE (view->getActivePointers().isEmpty());

    // The next press is the user's own again.
    pressAndDrag();
    // The full 360 - 300 = 60 pixels, with nothing left over from the ignored gesture.
    EXPECT_EQ (view->getOffset(), start + juce::Point<float> (60, 0));
    // Releases the tool before it goes out of scope, as the main component lives longer.
    docApp->setCurrentTool (nullptr);
}

TEST_F (DocumentViewTest, ARenderThreadBeingStoppedGivesUpTheViewLock)
{
    docApp->showPicture (*picture);
    SxOwned<SxImageRgbaBytes> result (makeTestPicture (1500, 1000));

    // Its setter waits for the message thread, which is busy stopping it.
    struct Renderer : public juce::Thread
    {
        Renderer (GenericAppDocument& v, SxImageRgbaBytes& i) : juce::Thread ("render"), view (v), image (i) {}
        void run() override
        {
            // Signalled before the view is called, so that the stop below is asked for only once
            // the thread is running.
            started.signal();
            view.setRenderedImage (&image);
            view.updateImageRegion (ImageRegion::of (0, 0, 10, 10));
        }
        GenericAppDocument& view;
        SxImageRgbaBytes& image;
        juce::WaitableEvent started;
    };

    Renderer renderer (*view, *result);
    renderer.startThread();
    ASSERT_TRUE (renderer.started.wait (5000));
    // This blocks the message thread, so the renderer cannot be given the lock; it has to notice
    // the request to exit and return. stopThread gives false if it had to kill the thread after
    // the 20 seconds.
    EXPECT_TRUE (renderer.stopThread (20000)) << "the thread stops without being killed";
    // Only result still holds the image, so the view took no reference to it.
    EXPECT_EQ (result->getReferenceCount(), 1) << "no image work without the lock";
}

TEST_F (DocumentViewTest, BackgroundShowsThroughTransparentPicturesInTheUsersColour)
{
    SxOwned<SxImageRgbaBytes> clear (new SxImageRgbaBytes (100, 100));
    // Alpha is 0 throughout, so what shows inside the picture's area is the background alone.
    clear->fill (packed::make (0, 0, 0, 0));
    docApp->showPicture (*clear);
    view->setTransform (1.0f, 50.0f, 50.0f);
    auto* user = docApp->getSettings()->getUserSettings();

    // With alpha 0 there is no user colour, and the checkerboard is drawn instead.
    user->setValue ("backgroundColor.alpha", 0);
    auto shown = paintToImage (*view);
    // Both points are inside the picture, which starts at (50, 50), and 8 pixels apart, so they
    // fall on squares of different shade.
    const auto a = shown.getPixelAt (52, 52), b = shown.getPixelAt (60, 52);
    EXPECT_NE (a, b) << "a checkerboard";
    EXPECT_EQ (a.getRed(), a.getBlue()) << "grey";
    EXPECT_EQ (shown.getPixelAt (20, 20).getAlpha(), 0) << "nothing outside the picture's shadow";

    user->setValue ("backgroundColor.red", 200);
    user->setValue ("backgroundColor.green", 10);
    user->setValue ("backgroundColor.blue", 20);
    user->setValue ("backgroundColor.alpha", 255);
    shown = paintToImage (*view);
    // The two points that differed before now match, so the colour replaces the checkerboard
    // rather than tinting it.
    EXPECT_EQ (shown.getPixelAt (52, 52), juce::Colour (200, 10, 20));
    EXPECT_EQ (shown.getPixelAt (60, 52), juce::Colour (200, 10, 20));
    // Takes the colour out of the user settings again, so that it does not outlast this test.
    user->removeValue ("backgroundColor.red");
    user->removeValue ("backgroundColor.green");
    user->removeValue ("backgroundColor.blue");
    user->removeValue ("backgroundColor.alpha");
}
