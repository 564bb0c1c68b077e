/*
 * Runs widget tests against one JUCE GUI set-up and a fresh 800 x 600 main component per test.
 * Creating that component registers it as the application component, so widgets under test report
 * to it and open their modal panels through it. Key, mouse and file input goes through the
 * component's peer, which exists once showInWindow has run. The mouse helpers share a button state
 * and an advancing event time, so a press, its drags and its release read as one gesture.
 */
#include "UiTestFixture.h"
#include "TestEnvironment.h"
#include "ui/SxModalDismiss.h"

namespace lumivale::test
{
    namespace
    {
        // One JUCE GUI set-up for the whole program (the test main has
        // already made JUCE believe it is an application).
        class JuceGuiEnvironment : public ::testing::Environment
        {
        public:
            void SetUp() override
            {
                initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
            }

            void TearDown() override
            {
                initialiser.reset();
            }

        private:
            std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
        };

        [[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment());
    }

    UiTestAppComponent::UiTestAppComponent()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Lumivale";
        options.filenameSuffix = "plist";
        // The product's folder, inside the test program's own home folder.
        options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                 .getChildFile ("Lumivale").getFullPathName();
        options.osxLibrarySubFolder = "Application Support";
        settings.setStorageParameters (options);

        setAppComponent (this);
        setSize (800, 600);
    }

    UiTestAppComponent::~UiTestAppComponent()
    {
        // Deletes the children tests add with a raw new; a child owned elsewhere must be removed
        // before this runs.
        deleteAllChildren();

        if (getAppComponent() == this)
            setAppComponent (nullptr);
    }

    // The panel takes no keyboard focus, has no callback and is not deleted when its modal state
    // ends. The flags change even for a null panel.
    void UiTestAppComponent::enterModalPanel (juce::Component* panel, bool canvasInput)
    {
        canvasInputEnabled = canvasInput;

        if (panel != nullptr)
            panel->enterModalState (false, nullptr, false);

        controlsEnabled = false;
    }

    void UiTestAppComponent::exitModalPanel (juce::Component* panel)
    {
        if (panel != nullptr)
            panel->exitModalState (1);

        // A panel that has just left no longer counts. With two panels open, closing one keeps the
        // controls disabled and turns canvas input off, whatever the remaining panel asked for;
        // closing the second enables both.
        if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        {
            canvasInputEnabled = false;
            return;
        }

        canvasInputEnabled = true;
        controlsEnabled = true;
    }

    void UiTestAppComponent::controlChanged (juce::Component* sender)
    {
        // A null sender is recorded as an empty name, so both lists keep matching indexes.
        reports.add (sender != nullptr ? sender->getName() : juce::String());
        reportSenders.add (sender);
    }

    void UiTest::SetUp()
    {
        app = std::make_unique<UiTestAppComponent>();
    }

    void UiTest::TearDown()
    {
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);

        app.reset();
        runPendingMessages();
        // Given up last, after the window is gone and deferred deletions have run, so that this
        // window cannot claim the keyboard during another test's turn.
        keyboardTurn.reset();
    }

    void UiTest::showInWindow()
    {
        if (keyboardTurn == nullptr)
            keyboardTurn = takeKeyboardTurn();

        app->setTopLeftPosition (0, 0);
        app->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        app->setVisible (true);
        sx::installModalDismissRouter();
        runPendingMessages();
    }

    bool UiTest::showInActiveWindow()
    {
        showInWindow();
        app->setWantsKeyboardFocus (true);

        // A loaded display server may take a while to map the window and
        // hand it the keyboard.
        for (int i = 0; i < 250 && ! app->hasKeyboardFocus (true); ++i)
        {
            app->grabKeyboardFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        return app->hasKeyboardFocus (true);
    }

    void UiTest::typeIntoWindow (const juce::String& text)
    {
        for (auto character : text)
            pressKeyInWindow (juce::KeyPress ((int) character, {}, character));
    }

    void UiTest::pressKeyInWindow (const juce::KeyPress& key)
    {
        auto* peer = app->getPeer();
        ASSERT_NE (peer, nullptr) << "showInWindow first";
        peer->handleKeyPress (key);
    }

    void UiTest::sendMouse (juce::Component& target, juce::Point<int> position, juce::ModifierKeys mods)
    {
        auto* peer = app->getPeer();
        ASSERT_NE (peer, nullptr) << "showInWindow first";

        // The main component itself is on the desktop, so its coordinates are the peer's: point
        // (5, 5) of a child at (100, 100) becomes (105, 105).
        const auto inPeer = app->getLocalPoint (&target, position).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                eventTime);
        // Far apart, so that no two presses read as a double click.
        eventTime += 1000;
    }

    void UiTest::press (juce::Component& target, juce::Point<int> position)
    {
        // Brings the pointer there with no button down first. A click is therefore three events,
        // at 1000, 2000 and 3000 in a new fixture.
        sendMouse (target, position, {});
        buttonState = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        sendMouse (target, position, buttonState);
    }

    void UiTest::drag (juce::Component& target, juce::Point<int> position)
    {
        sendMouse (target, position, buttonState);
    }

    void UiTest::release (juce::Component& target, juce::Point<int> position)
    {
        // Cleared before sending, because JUCE recognises a release by modifiers without the
        // button.
        buttonState = {};
        sendMouse (target, position, buttonState);
    }

    void UiTest::move (juce::Component& target, juce::Point<int> position)
    {
        // Carries no button whatever buttonState holds, so use drag between a press and its
        // release; this would read as letting go.
        sendMouse (target, position, {});
    }

    void UiTest::click (juce::Component& target, juce::Point<int> position)
    {
        press (target, position);
        release (target, position);
    }

    void UiTest::dropFiles (juce::Component& target, juce::Point<int> position, const juce::StringArray& files)
    {
        auto* peer = app->getPeer();
        ASSERT_NE (peer, nullptr) << "showInWindow first";

        juce::ComponentPeer::DragInfo info;
        info.files = files;
        info.position = app->getLocalPoint (&target, position);
        peer->handleDragMove (info);
        peer->handleDragDrop (info);
        // JUCE hands over the dropped files in an asynchronous message; running it here lets a
        // test check the result on return.
        runPendingMessages();
    }

    void UiTest::runPendingMessages()
    {
        // Asynchronous calls are queued messages; a zero-length loop run
        // delivers those already posted.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    juce::Image UiTest::paintToImage (juce::Component& component)
    {
        // A component of zero size still gets a valid 1 x 1 image. It starts out transparent, and
        // the component's own alpha is ignored when painting.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }
}
