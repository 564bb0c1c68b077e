#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "maincomponent/GenericAppComponent.h"
#include "TestEnvironment.h"

namespace lumivale::test
{
    // A main component for widget tests: a plain component that is the
    // process-wide GenericAppComponent while it lives, with the modal panel
    // operations of the real workspace, a settings file of its own in the
    // test's home folder, and a record of what the widgets told it.
    class UiTestAppComponent : public juce::Component,
                               public GenericAppComponent
    {
    public:
        UiTestAppComponent();
        ~UiTestAppComponent() override;

        void enterModalPanel (juce::Component* panel, bool canvasInput) override;
        void exitModalPanel (juce::Component* panel) override;
        bool isCanvasInputEnabled() const override        { return canvasInputEnabled; }
        bool isQuitRequested() const override             { return quitRequested; }
        void controlChanged (juce::Component* sender) override;
        juce::ApplicationProperties* getSettings() override { return &settings; }
        juce::Component* getMainComponent() override      { return this; }
        // Like the product: a layered picture, so cropping resets the layers.
        bool supportsLayers() const override              { return true; }

        bool canvasInputEnabled = true;
        bool quitRequested = false;
        bool controlsEnabled = true;
        juce::StringArray reports;      // component names given to controlChanged, in order
        juce::Array<juce::Component*> reportSenders;

    private:
        juce::ApplicationProperties settings;
    };

    // Every widget test runs with JUCE's message manager and a main component
    // of 800 x 600. Tests that need a real window call showInWindow; presses
    // and drops then travel through the window's peer as the system's would.
    class UiTest : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Puts the main component on the desktop (a real peer under Xvfb),
        // taking the display's keyboard turn.
        void showInWindow();
        // Shows the window and makes it the one that holds the keyboard, as
        // when the user works in it; false when the display never hands it over.
        bool showInActiveWindow();

        // Keys through the window's peer, to whatever holds the keyboard, as
        // the system delivers them: the text's characters one by one, or one key.
        void typeIntoWindow (const juce::String& text);
        void pressKeyInWindow (const juce::KeyPress& key);

        // Mouse input at a point of the component, through the window's peer.
        void press (juce::Component& target, juce::Point<int> position);
        void drag (juce::Component& target, juce::Point<int> position);
        void release (juce::Component& target, juce::Point<int> position);
        void move (juce::Component& target, juce::Point<int> position);
        void click (juce::Component& target, juce::Point<int> position);
        void dropFiles (juce::Component& target, juce::Point<int> position, const juce::StringArray& files);

        // Delivers the pending asynchronous messages (deferred deletions,
        // change messages, dropped files) without waiting for timers.
        static void runPendingMessages();

        // Paints a component alone into an image of its size.
        static juce::Image paintToImage (juce::Component& component);

        std::unique_ptr<UiTestAppComponent> app;

        // Held from showInWindow until the window goes: a window of a test
        // beside it on the display could take the keyboard meanwhile, and
        // this one could take it from that one's.
        std::unique_ptr<MachineWideTurn> keyboardTurn;

    private:
        juce::ModifierKeys buttonState;
        juce::int64 eventTime = 1000;

        void sendMouse (juce::Component& target, juce::Point<int> position, juce::ModifierKeys mods);
    };
}
