#include "DocumentTestSupport.h"
#include "document/CropController.h"
#include "document/CropInsideComponent.h"
#include "ui/SxScroller.h"
#include "ui/SxScrollingSegmentController.h"
#include "ui/SxSegmentButton.h"

using namespace lumivale::test;

namespace
{
    struct Recorder : public SxControlChangedCallback
    {
        void controlChanged (juce::Component* sender) override { names.add (sender != nullptr ? sender->getName() : "null"); }
        juce::StringArray names;
    };

    struct CropTest : public UiTest
    {
        // A panel whose editor is editorSide square.
        void open (int photoWidth, int photoHeight, int editorSide = 500)
        {
            openPanel (makeTestPicture (photoWidth, photoHeight), editorSide + 8, editorSide + 106);
        }

        // A panel of that size on the picture, which it takes.
        void openPanel (SxImageRgbaBytes* picture, int width, int height)
        {
            holder.reset();
            delete panel;
            photo.reset (picture);
            holder = std::make_unique<juce::Component>();
            panel = new CropController();
            panel->setPicture (photo.get());
            panel->setListener (&recorder);
            panel->setSize (width, height);
            holder->addAndMakeVisible (panel);
            panel->buildPanel();
            editor = panel->getEditor();
        }

        void TearDown() override
        {
            holder.reset();
            delete panel;
            panel = nullptr;
            UiTest::TearDown();
        }

        // The width and height of the picture Apply makes of the panel as it
        // stands, and the state the main component keeps of it.
        std::pair<int, int> cutSize (ImageRegion* kept = nullptr)
        {
            int mode = -1;
            auto fractions = panel->getCropState (mode);
            SxOwned<SxImageRgbaBytes> cut (CropController::cropPhoto (*photo, fractions, mode));

            if (kept != nullptr)
                *kept = fractions;

            return cut != nullptr ? std::pair (cut->width, cut->height) : std::pair (0, 0);
        }

        // The square the editor holds, measured in the photo's own pixels
        // (what a cut to whole pixels would hide): its sides within a pixel
        // of each other, and a cut of it that is square and not empty; the
        // state the main component keeps of it in kept.
        std::pair<int, int> expectSquareHeld (const char* what, ImageRegion* kept = nullptr)
        {
            int mode = -1;
            const auto f = panel->getCropState (mode);
            const double w = photo->width * (double) (f.right - f.left), h = photo->height * (double) (f.bottom - f.top);
            EXPECT_EQ (mode, 1) << what;
            EXPECT_NEAR (w, h, 1.0) << what << ": the square held is " << w << " x " << h << " photo pixels";

            const auto cut = cutSize (kept);
            EXPECT_GT (cut.first, 0) << what << ": the cut is empty";
            EXPECT_EQ (cut.first, cut.second) << what;
            return cut;
        }

        void pressAt (juce::Point<float> p)  { editor->mouseDown (pointerEvent (*editor, p, p)); down = p; }
        void dragTo (juce::Point<float> p)   { editor->mouseDrag (pointerEvent (*editor, p, down)); }

        SxOwned<SxImageRgbaBytes> photo;
        std::unique_ptr<juce::Component> holder;
        CropController* panel = nullptr;
        CropInsideComponent* editor = nullptr;
        Recorder recorder;
        juce::Point<float> down;
    };
}

TEST_F (CropTest, FitsThePictureInsideItsMargins)
{
    EXPECT_EQ (CropInsideComponent::fitPictureRect (1000, 1000, 500, 500), ImageRegion::of (20, 20, 479, 479));
    EXPECT_EQ (CropInsideComponent::fitPictureRect (10, 10, 30, 30), ImageRegion::of (2, 2, 26, 26)) << "margins do not fit";
    EXPECT_EQ (CropInsideComponent::fitPictureRect (0, 10, 30, 30), ImageRegion::of (0, 0, 0, 0));
    EXPECT_EQ (CropInsideComponent::fitPictureRect (1200, 799, 525, 427), ImageRegion::of (20, 52, 504, 372))
        << "on whole pixels, though its margins are not";
    EXPECT_EQ (CropInsideComponent::fitPictureRect (2, 3000, 525, 427), ImageRegion::of (262, 32, 262, 394))
        << "too thin for its proportion: one pixel across";

    open (1000, 1000);
    EXPECT_EQ (editor->getPictureRect(), ImageRegion::of (20, 20, 479, 479));
    EXPECT_EQ (editor->getCropRect(), editor->getPictureRect());
    EXPECT_EQ (editor->getPreview().getWidth(), 690);
    int mode = -1;
    EXPECT_EQ (panel->getCropState (mode), ImageRegion::of (0, 0, 1, 1));
    EXPECT_EQ (mode, 0);
}

