/*
 * Opens the tips window over a recording main component and checks when it appears, how its pages
 * turn, what closes it and where it sits. Opening stores a setting that keeps the window from
 * opening by itself again, so SetUp clears that setting and tests that open it repeatedly force
 * it. Closing has two stages: the window stops being modal, then is deleted when messages run. For
 * this reason tests hold it in a SafePointer and run pending messages before they expect it gone.
 */
#include <gtest/gtest.h>
#include "UiTestFixture.h"
#include "foundation/UiImageTable.h"
#include "online/SxInfoWizardController.h"
#include "ui/SxImageButton.h"
#include "ui/SxImageComponent.h"

namespace
{
    // A main component that takes dropped files and records the pages it is asked to open.
    class TipsTestApp : public lumivale::test::UiTestAppComponent,
                        public juce::FileDragAndDropTarget
    {
    public:
        bool isInterestedInFileDrag (const juce::StringArray&) override     { return true; }
        void filesDropped (const juce::StringArray& files, int, int) override { dropped = files; }
        // Both routes write to one list. The fixed word marks the product's info page, and other
        // entries are the addresses passed to openURL.
        void showProductInfoPage() override                                 { opened.add ("infoPage"); }
        void openURL (const juce::String& address) override                 { opened.add (address); }

        juce::StringArray dropped, opened;
    };

    class InfoWizardTest : public lumivale::test::UiTest
    {
    protected:
        void SetUp() override
        {
            // The fixture's own main component is destroyed before the new one is made, so the two
            // never exist together. The fixture then owns the new one, and tipsApp is a second
            // pointer to it that gives access to the records.
            app.reset();
            tipsApp = new TipsTestApp();
            app.reset (tipsApp);

            // A first start: the user settings (and the common ones they fall back on) never saw the window.
            settings().removeValue (SxInfoWizardController::getSettingKey ("testTips"));

            if (auto* common = app->getSettings()->getCommonSettings (true))
                common->removeValue (SxInfoWizardController::getSettingKey ("testTips"));
        }

        juce::PropertiesFile& settings()  { return *app->getSettings()->getUserSettings(); }

        static juce::Array<juce::Image> makePages (int count)
        {
            juce::Array<juce::Image> pages;

            for (int i = 0; i < count; ++i)
            {
                juce::Image page (juce::Image::RGB, 136, 95, true);
                // Each page gets its own grey, 0.2 lighter than the one before: four pages run
                // from 0 to 0.6.
                page.clear (page.getBounds(), juce::Colour::greyLevel (0.2f * (float) i));
                pages.add (page);
            }

            return pages;
        }

        // Returns null when the window has been shown before and force is false, so a test that
        // opens it a second time in either way must allow for that.
        SxInfoWizardController* openTips (int pageCount, bool force = false, const juce::String& infoPage = "infoPage")
        {
            return SxInfoWizardController::open (makePages (pageCount), "testTips", force, infoPage, 680.0f, 477.0f);
        }

        // Looks at direct children only and stops at the first with the name. Null therefore means
        // either that no child has the name or that the one found is of another type.
        template <typename Type>
        static Type* child (juce::Component& parent, const juce::String& name)
        {
            for (auto* c : parent.getChildren())
                if (c->getName() == name)
                    return dynamic_cast<Type*> (c);

            return nullptr;
        }

        TipsTestApp* tipsApp = nullptr;
    };
}

TEST_F (InfoWizardTest, OpensByItselfOnceAndOnRequestEveryTime)
{
    juce::Component::SafePointer<SxInfoWizardController> first (openTips (4));
    ASSERT_NE (first.getComponent(), nullptr);
    EXPECT_TRUE (first->isCurrentlyModal (false));
    EXPECT_FALSE (app->controlsEnabled);
    // The default passed here is true, so false can only come from a value that opening the window
    // stored.
    EXPECT_FALSE (settings().getBoolValue (SxInfoWizardController::getSettingKey ("testTips"), true));

    first->modalDismiss();
    runPendingMessages();
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_TRUE (app->controlsEnabled);

    EXPECT_EQ (openTips (4), nullptr);

    juce::Component::SafePointer<SxInfoWizardController> forced (openTips (4, true));
    ASSERT_NE (forced.getComponent(), nullptr);
    forced->modalDismiss();
    runPendingMessages();
}

