/*
 * Checks the layout of the framed panel, its dialog variant and the activity overlay by reading
 * the bounds of their child components; nothing is painted. A panel is given a size first and then
 * builds its frame, after which later titles and sizes must reach the parts already made. The
 * dialog adds its title strip on top of a finished frame, and the overlay brings its own size and
 * spins only when told to.
 */
#include "UiTestFixture.h"
#include "ui/ColorComponent.h"
#include "ui/HorizontalTileComponent.h"
#include "ui/SxActivityContainer.h"
#include "ui/SxPanelComponent.h"

using lumivale::test::UiTest;
using PanelTest = UiTest;

TEST_F (PanelTest, TitleSetBeforeOrAfterTheFrameShows)
{
    SxPanelComponent panel;
    panel.setSize (320, 405);
    panel.setTitle ("Select Color");
    // No label exists before buildFrame; the title set early has to be remembered and given to the
    // label once it is made.
    EXPECT_EQ (panel.getTitleLabel(), nullptr);

    panel.buildFrame();
    ASSERT_NE (panel.getTitleLabel(), nullptr);
    EXPECT_EQ (panel.getTitleLabel()->getText(), "Select Color");
    // Centred in the 320 wide panel: 65 + 190 + 65.
    EXPECT_EQ (panel.getTitleLabel()->getBounds(), juce::Rectangle<int> (65, 3, 190, 23));

    panel.setTitle ("Artistic Finish");
    EXPECT_EQ (panel.getTitleLabel()->getText(), "Artistic Finish");
}

TEST_F (PanelTest, FrameStripsAndDarkAreaFollowThePanelSize)
{
    SxPanelComponent panel;
    panel.setSize (320, 405);
    panel.buildFrame();

    auto* container = panel.getChildComponent (0);
    ASSERT_NE (container, nullptr);
    EXPECT_EQ (container->getName(), "mainContainer");
    EXPECT_EQ (container->getBounds(), panel.getLocalBounds());

    juce::Array<juce::Rectangle<int>> strips;
    juce::Rectangle<int> darkArea;

    // Sorts the children by type. The strips are gathered in child order, so the checks below also
    // fix that order: top, middle, bottom.
    for (auto* child : container->getChildren())
    {
        if (dynamic_cast<HorizontalTileComponent*> (child) != nullptr)
            strips.add (child->getBounds());
        else if (auto* area = dynamic_cast<ColorComponent*> (child))
            darkArea = area->getBounds();
    }

    ASSERT_EQ (strips.size(), 3);
    EXPECT_EQ (strips[0], juce::Rectangle<int> (0, 0, 320, 27));
    // The middle strip takes what the two 27 pixel strips leave: 405 - 2 * 27 = 351. The dark area
    // has the same height but stands in 5 pixels on each side, 320 - 10 = 310.
    EXPECT_EQ (strips[1], juce::Rectangle<int> (0, 27, 320, 351));
    EXPECT_EQ (strips[2], juce::Rectangle<int> (0, 378, 320, 27));
    EXPECT_EQ (darkArea, juce::Rectangle<int> (5, 27, 310, 351));

    panel.setSize (400, 300);
    // Resizing must lay the parts out again without another buildFrame: 300 - 2 * 27 = 246.
    EXPECT_EQ (container->getChildComponent (1)->getBounds(), juce::Rectangle<int> (0, 27, 400, 246));
}

TEST_F (PanelTest, DialogTitleStripSpansTheTop)
{
    SxDialogPanelComponent dialog;
    dialog.setSize (300, 200);
    dialog.buildFrame();
    dialog.buildDialogTitleBar();

    // The last child is the front-most in JUCE, so the title strip lies over the frame.
    auto* strip = dialog.getChildComponent (dialog.getNumChildComponents() - 1);
    EXPECT_NE (dynamic_cast<HorizontalTileComponent*> (strip), nullptr);
    EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (0, 0, 300, 27));
}

TEST_F (PanelTest, OverlayKeepsItsSizeAndWaitsToSpin)
{
    SxActivityContainer overlay;
    app->addAndMakeVisible (overlay);
    EXPECT_EQ (overlay.getBounds().getWidth(), 236);
    EXPECT_EQ (overlay.getBounds().getHeight(), 169);
    EXPECT_EQ (overlay.getSpinner().getBounds(), juce::Rectangle<int> (65, 15, 100, 100));
    EXPECT_EQ (overlay.getTitleLabel().getBounds().getCentre(), juce::Point<int> (118, 135));

    // Being visible does not start the spinner's timer; startSpinner does.
    EXPECT_FALSE (overlay.getSpinner().isTimerRunning());
    overlay.startSpinner();
    EXPECT_TRUE (overlay.getSpinner().isTimerRunning());
    overlay.setSpinnerAlternateImage (true);
    EXPECT_TRUE (overlay.getSpinner().isShowingAlternate());
    overlay.stopSpinner();
    EXPECT_FALSE (overlay.getSpinner().isTimerRunning());

    overlay.setTitle ("Rendering...");
    EXPECT_EQ (overlay.getTitleLabel().getText(), "Rendering...");
    // The overlay is a local object, so it leaves the app before it is destroyed.
    app->removeChildComponent (&overlay);
}