TEST_F (CropTest, SquareModeCentresASquareAndCustomKeepsIt)
{
    open (1000, 1000);

    // The aspect row is the toolkit's scrolling row: two 100-pixel segments centred under the picture.
    auto* row = panel->getAspectRow();
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, panel->getHeight() - 76, panel->getWidth(), 27));
    EXPECT_EQ (row->getSelectedIndex(), 0);
    EXPECT_EQ (row->getContent()->getWidth(), 200);
    EXPECT_EQ (row->getScroller()->getBounds().getCentreX(), panel->getWidth() / 2);
    EXPECT_FALSE (row->getLeftArrow()->isVisible());
    EXPECT_FALSE (row->getRightArrow()->isVisible());

    row->buttonClicked (row->getSegment (1));
    int mode = -1;
    const auto square = panel->getCropState (mode);
    EXPECT_EQ (mode, 1);
    EXPECT_EQ (row->getSelectedIndex(), 1);
    EXPECT_NEAR (square.left, 0.1f, 1e-5);
    EXPECT_NEAR (square.bottom, 0.9f, 1e-5);
    row->buttonClicked (row->getSegment (0));
    EXPECT_EQ (panel->getCropState (mode), square);
    EXPECT_EQ (mode, 0);

    // A restored state shows its mode in the row.
    panel->setCropState (square, 1);
    EXPECT_EQ (row->getSelectedIndex(), 1);

    // Fractions read back restore the same rectangle.
    const auto rect = editor->getCropRect();
    editor->setCropFractions (editor->getCropFractions());
    EXPECT_NEAR (editor->getCropRect().left, rect.left, 1e-3);
    EXPECT_NEAR (editor->getCropRect().bottom, rect.bottom, 1e-3);
}

TEST_F (CropTest, PressesGrabCornersOrMoveAndDragsStayInsideThePicture)
{
    open (1000, 1000);
    struct Case { juce::Point<float> at; int mode; };

    for (const auto& c : { Case { { 35, 30 }, 1 }, Case { { 45, 20 }, 5 }, Case { { 5, 300 }, 0 },
                           Case { { 470, 470 }, 4 }, Case { { 479, 25 }, 2 } })
    {
        pressAt (c.at);
        EXPECT_EQ (editor->getDragMode(), c.mode) << c.at.toString();
    }

    // The top-left corner stops 20 pixels before the opposite edges.
    pressAt ({ 20, 20 });
    dragTo ({ 600, 600 });
    EXPECT_EQ (editor->getCropRect(), ImageRegion::of (459, 459, 479, 479));

    // Moving left past the picture's edge stops there and keeps the width.
    editor->setCropFractions (ImageRegion::of (0.25f, 0.25f, 0.75f, 0.75f));
    const auto before = editor->getCropRect();
    pressAt ({ 250, 250 });
    dragTo ({ 0, 250 });
    const auto moved = editor->getCropRect();
    EXPECT_EQ (moved.left, 20.0f);
    EXPECT_FLOAT_EQ (moved.right - moved.left, before.right - before.left);
    EXPECT_EQ (moved.top, before.top);

    // In square mode a corner drag keeps the rectangle square.
    panel->setCropState (ImageRegion::of (0.1f, 0.1f, 0.9f, 0.9f), 1);
    const auto sq = editor->getCropRect();
    pressAt ({ sq.right, sq.bottom });
    dragTo ({ sq.right - 100, sq.bottom - 30 });
    const auto after = editor->getCropRect();
    EXPECT_FLOAT_EQ (after.right - after.left, after.bottom - after.top);
}