TEST_F (InfoWizardTest, ArrowsTurnThePagesWithinTheirEnds)
{
    auto* tips = openTips (4);
    ASSERT_NE (tips, nullptr);
    EXPECT_EQ (tips->getBounds().getWidth(), 680);
    // The height is the page's 477 plus a bar of 35 below it.
    EXPECT_EQ (tips->getBounds().getHeight(), 512);

    auto* holder = child<SxComponent> (*tips, "wizardPageHolderComp");
    auto* right = child<SxImageButton> (*tips, "rightButton");
    auto* left = child<SxImageButton> (*tips, "leftButton");
    ASSERT_TRUE (holder != nullptr && right != nullptr && left != nullptr);
    // The holder is centred in the bar: (680 - 66) / 2 = 307. Its four dots start at 0, 19, 38 and
    // 57, which leaves 9 pixels for the last.
    EXPECT_EQ (holder->getBounds(), juce::Rectangle<int> (307, 477, 66, 35));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (child<SxImageComponent> (*holder, "PageButton" + juce::String (i))->getX(), 19 * i);

    struct Step { const char* press; int page; bool leftEnabled; bool rightEnabled; };
    // The steps run in order on one window, each starting from the page the step before it left.
    const Step steps[] = {
        { "leftButton", 0, false, true },       // nothing before the first page
        { "rightButton", 1, true, true },
        { "rightButton", 2, true, true },
        { "rightButton", 3, true, false },
        { "rightButton", 3, true, false },      // nothing after the last
        { "leftButton", 2, true, true },
        { "urlButton", 2, true, true },         // the link keeps the page
    };

    for (const auto& step : steps)
    {
        // The handler is called directly, even for an arrow that is disabled. The page must
        // therefore stay within its ends by the handler's own check and not just because the
        // button cannot be clicked.
        tips->buttonClicked (child<juce::Button> (*tips, step.press));
        EXPECT_EQ (tips->getCurrentPage(), step.page) << step.press;
        EXPECT_EQ (left->isEnabled(), step.leftEnabled) << step.press;
        EXPECT_EQ (right->isEnabled(), step.rightEnabled) << step.press;

        for (int i = 0; i < 4; ++i)
        {
            const auto dot = child<SxImageComponent> (*holder, "PageButton" + juce::String (i))->getImage();
            const auto expected = UiImageTable::getImage (i == step.page ? "BlueButton" : "BlueButtonDisabled");
            // This compares the images' shared pixel data by pointer, not pixel by pixel. It holds
            // as long as the dot uses the very image that the table hands out.
            EXPECT_EQ (dot.getPixelData(), expected.getPixelData()) << step.press << " dot " << i;
        }
    }

    // One entry for all seven steps: the arrows open nothing, and the link opens its page once.
    EXPECT_EQ (tipsApp->opened, juce::StringArray ("infoPage"));
    tips->modalDismiss();
}

TEST_F (InfoWizardTest, AClickOnThePageTurnsItAndTheLastOneCloses)
{
    showInWindow();
    juce::Component::SafePointer<SxInfoWizardController> tips (openTips (2));
    ASSERT_NE (tips.getComponent(), nullptr);
    runPendingMessages();

    click (*tips, { 300, tips->getHeight() - 10 });    // the bottom bar turns nothing
    EXPECT_EQ (tips->getCurrentPage(), 0);

    click (*tips, { 300, 200 });
    EXPECT_EQ (tips->getCurrentPage(), 1);

    click (*tips, { 300, 200 });
    // The click on the last page starts the closing, and the window is deleted only when the
    // messages have run.
    runPendingMessages();
    EXPECT_EQ (tips.getComponent(), nullptr);
    EXPECT_TRUE (app->controlsEnabled);
}

TEST_F (InfoWizardTest, ASinglePageHasNoArrowsOrDotsAndClosesOnTheFirstClick)
{
    showInWindow();
    juce::Component::SafePointer<SxInfoWizardController> tips (openTips (1, false, {}));
    ASSERT_NE (tips.getComponent(), nullptr);

    // The controls of a single page still exist and are only hidden, so each lookup is expected to
    // find its child.
    for (const auto* name : { "wizardPageHolderComp", "rightButton", "leftButton", "urlButton" })
        EXPECT_FALSE (child<juce::Component> (*tips, name)->isVisible()) << name;

    click (*tips, { 300, 200 });
    runPendingMessages();
    EXPECT_EQ (tips.getComponent(), nullptr);
}

