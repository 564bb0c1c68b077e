#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include "TemporaryHome.h"

#if LUMIVALE_WINDOW_TESTS
 #include "WindowTestSupport.h"

namespace
{
    // Each test of a window program is skipped, and says why, when DISPLAY
    // names no display, and fails, saying which and why, when the display it
    // names cannot be used: a test skipped there would count as passed. With
    // DISPLAY unset the toolkit would take :0 whatever server holds it
    // (another test's own Xvfb, which goes when that test ends), and a test
    // there fails or crashes. Stopped as it starts (a skip or a fatal failure
    // alike), a test runs neither its fixture's SetUp nor its body. Its
    // fixture is still made, and may reach for the display: DISPLAY then
    // names none (no colon, so Xlib connects nowhere), read by the toolkit
    // when it first needs one. The display is asked about at the first test,
    // so listing the tests asks nothing.
    class SkipWithoutDisplay : public ::testing::EmptyTestEventListener
    {
        void OnTestStart (const ::testing::TestInfo&) override
        {
            if (lumivale::test::checkDisplay().problem.isEmpty())
                return;

            setenv ("DISPLAY", "none", 1);
            LUMIVALE_SKIP_WITHOUT_DISPLAY();
        }
    };
}
#endif

int main (int argc, char** argv)
{
    // Widgets made by layers and panels reach the X display. JUCE installs its
    // non-fatal X error handlers and thread support only for a standalone app,
    // which it recognises by this factory; a broken display connection then
    // reports an error instead of killing the test with SIGPIPE.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    std::signal (SIGPIPE, SIG_IGN);

    // A test program started to outlive its terminal (nohup) has SIGHUP
    // ignored, and an ignored signal stays ignored across exec: every child it
    // forks gets SIGHUP's default back, as it has when started from a shell.
    ::pthread_atfork (nullptr, nullptr, [] { std::signal (SIGHUP, SIG_DFL); });

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new lumivale::test::TemporaryHome());
   #if LUMIVALE_WINDOW_TESTS
    ::testing::UnitTest::GetInstance()->listeners().Append (new SkipWithoutDisplay());
   #endif
    return RUN_ALL_TESTS();
}