TEST_F (CropTest, OpensOnlyOnAPhotoWithPixelsAndCropsToTheRectangle)
{
    EXPECT_FALSE (CropController::canCrop (nullptr));
    SxImageRgbaBytes empty;
    EXPECT_FALSE (CropController::canCrop (&empty)) << "a missing swap file leaves the copy empty";
    EXPECT_EQ (CropController::panelSide (1280, 800), 533);

    // The cut's first pixel and its size; a side half way between two pixel
    // boundaries goes up, whichever side it is, so that a cut across whole
    // pixels of span keeps that many (the photos 8 pixels a side take their
    // fractions exactly).
    const struct { int width, height; ImageRegion fractions; int mode, x, y, w, h; const char* what; } cuts[] = {
        { 400, 300, ImageRegion::of (0.25f, 0.25f, 0.75f, 0.75f), 0, 100, 75, 200, 150, "the middle half" },
        { 400, 300, ImageRegion::of (0.25f, 0.25f, 0.63f, 0.75f), 1, 100, 75, 150, 150, "a square a little long across: its smaller side" },
        { 6, 6, ImageRegion::of (0.25f, 0.25f, 0.75f, 0.75f), 0, 2, 2, 3, 3, "from 1.5 to 4.5 pixels" },
        { 8, 8, ImageRegion::of (2.5f / 8, 0.5f / 8, 5.5f / 8, 3.5f / 8), 0, 3, 1, 3, 3, "from 2.5 to 5.5 across, 0.5 to 3.5 down" },
        { 8, 8, ImageRegion::of (0.5f / 8, 0, 1.5f / 8, 1), 0, 1, 0, 1, 8, "one pixel's width from half a pixel in" },
        { 8, 8, ImageRegion::of (1.5f / 8, 2.5f / 8, 4.5f / 8, 5.5f / 8), 1, 2, 3, 3, 3, "a square from 1.5 across and 2.5 down" },
    };

    for (const auto& c : cuts)
    {
        SCOPED_TRACE (c.what);
        SxOwned<SxImageRgbaBytes> opened (makeTestPicture (c.width, c.height));
        ASSERT_TRUE (CropController::canCrop (opened.get()));
        auto fractions = c.fractions;
        SxOwned<SxImageRgbaBytes> cut (CropController::cropPhoto (*opened, fractions, c.mode));

        if (cut == nullptr)
        {
            ADD_FAILURE() << "nothing cut";
            continue;
        }

        EXPECT_EQ (cut->width, c.w);
        EXPECT_EQ (cut->height, c.h);
        EXPECT_EQ (cut->getPixel (0, 0), opened->getPixel (c.x, c.y));
        if (cut->width == c.w && cut->height == c.h)
        {
            EXPECT_EQ (cut->getPixel (c.w - 1, c.h - 1), opened->getPixel (c.x + c.w - 1, c.y + c.h - 1));
        }
    }

    // Fractions past the photo are clamped, and stored back so.
    SxOwned<SxImageRgbaBytes> opened (makeTestPicture (400, 300));
    auto wide = ImageRegion::of (-0.5f, -0.1f, 1.2f, 1.0f);
    SxOwned<SxImageRgbaBytes> whole (CropController::cropPhoto (*opened, wide, 0));
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (whole->width, 400);
    EXPECT_EQ (wide, ImageRegion::of (0, 0, 1, 1));

    auto nothing = ImageRegion::of (0.5f, 0.5f, 0.5f, 0.9f);
    EXPECT_EQ (CropController::cropPhoto (*opened, nothing, 0), nullptr);
}

// A side anywhere within a pixel, the other at the photo's border: the cut
// keeps the border's column or row, across and down, from either end.
TEST_F (CropTest, ACutToTheBorderKeepsTheBordersPixel)
{
    const float withinAPixel[] = { 0.0f, 0.3f, 0.5f, 0.6f, 0.99f };

    for (const int size : { 1000, 1200, 799, 7 })
        for (const bool across : { true, false })
            for (const bool toTheEnd : { true, false })
                for (const float part : withinAPixel)
                {
                    SCOPED_TRACE (juce::String (size) + (across ? " across" : " down") + ", a side at "
                                  + juce::String (size / 10 + part) + (toTheEnd ? " px, the other at the end" : " px from the end, the other at the start"));
                    // Each column (or row) its own colour, so a cut one short shows.
                    SxOwned<SxImageRgbaBytes> opened (new SxImageRgbaBytes (across ? size : 5, across ? 5 : size));
                    for (int y = 0; y < opened->height; ++y)
                        for (int x = 0; x < opened->width; ++x)
                        {
                            const int i = across ? x : y;
                            opened->setPixel (packed::make (255, (uint8_t) (i & 255), (uint8_t) (i >> 8), 7), x, y);
                        }

                    const float side = ((float) (size / 10) + part) / (float) size;
                    const float start = toTheEnd ? side : 0.0f, end = toTheEnd ? 1.0f : 1.0f - side;
                    auto fractions = across ? ImageRegion::of (start, 0, end, 1) : ImageRegion::of (0, start, 1, end);

                    SxOwned<SxImageRgbaBytes> cut (CropController::cropPhoto (*opened, fractions, 0));
                    ASSERT_NE (cut, nullptr);
                    const int cutLength = across ? cut->width : cut->height;
                    EXPECT_GE (cutLength, 1);

                    // The pixel at the border end of the cut is the photo's own border pixel.
                    // At the start, that pixel is lost by a cut measured back from its far
                    // end, the mirror of one measured on from its near end.
                    const int last = size - 1;
                    if (toTheEnd)
                        EXPECT_EQ (across ? cut->getPixel (cut->width - 1, 0) : cut->getPixel (0, cut->height - 1),
                                   across ? opened->getPixel (last, 0) : opened->getPixel (0, last))
                            << "the cut is " << cutLength << " long";
                    else
                        EXPECT_EQ (cut->getPixel (0, 0), opened->getPixel (0, 0)) << "the cut is " << cutLength << " long";

                    EXPECT_NEAR (cutLength, (float) size * (end - start), 0.5f + 1e-3f);
                }
}

