/*
 * Checks small helpers: minimum and maximum, class names taken from compiler type names, and the
 * processor count. The last test needs Linux, as it asks the scheduler which processors are
 * allowed.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <sched.h>
#include "foundation/PlatformHelpers.h"

// Kept at global scope because its type name is then just a length and the name; inside a
// namespace the name carries more parts.
struct SxNamespaceLevelClass {};

TEST (PlatformHelpers, MinMax)
{
    EXPECT_EQ (maxInt (3, 7), 7);
    EXPECT_EQ (minInt (3, 7), 3);
    EXPECT_EQ (minFloat (1.0f, 2.0f), 1.0f);
    // In each NaN case here the second argument comes back, so swapping the arguments changes the
    // result.
    EXPECT_EQ (maxFloat (NAN, 2.0f), 2.0f);
    EXPECT_EQ (minFloat (NAN, 2.0f), 2.0f);
    EXPECT_TRUE (std::isnan (maxFloat (2.0f, NAN)));
}

TEST (PlatformHelpers, ClassNameFromTypeName)
{
    struct Case { juce::String in, out; };
    const Case cases[] = {
        { "13SxPropertySet", "SxPropertySet" },
        { "11ChalkEffect", "ChalkEffect" },
        { "5Layer", "Layer" },
        { "10ABCDEFGHIJ", "ABCDEFGHIJ" },
        { "100" + juce::String::repeatedString ("x", 100), juce::String::repeatedString ("x", 100) },
    };

    for (auto& c : cases)
        EXPECT_EQ (getClassNameFromTypeName (c.in), c.out) << c.in;

    EXPECT_EQ (getClassNameOf<SxNamespaceLevelClass>(), "SxNamespaceLevelClass");
}

TEST (PlatformHelpers, CpuCountIsStable)
{
    EXPECT_GE (getNumCpusCached(), 1);
    EXPECT_LE (getNumCpusCached(), juce::SystemStats::getNumCpus());
    EXPECT_EQ (getNumCpusCached(), getNumCpusCached());

    // Never more threads than the processors this process may run on.
    cpu_set_t allowed;
    // Must succeed first, or the count below would read an unset mask.
    ASSERT_EQ (sched_getaffinity (0, sizeof (allowed), &allowed), 0);
    EXPECT_LE (getNumCpusCached(), CPU_COUNT (&allowed));
}
