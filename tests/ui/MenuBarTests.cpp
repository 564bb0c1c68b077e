#include "UiTestFixture.h"
#include "ui/SxMenuBarComponent.h"

namespace
{
    // Four menus of one item each; remembers which menu was built last.
    struct FourMenus : juce::MenuBarModel
    {
        juce::StringArray getMenuBarNames() override  { return { "File", "Edit", "Window", "Help" }; }

        juce::PopupMenu getMenuForIndex (int index, const juce::String&) override
        {
            lastBuilt = index;
            juce::PopupMenu menu;
            menu.addItem (1, "Item");
            return menu;
        }

        void menuItemSelected (int, int) override {}

        int lastBuilt = -1;
    };

    class MenuBar : public lumivale::test::UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            bar = std::make_unique<SxMenuBarComponent> (&model);
            app->addAndMakeVisible (*bar);
            bar->setBounds (0, 0, 400, 24);
            showInWindow();

            // An open menu closes when the application is not the active one.
            app->setWantsKeyboardFocus (true);
            app->grabKeyboardFocus();

            for (int i = 0; i < 200 && ! juce::Process::isForegroundProcess(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            ASSERT_TRUE (juce::Process::isForegroundProcess());
        }

        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            runPendingMessages();
            bar.reset();
            UiTest::TearDown();
        }

        juce::Point<int> title (int index) const
        {
            return bar->getChildComponent (index)->getBounds().getCentre();
        }

        // The menus ask where the pointer really is: it is put there first.
        void clickTitle (int index)
        {
            juce::Desktop::setMousePosition (bar->localPointToGlobal (title (index)));
            press (*bar, title (index));
            settle();
            release (*bar, title (index));
            settle();
        }

        void moveToTitle (int index)
        {
            juce::Desktop::setMousePosition (bar->localPointToGlobal (title (index)));
            move (*bar, title (index));
            settle();
        }

        // The menu showing, or -1.
        int shownMenu() const
        {
            return juce::Component::getNumCurrentlyModalComponents() > 0 ? model.lastBuilt : -1;
        }

        void settle()
        {
            for (int i = 0; i < 4; ++i)
                runPendingMessages();
        }

        FourMenus model;
        std::unique_ptr<SxMenuBarComponent> bar;
    };
}

TEST_F (MenuBar, AClickOnATitleOpensItsMenuWhateverWasOpenBefore)
{
    ASSERT_EQ (bar->getNumChildComponents(), 4);

    // A click opens; a second click on the same title closes.
    clickTitle (1);
    EXPECT_EQ (shownMenu(), 1);
    clickTitle (1);
    EXPECT_EQ (shownMenu(), -1);

    // Passing over another title moves the open menu there; a click on it keeps it.
    clickTitle (0);
    moveToTitle (2);
    EXPECT_EQ (shownMenu(), 2);
    clickTitle (2);
    EXPECT_EQ (shownMenu(), 2);
    clickTitle (2);
    EXPECT_EQ (shownMenu(), -1);

    // A menu closed behind the bar's back (a key, another window) leaves it
    // believing a menu is open until its message comes: a click must not be lost.
    clickTitle (3);
    ASSERT_EQ (shownMenu(), 3);
    juce::PopupMenu::dismissAllActiveMenus();
    clickTitle (0);
    EXPECT_EQ (shownMenu(), 0);

    // A menu a press opened that vanished by itself comes back while the
    // pointer rests on its title; one the user closed does not.
    juce::PopupMenu::dismissAllActiveMenus();
    settle();
    ASSERT_EQ (shownMenu(), -1);
    bar->reopenIfVanished();
    settle();
    EXPECT_EQ (shownMenu(), 0);
    clickTitle (0);
    ASSERT_EQ (shownMenu(), -1);
    bar->reopenIfVanished();
    settle();
    EXPECT_EQ (shownMenu(), -1);
}
