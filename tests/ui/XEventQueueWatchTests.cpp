// Xlib's headers come with the toolkit's here: compiled on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "UiTestFixture.h"
#include "ui/XEventQueueWatch.h"

namespace lumivale::test
{
    namespace
    {
        struct ClickCounter : public juce::Component
        {
            int presses = 0;
            int releases = 0;

            void mouseDown (const juce::MouseEvent&) override  { ++presses; }
            void mouseUp (const juce::MouseEvent&) override    { ++releases; }
        };

        class XEventQueueWatchTest : public UiTest
        {
        protected:
            ClickCounter* counter = nullptr;

            void SetUp() override
            {
                UiTest::SetUp();
                counter = new ClickCounter();
                app->addAndMakeVisible (counter);
                counter->setBounds (100, 100, 200, 200);
                showInWindow();
                settle();
            }

            // Until the window's own events (its mapping, exposure, first
            // paint) have all been handled and no more come for a while.
            void settle()
            {
                for (int quietRounds = 0, rounds = 0; quietRounds < 20 && rounds < 3000; ++rounds)
                {
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

                    if (eventsAfterARoundTrip() > 0)
                    {
                        sx::dispatchQueuedXEvents();
                        quietRounds = 0;
                    }
                    else
                    {
                        ++quietRounds;
                    }
                }
            }

            // A click sent to the window, then a round trip to the server:
            // the server answers after the click, so Xlib reads the click
            // into its queue while it waits, and the connection's socket is
            // left with nothing to read, as after the window's OpenGL swap.
            void clickBehindARoundTrip()
            {
                auto* x = juce::X11Symbols::getInstance();
                auto* connection = display();
                const auto window = (::Window) app->getPeer()->getNativeHandle();

                juce::XWindowSystemUtilities::ScopedXLock lock;

                for (const bool press : { true, false })
                {
                    XEvent event {};
                    auto& button = event.xbutton;
                    button.type = press ? ButtonPress : ButtonRelease;
                    button.display = connection;
                    button.window = window;
                    button.root = x->xDefaultRootWindow (connection);
                    button.x = button.x_root = 150;
                    button.y = button.y_root = 150;
                    button.button = Button1;
                    button.state = press ? 0 : Button1Mask;
                    button.same_screen = True;
                    x->xSendEvent (connection, window, False, press ? ButtonPressMask : ButtonReleaseMask, &event);
                }

                x->xSync (connection, False);
            }

            static ::Display* display()
            {
                return juce::XWindowSystem::getInstance()->getDisplay();
            }

            static int eventsInXlibsQueue()
            {
                juce::XWindowSystemUtilities::ScopedXLock lock;
                return juce::X11Symbols::getInstance()->xEventsQueued (display(), QueuedAlready);
            }

            static int eventsAfterARoundTrip()
            {
                {
                    juce::XWindowSystemUtilities::ScopedXLock lock;
                    juce::X11Symbols::getInstance()->xSync (display(), False);
                }

                return eventsInXlibsQueue();
            }
        };
    }

    TEST_F (XEventQueueWatchTest, HandsEventsReadDuringAnotherCallToTheWindow)
    {
        clickBehindARoundTrip();
        ASSERT_GE (eventsInXlibsQueue(), 2) << "the click should wait in Xlib's queue";
        ASSERT_EQ (counter->presses, 0);

        sx::dispatchQueuedXEvents();

        EXPECT_EQ (counter->presses, 1);
        EXPECT_EQ (counter->releases, 1);
        EXPECT_EQ (eventsInXlibsQueue(), 0);
    }

    TEST_F (XEventQueueWatchTest, ItsTimerDeliversAClickNothingElseWouldWake)
    {
        sx::startXEventQueueWatch();
        clickBehindARoundTrip();

        // Nothing else reaches the socket, so without the watch this waits
        // out its whole minute.
        for (int waited = 0; counter->releases == 0 && waited < 60000; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        EXPECT_EQ (counter->presses, 1);
        EXPECT_EQ (counter->releases, 1);
    }
}
