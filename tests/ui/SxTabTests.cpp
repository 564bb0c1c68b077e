/*
 * Checks the tab row, the pages behind it and the text bubble that appears over a clicked tab. The
 * fixture links the row and the page controller in both directions; addPage gives the controller
 * its pages, and layoutTabButtons has to run before the row is inspected. After that a click on a
 * tab or a call to selectPageIndex changes the selection, which shows in the alpha of the pages: 1
 * for the chosen one, 0 for the others. Bubbles live on timers, which are fired by hand here.
 */
#include <gtest/gtest.h>
#include "UiTestFixture.h"
#include "ui/SxLabel.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxMainTabController.h"
#include "ui/SxTabSegmentButton.h"
#include "ui/SxTabSegmentController.h"
#include "ui/SxTabTextAnimationComponent.h"

namespace
{
    juce::Image tabImage (int size, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        // The temporary Graphics ends with the statement, so the image is finished when it is
        // returned.
        juce::Graphics (image).fillAll (colour);
        return image;
    }

    // The tab row and the page controller as the workspace links them, with
    // pages that a layer would own.
    class SxTabTest : public lumivale::test::UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            row = new SxTabSegmentController();
            pageController = new SxMainTabController();
            app->addAndMakeVisible (row);
            app->addAndMakeVisible (pageController);
            row->setBounds (100, 200, 300, 30);
            pageController->setBounds (100, 230, 256, 300);
            row->owner = pageController;
            pageController->tabRow = row;
        }

        void TearDown() override
        {
            // The pages belong to this fixture, not to the controller, and are destroyed before
            // the base fixture is torn down.
            pages.clear();
            UiTest::TearDown();
        }

        SxMainTabComponent* addPage (const juce::String& title, bool withImages = true)
        {
            // Each page has its own allocation, so the returned pointers stay good while the
            // vector grows. They end when their entry is reset or cleared.
            auto* page = pages.emplace_back (std::make_unique<SxMainTabComponent> (false, false)).get();

            if (withImages)
                page->setHomeButtonImages (tabImage (48, juce::Colours::grey), tabImage (48, juce::Colours::white),
                                           tabImage (48, juce::Colours::orange));

            page->setName (title);
            pageController->addPage (page);
            return page;
        }

        juce::Array<SxImageComponent*> bubblesOnMainComponent() const
        {
            juce::Array<SxImageComponent*> bubbles;

            // A bubble's picture is a direct child of the main component, not of the tab row, so
            // this is the level to search.
            for (auto* child : app->getChildren())
                if (auto* bubble = dynamic_cast<SxImageComponent*> (child))
                    bubbles.add (bubble);

            return bubbles;
        }

        SxTabSegmentController* row = nullptr;
        SxMainTabController* pageController = nullptr;
        std::vector<std::unique_ptr<SxMainTabComponent>> pages;
    };
}

TEST_F (SxTabTest, ASingleTabShowsNoRowAndNoHighlight)
{
    addPage ("Strokes");
    pageController->layoutTabButtons();

    ASSERT_NE (row->getRow(), nullptr);
    EXPECT_FALSE (row->getRow()->isVisible());
    EXPECT_EQ (pageController->getSelectedIndex(), 0);

    const auto image = paintToImage (*row);
    // This is the middle of the row, where the highlight of a lone centred tab would be.
    EXPECT_EQ (image.getPixelAt (150, 15).getAlpha(), 0);
}

