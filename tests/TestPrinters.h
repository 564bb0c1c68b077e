#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include "foundation/ImageRegion.h"
#include <ostream>

// How a failed expectation shows values that GoogleTest would otherwise show
// as their raw bytes. GoogleTest finds a PrintTo through the argument's type,
// so each one lives in its type's namespace. TestEnvironment.h includes this:
// a test program's files, built in batches, must all see it, or the linker
// may keep a batch's raw-bytes printer for the whole program.
namespace juce
{
    // Each string as GoogleTest shows a std::string: quoted, with what is
    // unprintable escaped. (A String itself prints through JUCE's operator<<.)
    inline void PrintTo (const StringArray& strings, std::ostream* os)
    {
        *os << "{";

        for (int i = 0; i < strings.size(); ++i)
            *os << (i > 0 ? ", " : " ") << ::testing::PrintToString (strings[i].toStdString());

        *os << (strings.isEmpty() ? "}" : " }");
    }
}

inline void PrintTo (const ImageRegion& region, std::ostream* os)
{
    if (region.isNoRegion())
        *os << "no region";
    else
        *os << "(" << region.left << ", " << region.top << ") to (" << region.right << ", " << region.bottom << ")";
}
