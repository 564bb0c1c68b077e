#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "app/shell/GenericApplication.h"
#include "foundation/StrokeRandom.h"
#include "app/shell/MainWindowSizing.h"
#include "app/shell/MessageBoxKeyTrace.h"
#include "app/shell/QuenbyMainWindow.h"
#include "foundation/ScriptTrace.h"
#include "layers/stack/LayerManager.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxAlertComponent.h"
#include "WindowTestSupport.h"

TEST (MainWindowSizing, FollowsTheWidthOfAllDisplays)
{
    struct Case { int width; int contentWidth; int contentHeight; };
    const Case cases[] = {
        { 1440, 1024, 601 },    // a = 432
        { 1280, 1024, 601 },
        { 3413, 1024, 664 },    // a = 1023: height from a, not from the limited width
        { 5120, 1536, 998 },
        { 6400, 1920, 1248 },
        { 7000, 1920, 1365 },   // a = 2100
        { 0, 1024, 601 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (computeMainContentSize (c.width), juce::Point<int> (c.contentWidth, c.contentHeight)) << c.width;
}

TEST (MainWindowSizing, StaysWithinALowDisplay)
{
    // Display user-area height, first content height, height above the content.
    struct Case { int displayHeight; int content; int above; int fittedContent; int minimumWindow; };
    const Case cases[] = {
        { 1080, 998, 24, 998, 660 },
        { 1024, 601, 24, 601, 660 },
        { 600, 601, 24, 576, 600 },     // a 1024 x 600 screen
        { 560, 601, 0, 560, 560 },      // less the panels of the desktop
        { 0, 601, 24, 601, 660 },       // no display known
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (fitContentHeightToDisplay (c.content, c.displayHeight, c.above), c.fittedContent) << c.displayHeight;
        EXPECT_EQ (computeMinimumWindowHeight (c.displayHeight), c.minimumWindow) << c.displayHeight;
    }
}

TEST (MainWindowSizing, ARestoredPlaceStaysOnTheDisplaysPresent)
{
    using Area = juce::Rectangle<int>;
    const juce::Array<Area> small { Area (0, 0, 1024, 601) };
    const juce::Array<Area> two { Area (0, 0, 1920, 1200), Area (1920, 0, 1280, 1024) };

    struct Case { juce::String saved; juce::Array<Area> areas; juce::String fitted; };
    const Case cases[] = {
        { "448 291 1024 625", small, "0 0 1024 601" },                        // left on a larger screen
        { "1200 700 1920 1248", small, "0 0 1024 601" },
        { "fs 448 291 1024 625", small, "fs 0 0 1024 601" },
        { "10 20 800 500", small, "10 20 800 500" },                          // already on the screen
        { "-300 -40 800 500", small, "0 0 800 500" },
        { "0 10 800 500 frame 30 4 4 4", small, "4 30 800 500 frame 30 4 4 4" },   // the frame stays on too
        { "2500 300 1024 601", two, "2176 300 1024 601" },                    // the display holding most of it
        { "5000 3000 1024 601", two, "896 599 1024 601" },                    // a display since removed: the first
        { "", small, "" },
        { "not a state", small, "not a state" },
        { "10 10 0 0", small, "10 10 0 0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fitWindowStateToDisplays (c.saved, c.areas), c.fitted) << c.saved;
}

TEST (MainWindowSizing, AFirstWindowWithItsFrameStaysOnTheWorkArea)
{
    using Area = juce::Rectangle<int>;
    const juce::Array<Area> small { Area (0, 0, 1024, 601) };
    const juce::Array<Area> panel { Area (0, 30, 1920, 1218) };
    const juce::BorderSize<int> openbox (20, 1, 1, 1);     // top, left, bottom, right

    struct Case { Area window; juce::BorderSize<int> frame; juce::Array<Area> areas; Area fitted; };
    const Case cases[] = {
        { { 0, 0, 1024, 601 }, openbox, small, { 1, 20, 1022, 580 } },       // the whole display, framed
        { { 0, 0, 1024, 601 }, {}, small, { 0, 0, 1024, 601 } },              // no window manager: no frame
        { { 448, 138, 1024, 601 }, openbox, panel, { 448, 138, 1024, 601 } },  // fits: left where it is
        { { 0, 0, 1920, 1248 }, openbox, panel, { 1, 50, 1918, 1197 } },      // below a desktop panel
        { { 10, 10, 0, 0 }, openbox, small, { 10, 10, 0, 0 } },
        { { 0, 0, 1024, 601 }, openbox, {}, { 0, 0, 1024, 601 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fitWindowToDisplays (c.window, c.frame, c.areas), c.fitted) << c.window.toString();
}

namespace
{
    class MainWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            LUMIVALE_SKIP_WITHOUT_DISPLAY();

            // Each test starts as a first start: no saved window state.
            settingsFile().deleteFile();
        }

        static juce::File settingsFile()
        {
            return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Lumivale/Lumivale.plist");
        }

        // As a window of an earlier start left it.
        static void saveWindowState (const juce::String& state)
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            juce::PropertiesFile file (settingsFile(), options);
            file.setValue ("windowSavedState", state);
            file.saveIfNeeded();
        }

        void TearDown() override
        {
            if (window != nullptr)
                if (auto* manager = window->getMainComponent()->getLayerManager())
                    manager->removeAllLayers (true, true);

            window.reset();
        }

        // Before the window, so that it goes after it.
        const std::unique_ptr<lumivale::test::MachineWideTurn> keyboardTurn = lumivale::test::takeKeyboardTurn();
        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<QuenbyMainWindow> window;
    };
}

TEST_F (MainWindow, OpensSizedFromTheDisplaysAndRemembersItsPlace)
{
    window = std::make_unique<QuenbyMainWindow>();
    auto* main = window->getMainComponent()->getMainComponent();

    ASSERT_NE (window->getMenuBarComponent(), nullptr);

    // On a screen lower than the window, the window keeps to the screen.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto expected = computeMainContentSize (juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getWidth());
    EXPECT_EQ (main->getWidth(), expected.x);
    EXPECT_EQ (main->getHeight(), fitContentHeightToDisplay (expected.y, screen.getHeight(), window->getMenuBarComponent()->getHeight()));
    EXPECT_TRUE (window->isVisible());
    EXPECT_FALSE (window->fitWindowToFrame()) << "no window manager has framed it";

    auto* settings = window->getMainComponent()->getSettings()->getUserSettings();
    EXPECT_TRUE (settings->getBoolValue ("freshProject"));

    // A place off the centre that the screen has room for, whatever its size.
    window->setTopLeftPosition (screen.getX() + juce::jmin (40, screen.getWidth() - window->getWidth()),
                                screen.getY() + juce::jmin (50, screen.getHeight() - window->getHeight()));
    const auto stored = settings->getValue ("windowSavedState");
    EXPECT_TRUE (stored.isNotEmpty());
    EXPECT_FALSE (stored.startsWith ("fs"));
    EXPECT_TRUE (settings->getFile().loadFileAsString().contains ("windowSavedState"));

    // A second window (the next start) comes back where the first was left.
    const auto bounds = window->getBounds();
    TearDown();
    window = std::make_unique<QuenbyMainWindow>();
    EXPECT_EQ (window->getBounds().getPosition(), bounds.getPosition());
}

// Shown by its constructor, the window already carries the product's name: a
// title given afterwards, once start-up goes on, came a moment too late.
TEST_F (MainWindow, IsShownUnderTheProductsName)
{
    window = std::make_unique<QuenbyMainWindow>();

    EXPECT_TRUE (window->isVisible());
    EXPECT_NE (window->getPeer(), nullptr);
    EXPECT_EQ (window->getName(), "Lumivale");
}

TEST_F (MainWindow, APlaceSavedOnALargerScreenOpensOnThisOne)
{
    saveWindowState ("3000 2000 1920 1248");

    window = std::make_unique<QuenbyMainWindow>();
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_TRUE (screen.contains (window->getBounds())) << window->getBounds().toString() << " on " << screen.toString();
}

TEST_F (MainWindow, TheKeyboardGivenToTheWindowGoesOnToTheWorkspace)
{
    window = std::make_unique<QuenbyMainWindow>();
    auto* main = window->getMainComponent()->getMainComponent();
    juce::Component::unfocusAllComponents();

    // As the system hands it back when a dialog window closes. The server may
    // not have mapped a new window yet and then refuses it the keyboard, so it
    // is asked again until the window is up.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;

    while (! main->hasKeyboardFocus (true) && juce::Time::getMillisecondCounter() < giveUpAt)
    {
        window->grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    EXPECT_TRUE (main->hasKeyboardFocus (true));
}

// A script presses Return the moment an alert's line appears. The line comes
// once the alert has slid in and holds the keyboard, and that Return closes
// it. A key during the slide is not the alert's: it goes on to the window,
// which traces it as unused, rather than being swallowed without a word.
TEST_F (MainWindow, ReturnAtTheAlertsLineClosesItAndEarlierKeysAreTracedUnused)
{
    window = std::make_unique<QuenbyMainWindow>();
    auto* main = window->getMainComponent()->getMainComponent();

    // As when the user caused the alert: the program holds the keyboard.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;

    while (! main->hasKeyboardFocus (true) && juce::Time::getMillisecondCounter() < giveUpAt)
    {
        window->grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    ASSERT_TRUE (main->hasKeyboardFocus (true));

    const juce::String line ("alert takes keys: Cannot Open Photo");
    juce::StringArray lines;
    juce::Component::SafePointer<SxAlertComponent> alert;
    bool heldKeyboardAtTheLine = false;

    setScriptTraceListener ([&] (const juce::String& traced)
    {
        lines.add (traced);

        if (traced == line)
            heldKeyboardAtTheLine = alert != nullptr && alert->hasKeyboardFocus (true);
    });
    struct StopListening { ~StopListening() { setScriptTraceListener ({}); } } stopListening;

    // Returns the window heard go unused, from the given line on.
    const auto unusedReturns = [&lines] (int from)
    {
        int count = 0;

        for (int i = from; i < lines.size(); ++i)
            count += lines[i].startsWith ("key return unused;") && lines[i].contains ("open: SxAlertComponent \"OpenPhotoAlert\"");

        return count;
    };

    alert = new SxAlertComponent ("OpenPhotoAlert", "Cannot Open Photo", "\"notes.jpg\" could not be opened.", nullptr);
    auto& animator = alert->getAnimator();
    auto now = juce::Time::getMillisecondCounter();
    animator.clock = [&now] { return now; };

    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    const juce::KeyPress returnKey (juce::KeyPress::returnKey);
    const auto runPendingMessages = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); };
    runPendingMessages();

    // The slide, 20 ms a step.
    for (int step = 0; ! lines.contains (line) && step < 100; ++step)
    {
        const int before = lines.size();
        EXPECT_FALSE (peer->handleKeyPress (returnKey)) << "step " << step;
        EXPECT_EQ (unusedReturns (before), 1) << "step " << step << ": " << lines.joinIntoString ("\n");
        EXPECT_FALSE (alert->isTimerRunning (SxAlertComponent::reportTimerId)) << "step " << step;

        now += 20;
        animator.timerCallback();
        runPendingMessages();
    }

    ASSERT_TRUE (lines.contains (line)) << lines.joinIntoString ("\n");
    EXPECT_TRUE (heldKeyboardAtTheLine);

    const int atTheLine = lines.size();
    EXPECT_TRUE (peer->handleKeyPress (returnKey));
    EXPECT_EQ (unusedReturns (atTheLine), 0) << lines.joinIntoString ("\n");
    EXPECT_TRUE (alert->isTimerRunning (SxAlertComponent::reportTimerId));
    EXPECT_TRUE (animator.isAnimating (alert));

    // Goes as it would on its own, driven by hand.
    alert->stopTimer (SxAlertComponent::reportTimerId);
    alert->stopTimer (SxAlertComponent::deleteTimerId);
    animator.cancelAllAnimations (true);
    alert->timerCallback (SxAlertComponent::reportTimerId);
    alert->timerCallback (SxAlertComponent::deleteTimerId);
    runPendingMessages();
    EXPECT_EQ (alert.getComponent(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// A message box of JUCE's own at start-up says so too, once it is in front
// and holds the keyboard, which comes only when the system has mapped it.
TEST_F (MainWindow, AStartUpBoxSaysItTakesKeysOnceItHoldsTheKeyboard)
{
    window = std::make_unique<QuenbyMainWindow>();

    const juce::String line ("alert takes keys: Drawing Media Are Missing");
    juce::StringArray lines;
    bool heldKeyboardAtTheLine = false;

    setScriptTraceListener ([&] (const juce::String& traced)
    {
        lines.add (traced);

        if (traced == line)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
                heldKeyboardAtTheLine = box->hasKeyboardFocus (true);
    });
    struct StopListening { ~StopListening() { setScriptTraceListener ({}); } } stopListening;

    MessageBoxKeyTrace boxes;
    boxes.showWarning ("Drawing Media Are Missing", "The resource pack is damaged.");
    juce::Component::SafePointer<juce::Component> box (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dynamic_cast<juce::AlertWindow*> (box.getComponent()), nullptr);

    // The server may take a while to map the box and hand it the keyboard.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;

    while (! lines.contains (line) && juce::Time::getMillisecondCounter() < giveUpAt)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        boxes.timerCallback();
    }

    ASSERT_TRUE (lines.contains (line)) << lines.joinIntoString ("\n");
    EXPECT_TRUE (heldKeyboardAtTheLine);
    EXPECT_EQ (lines.size(), 1) << lines.joinIntoString ("\n");

    // Return there answers it.
    ASSERT_NE (box->getPeer(), nullptr);
    EXPECT_TRUE (box->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    EXPECT_EQ (box.getComponent(), nullptr);
    boxes.timerCallback();
    EXPECT_EQ (lines.size(), 1) << lines.joinIntoString ("\n");
}

TEST_F (MainWindow, ASavedFullScreenStateReopensFullScreen)
{
    saveWindowState ("fs 10 10 1100 700");

    window = std::make_unique<QuenbyMainWindow>();
    EXPECT_TRUE (window->isFullScreen());
}

TEST (RandomSeed, TheEnvironmentSeedsTheSystemGenerator)
{
    unsetenv ("LUMIVALE_RANDOM_SEED");
    EXPECT_FALSE (applyRandomSeedFromEnvironment());

    setenv ("LUMIVALE_RANDOM_SEED", "1234", 1);
    ASSERT_TRUE (applyRandomSeedFromEnvironment());
    const float first[] = { nextSystemRandom(), nextStrokeRandom() };
    applyRandomSeedFromEnvironment();
    EXPECT_EQ (nextSystemRandom(), first[0]);
    EXPECT_EQ (nextStrokeRandom(), first[1]);
    unsetenv ("LUMIVALE_RANDOM_SEED");
}
