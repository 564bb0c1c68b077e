#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <csignal>
#include <pthread.h>
#include "TemporaryHome.h"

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
    return RUN_ALL_TESTS();
}