TEST_F (CropTest, EscapeCancelsAndApplyAsksFirst)
{
    open (400, 300);
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));

    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    runPendingMessages();
    ASSERT_EQ (recorder.names, juce::StringArray ("cropCancel"));
    EXPECT_TRUE (CropController::isCancellation (panel->getApplyButton()));

    open (400, 300);
    bool answer = false;
    panel->confirmCrop = [&answer] { return answer; };
    panel->buttonClicked (panel->getApplyButton());
    EXPECT_TRUE (recorder.names.size() == 1) << "Cancel crops nothing";
    answer = true;
    panel->buttonClicked (panel->getApplyButton());
    EXPECT_EQ (recorder.names[1], "applyButton");
    EXPECT_FALSE (CropController::isCancellation (panel->getApplyButton()));
}

// The square is the photo's, not the panel's: the panel shows the photo a
// little out of its proportion, several photo pixels to one of its own, so a
// square made there came out a few pixels off, and more off on each opening.
TEST_F (CropTest, SquareCutsAreSquareInThePhotosPixels)
{
    const struct { int width, height; } photos[] = { { 1200, 799 }, { 799, 1200 }, { 6000, 4000 }, { 4000, 3000 },
                                                     { 1001, 333 }, { 47, 31 }, { 2, 3000 }, { 3000, 2 },
                                                     { 1, 3000 }, { 1, 500 }, { 1, 7 }, { 3000, 1 } };
    // The panels of the smallest main window and of a 1280 x 800 one.
    const int sides[] = { CropController::panelSide (1024, 660), CropController::panelSide (1280, 800) };

    for (const int side : sides)
    {
        for (const auto& p : photos)
        {
            SCOPED_TRACE (juce::String (p.width) + " x " + juce::String (p.height) + " in a panel of " + juce::String (side));
            openPanel (new SxImageRgbaBytes (p.width, p.height), side, side);

            panel->getAspectRow()->buttonClicked (panel->getAspectRow()->getSegment (1));
            const auto chosen = expectSquareHeld ("chosen");
            // A photo one pixel across has only its one pixel to give.
            EXPECT_NEAR (chosen.first, juce::jmax (1.0, 0.8 * juce::jmin (p.width, p.height)), 1.0) << "80 % of the smaller side";

            const auto c = editor->getCropRect();
            pressAt ({ c.right, c.bottom });
            dragTo ({ c.right - (c.right - c.left) * 0.3f, c.bottom - (c.bottom - c.top) * 0.1f });
            expectSquareHeld ("a corner dragged");

            const auto d = editor->getCropRect();
            const juce::Point<float> centre ((d.left + d.right) / 2, (d.top + d.bottom) / 2);
            pressAt (centre);
            dragTo (centre + juce::Point<float> (-13, 9));
            ImageRegion applied;
            const auto moved = expectSquareHeld ("moved", &applied);

            // The next opening shows the applied square, and applying it again cuts the same.
            openPanel (new SxImageRgbaBytes (p.width, p.height), side, side);
            panel->setCropState (applied, 1);
            EXPECT_EQ (cutSize(), moved);
        }
    }
}
