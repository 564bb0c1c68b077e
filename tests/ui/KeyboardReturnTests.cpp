// Xlib's headers come with the toolkit's here: compiled on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "UiTestFixture.h"
#include "ui/SxKeyboardReturn.h"
#include "ui/XKeyboardHolder.h"
#include "ui/XEventQueueWatch.h"

namespace lumivale::test
{
    namespace
    {
        class KeyboardReturn : public UiTest
        {
        protected:
            bool waitUntil (const std::function<bool()>& condition)
            {
                // A loaded display server may take a while.
                for (int i = 0; i < 250; ++i)
                {
                    if (condition())
                        return true;

                    // As the program's watch does: the server's answers to the
                    // questions asked here read the window's events into Xlib's queue.
                    sx::dispatchQueuedXEvents();
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
                }

                return condition();
            }

            bool mainWindowHoldsKeyboard()
            {
                auto* peer = app->getPeer();
                return peer != nullptr && peer->isFocused();
            }
        };

        // Another program's window on the same display, through a connection of its own.
        class ForeignWindow
        {
        public:
            ForeignWindow()
            {
                display = x->xOpenDisplay (nullptr);

                if (display == nullptr)
                    return;

                window = x->xCreateWindow (display, x->xDefaultRootWindow (display), 900, 700, 100, 80, 0, CopyFromParent,
                                           InputOutput, nullptr, 0, nullptr);
                x->xMapWindow (display, window);
                x->xSync (display, False);
            }

            ~ForeignWindow()
            {
                if (display == nullptr)
                    return;

                if (window != 0)
                    x->xDestroyWindow (display, window);

                x->xCloseDisplay (display);
            }

            // Once the server shows it: a window not yet viewable cannot take the keyboard.
            bool takeKeyboard()
            {
                for (int i = 0; display != nullptr && i < 250; ++i)
                {
                    XWindowAttributes attributes {};

                    if (x->xGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable)
                    {
                        x->xSetInputFocus (display, window, RevertToParent, CurrentTime);
                        x->xSync (display, False);
                        return holdsKeyboard();
                    }

                    juce::Thread::sleep (20);
                }

                return false;
            }

            bool holdsKeyboard() const
            {
                ::Window focused = 0;
                int revertTo = 0;
                x->xGetInputFocus (display, &focused, &revertTo);
                return focused == window;
            }

            // The server's own way without a window manager: keys go to the window under the pointer.
            void letKeysFollowThePointer()
            {
                x->xSetInputFocus (display, PointerRoot, RevertToPointerRoot, CurrentTime);
                x->xSync (display, False);
            }

            void movePointerTo (juce::Point<int> place)
            {
                x->xWarpPointer (display, None, x->xDefaultRootWindow (display), 0, 0, 0, 0, place.x, place.y);
                x->xSync (display, False);
            }

            juce::Point<int> getPointer() const
            {
                ::Window root = 0, child = 0;
                int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
                unsigned int buttons = 0;
                x->xQueryPointer (display, x->xDefaultRootWindow (display), &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons);
                return { rootX, rootY };
            }

            static juce::Point<int> getCentre()   { return { 950, 740 }; }

            void close()
            {
                x->xDestroyWindow (display, window);
                x->xSync (display, False);
                window = 0;
            }

        private:
            juce::X11Symbols* x = juce::X11Symbols::getInstance();
            ::Display* display = nullptr;
            ::Window window = 0;
        };
    }

    // Without a window manager (as on this display) a closed window's
    // keyboard goes to the screen's root: the main window takes it back once
    // a window of ours has closed, and the keys reach it again.
    TEST_F (KeyboardReturn, TheMainWindowTakesTheKeyboardBackWhenADialogOfOursLeavesItWithNoWindow)
    {
        ASSERT_TRUE (showInActiveWindow());
        SxKeyboardReturn keyboardReturn (*app);

        auto dialog = std::make_unique<juce::DocumentWindow> ("Save Preset", juce::Colours::black, 0, true);
        dialog->setBounds (200, 200, 300, 150);
        dialog->setWantsKeyboardFocus (true);
        dialog->setVisible (true);
        ASSERT_TRUE (waitUntil ([&]
        {
            dialog->toFront (true);
            return dialog->getPeer() != nullptr && dialog->getPeer()->isFocused() && dialog->hasKeyboardFocus (true);
        })) << "the dialog never held the keyboard";
        EXPECT_FALSE (mainWindowHoldsKeyboard());
        // Up for a moment, as a dialog is.
        sx::dispatchQueuedXEvents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        dialog.reset();
        EXPECT_TRUE (waitUntil ([&] { return mainWindowHoldsKeyboard(); }));
        EXPECT_TRUE (waitUntil ([&] { return app->hasKeyboardFocus (true); }));
    }

    // A keyboard that another program's window holds stays there; once that
    // window goes and leaves it with no window, the next look takes it back.
    TEST_F (KeyboardReturn, AKeyboardHeldElsewhereIsLeftThere)
    {
        ASSERT_TRUE (showInActiveWindow());
        SxKeyboardReturn keyboardReturn (*app);
        ForeignWindow other;
        ASSERT_TRUE (other.takeKeyboard());

        EXPECT_FALSE (SxKeyboardReturn::isKeyboardUnclaimed());
        EXPECT_FALSE (keyboardReturn.check());
        EXPECT_TRUE (other.holdsKeyboard());

        other.close();
        EXPECT_TRUE (SxKeyboardReturn::isKeyboardUnclaimed());
        EXPECT_TRUE (keyboardReturn.check());
        EXPECT_TRUE (waitUntil ([&] { return mainWindowHoldsKeyboard(); }));
    }

    // With keys going wherever the pointer is, whose they are follows the
    // pointer: another program's over its window, ours over ours. Only the
    // keyboard that is nobody's is the main window's to take back.
    TEST_F (KeyboardReturn, KeysThatFollowThePointerBelongToTheWindowUnderIt)
    {
        ASSERT_TRUE (showInActiveWindow());
        SxKeyboardReturn keyboardReturn (*app);
        ForeignWindow other;
        ASSERT_TRUE (other.takeKeyboard());
        EXPECT_EQ (sx::findKeyboardHolder(), sx::KeyboardHolder::anotherProgram);
        other.letKeysFollowThePointer();
        const auto pointerBefore = other.getPointer();

        const struct { const char* where; juce::Point<int> pointer; sx::KeyboardHolder holder; } rows[] = {
            { "over the other program's window", ForeignWindow::getCentre(), sx::KeyboardHolder::anotherProgram },
            { "over our window", app->getScreenBounds().getCentre(), sx::KeyboardHolder::us },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.where);
            other.movePointerTo (row.pointer);
            EXPECT_EQ (sx::findKeyboardHolder(), row.holder);
            EXPECT_FALSE (SxKeyboardReturn::isKeyboardUnclaimed());
            EXPECT_FALSE (keyboardReturn.check());
        }

        // Where the display's other tests expect it.
        other.movePointerTo (pointerBefore);
    }
}