TEST_F (SxTabTest, ThreeTabsMakeACentredRowWithTheFirstSelected)
{
    auto* first = addPage ("Strokes");
    auto* second = addPage ("Colour");
    addPage ("Paper");
    pageController->layoutTabButtons();

    auto* tabs = row->getRow();
    ASSERT_TRUE (tabs->isVisible());
    // 3 x (14 + 48 / 2) = 114 pixels, centred in the 300 of the row.
    EXPECT_EQ (tabs->getBounds(), juce::Rectangle<int> (150 - 57, 0, 114, 30));
    // 7 is half the spacing of 14, and 3 centres 24 pixels in a height of 30. The last tab ends at
    // 83 + 24 = 107, and another 7 make up the 114.
    EXPECT_EQ (row->getTabButton (0)->getBounds(), juce::Rectangle<int> (7, 3, 24, 24));
    EXPECT_EQ (row->getTabButton (1)->getX(), 7 + 24 + 14);
    EXPECT_EQ (row->getTabButton (2)->getX(), 7 + 2 * (24 + 14));

    EXPECT_EQ (row->getCurrentButton(), row->getTabButton (0));
    EXPECT_EQ (first->getAlpha(), 1.0f);
    EXPECT_EQ (second->getAlpha(), 0.0f);

    // The highlight spans the tab and half the spacing on either side.
    const auto image = paintToImage (*row);
    // The strip of tabs starts at 150 - 57 = 93 and each tab takes 24 + 14 = 38 pixels. Column 94
    // is therefore in the first tab's share and column 133 in the second's. Row 2 lies above the
    // images, which start at row 3, so only the highlight can colour it.
    EXPECT_EQ (image.getPixelAt (93 + 1, 2), juce::Colour (0xff343434));
    EXPECT_EQ (image.getPixelAt (93 + 38 + 2, 2).getAlpha(), 0);
}

