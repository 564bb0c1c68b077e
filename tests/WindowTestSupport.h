#pragma once

#include <gtest/gtest.h>
#include "platform/SxDisplayConnection.h"
#include <cstdlib>

namespace lumivale::test
{
    // Whether this run can open windows, asked once, before anything here
    // changes DISPLAY: the problem is empty when it can.
    struct DisplayCheck
    {
        juce::String problem;
        bool displayNamed = false;   // DISPLAY is set, and not empty
        juce::String shownName;      // DISPLAY as messages show it
    };

    inline const DisplayCheck& checkDisplay()
    {
        static const DisplayCheck check = []
        {
            const char* variable = std::getenv ("DISPLAY");
            return DisplayCheck { SxDisplayConnection::findProblem(), variable != nullptr && *variable != 0,
                                  SxDisplayConnection::getShownDisplayName() };
        }();

        return check;
    }
}

// A test that puts a window on the screen is skipped when no display is
// named, not crashed. A display named that cannot be used (a broken or
// overloaded Xvfb) fails it instead: skipped, it would count as passed
// without having run.
#define LUMIVALE_SKIP_WITHOUT_DISPLAY()                                                                          \
    if (const auto& lumivaleDisplay = lumivale::test::checkDisplay(); lumivaleDisplay.problem.isEmpty()) {}     \
    else if (! lumivaleDisplay.displayNamed) GTEST_SKIP() << "needs a display: " << lumivaleDisplay.problem;    \
    else FAIL() << "needs a display, and DISPLAY=" << lumivaleDisplay.shownName                                 \
                << " names one that cannot be used: " << lumivaleDisplay.problem                                \
                << ". Unset DISPLAY to skip the tests that need one."