TEST_F (InfoWizardTest, TheLinkOpensTheInfoPageInAnyCaseOrAnAddress)
{
    struct Case { const char* infoPage; const char* opened; };
    // The first row is in capitals but is recorded as "infoPage", which shows that the info page
    // was opened and the text was not passed on as an address.
    const Case cases[] = { { "INFOPAGE", "infoPage" }, { "https://www.korvane.com/tips", "https://www.korvane.com/tips" } };

    for (const auto& c : cases)
    {
        tipsApp->opened.clear();
        // Opening is forced because the first pass has already marked the window as shown.
        auto* tips = openTips (3, true, c.infoPage);
        tips->buttonClicked (child<juce::Button> (*tips, "urlButton"));
        EXPECT_EQ (tipsApp->opened, juce::StringArray (c.opened));
        tips->modalDismiss();
        runPendingMessages();
    }
}

TEST_F (InfoWizardTest, ADroppedPhotoClosesTheWindowAndGoesToTheMainComponent)
{
    juce::Component::SafePointer<SxInfoWizardController> tips (openTips (4));
    ASSERT_NE (tips.getComponent(), nullptr);
    EXPECT_TRUE (tips->isInterestedInFileDrag ({ "/tmp/photo.jpg" }));

    tips->filesDropped ({ "/tmp/photo.jpg" }, 10, 10);
    EXPECT_EQ (tipsApp->dropped, juce::StringArray ("/tmp/photo.jpg"));
    // The window gives up being modal during the drop itself, while its deletion waits for the
    // messages below.
    EXPECT_FALSE (tips->isCurrentlyModal (false));
    runPendingMessages();
    EXPECT_EQ (tips.getComponent(), nullptr);
    EXPECT_TRUE (app->controlsEnabled);
}

TEST_F (InfoWizardTest, EscapeClosesTheWindow)
{
    showInWindow();
    juce::Component::SafePointer<SxInfoWizardController> tips (openTips (4));
    ASSERT_NE (tips.getComponent(), nullptr);
    // Passing true also accepts the focus on a child of the window.
    EXPECT_TRUE (tips->hasKeyboardFocus (true));

    // A key the window has no use for is reported as unhandled and leaves it open.
    EXPECT_FALSE (tips->keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (tips->isClosing());

    EXPECT_TRUE (tips->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    runPendingMessages();
    EXPECT_EQ (tips.getComponent(), nullptr);
    EXPECT_TRUE (app->controlsEnabled);
}

TEST_F (InfoWizardTest, SitsOverThePictureButNeverPastTheWindowsTopOrLeftEdge)
{
    // The picture's area ends at the effect column's left and the style browser's top.
    juce::Component effectColumn, styleBrowser;
    effectColumn.setComponentID ("effectControlComponent");
    styleBrowser.setComponentID ("presetControlComponent");
    // The two panels are added without being made visible, and their bounds count all the same.
    // They are locals, so they leave the main component before the fixture destroys it.
    app->addChildComponent (effectColumn);
    app->addChildComponent (styleBrowser);

    struct Case { int width, height, columnLeft, browserTop; juce::Point<int> topLeft; };
    // The window is 680 x 512. In the first row it is centred across the picture: (1664 - 680) / 2
    // = 492, and in the second (768 - 680) / 2 = 44. A browser top of 437 leaves less than 512
    // above it, so y is held at 0. In the third row centring would give x = (344 - 680) / 2 =
    // -168, so x is held at 0 as well.
    const Case cases[] = {
        { 1920, 1248, 1664, 1078, { 492, 309 } },
        { 1024, 577, 768, 437, { 44, 0 } },     // a 601-pixel screen less the menu bar
        { 600, 500, 344, 360, { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        // Sizes are set before the window opens, because its position is read straight after
        // opening.
        app->setSize (c.width, c.height);
        effectColumn.setBounds (c.columnLeft, 0, 256, c.height);
        styleBrowser.setBounds (0, c.browserTop, c.width, 140);

        juce::Component::SafePointer<SxInfoWizardController> tips (openTips (4, true));
        ASSERT_NE (tips.getComponent(), nullptr);
        EXPECT_EQ (tips->getPosition(), c.topLeft) << c.width << " x " << c.height;
        tips->modalDismiss();
        runPendingMessages();
    }
}
