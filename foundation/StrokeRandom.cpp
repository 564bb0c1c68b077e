#include "StrokeRandom.h"
#include <juce_core/juce_core.h>
#include <atomic>

namespace
{
    juce::Random& getStrokeGenerator()
    {
        static juce::Random generator (0);
        return generator;
    }

    std::atomic<bool> strokeGeneratorSeeded { false };

    // The toolkit refuses to reseed its system generator, so settings draw
    // from one of our own, seeded from the clock like it unless told otherwise.
    juce::Random& getSettingsGenerator()
    {
        static juce::Random generator;
        return generator;
    }
}

void setStrokeSeed (int seed)
{
    getStrokeGenerator().setSeed ((juce::int64) seed);
    strokeGeneratorSeeded = true;
}

float nextStrokeRandom()
{
    auto& generator = getStrokeGenerator();

    // A plain read first: an exchange on every draw costs more than the draw.
    if (! strokeGeneratorSeeded.load (std::memory_order_relaxed) && ! strokeGeneratorSeeded.exchange (true))
        generator.setSeedRandomly();

    // The 32 drawn bits rounded to a float and scaled by 2^-32, as stored seeds
    // expect: values within 128 of 2^32 round up to exactly 1. (The toolkit's
    // own nextFloat now holds such draws just below 1, which would change
    // the strokes that existing seeds lay.)
    return (float) (juce::uint32) generator.nextInt() * (1.0f / 4294967296.0f);
}

float nextSystemRandom()
{
    return getSettingsGenerator().nextFloat();
}

void seedEveryGenerator (int64_t seed)
{
    getStrokeGenerator().setSeed ((juce::int64) seed);
    strokeGeneratorSeeded = true;
    getSettingsGenerator().setSeed ((juce::int64) seed);
}
