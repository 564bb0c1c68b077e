/*
 * Runs the product's main component as a complete workspace of 1024 x 601 and checks how its parts
 * act together: panel layout and slides, zooming, enabled controls, alerts and news. Slides are
 * either ended at once through finishSlides or stepped with a hand-moved clock, so results do not
 * hang on real time. Clicks and pop-ups need the message loop to run briefly before their effect
 * can be read. The last test writes pictures instead of checking values, and only on request.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "TestProduct.h"
#include "foundation/SxPropertySet.h"
#include "online/OnlineContent.h"
#include "online/SxAdvertisementClass.h"
#include "online/SxNewsController.h"
#include "online/SxNewsPopoverComboBox.h"
#include "presets/PresetManager.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxNotifyButton.h"
#include "document/GenericAppDocument.h"
#include "foundation/SxImageRgbaBytes.h"
#include "WindowTestSupport.h"

namespace
{
    class Workspace : public lumivale::test::ProductTest
    {
    protected:
        // The base SetUp must come first, as it creates and starts the product that the pointer
        // borrows. The pointer is valid until TearDown destroys the product. The size set last is
        // the one the expected rectangles are worked out from.
        void SetUp() override
        {
            ProductTest::SetUp();
            workspace = product.get();
            workspace->buildWorkspace();
            workspace->completeWorkspace();
            workspace->setSize (1024, 601);
        }

        // The name must belong to a child that findWorkspaceChild finds, since the result is
        // dereferenced at once.
        bool isEnabled (const juce::String& name) const
        {
            return workspace->findWorkspaceChild (name)->isEnabled();
        }

        lumivale::test::TestProduct* workspace = nullptr;
    };
}

TEST_F (Workspace, PlacesThePanelsAroundTheView)
{
    auto* topBar = workspace->findWorkspaceChild ("topBar");
    auto* column = workspace->getEffectColumn();
    auto* browser = workspace->findWorkspaceChild ("presetControlComponent");

    EXPECT_EQ (topBar->getBounds(), juce::Rectangle<int> (0, 0, 1024, 33));
    EXPECT_EQ (browser->getBounds(), juce::Rectangle<int> (0, 601, 1024, 140));   // hidden below
    EXPECT_EQ (column->getBounds(), juce::Rectangle<int> (1024, 33, 256, 601 - 33));   // hidden beyond the right edge
    EXPECT_FALSE (workspace->isEffectColumnShowing());

    // A first start gives the layer panel a quarter of the column.
    workspace->resized();
    // The column is 601 - 33 = 568 high, so the panel should be about 142. The tolerance of one
    // pixel allows for rounding.
    EXPECT_NEAR (workspace->getLayerPanel()->getHeight(), column->getHeight() / 4.0, 1.0);

    // Tab shows both panels; again hides them.
    workspace->togglePanels();
    // Without this the column would still be at the start of its slide, and its bounds would be
    // those of a passing moment.
    workspace->finishSlides();
    // The column keeps its full height of 568 here. finishSlides ends only the slides of the
    // workspace's own panel animator, so the style browser, which has a separate animator, has not
    // risen under it.
    EXPECT_EQ (column->getBounds(), juce::Rectangle<int> (1024 - 256, 33, 256, 601 - 33));
    EXPECT_TRUE (workspace->getSettings()->getUserSettings()->getBoolValue ("effectControlComponentOpened"));

    auto* documentView = workspace->findWorkspaceChild ("documentView");
    // The view is one pixel larger than the free area each way: its right edge is 769 while the
    // column starts at 768, and its bottom is 602 in a workspace 601 high.
    EXPECT_EQ (documentView->getBounds(), juce::Rectangle<int> (0, 63, 1024 - 256 + 1, 601 - 63 + 1));

    workspace->togglePanels();
    workspace->finishSlides();
    EXPECT_FALSE (workspace->isEffectColumnShowing());
    EXPECT_FALSE (workspace->getSettings()->getUserSettings()->getBoolValue ("effectControlComponentOpened"));
}

TEST_F (Workspace, TheColumnsBottomFollowsTheStyleBrowserWhileBothSlide)
{
    auto* column = workspace->getEffectColumn();
    auto* strip = workspace->getPresetManager();
    ASSERT_NE (strip, nullptr);

    // One clock for both slides, moved by hand.
    juce::uint32 now = 1000;
    // Both lambdas read the same local by reference, so one change of now advances the two
    // animators by the same time.
    workspace->getPanelAnimator().clock = [&now] { return now; };
    strip->getAnimator().clock = [&now] { return now; };

    // Tab shows both: the column slides in while the strip rises under it.
    workspace->togglePanels();
    ASSERT_TRUE (workspace->getPanelAnimator().isAnimating (column));
    ASSERT_TRUE (strip->getAnimator().isAnimating (strip));

    // The limit of 20 ticks, 200 ms on the shared clock, keeps a slide that never ends from
    // hanging the test. The check after the loop then reports it.
    for (int tick = 0; tick < 20 && workspace->getPanelAnimator().isAnimating (column); ++tick)
    {
        now += 10;
        // The strip moves first, so that the column's step in the same tick can meet the strip's
        // new top. The edges are compared only after both have moved.
        strip->getAnimator().timerCallback();
        workspace->getPanelAnimator().timerCallback();
        EXPECT_EQ (column->getBottom(), strip->getY()) << "tick " << tick;
    }

    EXPECT_FALSE (workspace->getPanelAnimator().isAnimating (column));
    // The column ends at y = 460, with a height of 427. The strip is 140 high, so with its top at
    // 460 it stops one pixel above the workspace's bottom edge.
    EXPECT_EQ (column->getBounds(), juce::Rectangle<int> (1024 - 256, 33, 256, 601 - 140 - 1 - 33));
}

TEST_F (Workspace, TheZoomButtonsZoomTheView)
{
    auto* view = workspace->getDocumentView();
    ASSERT_NE (view, nullptr);
    SxImageRgbaBytes picture (400, 300);
    view->setDocumentImage (&picture);
    view->setTransform (0.5f, 10.0f, 10.0f);

    // The order of the rows matters: zooming out starts from the 0.75 that zooming in left, and
    // returns to the first scale of 0.5.
    const struct { const char* button; float scaleAfter; } cases[] = { { "zoomInButton", 0.75f }, { "zoomOutButton", 0.5f } };

    for (const auto& c : cases)
    {
        auto* button = dynamic_cast<juce::Button*> (workspace->findWorkspaceChild (c.button));
        ASSERT_NE (button, nullptr) << c.button;
        // The picture went straight to the view and enableControls was not called, so the button
        // is enabled by hand. A disabled button ignores a triggered click.
        button->setEnabled (true);
        button->triggerClick();
        // triggerClick only posts a message; the click happens once the loop delivers it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_FLOAT_EQ (view->getScale(), c.scaleAfter) << c.button;
    }

    // The view was given the address of a local picture, so it must let go of it before the
    // picture is destroyed at the end of the test.
    view->setDocumentImage (nullptr);
}

TEST_F (Workspace, TheStyleBrowsersShowArrowTakesClicksOverTheView)
{
    auto* arrow = workspace->findWorkspaceChild ("upArrowButton");
    auto* view = workspace->findWorkspaceChild ("documentView");
    ASSERT_NE (arrow, nullptr);
    ASSERT_NE (view, nullptr);

    // getComponentAt finds nothing in a component that is not visible.
    workspace->setVisible (true);
    const auto corner = arrow->getBounds().getCentre();
    // This makes sure the view really lies under the tested point. Otherwise the arrow could be
    // found there without being in front of anything.
    ASSERT_TRUE (view->getBounds().contains (corner));
    EXPECT_EQ (workspace->getComponentAt (corner), arrow);
}

TEST_F (Workspace, ControlsFollowThePhotoAndModalPanels)
{
    EXPECT_TRUE (isEnabled ("getPhotoButton"));
    EXPECT_FALSE (isEnabled ("savePhotoButton"));

    workspace->enableControls();   // no photo yet: nothing changes
    EXPECT_FALSE (workspace->areWorkspaceControlsEnabled());

    workspace->openBlankPhoto();
    workspace->enableControls();
    EXPECT_TRUE (isEnabled ("savePhotoButton"));

    // The workspace does not own these panels. As locals they are destroyed at the end of the test
    // body, which takes them out of the workspace before TearDown destroys it.
    juce::Component first, second;
    workspace->addChildComponent (first);
    workspace->addChildComponent (second);
    workspace->enterModalPanel (&first, false);
    workspace->enterModalPanel (&second, true);
    EXPECT_FALSE (isEnabled ("undoButton"));

    // Closing one of two pop-ups leaves the workspace disabled until the last closes.
    workspace->exitModalPanel (&second);
    EXPECT_FALSE (workspace->isCanvasInputEnabled());
    EXPECT_FALSE (isEnabled ("undoButton"));

    workspace->exitModalPanel (&first);
    EXPECT_TRUE (workspace->isCanvasInputEnabled());
    EXPECT_TRUE (isEnabled ("undoButton"));
    EXPECT_TRUE (isEnabled ("getPhotoButton"));
}

TEST_F (Workspace, ShowingALayerNamesItInTheHeader)
{
    workspace->openBlankPhoto();
    workspace->resetToBaseEffect();

    juce::Label* adjust = nullptr;

    // The header's label is not looked up by name: the last label found among the column's
    // grandchildren is taken. A label added after it at that depth would be tested in its place.
    for (auto* child : workspace->getEffectColumn()->getChildren())
        for (auto* inner : child->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (inner))
                adjust = label;

    ASSERT_NE (adjust, nullptr);
    // resetToBaseEffect is expected to leave the Pastel layer showing, and the header puts its
    // fixed prefix before that layer's name.
    EXPECT_EQ (adjust->getText(), "ADJUST : Pastel");
}

TEST_F (Workspace, SavingWithoutAnEffectLayerShowsTheAlert)
{
    // By default TestProduct only counts this alert. Turning recording off lets the product's real
    // alert open, so that it can be found among the children.
    workspace->recordsAlerts = false;
    // This adds a base image layer and no effect layer, which is the state the alert is for.
    workspace->openBlankPhoto();
    workspace->savePhoto();

    juce::Component* alert = nullptr;

    for (auto* child : workspace->getChildren())
        if (child->getName() == "NoLayerAlert")
            alert = child;

    ASSERT_NE (alert, nullptr);
    EXPECT_FALSE (workspace->areWorkspaceControlsEnabled());   // the alert is modal
}

TEST_F (Workspace, TheNewsButtonShowsWhileThereIsNewsWithItsUnreadCount)
{
    auto* newsButton = dynamic_cast<SxNotifyButton*> (workspace->findWorkspaceChild ("newsButton"));
    ASSERT_NE (newsButton, nullptr);
    ASSERT_NE (workspace->getNewsController(), nullptr);
    ASSERT_NE (workspace->getNoticePanel(), nullptr);
    EXPECT_FALSE (newsButton->isVisible());
    EXPECT_FALSE (workspace->getNewsController()->isDownloading()) << "tests never reach the maker's server";

    // The first number decides whether the button shows, and the second is the count it displays:
    // 3 items with 2 unread show a 2.
    workspace->newsCountChanged (3, 2);
    EXPECT_TRUE (newsButton->isVisible());
    EXPECT_EQ (newsButton->getCount(), 2);

    workspace->newsCountChanged (0, 0);
    EXPECT_FALSE (newsButton->isVisible());
}

TEST_F (Workspace, OnlineContentScreenshots)
{
    const char* folderName = std::getenv ("LUMIVALE_SHOTS");

    if (folderName == nullptr)
        GTEST_SKIP() << "pictures for a person to look at: written only when LUMIVALE_SHOTS names a folder";

    LUMIVALE_SKIP_WITHOUT_DISPLAY();

    const juce::File folder (folderName);
    folder.createDirectory();
    workspace->setSize (1024, 700);
    // The turn is taken before a window appears and kept in the fixture, whose TearDown gives it
    // up only after the product has gone.
    keyboardTurn = lumivale::test::takeKeyboardTurn();
    workspace->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    workspace->setVisible (true);
    workspace->openBlankPhoto();
    workspace->enableControls();

    const auto save = [&] (const juce::String& name)
    {
        juce::FileOutputStream out (folder.getChildFile (name));
        // A FileOutputStream on an existing file starts at its end. Going back to 0 and truncating
        // replaces an earlier picture instead of appending to it.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (workspace->createComponentSnapshot (workspace->getLocalBounds()), out);
    };

    // A banner of the size the maker's pictures have.
    const auto banner = [] (int width, int height, juce::Colour colour, const juce::String& text)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (colour, 0.0f, 0.0f, colour.darker (0.8f), (float) width, (float) height, false));
        g.fillAll();
        g.setColour (juce::Colours::white);
        // Text size and margin follow the height: a 400-pixel banner gets 80-pixel text and a
        // margin of 50.
        g.setFont (juce::Font ((float) height / 5.0f, juce::Font::bold));
        g.drawFittedText (text, image.getBounds().reduced (height / 8), juce::Justification::centred, 2);
        return image;
    };

    // The notice: a remembered one, so nothing is fetched.
    juce::MemoryOutputStream png;
    // The notice keeps its picture as text, so the banner is encoded as PNG here and as Base64
    // below.
    juce::PNGImageFormat().writeImageToStream (banner (640, 400, juce::Colour (0xff2f6f8f), "Spring Sale: Pastel Pack"), png);
    SxPropertySet notice;
    notice.setValue ("notificationID", "spring");
    notice.setValue ("image", png.getMemoryBlock().toBase64Encoding());
    // The file must be in place before checkNotice runs, and it is named after the notice's ID.
    onlinecontent::writePropertySetFile (SxAdvertisementClass::getRememberedNoticesFolder().getChildFile ("spring.quenbyNotification"), notice);
    workspace->getNoticePanel()->setServerAddress ("https://127.0.0.1");
    workspace->checkNotice();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    save ("notice.png");
    workspace->getNoticePanel()->closeNotice();

    // The news popover with four items: the list scrolls.
    auto* newsButton = workspace->findWorkspaceChild ("newsButton");
    // A count above zero makes the news button visible, so the popover has a showing button to
    // point at.
    workspace->newsCountChanged (4, 3);
    auto* popover = new SxNewsPopoverComboBox ("newsPopoverBox", 375, 450, false);
    // Four rows of 127 need 508 pixels, more than the popover's 450, which is why the list
    // scrolls. The banners below are 750 x 254, twice the size of a 375 x 127 row.
    popover->setRowHeight (127);
    const juce::Colour colours[] = { juce::Colour (0xff8f3f2f), juce::Colour (0xff2f8f5f), juce::Colour (0xff5f3f8f), juce::Colour (0xff8f7f2f) };

    for (int i = 0; i < 4; ++i)
        popover->addItem ({}, banner (750, 254, colours[i], "News item " + juce::String (i + 1)));

    popover->openPopover (*newsButton);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    save ("news.png");
    popover->getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The popover gets time to close before the workspace leaves the desktop.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    workspace->removeFromDesktop();
}
