#pragma once

#include <gtest/gtest.h>
#include "platform/SxDisplayConnection.h"

namespace lumivale::test
{
    // Why no window can be opened in this run (no DISPLAY, or a display that
    // does not answer or refuses us); empty when one can. Asked once.
    inline const juce::String& missingDisplay()
    {
        static const juce::String problem = SxDisplayConnection::findProblem();
        return problem;
    }
}

// A test that puts a window on the screen is skipped without a display, not crashed.
#define LUMIVALE_SKIP_WITHOUT_DISPLAY()                                                       \
    if (const auto& lumivaleNoDisplay = lumivale::test::missingDisplay(); lumivaleNoDisplay.isNotEmpty()) \
        GTEST_SKIP() << "needs a display: " << lumivaleNoDisplay
