#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include <cstdio>
#include <cstdlib>

// What a window test goes through before it may open a window, said on
// standard output at each step for the test program that runs this one.
namespace
{
    void say (const char* step)
    {
        std::printf ("probe: %s\n", step);
        std::fflush (stdout);
    }

    class WindowGateProbe : public ::testing::Test
    {
    protected:
        WindowGateProbe()
        {
            const char* display = std::getenv ("DISPLAY");
            std::printf ("probe: made with DISPLAY=%s\n", display != nullptr ? display : "(unset)");
            std::fflush (stdout);
        }

        void SetUp() override
        {
            say ("SetUp began");
            LUMIVALE_SKIP_WITHOUT_DISPLAY();
            say ("SetUp went past the check");
        }
    };
}

TEST_F (WindowGateProbe, OpensNoWindow)
{
    say ("the body ran");
}