TEST_F (SxTabTest, ClickingATabShowsItsBubbleAndItsPage)
{
    showInWindow();
    struct PageMemory : SxTabPageOwner
    {
        void setSelectedTabPage (int index) override { remembered = index; }
        int remembered = -1;
    } layer;
    pageController->linkedLayer = &layer;
    addPage ("Strokes");
    auto* second = addPage ("Colour");
    pageController->layoutTabButtons();
    ASSERT_TRUE (bubblesOnMainComponent().isEmpty());

    // The selected tab takes no clicks.
    auto* selected = row->getTabButton (0);
    click (*selected, { 12, 12 });
    EXPECT_TRUE (bubblesOnMainComponent().isEmpty());

    auto* other = row->getTabButton (1);
    // One click has to reach the controller's index, the page's alpha, the linked layer and the
    // row's current button, and each is checked below.
    click (*other, { 12, 12 });
    EXPECT_EQ (pageController->getSelectedIndex(), 1);
    EXPECT_EQ (second->getAlpha(), 1.0f);
    EXPECT_EQ (layer.remembered, 1);
    EXPECT_EQ (row->getCurrentButton(), other);

    const auto bubbles = bubblesOnMainComponent();
    ASSERT_EQ (bubbles.size(), 1);
    auto* label = dynamic_cast<SxLabel*> (bubbles[0]->getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Colour");

    // The tab's bounds are relative to its parent, so they are converted before being compared
    // with a picture on the main component.
    const auto tabInMain = app->getLocalArea (other->getParentComponent(), other->getBounds());
    // The bubble is 29 - 9 = 20 pixels high. The tab's centre is at 100 + 93 + 45 + 12 = 250, far
    // enough from the sides for the bubble to stay centred.
    EXPECT_EQ (bubbles[0]->getBottom(), tabInMain.getY() - 9);
    EXPECT_EQ (bubbles[0]->getY(), tabInMain.getY() - 29);
    EXPECT_EQ (bubbles[0]->getWidth(), label->getTextWidth() + 30);
    EXPECT_EQ (bubbles[0]->getBounds().getCentreX(), tabInMain.getCentreX());
}

TEST_F (SxTabTest, BubblesStayInsideTheMainComponent)
{
    auto* edge = new juce::Component();
    app->addAndMakeVisible (edge);

    struct Case { int x; int expectedLeft; bool fromRight; };

    // Centred on either control, the long text would run over the side, so the bubble has to be
    // pushed back until it touches the edge.
    for (auto c : { Case { 790, 0, true }, Case { 0, 0, false } })
    {
        edge->setBounds (c.x, 300, 10, 10);
        // Each pass has its own bubble on the stack, and its picture goes with it before the next
        // one is placed.
        SxTabTextAnimationComponent bubble;
        bubble.setText ("A rather long message for a tab");
        bubble.placeAbove (edge, -5);

        auto* picture = bubble.getBubble();
        ASSERT_NE (picture, nullptr);

        if (c.fromRight)
            EXPECT_EQ (picture->getRight(), app->getWidth());
        else
            EXPECT_EQ (picture->getX(), c.expectedLeft);

        EXPECT_EQ (picture->getY(), 300 - 29);
    }
}

TEST_F (SxTabTest, ABubbleFadesAwayAndTakesItsPictureWithIt)
{
    const int childrenBefore = app->getNumChildComponents();
    auto* bubble = new SxTabTextAnimationComponent();
    EXPECT_EQ (app->getNumChildComponents(), childrenBefore + 1);

    bubble->show (300);
    // The bubble stays 1000 ms longer than the 300 passed to show. Hiding then leaves 350 ms
    // before it is deleted.
    EXPECT_EQ (bubble->getTimerInterval (SxTabTextAnimationComponent::hideTimerId), 1300);

    bubble->timerCallback (SxTabTextAnimationComponent::hideTimerId);
    ASSERT_TRUE (bubble->isTimerRunning (SxTabTextAnimationComponent::deleteTimerId));
    EXPECT_EQ (bubble->getTimerInterval (SxTabTextAnimationComponent::deleteTimerId), 350);

    // The bubble deletes itself, so the raw pointer must not be used after the next callback. The
    // SafePointer turns null instead.
    juce::Component::SafePointer<SxTabTextAnimationComponent> watch (bubble);
    bubble->timerCallback (SxTabTextAnimationComponent::deleteTimerId);
    runPendingMessages();

    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (app->getNumChildComponents(), childrenBefore);
}

TEST_F (SxTabTest, PagesTheLayerDestroysAreForgottenSafely)
{
    addPage ("Strokes");
    addPage ("Colour");
    pageController->layoutTabButtons();

    pages[1].reset();
    // Page 1 is gone although the controller was never told. Selecting its index still has to hide
    // page 0, with no page to show in its place.
    pageController->selectPageIndex (1, true);
    EXPECT_EQ (pages[0]->getAlpha(), 0.0f);

    pageController->selectPageIndex (0, false);
    EXPECT_EQ (pages[0]->getAlpha(), 1.0f);

    pageController->removeAllPages();
    EXPECT_EQ (pageController->getSelectedIndex(), -1);
    EXPECT_EQ (row->getNumTabButtons(), 0);
    EXPECT_EQ (row->getRow(), nullptr);
    // The page outlives the row that deleted its tab button and makes a new one.
    EXPECT_EQ (pages[0]->getHomeButton(), nullptr);
    pages[0]->setName ("Renamed");
    EXPECT_NE (pages[0]->takeHomeButton(), nullptr);
    // Nothing here gives the new button a parent, so the test deletes it itself.
    delete pages[0]->getHomeButton();
}

TEST_F (SxTabTest, OnlyTheShownPageTakesClicks)
{
    auto* first = addPage ("Strokes");
    auto* second = addPage ("Colour");
    pageController->layoutTabButtons();

    bool allowsClicks = false, allowsClicksOnChildren = false;
    first->getInterceptsMouseClicks (allowsClicks, allowsClicksOnChildren);
    EXPECT_TRUE (allowsClicks && allowsClicksOnChildren);

    // JUCE still sends clicks to a component whose alpha is 0, so a hidden page has to turn them
    // down itself or it could swallow those meant for the shown page.
    second->getInterceptsMouseClicks (allowsClicks, allowsClicksOnChildren);
    EXPECT_FALSE (allowsClicks || allowsClicksOnChildren);

    auto* hit = pageController->getComponentAt (50, 50);
    ASSERT_NE (hit, nullptr);
    EXPECT_TRUE (hit == first || first->isParentOf (hit));
}

TEST_F (SxTabTest, PageNamesTravelToTheirTabs)
{
    auto* page = addPage ("Strokes", false);
    EXPECT_EQ (page->getPageTitle(), "Strokes");
    EXPECT_EQ (page->getHomeButton()->messageText, "Strokes");
    EXPECT_EQ (page->getHomeButton()->getName(), "0");
    // The tab is 24 wide even without images, the same as with images of 48 pixels.
    EXPECT_EQ (page->getHomeButton()->getWidth(), 24);

    // A layer names its page first and then gives it a tab of its own.
    SxMainTabComponent adjust (false, false);
    adjust.setName ("Adjust");
    auto* own = new SxTabSegmentButton();
    // The name was set before this tab existed, so setHomeButton has to pass it on.
    adjust.setHomeButton (own);
    EXPECT_EQ (adjust.getHomeButton(), own);
    EXPECT_EQ (own->messageText, "Adjust");
}
